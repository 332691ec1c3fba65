#include "base/sys_fn.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "platform/core_testing/test_folder.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// A fresh HOME with nothing else of the environment's folders.
class SysFnFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "home");
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "CT_EXE_DIR", "CT_SYSTEM_ROOT"})
      env_.unset(v);
    env_.set("HOME", (root_ / "home").string());
  }
  platform::testing::TestFolder folder_{"sysfn"};
  const fs::path& root_ = folder_.path();
  platform::testing::ScopedEnv env_;
};

TEST_F(SysFnFolders, UserFoldersComeFromXdgWithTrailingSeparator) {
  const std::string home = (root_ / "home").string();
  EXPECT_EQ(TZorvSysfn::GetAppDataDir(), home + "/.local/share/");
  EXPECT_EQ(TZorvSysfn::GetPersonalDir(), home + "/Documents/");
  env_.set("XDG_DATA_HOME", "/srv/data");
  env_.set("TMPDIR", (root_ / "tmp").string());
  EXPECT_EQ(TZorvSysfn::GetAppDataDir(), "/srv/data/");
  EXPECT_EQ(TZorvSysfn::GetTempDir(), (root_ / "tmp").string() + "/");
}

TEST_F(SysFnFolders, ProgramAndSystemFolders) {
  env_.set("CT_EXE_DIR", "/opt/classroom/bin");
  EXPECT_EQ(TZorvSysfn::GetExeDir(), "/opt/classroom/bin/");
  EXPECT_EQ(TZorvSysfn::GetModuleDir(nullptr), "/opt/classroom/bin/");
  // An address inside libc names libc's folder.
  std::string libc = TZorvSysfn::GetModuleDir(reinterpret_cast<const void*>(&std::getenv));
  EXPECT_EQ(libc.back(), '/');
  EXPECT_NE(libc, "/opt/classroom/bin/");
  EXPECT_EQ(TZorvSysfn::GetSystemDir(), "/usr/bin");
  EXPECT_EQ(TZorvSysfn::GetWindowsDir(), "/usr/");
  env_.set("CT_SYSTEM_ROOT", (root_ / "sys").string());
  EXPECT_EQ(TZorvSysfn::GetSystemDir(), (root_ / "sys/bin").string());
  EXPECT_EQ(TZorvSysfn::GetWindowsDir(), (root_ / "sys").string() + "/");
}

TEST_F(SysFnFolders, ForceFileDirAndLongPath) {
  const fs::path file = root_ / "a/b c/d/file.txt";
  EXPECT_EQ(TZorvSysfn::GetLongPath(file.parent_path().string()), "");
  TZorvSysfn::ForceFileDir(file.string());
  EXPECT_TRUE(fs::is_directory(file.parent_path()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(TZorvSysfn::GetLongPath(file.parent_path().string()), file.parent_path().string());
  TZorvSysfn::ForceFileDir(file.string());  // already there: nothing happens
  TZorvSysfn::ForceFileDir("bare-name.txt");  // no folder part: nothing to create
  EXPECT_EQ(TZorvSysfn::GetLongPath(""), "");
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(SysFnCompress, RoundTripsAnyDataAndReplacesTheTarget) {
  std::mt19937 rng(7);
  std::vector<std::uint8_t> random(100000);
  for (auto& b : random) b = static_cast<std::uint8_t>(rng());
  std::string repetitive;
  for (int i = 0; i < 5000; ++i) repetitive += "<Stroke Color=\"-65536\" Width=\"3\"/>";
  for (const auto& data : {std::vector<std::uint8_t>{}, bytesOf("x"), bytesOf(repetitive), random}) {
    std::vector<std::uint8_t> packed{9, 9, 9}, unpacked{1, 2, 3};  // stale contents are replaced
    TZorvSysfn::CompressStream(data, packed);
    TZorvSysfn::DecompressStream(packed, unpacked);
    EXPECT_EQ(unpacked, data) << data.size() << " bytes";
    if (data.empty()) {
      EXPECT_TRUE(packed.empty());
    } else {
      ASSERT_GE(packed.size(), 2u);
      EXPECT_EQ(packed[0], 0x78);  // zlib header of level 9
      EXPECT_EQ(packed[1], 0xDA);
    }
  }
  std::vector<std::uint8_t> packed;
  TZorvSysfn::CompressStream(bytesOf(repetitive), packed);
  EXPECT_LT(packed.size(), repetitive.size() / 50);
}

TEST(SysFnCompress, InflatingStopsAtTheLimitGiven) {
  const std::vector<std::uint8_t> text = bytesOf(std::string(300000, 'x'));
  std::vector<std::uint8_t> packed, out;
  TZorvSysfn::CompressStream(text, packed);
  TZorvSysfn::DecompressStream(packed, out, text.size());
  EXPECT_EQ(out, text) << "exactly at the limit";
  out = {1, 2};
  EXPECT_THROW(TZorvSysfn::DecompressStream(packed, out, text.size() - 1), EZlibError);
  EXPECT_TRUE(out.empty());
}

TEST(SysFnCompress, CorruptOrTruncatedStreamsFailCleanly) {
  std::vector<std::uint8_t> packed;
  TZorvSysfn::CompressStream(bytesOf(std::string(5000, 'a') + "tail"), packed);
  std::vector<std::uint8_t> truncated(packed.begin(), packed.begin() + packed.size() / 2);
  std::vector<std::uint8_t> flipped = packed;
  flipped[packed.size() / 2] ^= 0xFF;
  std::vector<std::uint8_t> badChecksum = packed;
  badChecksum.back() ^= 0x01;
  for (const auto& bad : {bytesOf("not zlib at all"), truncated, flipped, badChecksum, bytesOf("\x78")}) {
    std::vector<std::uint8_t> out{1, 2, 3};
    EXPECT_THROW(TZorvSysfn::DecompressStream(bad, out), EZlibError) << bad.size();
    EXPECT_TRUE(out.empty());
  }
}

// A source read in pieces of any size inflates as the whole does; nothing is asked for after
// the zlib stream's end, and a source that is no zlib, is cut short or inflates beyond the
// limit fails after the first pieces, however long it goes on.
TEST(SysFnCompress, ASourceReadInPiecesIsTakenOnlyAsFarAsItsStreamGoes) {
  std::mt19937 rng(3);
  std::string text;
  for (int i = 0; i < 40000; ++i) text += static_cast<char>('a' + rng() % 4);
  std::vector<std::uint8_t> packed;
  TZorvSysfn::CompressStream(bytesOf(text), packed);
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, packed.size()}) {
    SCOPED_TRACE(piece);
    std::size_t taken = 0;
    bool askedAfterEnd = false;
    std::vector<std::uint8_t> out;
    TZorvSysfn::DecompressStream(
        [&](std::uint8_t* into, std::size_t room) {
          askedAfterEnd = askedAfterEnd || taken == packed.size();
          const std::size_t count = std::min({room, piece, packed.size() - taken});
          std::copy_n(packed.data() + taken, count, into);
          taken += count;
          return count;
        },
        out);
    EXPECT_EQ(std::string(out.begin(), out.end()), text);
    EXPECT_FALSE(askedAfterEnd);
  }

  std::vector<std::uint8_t> bomb;
  TZorvSysfn::CompressStream(std::vector<std::uint8_t>(8 << 20, 0), bomb);
  struct Row {
    const char* name;
    std::function<std::uint8_t(std::size_t at)> byte;  // the source's byte at an offset, endless
    std::size_t limit;
  };
  const Row rows[] = {
      {"no zlib", [](std::size_t) { return std::uint8_t{'x'}; }, SIZE_MAX},
      {"beyond the limit", [&bomb](std::size_t at) { return at < bomb.size() ? bomb[at] : std::uint8_t{0}; }, 1 << 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::size_t taken = 0;
    std::vector<std::uint8_t> out;
    EXPECT_THROW(TZorvSysfn::DecompressStream(
                     [&](std::uint8_t* into, std::size_t room) {
                       for (std::size_t i = 0; i < room; ++i) into[i] = row.byte(taken + i);
                       taken += room;
                       return room;
                     },
                     out, row.limit),
                 EZlibError);
    EXPECT_LE(taken, std::size_t{1} << 17) << "the source is read no further than it fails";
  }
  std::vector<std::uint8_t> out{1};
  std::size_t taken = 0;
  EXPECT_THROW(TZorvSysfn::DecompressStream(
                   [&](std::uint8_t* into, std::size_t room) {
                     const std::size_t count = std::min(room, packed.size() / 2 - taken);
                     std::copy_n(packed.data() + taken, count, into);
                     taken += count;
                     return count;
                   },
                   out),
               EZlibError)
      << "cut short";
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace zorv
