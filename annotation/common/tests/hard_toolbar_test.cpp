#include "annotation/common/hard_toolbar.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "annotation/common/window_guard.h"
#include "platform/core_testing/test_folder.h"
#include "platform/launcher.h"
#include "platform/virtual_clock.h"
#include "platform/win_testing/child_process.h"
#include "platform/win_testing/runtime_fixture.h"

namespace annotation {
namespace {

namespace win = platform::win;
using platform::win::testing::ChildProcess;

const std::string kPeer = ANNOTATION_PEER_PATH;

TEST(HardToolBarCmd, CodeOfButtonNames) {
  const std::pair<const char*, THardToolBarCmdType> rows[] = {
      {"longpresstoolbox", hctLongPressToolBox},  // 31, any case
      {"NORMALPEN", hctNormalPen},
      {"Spotlight", hctSpoltlight},
      {"LongPressR36F2", hctLongPressR36F2},
      {"Stop", hctNone},
      {"", hctNone},
      {"hctEraser", hctNone},       // value names are not button names
      {"NormalThinPen", hctNone},   // codes without a button name
      {"Spotlight ", hctNone},
  };
  for (const auto& [name, code] : rows) EXPECT_EQ(THardToolBarCmd::CodeOfName(name), code) << '"' << name << '"';
  EXPECT_EQ(static_cast<int>(hctLongPressToolBox), 31);
  EXPECT_EQ(platform::EnumInfoOf<THardToolBarCmdType>().NameOf(17), "hctSpoltlight");
  EXPECT_EQ(platform::EnumInfoOf<THardToolBarCmdType>().MaxValue(), 33);
}

TEST(HardToolBarCmd, LongPressCodes) {
  const std::pair<int, bool> rows[] = {{25, false}, {26, true}, {31, true}, {33, true}, {34, false}, {0, false}, {-1, false}};
  for (const auto& [code, longPress] : rows) EXPECT_EQ(THardToolBarCmd::IsLongPress(code), longPress) << code;
}

// A window of this thread records what reaches it and answers as told.
class OwnWindow : public platform::win::testing::FreshRuntime {
 protected:
  OwnWindow() {
    window_ = win::CreateWindow(std::string(kBoardWindowClass), "", [this](win::HWND self, win::UINT msg, win::WPARAM wp,
                                                                           win::LPARAM lp) -> win::LRESULT {
      if (msg != WM_HARDTOOLBAR_CMD && msg != WM_HARDTOOLBAR_POINTCMD) return 0;
      received_.push_back({msg, wp, lp});
      if (msg == WM_HARDTOOLBAR_CMD && !IsWindowGuard(self, wp)) return 0;
      return answer_;
    });
  }
  ~OwnWindow() override { win::DestroyWindow(window_); }

  struct Message {
    win::UINT msg;
    win::WPARAM wParam;
    win::LPARAM lParam;
  };
  win::HWND window_ = 0;
  win::LRESULT answer_ = 1;
  std::vector<Message> received_;
};

TEST_F(OwnWindow, MessagesCarryTheCodeInTheirBytes) {
  ASSERT_NE(window_, 0u);
  EXPECT_TRUE(THardToolBarCmd::SendCmd(window_, hctConfig));
  EXPECT_TRUE(THardToolBarCmd::SendCmdEx(window_, hctLongPressEraser, 7));
  EXPECT_TRUE(THardToolBarCmd::SendPointCmd(window_, hctLongPressFirstPen, 70000, 10, 3));
  EXPECT_TRUE(THardToolBarCmd::SendPointCmd(window_, hctLongPressToolBox, -2, 65535, 255));
  ASSERT_EQ(received_.size(), 4u);
  EXPECT_EQ(received_[0].msg, 3025u);
  EXPECT_EQ(received_[0].lParam, 21);
  EXPECT_EQ(received_[1].lParam, 29 | (7 << 16)) << "extra in byte 2";
  EXPECT_EQ(received_[2].msg, 3026u);
  EXPECT_EQ(received_[2].wParam, 4464u | (10u << 16)) << "x cut to its low 16 bits";
  EXPECT_EQ(received_[2].lParam, 27 | (3 << 16));
  const THardToolBarCmdArgs point = THardToolBarCmd::DecodePointCmd(received_[3].wParam, received_[3].lParam);
  EXPECT_EQ(point.Code, 31);
  EXPECT_EQ(point.Extra, 255);
  EXPECT_EQ(point.X, -2);
  EXPECT_EQ(point.Y, -1) << "the receiver reads 16-bit coordinates with their sign";
  const THardToolBarCmdArgs cmd = THardToolBarCmd::DecodeCmd(21 | (4 << 8) | (9 << 16) | (1 << 24));
  EXPECT_EQ(cmd.Code, 21);
  EXPECT_EQ(cmd.Page, 4);
  EXPECT_EQ(cmd.Extra, 9);
}

TEST_F(OwnWindow, TheGuardIsTheReceiversOwn) {
  const win::HWND other = win::CreateWindow("TOther", "", [](win::HWND, win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT {
    return 0;
  });
  EXPECT_TRUE(IsWindowGuard(window_, WindowGuard(window_)));
  EXPECT_FALSE(IsWindowGuard(window_, WindowGuard(other)));
  EXPECT_FALSE(IsWindowGuard(window_, window_)) << "the bare handle is no guard";
  EXPECT_FALSE(IsWindowGuard(window_, 0));
  EXPECT_EQ(win::SendMessage(window_, WM_HARDTOOLBAR_CMD, WindowGuard(other), hctCheckReady), 0);
  EXPECT_EQ(THardToolBarCmd::FindBoardWindow(true), window_);
  answer_ = 0;
  EXPECT_FALSE(THardToolBarCmd::SendCmd(window_, hctClean));
  EXPECT_EQ(THardToolBarCmd::FindBoardWindow(false), window_);
  EXPECT_EQ(THardToolBarCmd::FindBoardWindow(true), 0u) << "a window answering the probe with 0 is not taken";
  answer_ = 2;
  EXPECT_FALSE(THardToolBarCmd::ProbeWindow(window_)) << "only 1 means ready";
  win::DestroyWindow(other);
}

TEST_F(OwnWindow, FindsEachWindowByItsExactClass) {
  const std::pair<std::string_view, win::HWND (*)()> rows[] = {
      {kScreenMarkWindowClass, &THardToolBarCmd::FindScreenMarkWindow},
      {kSnapshotWindowClass, &THardToolBarCmd::FindSnapshotWindow},
      {kAnnotationWindowClass, [] { return THardToolBarCmd::FindAnnotationWindow(false); }},
  };
  for (const auto& [className, find] : rows) {
    EXPECT_EQ(find(), 0u) << className;
    const win::HWND w = win::CreateWindow(std::string(className), "any title", [](win::HWND, win::UINT, win::WPARAM,
                                                                                  win::LPARAM) -> win::LRESULT { return 0; });
    EXPECT_EQ(find(), w) << className;
    win::DestroyWindow(w);
  }
}

// Annotation in another program: a peer window answering as told, the program folder with or
// without the program file, and the launcher recorded.
class Spotlight : public platform::win::testing::FreshRuntime {
 protected:
  Spotlight() { env_.set("CT_EXE_DIR", programs_.path().string()); }

  win::HWND serve(ChildProcess& peer) {
    auto line = peer.readLine();
    if (!line || line->rfind("ready ", 0) != 0) return 0;
    return static_cast<win::HWND>(std::stoul(line->substr(6)));
  }
  std::string installAnnotation(const std::string& name = std::string(kAnnotationProgram)) {
    const std::string path = (programs_ / name).string();
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::vector<std::vector<std::string>> started() const {
    std::vector<std::vector<std::string>> argvs;
    for (const auto& r : launcher_.requests()) argvs.push_back(r.argv);
    return argvs;
  }

  platform::testing::TestFolder programs_{"programs"};
  platform::testing::ScopedEnv env_;
  platform::RecordingLauncher launcher_;
  platform::ScopedLauncher useLauncher_{launcher_};
};

TEST_F(Spotlight, ARunningAnnotationIsToldAndNothingStarts) {
  installAnnotation();
  ChildProcess peer({kPeer, "window", std::string(kAnnotationWindowClass), "1"});
  const win::HWND w = serve(peer);
  ASSERT_NE(w, 0u);
  THardToolBarCmd::StartSpotlight();
  EXPECT_EQ(peer.readLine(), "cmd 2 0 0") << "the probe";
  EXPECT_EQ(peer.readLine(), "cmd 17 0 0") << "the spotlight command";
  EXPECT_TRUE(started().empty());
  EXPECT_TRUE(THardToolBarCmd::SendPointCmd(w, hctLongPressSnapshot, 70000, 10, 4));
  EXPECT_EQ(peer.readLine(), "point 30 4 4464 10");
  EXPECT_EQ(win::SendMessage(w, WM_HARDTOOLBAR_CMD, w, hctClean), 0) << "a wrong guard is answered 0";
  EXPECT_EQ(peer.readLine(), "refused");
}

TEST_F(Spotlight, AnAnnotationThatIsNotReadyMakesItStartAgain) {
  const std::string program = installAnnotation();
  ChildProcess peer({kPeer, "window", std::string(kAnnotationWindowClass), "0"});
  ASSERT_NE(serve(peer), 0u);
  THardToolBarCmd::StartSpotlight();
  EXPECT_EQ(peer.readLine(), "cmd 2 0 0");
  EXPECT_EQ(started(), (std::vector<std::vector<std::string>>{{program, "Spotlight"}}));
}

TEST_F(Spotlight, NoAnnotationRunningStartsTheProgramWhenItIsThere) {
  THardToolBarCmd::StartSpotlight();
  EXPECT_TRUE(started().empty()) << "no program in the program folder: nothing to start";
  installAnnotation("Annotation.exe");
  THardToolBarCmd::StartSpotlight();
  EXPECT_TRUE(started().empty()) << "the Windows program's file name is not ours";
  const std::string program = installAnnotation();
  THardToolBarCmd::StartSpotlight();
  EXPECT_EQ(started(), (std::vector<std::vector<std::string>>{{program, "Spotlight"}}));
}

TEST_F(Spotlight, AHungAnnotationTimesOutAsNotReady) {
  const std::string program = installAnnotation();
  ChildProcess peer({kPeer, "window", std::string(kAnnotationWindowClass), "hang"});
  ASSERT_NE(serve(peer), 0u);
  {
    platform::VirtualClock clock;
    platform::ScopedClock use(clock);
    THardToolBarCmd::StartSpotlight();
    EXPECT_EQ(platform::nowMs(), win::kDefaultSendTimeoutMs) << "the sender waited the window layer's time-out";
  }
  EXPECT_EQ(started(), (std::vector<std::vector<std::string>>{{program, "Spotlight"}}));
}

}  // namespace
}  // namespace annotation
