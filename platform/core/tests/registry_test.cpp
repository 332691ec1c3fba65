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

// The open command of a file type, found the way the programs look it up: the extension's
// default value names a program id whose "shell\open\command" holds the command.
TEST_F(RegistryTest, FileTypesComeFromTheDesktopAssociations) {
  const fs::path sys = root_ / "share";
  fs::create_directories(sys / "mime");
  fs::create_directories(sys / "applications");
  fs::create_directories(root_ / "config");
  env_.set("XDG_DATA_DIRS", sys.string()).set("XDG_CONFIG_DIRS", (root_ / "etc").string()).unset("XDG_CURRENT_DESKTOP");
  std::ofstream(sys / "mime/globs2") << "# generated\n"
                                        "50:application/vnd.ms-powerpoint:*.ppt\n"
                                        "50:application/x-pptx-low:*.pptx\n"
                                        "60:application/vnd.openxmlformats-officedocument.presentationml.presentation:*.pptx\n"
                                        "50:text/x-c++src:*.C:cs\n"
                                        "broken line\n";
  std::ofstream(sys / "applications/impress.desktop") << "[Desktop Entry]\nName=Impress\nExec=soffice --impress %U\n";
  std::ofstream(sys / "applications/viewer.desktop") << "[Desktop Entry]\nExec=viewer --page=100%% %i %f --x\n";
  std::ofstream(root_ / "config/mimeapps.list")
      << "[Default Applications]\n"
         "application/vnd.openxmlformats-officedocument.presentationml.presentation=missing.desktop;impress.desktop;\n";
  std::ofstream(sys / "applications/mimeinfo.cache") << "[MIME Cache]\napplication/vnd.ms-powerpoint=viewer.desktop;\n";

  auto command = [](const std::string& ext) -> std::string {
    Registry reg(RegRoot::ClassesRoot);
    if (!reg.openKeyReadOnly(ext)) return "(no key)";
    std::string id = reg.readString("").value_or("");
    if (!reg.openKeyReadOnly("\\" + id + "\\shell\\open\\command")) return "(no command for " + id + ")";
    return reg.readString("").value_or("(no value)");
  };
  EXPECT_EQ(command(".PPTX"), "soffice --impress \"%1\"");
  EXPECT_EQ(command(".ppt"), "viewer --page=100% \"%1\" --x");
  EXPECT_EQ(command(".xyz"), "(no key)");
  EXPECT_EQ(command(".c"), "(no key)");  // "*.C" is case-sensitive
  Registry reg(RegRoot::ClassesRoot);
  ASSERT_TRUE(reg.openKeyReadOnly(".pptx"));
  EXPECT_EQ(reg.readString("Content Type"), "application/vnd.openxmlformats-officedocument.presentationml.presentation");
  EXPECT_FALSE(reg.keyExists("\\nothing.desktop\\shell\\open\\command"));
  EXPECT_TRUE(reg.keyExists("\\impress.desktop\\shell"));
  EXPECT_FALSE(reg.keyExists("\\impress.desktop\\shell\\print"));

  // A value kept in the file wins over the desktop's answer.
  ASSERT_TRUE(reg.openKey("\\.pptx", true));
  ASSERT_TRUE(reg.writeString("", "viewer.desktop"));
  EXPECT_EQ(command(".pptx"), "viewer --page=100% \"%1\" --x");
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
