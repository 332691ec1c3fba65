#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "base/testing/params_receiver.h"
#include "platform/core_testing/test_folder.h"
#include "platform/win_testing/child_process.h"
#include "platform/win_testing/runtime_fixture.h"
#include "unpack_archive.h"

namespace unpackdeck {
namespace {

namespace fs = std::filesystem;
using platform::win::testing::ChildProcess;
using testing::ArchiveEntry;

const std::string kUnpackdeck = UNPACKDECK_PATH;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Files (not folders) under a folder, relative to it, sorted.
std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root).string());
  std::sort(files.begin(), files.end());
  return files;
}

// True while the process runs (not ended, not a zombie).
bool Running(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string id, name, state;
  return stat >> id >> name >> state && state != "Z";
}

class Unpackdeck : public platform::win::testing::FreshRuntime {
 protected:
  Unpackdeck() {
    fs::create_directories(app_);
    env_.set("CT_EXE_DIR", app_.string());
  }
  // A process of this user running a program named as the sibling unpacker.
  std::unique_ptr<ChildProcess> StartSibling() {
    const fs::path exe = tmp_ / kSiblingUnpackerName;
    if (!fs::exists(exe)) fs::copy_file("/bin/sleep", exe);
    auto child = std::make_unique<ChildProcess>(std::vector<std::string>{exe.string(), "600"});
    const fs::path running = fs::canonical(exe);
    std::error_code ec;
    while (fs::read_symlink("/proc/" + std::to_string(child->pid()) + "/exe", ec) != running) ::sched_yield();
    return child;
  }

  platform::testing::TestFolder tmp_{"unpackdeck"};
  fs::path app_ = tmp_ / "app/Unpackdeck";
  platform::testing::ScopedEnv env_;
};

const std::vector<ArchiveEntry> kLesson{{"notes 1.txt", "first"}, {"sub dir/b c.txt", "second"}};

TEST_F(Unpackdeck, ArchivesUnpackIntoAFolderNamedAfterThem) {
  struct Case {
    const char* archive;
    void (*write)(const fs::path&, const std::vector<ArchiveEntry>&);
    const char* target;
  } cases[] = {
      {"down/Unit 3.zip", testing::WriteZip, "down/Unit 3"},
      {"down/Lesson Two.RAR", testing::WriteRar4, "down/Lesson Two"},
      {"down/v1.2 set.Zip", testing::WriteZip, "down/v1.2 set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    const fs::path archive = tmp_ / c.archive;
    fs::create_directories(archive.parent_path());
    c.write(archive, kLesson);
    EXPECT_EQ(TargetFolder(archive.string()), (tmp_ / c.target).string() + "/");
    EXPECT_EQ(UnpackArchive({"  " + archive.string() + " \t"}), 0) << "the parameter is trimmed";
    EXPECT_EQ(FilesUnder(tmp_ / c.target), (std::vector<std::string>{"notes 1.txt", "sub dir/b c.txt"}));
    EXPECT_EQ(Read(tmp_ / c.target / "sub dir/b c.txt"), "second");
  }
}

TEST_F(Unpackdeck, AnExistingTargetFolderIsReusedAndItsFilesOverwritten) {
  const fs::path target = tmp_ / "Unit 3";
  fs::create_directories(target);
  std::ofstream(target / "notes 1.txt") << "old text";
  std::ofstream(target / "mine.txt") << "kept";
  testing::WriteZip(tmp_ / "Unit 3.zip", kLesson);
  EXPECT_EQ(UnpackArchive({(tmp_ / "Unit 3.zip").string()}), 0);
  EXPECT_EQ(Read(target / "notes 1.txt"), "first");
  EXPECT_EQ(Read(target / "mine.txt"), "kept");
}

TEST_F(Unpackdeck, AFileTheDiskCannotHoldIsRemovedAndTheUnpackFails) {
  // The program runs with files limited to 8 KB (as a full disk or a small stick refuses a
  // write): the file that does not fit is not left cut or padded with zeros, the others are
  // written, and the exit code and a line say so.
  testing::WriteZip(tmp_ / "big.zip", {{"small.txt", "small"}, {"big.bin", std::string(20000, 'x')}, {"after.txt", "after"}});
  ChildProcess limited({"/usr/bin/prlimit", "--fsize=8192", "--", kUnpackdeck, (tmp_ / "big.zip").string()},
                       ChildProcess::StdoutAndStderr);
  std::string said;
  while (std::optional<std::string> line = limited.readLine()) said += *line + "\n";
  EXPECT_EQ(limited.wait(), kExitUnpackFailed);
  EXPECT_NE(said.find("\"big.bin\" is not unpacked"), std::string::npos) << said;
  EXPECT_NE(said.find("File too large"), std::string::npos) << said;
  EXPECT_EQ(FilesUnder(tmp_ / "big"), (std::vector<std::string>{"after.txt", "small.txt"})) << said;
}

TEST_F(Unpackdeck, HelpAndVersionLeaveTheRunningCopyAndTheSiblingAlone) {
  ChildProcess idle({kUnpackdeck, "readme.txt"});
  ASSERT_TRUE(zorv::testing::WaitForParamsReceiver(kUnpackdeckGuid));
  auto sibling = StartSibling();
  const struct {
    const char* option;
    int code;
    const char* said;
  } rows[] = {{"--help", 0, "Usage: unpackdeck ARCHIVE.zip|ARCHIVE.rar"},
              {"-h", 0, "Usage: unpackdeck"},
              {"--version", 0, "unpackdeck "},
              {"-V", 0, "unpackdeck "},
              {"--unpack-all", 2, "unpackdeck: unknown option --unpack-all"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.option);
    ChildProcess asked({kUnpackdeck, r.option}, ChildProcess::StdoutAndStderr);
    std::string said;
    while (std::optional<std::string> line = asked.readLine()) said += *line + "\n";
    EXPECT_EQ(asked.wait(), r.code);
    EXPECT_EQ(said.rfind(r.said, 0), 0u) << said;
  }
  EXPECT_TRUE(Running(idle.pid())) << "the running copy got nothing";
  EXPECT_TRUE(Running(sibling->pid())) << "no sibling unpacker was ended";
  ChildProcess four({kUnpackdeck, "a", "b", "c", "d"});
  EXPECT_EQ(four.wait(), 0);
  EXPECT_EQ(idle.wait(), 0);
}

TEST_F(Unpackdeck, WhatAStartDoesByItsParameters) {
  auto sibling = StartSibling();
  // Not exactly one parameter: end with 0, nothing unpacked, nothing ended.
  testing::WriteZip(tmp_ / "a.zip", kLesson);
  EXPECT_EQ(UnpackArchive({}), 0);
  EXPECT_EQ(UnpackArchive({(tmp_ / "a.zip").string(), (tmp_ / "a.zip").string()}), 0);
  EXPECT_FALSE(fs::exists(tmp_ / "a"));
  EXPECT_TRUE(Running(sibling->pid()));
  // No archive: the sibling unpacker is ended and the program keeps running.
  for (const char* param : {"/d/b.tar.gz", "/d/b", "/d/a.zip/", "/d/zip"}) {
    SCOPED_TRACE(param);
    EXPECT_EQ(UnpackArchive({param}), std::nullopt);
    EXPECT_EQ(sibling->wait(), 128 + SIGKILL);
    sibling = StartSibling();
  }
  // An archive whose name holds quotes and a shell's separators is unpacked as any other.
  fs::create_directories(tmp_ / "a b");
  testing::WriteZip(tmp_ / "a b/Unit \"3\"; ls.ZIP", kLesson);
  EXPECT_EQ(UnpackArchive({" " + (tmp_ / "a b/Unit \"3\"; ls.ZIP").string() + " "}), 0);
  EXPECT_EQ(FilesUnder(tmp_ / "a b/Unit \"3\"; ls"), (std::vector<std::string>{"notes 1.txt", "sub dir/b c.txt"}));
  EXPECT_TRUE(Running(sibling->pid()));
}

TEST_F(Unpackdeck, ASecondStartHandsItsArchiveToTheIdleCopyWhichUnpacksAndEnds) {
  testing::WriteRar4(tmp_ / "x y.rar", kLesson);
  ChildProcess idle({kUnpackdeck, "readme.txt"});
  ASSERT_TRUE(zorv::testing::WaitForParamsReceiver(kUnpackdeckGuid));
  ChildProcess second({kUnpackdeck, (tmp_ / "x y.rar").string()});
  EXPECT_EQ(second.wait(), 0);
  EXPECT_EQ(idle.wait(), 0);
  EXPECT_EQ(FilesUnder(tmp_ / "x y"), (std::vector<std::string>{"notes 1.txt", "sub dir/b c.txt"}));

  // A name that is not UTF-8 (here CP936 bytes) reaches the idle copy byte for byte.
  const fs::path odd = tmp_ / "\xbf\xce.zip";
  testing::WriteZip(odd, kLesson);
  ChildProcess idleForOdd({kUnpackdeck, "readme.txt"});
  ASSERT_TRUE(zorv::testing::WaitForParamsReceiver(kUnpackdeckGuid));
  ChildProcess oddStart({kUnpackdeck, odd.string()});
  EXPECT_EQ(oddStart.wait(), 0);
  EXPECT_EQ(idleForOdd.wait(), 0);
  EXPECT_EQ(FilesUnder(tmp_ / "\xbf\xce"), (std::vector<std::string>{"notes 1.txt", "sub dir/b c.txt"}));

  // A first start does its archive itself; its exit code tells how the unpack went.
  ChildProcess direct({kUnpackdeck, (tmp_ / "x y.rar").string()});
  EXPECT_EQ(direct.wait(), 0);
  std::ofstream(tmp_ / "broken.zip") << "PK\x03\x04 not really";
  ChildProcess broken({kUnpackdeck, (tmp_ / "broken.zip").string()});
  EXPECT_EQ(broken.wait(), kExitUnpackFailed);
  // A forwarded start with more than three parameters ends the idle copy with 0.
  ChildProcess idleAgain({kUnpackdeck, "notes"});
  ASSERT_TRUE(zorv::testing::WaitForParamsReceiver(kUnpackdeckGuid));
  ChildProcess four({kUnpackdeck, "a", "b", "c", "d"});
  EXPECT_EQ(four.wait(), 0);
  EXPECT_EQ(idleAgain.wait(), 0);
}

}  // namespace
}  // namespace unpackdeck
