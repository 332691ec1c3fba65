// The real program's snapshots on the test program's Xvfb: asked for by hard-toolbar commands as
// a sibling program sends them, the marking cancelled or drawn through XTest, the screen and
// the pictures written read back. Also what a message box of the snapshot leaves working: a
// cover closed while it is up goes from the screen.

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "annotation/common/config_info.h"
#include "annotation/common/hard_toolbar.h"
#include "platform/core_testing/test_folder.h"
#include "platform/gdiplus/image.h"
#include "platform/x11_testing/display_harness.h"

namespace annotation {
namespace {

namespace fs = std::filesystem;
namespace win = platform::win;
using platform::x11::testing::Colour;
using platform::x11::testing::Display;
using platform::x11::testing::Picture;
using platform::x11::testing::Program;
using platform::x11::testing::Rect;
using platform::x11::testing::UserFolders;
using platform::x11::testing::WindowManager;

constexpr const char* kGuid = "{C390B18F-2DB5-4821-92A8-53B0D270B5B4}";
// The frozen screen's hint: a dark bar at the top, in the middle of the screen.
constexpr Colour kHintBar = 0x303030;
constexpr Rect kHint{(Display::kWidth - 420) / 2, 0, (Display::kWidth + 420) / 2, 28};
// A part of the bar its white text leaves free.
constexpr Rect kHintEdge{kHint.left + 2, 2, kHint.left + 12, 26};

class SnapshotProgramX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(d.name().empty()) << "Xvfb did not start";
    // This process finds the program's windows and writes its settings as the person's.
    for (const auto& [name, value] : folders_->variables()) env_.set(name, value);
    ConfigInfo().SetDefaults();
    TSnapshotInfo& snapshot = *ConfigInfo().SnapshotInfo();
    snapshot.SaveAsPath = shots_.string();
    snapshot.OutputMode = somSaveToFile;
    snapshot.ShowCamera = false;
    snapshot.PlaySound = false;
  }
  void TearDown() override {
    if (annotation_) annotation_->end();
  }
  // Starts the program with the settings made so far and waits for its hidden main window.
  void Start(WindowManager manager = WindowManager::kNone) {
    d.reset(manager);
    ASSERT_TRUE(ConfigInfo().Save());
    annotation_ = std::make_unique<Program>(d, ANNOTATION_PATH, std::vector<std::string>{}, folders_);
    ASSERT_TRUE(d.waitUntil([&] { return (running_ = THardToolBarCmd::FindAnnotationWindow(true)) != 0; },
                            Program::kStartLimit))
        << annotation_->log();
  }
  // A hard-toolbar button's command, as a sibling program sends it.
  void Command(THardToolBarCmdType code) {
    ASSERT_TRUE(THardToolBarCmd::SendCmd(running_, code)) << annotation_->log();
  }
  // The program has handled what was sent before (it answers the probe after it).
  void Settled() { ASSERT_TRUE(THardToolBarCmd::ProbeWindow(running_)); }
  xcb_window_t formWindow(const std::string& form) {
    for (const std::string& name : {form + ".UnicodeClass", form + kGuid + ".UnicodeClass", form})
      if (xcb_window_t w = d.windowOfClass(name)) return w;
    return 0;
  }
  xcb_window_t frozenScreen() { return formWindow("TSnapshotFullForm"); }
  bool hasKeyboard(xcb_window_t w) {
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(d.connection(), xcb_get_input_focus(d.connection()), nullptr);
    const bool has = w && f && f->focus == w;
    std::free(f);
    return has;
  }
  // The pictures written so far.
  std::vector<fs::path> Shots() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(shots_, ec))
      if (entry.path().extension() == ".png" && entry.file_size(ec) > 0) files.push_back(entry.path());
    return files;
  }
  // Starts a marking snapshot by command and waits for its frozen screen with the hint.
  void StartMarking() {
    Command(hctSnapshot);
    ASSERT_TRUE(d.waitUntil([&] { return frozenScreen() != 0; })) << annotation_->log();
    ASSERT_TRUE(d.waitForRegion(kHintEdge, kHintBar)) << "the frozen screen shows its hint";
  }

  Display& d = Display::shared();
  std::shared_ptr<UserFolders> folders_ = std::make_shared<UserFolders>();
  platform::testing::ScopedEnv env_;
  fs::path shots_ = folders_->root() / "shots";
  std::unique_ptr<Program> annotation_;
  win::HWND running_ = 0;
};

// The frozen screen of a rectangle or free-shape snapshot says what to do, and Esc cancels it:
// the screen is the desktop again and no picture is written; with and without a window manager.
TEST_F(SnapshotProgramX11, EscCancelsAMarkingSnapshotOnItsFrozenScreen) {
  for (WindowManager manager : {WindowManager::kNone, WindowManager::kOpenbox})
    for (TSnapshotModeEnum mode : {smeRectangle, smePolygon}) {
      SCOPED_TRACE(std::string(mode == smeRectangle ? "rectangle" : "free shape") +
                   (manager == WindowManager::kOpenbox ? " under openbox" : ""));
      ConfigInfo().SnapshotInfo()->SnapshotMode = mode;
      ASSERT_NO_FATAL_FAILURE(Start(manager));
      ASSERT_NO_FATAL_FAILURE(StartMarking());
      // The frozen screen takes the keyboard as it shows (as a person's key would, Esc waits for it).
      EXPECT_TRUE(d.waitUntil([&] { return hasKeyboard(frozenScreen()); })) << "the frozen screen takes the keyboard";
      d.key(XK_Escape);
      EXPECT_TRUE(d.waitUntil([&] { return frozenScreen() == 0; })) << "Esc cancelled the snapshot";
      EXPECT_TRUE(d.waitForRegion({0, 0, Display::kWidth, 100}, Display::kDesktop)) << "the hint has gone";
      Settled();
      EXPECT_TRUE(Shots().empty()) << "no picture written";
      annotation_->end();
      annotation_.reset();
    }
  d.reset();
}

// A second press of the snapshot button while the first marking runs starts the marking afresh:
// the picture then taken holds the screen, never the first frozen screen's hint.
TEST_F(SnapshotProgramX11, ASnapshotAskedForWhileOneIsMarkedTakesNoneOfItsHint) {
  ConfigInfo().SnapshotInfo()->SnapshotMode = smeRectangle;
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(StartMarking());
  const xcb_window_t first = frozenScreen();
  Command(hctSnapshot);
  xcb_window_t second = 0;
  ASSERT_TRUE(d.waitUntil([&] { return (second = frozenScreen()) != 0 && second != first; }))
      << "a new frozen screen replaced the first\n" << annotation_->log();
  ASSERT_TRUE(d.waitForRegion(kHintEdge, kHintBar)) << "the new frozen screen shows its hint";
  EXPECT_TRUE(d.waitUntil([&] { return hasKeyboard(second); }));
  // A rectangle over the hint's place: once the drag starts the hint goes and the frozen
  // picture shows there.
  const Rect marked{kHint.left - 30, 1, kHint.right + 30, 80};
  d.drag(marked.left, marked.top, marked.right, marked.bottom);
  std::vector<fs::path> shots;
  ASSERT_TRUE(d.waitUntil([&] { return !(shots = Shots()).empty(); })) << annotation_->log();
  EXPECT_TRUE(d.waitUntil([&] { return frozenScreen() == 0; }));
  const platform::gdiplus::Bitmap picture = platform::gdiplus::Bitmap::load(shots.front());
  int hint = 0, desktop = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const Colour c = picture.pixel(x, y) & 0xFFFFFF;
      hint += c == kHintBar;
      desktop += c == Display::kDesktop;
    }
  EXPECT_EQ(hint, 0) << shots.front();
  EXPECT_GT(desktop, picture.width() * picture.height() * 9 / 10) << shots.front();
  EXPECT_EQ(Shots().size(), 1u) << "one picture: the first marking was cancelled";
}

// With the board output and no board program, a full-screen snapshot is saved where pictures go,
// a message box on the screen says so, and Config.ini keeps the board output.
TEST_F(SnapshotProgramX11, ASnapshotForAMissingBoardProgramIsSavedAndTold) {
  ConfigInfo().SnapshotInfo()->OutputMode = somPasteToBoardExe;
  ConfigInfo().SnapshotInfo()->SnapshotMode = smeFullScreen;
  ASSERT_NO_FATAL_FAILURE(Start());
  Command(hctSnapshot);
  xcb_window_t box = 0;
  ASSERT_TRUE(d.waitUntil([&] { return (box = formWindow("TForm")) != 0; })) << annotation_->log();
  const Rect at = d.bounds(box);
  EXPECT_TRUE(d.waitForRegionToDiffer({at.left + at.width() / 2 - 5, at.top + 40, at.left + at.width() / 2 + 5, at.top + 50},
                                      Display::kDesktop))
      << "the message shows";
  EXPECT_EQ(Shots().size(), 1u) << annotation_->log();
  ConfigInfo().Load();
  EXPECT_EQ(ConfigInfo().SnapshotInfo()->OutputMode, somPasteToBoardExe);
  // Its one button, in the middle of the bottom row (a box from the background does not take
  // the keyboard, as on Windows).
  d.click(at.left + at.width() / 2, at.bottom - 27);
  EXPECT_TRUE(d.waitUntil([&] { return formWindow("TForm") == 0; })) << "its button answers the message";
}

// A screen cover or a spotlight opened and closed with Esc while a message of the program's is
// up (not one the cover opened) leaves the screen at once; the next cover command opens a fresh
// cover that closes the same way.
TEST_F(SnapshotProgramX11, ACoverClosedWhileAMessageIsUpLeavesTheScreen) {
  ConfigInfo().SnapshotInfo()->OutputMode = somPasteToBoardExe;
  ConfigInfo().SnapshotInfo()->SnapshotMode = smeFullScreen;
  ConfigInfo().RevealInfo()->BackColor = ConfigInfo().SpotlightInfo()->BackColor = 0x00FF00;  // BGR: green
  ConfigInfo().RevealInfo()->Alpha = ConfigInfo().SpotlightInfo()->Alpha = 255;
  ASSERT_NO_FATAL_FAILURE(Start());
  Command(hctSnapshot);
  ASSERT_TRUE(d.waitUntil([&] { return formWindow("TForm") != 0; })) << annotation_->log();
  const Rect probe{40, 300, 60, 320};  // on the cover, away from the centred message and the hole
  struct Case {
    THardToolBarCmdType command;
    const char* form;
  };
  for (const Case& c : {Case{hctReveal, "TRevealForm"}, Case{hctSpoltlight, "TSpotlightForm"}})
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.form) + (round == 0 ? ", the first" : ", the next"));
      Command(c.command);
      xcb_window_t cover = 0;
      ASSERT_TRUE(d.waitUntil([&] { return (cover = formWindow(c.form)) != 0; })) << annotation_->log();
      ASSERT_TRUE(d.waitForRegion(probe, 0x00FF00)) << "the cover shows";
      ASSERT_TRUE(d.waitUntil([&] { return hasKeyboard(cover); })) << "the cover takes the keyboard";
      d.key(XK_Escape);
      EXPECT_TRUE(d.waitForRegion(probe, Display::kDesktop)) << "the closed cover left the screen";
      EXPECT_TRUE(d.waitUntil([&] { return formWindow(c.form) == 0; }));
      EXPECT_NE(formWindow("TForm"), 0u) << "the message is still up";
    }
}

}  // namespace
}  // namespace annotation
