#include "platform/safe_save.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core_testing/file_size_limit.h"
#include "platform/core_testing/test_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;

void writeFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Everything the folder holds, so a test sees a temporary file left behind.
std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::function<void(std::ostream&)> bytesWriter(const std::string& bytes) {
  return [bytes](std::ostream& out) { out << bytes; };
}

class SafeSaveTest : public ::testing::Test {
 protected:
  testing::TestFolder folder_{"safe-save"};
  const fs::path file_ = folder_ / "strokes.stos";
  const std::string old_ = "<old>the user's work</old>\n";
};

TEST_F(SafeSaveTest, ReplacesTheFileAndLeavesNothingElseBehind) {
  const std::string big(300 * 1024, 'x');  // several buffers' worth
  for (const std::string& bytes : {std::string("first"), big, std::string()}) {
    SCOPED_TRACE(bytes.size());
    SaveFileSafely(file_, bytesWriter(bytes));
    EXPECT_EQ(ReadFileBytes(file_), bytes);
    EXPECT_EQ(names(folder_.path()), std::vector<std::string>{"strokes.stos"});
  }
}

// A save killed half-way leaves its temporary file: the next save of that file removes it,
// but never one a running save holds, nor another file's.
TEST_F(SafeSaveTest, TheNextSaveRemovesTheTemporaryFilesOfKilledSaves) {
  writeFile(file_, old_);
  const std::string killed = ".strokes.stos.save-k1lledAb";
  const std::string running = ".strokes.stos.save-runn1ngX";
  const std::string other = ".other.stos.save-k1lledAb";
  for (const std::string& name : {killed, running, other}) writeFile(folder_ / name, "");
  const int held = ::open((folder_ / running).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

  SaveFileSafely(file_, bytesWriter("new"));
  ::close(held);
  EXPECT_EQ(ReadFileBytes(file_), "new");
  EXPECT_EQ(names(folder_.path()), (std::vector<std::string>{other, running, "strokes.stos"}));
}

// The faults a save meets half-way: each leaves the old file byte for byte and no temporary
// file, and reports itself.
TEST_F(SafeSaveTest, AFailureHalfWayLeavesTheOldFileAsItWas) {
  struct Case {
    const char* name;
    std::function<void()> save;
    int error;  // the ESaveError's code, 0 when the writer's own exception comes through
  };
  const std::string big(256 * 1024, 'n');
  const std::vector<Case> cases = {
      {"writer throws after writing",
       [&] {
         SaveFileSafely(file_, [&](std::ostream& out) {
           out << big;
           throw std::runtime_error("writer gave up");
         });
       },
       0},
      {"disk full",
       [&] {
         testing::ScopedFileSizeLimit full(4096);
         SaveFileSafely(file_, bytesWriter(big));
       },
       EFBIG},
      {"stream failed by the writer",
       [&] {
         SaveFileSafely(file_, [&](std::ostream& out) {
           out << "half";
           out.setstate(std::ios::failbit);
         });
       },
       EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(file_, old_);
    try {
      c.save();
      ADD_FAILURE() << "the save reported success";
    } catch (const ESaveError& e) {
      EXPECT_EQ(e.code().value(), c.error) << e.what();
      EXPECT_NE(std::string(e.what()).find(file_.string()), std::string::npos) << e.what();
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(c.error, 0) << e.what();
      EXPECT_STREQ(e.what(), "writer gave up");
    }
    EXPECT_EQ(ReadFileBytes(file_), old_);
    EXPECT_EQ(names(folder_.path()), std::vector<std::string>{"strokes.stos"});
  }
}

TEST_F(SafeSaveTest, PlacesThatCannotTakeTheFileAreReported) {
  fs::create_directory(folder_ / "a folder");
  ASSERT_EQ(::mkfifo((folder_ / "a fifo").c_str(), 0600), 0);
  writeFile(folder_ / "read-only", old_);
  fs::permissions(folder_ / "read-only", fs::perms::owner_read | fs::perms::group_read);
  const struct {
    fs::path file;
    int error;
  } cases[] = {
      {folder_ / "missing" / "file.xml", ENOENT},
      {folder_ / "a folder", EISDIR},
      {folder_ / "a fifo", EINVAL},
      {folder_ / "read-only", EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      SaveFileSafely(c.file, bytesWriter("new"));
      ADD_FAILURE() << "the save reported success";
    } catch (const ESaveError& e) {
      EXPECT_EQ(e.code().value(), c.error) << e.what();
    }
  }
  EXPECT_EQ(names(folder_.path()), (std::vector<std::string>{"a fifo", "a folder", "read-only"}));
  EXPECT_TRUE(fs::is_empty(folder_ / "a folder"));
  EXPECT_TRUE(fs::is_fifo(folder_ / "a fifo"));
  EXPECT_EQ(ReadFileBytes(folder_ / "read-only"), old_);
}

TEST_F(SafeSaveTest, KeepsPermissionsAndSymbolicLinks) {
  writeFile(file_, old_);
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(file_.filename(), folder_ / "link.stos");

  SaveFileSafely(folder_ / "link.stos", bytesWriter("through the link"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.stos"));
  EXPECT_EQ(ReadFileBytes(file_), "through the link");
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const fs::path fresh = folder_ / "private";
  SaveFileSafely(fresh, bytesWriter("secret"), 0600);
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace platform
