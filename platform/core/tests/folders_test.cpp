#include "platform/folders.h"
#include "platform/program_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core_testing/test_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "home");
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_RUNTIME_DIR"}) env_.unset(v);
    env_.set("HOME", (root_ / "home").string());
  }
  testing::TestFolder folder_{"folders"};
  const fs::path& root_ = folder_.path();
  testing::ScopedEnv env_;
};

TEST_F(FoldersTest, XdgDefaultsFollowHomeAndTheEnvironment) {
  std::string home = (root_ / "home").string();
  EXPECT_EQ(folders::appData(), home + "/.local/share");
  EXPECT_EQ(folders::documents(), home + "/Documents");
  fs::create_directories(root_ / "home/.config");
  std::ofstream(root_ / "home/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(folders::documents(), home + "/Dokumente");
  env_.set("XDG_DATA_HOME", "/data/");
  EXPECT_EQ(folders::appData(), "/data");
}

TEST_F(FoldersTest, RuntimeFolderIsPrivateAndRefusedWhenOpen) {
  env_.set("XDG_RUNTIME_DIR", (root_ / "run").string());
  std::string dir = folders::runtime();
  struct stat st{};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::chmod(dir.c_str(), 0777);
  EXPECT_THROW(folders::runtime(), std::runtime_error);
}

// Without /proc the program's folder comes from the path it was started by, read against the
// folder it started in; it never falls back to the current folder, where a library could be
// planted for the programs that load code from their own folder.
TEST(ProgramPath, ComesFromProcElseTheStartPathElseIsUnknown) {
  struct Case {
    const char* procLink;
    const char* execFn;
    const char* startFolder;
    const char* expected;
  } cases[] = {
      {"/opt/ct/bin/annotation", "./annotation", "/home/t", "/opt/ct/bin/annotation"},
      {"", "/opt/ct/bin/annotation", "/home/t", "/opt/ct/bin/annotation"},
      {"", "bin/../bin/annotation", "/opt/ct", "/opt/ct/bin/annotation"},
      {"", "./annotation", "", ""},
      {"", "", "/home/t", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folders::programPathFrom(c.procLink, c.execFn, c.startFolder), c.expected)
        << "link '" << c.procLink << "', started as '" << c.execFn << "' in '" << c.startFolder << "'";
  }
}

TEST_F(FoldersTest, TheProgramsFolderHoldsTheRunningTestAndIsNeverRelative) {
  env_.unset("CT_EXE_DIR");
  const fs::path dir = folders::exeDir();
  EXPECT_TRUE(dir.is_absolute()) << dir;
  EXPECT_TRUE(fs::exists(dir / folders::exeName())) << dir << " " << folders::exeName();
}

}  // namespace
}  // namespace platform
