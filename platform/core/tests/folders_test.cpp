#include "platform/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
            ("folders-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "home");
    for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_RUNTIME_DIR"}) {
      const char* old = std::getenv(v);
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      ::unsetenv(v);
    }
    ::setenv("HOME", (root_ / "home").c_str(), 1);
  }
  void TearDown() override {
    for (auto& [k, v] : saved_) v ? ::setenv(k.c_str(), v->c_str(), 1) : ::unsetenv(k.c_str());
    fs::remove_all(root_);
  }
  fs::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FoldersTest, XdgDefaultsFollowHomeAndTheEnvironment) {
  std::string home = (root_ / "home").string();
  EXPECT_EQ(folders::appData(), home + "/.local/share");
  EXPECT_EQ(folders::documents(), home + "/Documents");
  fs::create_directories(root_ / "home/.config");
  std::ofstream(root_ / "home/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(folders::documents(), home + "/Dokumente");
  ::setenv("XDG_DATA_HOME", "/data/", 1);
  EXPECT_EQ(folders::appData(), "/data");
}

TEST_F(FoldersTest, RuntimeFolderIsPrivateAndRefusedWhenOpen) {
  ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
  std::string dir = folders::runtime();
  struct stat st{};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::chmod(dir.c_str(), 0777);
  EXPECT_THROW(folders::runtime(), std::runtime_error);
}

}  // namespace
}  // namespace platform
