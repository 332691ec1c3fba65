#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core_testing/test_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Each test gets its own config and data roots, so the registry file is its own.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("XDG_CONFIG_HOME", (root_ / "config").string())
        .set("XDG_DATA_HOME", (root_ / "data").string())
        .set("XDG_DOCUMENTS_DIR", (root_ / "docs").string());
  }
  testing::TestFolder folder_{"registry"};
  const fs::path& root_ = folder_.path();
  testing::ScopedEnv env_;
};

TEST_F(RegistryTest, ValuesRoundTripThroughTheFileIgnoringCase) {
  const std::string awkward = "Line1\r\nColorA=\"FFFFFF\" \\path\\ [x]";
  {
    Registry reg;
    ASSERT_TRUE(reg.openKey("Software\\Zorv\\Annotation", true));
    EXPECT_TRUE(reg.writeString("CustomColors", awkward));
    EXPECT_TRUE(reg.writeInteger("Count", -5));
    EXPECT_TRUE(reg.writeString("", "default"));
  }
  EXPECT_EQ(Registry::filePath(), (root_ / "config/classroom-tools/registry").string());

  Registry reg;
  ASSERT_TRUE(reg.openKeyReadOnly("\\software\\ZORV\\annotation\\"));
  EXPECT_EQ(reg.readString("customcolors"), awkward);
  EXPECT_EQ(reg.readInteger("COUNT"), -5);
  EXPECT_EQ(reg.readString(""), "default");
  EXPECT_EQ(reg.readInteger("CustomColors"), std::nullopt);  // the other type
  EXPECT_EQ(reg.readString("Missing"), std::nullopt);
  EXPECT_TRUE(reg.valueExists("count"));
  EXPECT_EQ(reg.valueNames().size(), 3u);

  // Read-only: nothing changes.
  EXPECT_FALSE(reg.writeString("CustomColors", "x"));
  EXPECT_FALSE(reg.deleteValue("Count"));
  EXPECT_EQ(reg.readString("CustomColors"), awkward);

  // Relative opening and subkey listing.
  Registry rw;
  ASSERT_TRUE(rw.openKey("Software", false));
  EXPECT_EQ(rw.keyNames(), std::vector<std::string>{"Zorv"});
  ASSERT_TRUE(rw.openKey("zorv\\Annotation", false));
  EXPECT_EQ(rw.currentPath(), "Software\\zorv\\Annotation");  // as the caller wrote it
  EXPECT_TRUE(rw.deleteValue("count"));
  EXPECT_FALSE(rw.deleteValue("count"));
  EXPECT_FALSE(rw.valueExists("Count"));
  EXPECT_EQ(rw.readString("CustomColors"), awkward);
}

TEST_F(RegistryTest, OpeningWithoutCreateNeedsAnExistingKey) {
  Registry reg;
  EXPECT_FALSE(reg.openKey("Software\\Nothing", false));
  EXPECT_FALSE(reg.openKeyReadOnly("Software\\Nothing"));
  EXPECT_FALSE(fs::exists(Registry::filePath()));  // reading never creates the file
  EXPECT_FALSE(reg.writeString("x", "y"));         // no key open
  ASSERT_TRUE(reg.openKey("Software\\Nothing", true));
  EXPECT_TRUE(reg.keyExists("\\Software"));
  EXPECT_TRUE(Registry().openKeyReadOnly("Software\\Nothing"));
  // Roots are apart.
  EXPECT_FALSE(Registry(RegRoot::LocalMachine).keyExists("Software\\Nothing"));
  EXPECT_TRUE(reg.deleteKey("\\Software"));
  EXPECT_FALSE(reg.keyExists("\\Software\\Nothing"));
}

TEST_F(RegistryTest, ShellFoldersComeFromTheXdgFolders) {
  Registry reg;
  ASSERT_TRUE(reg.openKeyReadOnly("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"));
  EXPECT_EQ(reg.readString("AppData"), (root_ / "data").string());
  EXPECT_EQ(reg.readString("personal"), (root_ / "docs").string());
  ASSERT_TRUE(reg.openKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", true));
  EXPECT_FALSE(reg.writeString("AppData", "/elsewhere"));
  EXPECT_EQ(reg.readString("AppData"), (root_ / "data").string());
}

TEST_F(RegistryTest, DamagedLinesAreSkipped) {
  fs::create_directories(root_ / "config/classroom-tools");
  std::ofstream(Registry::filePath()) << "garbage\n\"Orphan\"=\"x\"\n[HKEY_CURRENT_USER\\Software\\A]\n"
                                         "\"Good\"=\"yes\"\n\"Bad\"=dword:xyz\n\"Open\"=\"unterminated\n"
                                         "\"N\"=dword:0000002a\n";
  Registry reg;
  ASSERT_TRUE(reg.openKey("Software\\A", false));
  EXPECT_EQ(reg.readString("Good"), "yes");
  EXPECT_EQ(reg.readInteger("N"), 42);
  EXPECT_FALSE(reg.valueExists("Bad"));
  EXPECT_FALSE(reg.valueExists("Open"));
}

// Two programs write into one key at once; the lock and the re-read before each write keep
// every value of both.
TEST_F(RegistryTest, TwoProcessesShareTheFileWithoutLosingWrites) {
  constexpr int kEach = 25;
  auto writeMany = [](const char* prefix) {
    Registry reg;
    if (!reg.openKey("Software\\Shared", true)) return false;
    for (int i = 0; i < kEach; ++i)
      if (!reg.writeInteger(prefix + std::to_string(i), i)) return false;
    return true;
  };
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(writeMany("child") ? 0 : 1);
  EXPECT_TRUE(writeMany("parent"));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  Registry reg;
  ASSERT_TRUE(reg.openKeyReadOnly("Software\\Shared"));
  EXPECT_EQ(reg.valueNames().size(), 2u * kEach);
  for (int i = 0; i < kEach; ++i) {
    EXPECT_EQ(reg.readInteger("CHILD" + std::to_string(i)), i);
    EXPECT_EQ(reg.readInteger("Parent" + std::to_string(i)), i);
  }

  // And a value written by another process is seen by an already open key.
  child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Registry w;
    _exit(w.openKey("Software\\Shared", false) && w.writeString("FromChild", "hello") ? 0 : 1);
  }
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(reg.readString("fromchild"), "hello");
}

}  // namespace
}  // namespace platform
