#include "annotation/common/common_fn.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "annotation/common/window_guard.h"
#include "platform/registry.h"
#include "platform/virtual_clock.h"
#include "platform/win_testing/child_process.h"
#include "platform/win_testing/runtime_fixture.h"
#include "user_folders.h"

namespace annotation {
namespace {

namespace fs = std::filesystem;
namespace win = platform::win;
using platform::win::testing::ChildProcess;

const std::string kPeer = ANNOTATION_PEER_PATH;

using platform::testing::ReadFileBytes;
using testing::UserFolders;
using testing::write;

TEST(CommonFn, IsSwitch) {
  const std::pair<const char*, bool> rows[] = {{"SPOTLIGHT", true},    {"/spotlight", true}, {"-Spotlight", true},
                                               {"--Spotlight", false}, {"Spotlight2", false}, {"", false}};
  for (const auto& [param, expected] : rows) EXPECT_EQ(TCommonfn::IsSwitch("Spotlight", param), expected) << param;
}

TEST_F(UserFolders, FoldersAreMadeWhereTheUsersFilesGo) {
  EXPECT_EQ(TCommonfn::GetUserDataDir(), userData().string() + "/");
  EXPECT_TRUE(fs::is_directory(userData()));
  EXPECT_EQ(TCommonfn::GetUserDocDir(), (root_ / "docs/Varnel China/Varnel Board/").string());
  EXPECT_TRUE(fs::is_directory(root_ / "docs/Varnel China/Varnel Board"));
  EXPECT_EQ(TCommonfn::GetDefaultSettingsFile(), installed().string());
}

TEST_F(UserFolders, PerUserSettingsFollowTheInstalledDefault) {
  const fs::path user = userData() / "Settings.ini", shadow = userData() / "Settings.dat";
  EXPECT_EQ(TCommonfn::GetUserSettingsFile(), "") << "no installed default";
  EXPECT_FALSE(fs::exists(user));
  write(installed(), "[control]\nBoard.LeftToolNum=24\n");
  const struct {
    const char* step;
    std::function<void()> before;
    std::string user, shadow;
  } steps[] = {
      {"first call copies both", [] {}, "[control]\nBoard.LeftToolNum=24\n", "[control]\nBoard.LeftToolNum=24\n"},
      {"an edit is kept while the default stays", [&] { write(user, "[control]\nBoard.LeftToolNum=7\n"); },
       "[control]\nBoard.LeftToolNum=7\n", "[control]\nBoard.LeftToolNum=24\n"},
      {"a new default replaces both", [&] { write(installed(), "[control]\nBoard.LeftToolNum=30\n"); },
       "[control]\nBoard.LeftToolNum=30\n", "[control]\nBoard.LeftToolNum=30\n"},
      {"a deleted shadow copies both again",
       [&] {
         write(user, "edited");
         fs::remove(shadow);
       },
       "[control]\nBoard.LeftToolNum=30\n", "[control]\nBoard.LeftToolNum=30\n"},
      {"a deleted user file too", [&] { fs::remove(user); }, "[control]\nBoard.LeftToolNum=30\n",
       "[control]\nBoard.LeftToolNum=30\n"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.before();
    EXPECT_EQ(TCommonfn::GetUserSettingsFile(), user.string());
    EXPECT_EQ(ReadFileBytes(user), s.user);
    EXPECT_EQ(ReadFileBytes(shadow), s.shadow);
  }
  EXPECT_EQ(TCommonfn::GetLeftToolNum(), 30);
  write(user, "[control]\nOther=1\n");
  EXPECT_EQ(TCommonfn::GetLeftToolNum(), 18) << "the default when the key is missing";
  fs::remove(installed());
  EXPECT_EQ(TCommonfn::GetLeftToolNum(), 18) << "no settings at all";
}

TEST_F(UserFolders, ASettingsFileThatIsNoFileGivesTheDefaultToolCount) {
  write(installed(), "[control]\nBoard.LeftToolNum=30\n");
  TCommonfn::GetUserDataDir();
  const fs::path user = userData() / "Settings.ini";
  const struct {
    const char* name;
    void (*make)(const fs::path&);
  } rows[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a FIFO, which must not hold the reader up", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    fs::remove_all(user);
    r.make(user);
    EXPECT_EQ(TCommonfn::GetLeftToolNum(), 18);
    EXPECT_FALSE(fs::is_regular_file(user)) << "what the user put there stays";
  }
}

TEST_F(UserFolders, AFailedCopyKeepsTheFileThatWasThere) {
  write(installed(), "first default\n");
  const std::string user = TCommonfn::GetUserSettingsFile();
  ASSERT_EQ(ReadFileBytes(user), "first default\n");
  write(installed(), std::string(64 * 1024, 'x'));
  // A program whose files may not grow past 1000 bytes cannot write the new copies.
  ChildProcess limited({kPeer, "provision-limited", "1000"});
  EXPECT_EQ(limited.readLine(), user) << "the path is returned all the same";
  EXPECT_EQ(limited.wait(), 0);
  EXPECT_EQ(ReadFileBytes(user), "first default\n");
  EXPECT_EQ(ReadFileBytes(userData() / "Settings.dat"), "first default\n");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(userData())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left.size(), 2u) << "no temporary file is left behind";
  TCommonfn::GetUserSettingsFile();
  EXPECT_EQ(ReadFileBytes(user), std::string(64 * 1024, 'x')) << "the next call copies";
}

TEST_F(UserFolders, TheShadowFollowsOnlyACopyThatWasMade) {
  const fs::path user = userData() / "Settings.ini", shadow = userData() / "Settings.dat";
  write(installed(), "first default\n");
  TCommonfn::GetUserSettingsFile();
  // A user file that cannot be replaced (here a folder in its place): the shadow must not claim
  // the new default was copied, or the user would never get it.
  fs::remove(user);
  fs::create_directories(user / "kept");
  write(installed(), "second default\n");
  EXPECT_EQ(TCommonfn::GetUserSettingsFile(), user.string()) << "the path is returned all the same";
  EXPECT_EQ(ReadFileBytes(shadow), "first default\n");
  fs::remove_all(user);
  TCommonfn::GetUserSettingsFile();
  EXPECT_EQ(ReadFileBytes(user), "second default\n");
  EXPECT_EQ(ReadFileBytes(shadow), "second default\n");
}

TEST_F(UserFolders, TwoProgramsProvisioningAtOnceNeverSeeAPartCopy) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "key" + std::to_string(i) + "=value\n";
  write(installed(), big);
  ChildProcess a({kPeer, "provision", "25"});
  ChildProcess b({kPeer, "provision", "25"});
  a.writeLine("go");
  b.writeLine("go");
  EXPECT_EQ(a.readLine(60'000), "ok");
  EXPECT_EQ(b.readLine(60'000), "ok");
  EXPECT_EQ(ReadFileBytes(userData() / "Settings.ini"), big);
}

TEST_F(UserFolders, TheCaptureProgramIsNeverLookedForInTheCurrentFolder) {
  const std::string key = std::string(kCaptureUninstallKey);
  fs::create_directories(root_ / "capture");
  fs::create_directories(root_ / "cwd");
  write(root_ / "cwd/Capture.exe", "stray");
  const std::string cwd = fs::current_path().string();
  ASSERT_EQ(::chdir((root_ / "cwd").c_str()), 0);
  const struct {
    const char* name;
    const char* uninstaller;  // null: no entry
    const char* installed;    // where Capture.exe is put, relative to the root, or null
    std::string expected;
  } rows[] = {
      {"no entry, no program", nullptr, nullptr, ""},
      {"no entry: the program folder", nullptr, "program/Capture.exe", (root_ / "program/Capture.exe").string()},
      {"the uninstaller's folder, quotes removed", "\"ROOT/capture/unins000.exe\"", "capture/Capture.exe",
       (root_ / "capture/Capture.exe").string()},
      {"the quoted path's folder, arguments after it", "\"ROOT/capture/unins000.exe\" /SILENT /D=/tmp",
       "capture/Capture.exe", (root_ / "capture/Capture.exe").string()},
      {"the uninstaller's folder without the program", "ROOT/capture/unins000.exe", nullptr, ""},
      {"a bare name is the program folder's", "unins000.exe", "program/Capture.exe",
       (root_ / "program/Capture.exe").string()},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    fs::remove(root_ / "program/Capture.exe");
    fs::remove(root_ / "capture/Capture.exe");
    platform::Registry machine(platform::RegRoot::LocalMachine);
    machine.deleteKey("\\" + key);
    if (r.uninstaller) {
      std::string value = r.uninstaller;
      if (auto at = value.find("ROOT"); at != std::string::npos) value.replace(at, 4, root_.path().string());
      ASSERT_TRUE(machine.openKey("\\" + key, true));
      ASSERT_TRUE(machine.writeString("UninstallString", value));
      machine.closeKey();
    }
    if (r.installed) write(root_ / r.installed, "capture");
    EXPECT_EQ(TCommonfn::GetCapturePath(), r.expected);
  }
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
}

// The soft-toolbar program's window in this program: what reaches it, and the guard it got.
class Softbar : public platform::win::testing::FreshRuntime {
 protected:
  Softbar() {
    window_ = win::CreateWindow(std::string(kSoftbarWindowClass), "", [this](win::HWND self, win::UINT msg,
                                                                             win::WPARAM wp, win::LPARAM lp) {
      if (msg == WM_SOFTBAR_VISIBILITY) received_.push_back(IsWindowGuard(self, wp) ? lp : -1);
      return win::LRESULT{0};
    });
  }
  ~Softbar() override { win::DestroyWindow(window_); }

  platform::VirtualClock clock_;
  platform::ScopedClock useClock_{clock_};
  win::HWND window_ = 0;
  std::vector<win::LPARAM> received_;
};

TEST_F(Softbar, HiddenOrMissingSoftbarIsLeftAloneWithoutWaiting) {
  TCommonfn::HideSoftbar(500);
  EXPECT_EQ(platform::nowMs(), 0) << "a hidden soft toolbar: no message, no sleep";
  EXPECT_TRUE(received_.empty());
  TCommonfn::ShowSoftbar();
  EXPECT_EQ(received_, (std::vector<win::LPARAM>{1})) << "shown whether visible or not";
  win::DestroyWindow(window_);
  window_ = 0;
  TCommonfn::HideSoftbar(500);
  TCommonfn::ShowSoftbar();
  EXPECT_EQ(platform::nowMs(), 0);
  EXPECT_EQ(received_.size(), 1u);
}

TEST_F(Softbar, AVisibleSoftbarIsHiddenAndGivenTimeToGo) {
  win::ShowWindow(window_, win::SW_SHOW);
  TCommonfn::HideSoftbar(500);
  EXPECT_EQ(received_, (std::vector<win::LPARAM>{0}));
  EXPECT_EQ(platform::nowMs(), 500);
  TCommonfn::HideSoftbar(0);
  EXPECT_EQ(platform::nowMs(), 500);
  EXPECT_EQ(received_.size(), 2u);
}

}  // namespace
}  // namespace annotation
