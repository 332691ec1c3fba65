// What the live overlay shows on a real X desktop: Annotation runs as a program of its own on
// the test program's Xvfb over another program's window; strokes are XTest drags, commands
// come as later starts and hard-toolbar messages, and the screen read back is the oracle.

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <string>

#include "annotation/app/popups/pen_form.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/config_info.h"
#include "annotation/common/hard_toolbar.h"
#include "platform/core_testing/test_folder.h"
#include "platform/gdiplus/image.h"
#include "platform/win/windows.h"
#include "platform/x11_testing/display_harness.h"

namespace annotation {
namespace {

namespace win = platform::win;
using platform::x11::testing::Display;
using platform::x11::testing::OtherWindow;
using platform::x11::testing::Picture;
using platform::x11::testing::Program;
using platform::x11::testing::Rect;
using platform::x11::testing::UserFolders;

constexpr std::uint32_t kOtherColour = 0x3060A0;
constexpr Rect kOther{100, 100, 700, 500};
// Where the strokes of these cases lie (with their width), all over the other program.
constexpr Rect kStrokes{180, 180, 520, 370};

class OverlayPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(screen_.name().empty()) << "Xvfb did not start";
    // No manager: another program's window is clicked at its window's own coordinates and read
    // back exactly where it was asked to be (the tool windows' cases run under openbox).
    screen_.reset(platform::x11::testing::WindowManager::kNone);
    // This process looks at the program's windows and writes its settings as the person's.
    for (const auto& [name, value] : folders_->variables()) env_.set(name, value);
    ConfigInfo().SetDefaults();
  }
  // Starts Annotation with the settings made so far and waits for its hidden main window.
  void Start() {
    ASSERT_TRUE(ConfigInfo().Save());
    other_ = std::make_unique<OtherWindow>(screen_, kOther, kOtherColour, "Notepad", "Notes 1");
    annotation_ = std::make_unique<Program>(screen_, ANNOTATION_PATH, std::vector<std::string>{}, folders_);
    // A start under the sanitizers on a machine running other tests can take longer than a
    // screen change.
    ASSERT_TRUE(screen_.waitUntil([] { return THardToolBarCmd::FindAnnotationWindow(false) != 0; }, Program::kStartLimit))
        << annotation_->log();
  }
  // A later start with one parameter, as a sibling program sends it.
  void Command(const std::string& name) { ASSERT_EQ(annotation_->startAgain({name}), 0) << annotation_->log(); }
  // A hard-toolbar command to the running program; its answer.
  bool HardToolBar(THardToolBarCmdType code) {
    return THardToolBarCmd::SendCmd(THardToolBarCmd::FindAnnotationWindow(false), code);
  }
  // Starts the program live over the other program, then a long press on the first pen's
  // button of a hard toolbar, as a sibling program sends it: the pen popup opens at (x, y),
  // over the live overlay and the other program. Its window goes to `popup`.
  void StartLiveWithThePenPopupAt(int x, int y, xcb_window_t& popup) {
    Start();
    Command("hctNormalPen");
    ASSERT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
    ASSERT_TRUE(screen_.waitForRegion(kOther, kOtherColour));
    // (The window that answers: an earlier case's program may still be named.)
    win::HWND running = 0;
    ASSERT_TRUE(screen_.waitUntil([&] { return (running = THardToolBarCmd::FindAnnotationWindow(true)) != 0; }));
    EXPECT_TRUE(THardToolBarCmd::SendPointCmd(running, hctLongPressFirstPen, x, y, 0));
    ASSERT_TRUE(screen_.waitUntil([&] { return (popup = screen_.windowOfClass("TPenForm")) != 0; })) << annotation_->log();
  }
  bool OverlayShown() { return screen_.windowOfClass(AnnotationWindowClass("TScreenMarkForm")) != 0; }
  // Live with the first pen, a stroke over the other program, then the eraser of that type
  // dragged across its middle.
  void StrokeThenErase(boardctrl::TEraserTypeEnum type) {
    ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
    ConfigInfo().ScreenMarkInfo()->EraserType = type;
    Start();
    Command("hctNormalPen");
    ASSERT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
    ASSERT_TRUE(Stroke());
    Command("hctEraser");
    // The command runs after the start that sent it has ended; a press the program is still too
    // busy to answer goes through (see Stroke), and the eraser is dragged again.
    for (int attempt = 0; attempt < 2; ++attempt) {
      other_->got();
      screen_.drag(350, 220, 350, 330, 12);
      if (other_->got().rfind("down 1", 0) != 0) break;
    }
  }
  // The first pen's command, the pen in `style`, to the program with no overlay yet; from the command
  // until a stroke shows, the screen is read back again and again where no stroke goes (the
  // desktop, the other program). Whether any read there was mostly white (the picture of the
  // first such read is saved and named).
  ::testing::AssertionResult NoWhiteFromThePenCommandToAStroke(boardctrl::TBoardPenStyleEnum style) {
    ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(style);
    Start();
    win::HWND running = 0;
    if (!screen_.waitUntil([&] { return (running = THardToolBarCmd::FindAnnotationWindow(true)) != 0; }))
      return ::testing::AssertionFailure() << "no running program";
    const Rect samples[] = {{800, 40, 860, 100}, {560, 420, 660, 480}, {20, 600, 80, 660}, {120, 110, 170, 160}};
    std::string whiteRead;
    int reads = 0;
    auto look = [&] {
      for (const Rect& r : samples) {
        const Picture p = screen_.grab(r);
        ++reads;
        if (whiteRead.empty() && p.count(0xFFFFFF, 8) * 2 > r.width() * r.height()) {
          // The read itself, beside the screen as it is by now.
          std::filesystem::path file = screen_.saveRoot("white");
          whiteRead = file.replace_filename(file.stem().string() + "-read.png").string();
          p.savePng(whiteRead);
        }
      }
    };
    std::atomic<bool> answered{false};
    std::thread command([&] {
      THardToolBarCmd::SendCmd(running, hctNormalPen);
      answered = true;
    });
    // A tight loop of reads while the command runs (bounded: the command's own wait ends).
    while (!answered) look();
    command.join();
    look();
    if (!screen_.waitUntil([&] { return OverlayShown(); })) return ::testing::AssertionFailure() << "no overlay";
    // A stroke shows it is running (on the live overlay, or on the frozen screen's picture).
    screen_.drag(200, 200, 500, 350, 8, 1, look);
    const bool drawn = screen_.waitUntil([&] {
      look();
      return screen_.count({350, 275, 351, 276}, kOtherColour) == 0;
    });
    if (!drawn) return ::testing::AssertionFailure() << "no stroke drawn: " << screen_.saveRoot("no-stroke");
    if (!whiteRead.empty()) return ::testing::AssertionFailure() << "white on the screen: " << whiteRead;
    return ::testing::AssertionSuccess() << reads << " reads";
  }
  // A stroke over the other program, its middle at (350,275); waits until the screen shows it
  // and the program has handled its release (the overlay then takes the pointer on the new
  // ink). A press the program leaves unanswered for 200 ms goes through to the program below,
  // and the repaints after a release can keep a loaded machine that long (sanitizers, tests in
  // parallel): a stroke whose press went through so is drawn again, as a person would.
  ::testing::AssertionResult Stroke(int dy = 0) {
    ::testing::AssertionResult shown = DrawAStroke(200, 200 + dy, 500, 350 + dy);
    if (!shown) return shown;
    screen_.moveTo(350, 275 + dy);
    if (!screen_.waitUntil([&] { return PointerOnOverlay(); }))
      return ::testing::AssertionFailure() << "the stroke's release was not handled: " << screen_.saveRoot("no-release");
    return shown;
  }
  // A drag from (x0, y0) to (x1, y1) until the screen shows the stroke's middle; drawn again
  // when its press went through to the program below (see Stroke).
  ::testing::AssertionResult DrawAStroke(int x0, int y0, int x1, int y1) {
    const int x = (x0 + x1) / 2, y = (y0 + y1) / 2;
    ::testing::AssertionResult shown = ::testing::AssertionFailure();
    for (int attempt = 0; attempt < 2 && !shown; ++attempt) {
      other_->got();
      screen_.drag(x0, y0, x1, y1);
      shown = screen_.waitForRegionToDiffer({x, y, x + 1, y + 1}, kOtherColour);
      if (!shown && other_->got().rfind("down 1", 0) != 0) return shown << " (the press did not go through either)";
    }
    return shown;
  }
  // The button pressed at (200,200) and moved to (500,350), held there until the screen shows
  // the stroke's middle. A press that went through to the program below (see Stroke) is let go
  // and the stroke drawn again, as a person would.
  ::testing::AssertionResult HoldAStroke(OtherWindow& below) {
    ::testing::AssertionResult shown = ::testing::AssertionFailure();
    for (int attempt = 0; attempt < 2 && !shown; ++attempt) {
      below.got();
      screen_.moveTo(200, 200);
      screen_.press();
      for (int i = 1; i <= 8; ++i) screen_.moveTo(200 + 300 * i / 8, 200 + 150 * i / 8);
      shown = screen_.waitForRegionToDiffer({348, 273, 353, 278}, kOtherColour);
      if (shown) break;
      screen_.release();
      if (below.got().rfind("down 1", 0) != 0) return shown << " (the press did not go through either)";
    }
    return shown;
  }
  // The first pen in `style`: a stroke, Esc closes the overlay, and the next pen command makes
  // a new one (in the frame memory the closed one left). Whether its first stroke shows where
  // it is drawn and nothing else of the screen changes, none of the closed overlay's ink either.
  ::testing::AssertionResult FirstStrokeOfANewOverlayChangesOnlyWhereItIsDrawn(boardctrl::TBoardPenStyleEnum style) {
    ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(style);
    Start();
    Command("hctNormalPen");
    if (!screen_.waitUntil([&] { return OverlayShown(); })) return ::testing::AssertionFailure() << "no overlay";
    if (auto drawn = Stroke(); !drawn) return drawn;
    Command("hctEsc");
    if (!screen_.waitUntil([&] { return !OverlayShown(); })) return ::testing::AssertionFailure() << "Esc kept it";
    if (auto gone = screen_.waitForRegion(kStrokes, kOtherColour); !gone) return gone;
    const Picture before = screen_.grab();
    Command("hctNormalPen");
    if (!screen_.waitUntil([&] { return OverlayShown(); })) return ::testing::AssertionFailure() << "no new overlay";
    constexpr int kBelow = 130;  // the new stroke: (200,330) to (500,480)
    if (auto drawn = Stroke(kBelow); !drawn) return drawn;
    const Rect drawn{180, 180 + kBelow, 520, 370 + kBelow};
    const Picture after = screen_.grab();
    // The manager's frame around the other program shows whether it has the keyboard: not the
    // overlay's pixels.
    const Rect frame = FrameOf(other_->window());
    int changedElsewhere = 0;
    for (int y = 0; y < Display::kHeight; ++y)
      for (int x = 0; x < Display::kWidth; ++x)
        if (!drawn.contains(x, y) && !(frame.contains(x, y) && !kOther.contains(x, y)) && after.at(x, y) != before.at(x, y))
          ++changedElsewhere;
    if (changedElsewhere > 0)
      return ::testing::AssertionFailure() << changedElsewhere << " pixels changed elsewhere: " << screen_.saveRoot("elsewhere");
    // Drawn along its line, in the pen's colour (not the program's below).
    if (after.count({340, 265 + kBelow, 361, 286 + kBelow}, kOtherColour) == 21 * 21)
      return ::testing::AssertionFailure() << "not drawn along its line: " << screen_.saveRoot("not-drawn");
    return ::testing::AssertionSuccess();
  }
  // Where a window's frame lies (the window itself without a manager).
  Rect FrameOf(xcb_window_t w) {
    xcb_connection_t* c = screen_.connection();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    const xcb_window_t parent = tree ? tree->parent : XCB_NONE;
    std::free(tree);
    return screen_.bounds(parent != XCB_NONE && parent != screen_.root() ? parent : w);
  }
  // A click at (x, y) and, once the other program has its release, the words it got for it.
  // The program's counts run from the start of the case, and a stroke whose press the overlay
  // left unanswered went through to it too, so the wait is for one release more than before.
  std::string ClickTheProgram(int x, int y) {
    other_->got();
    const int released = other_->releases();
    screen_.click(x, y);
    screen_.waitUntil([&] { return other_->releases() > released; });
    return other_->got();
  }
  // Whether the window under the pointer (by the input shapes) is the overlay.
  bool PointerOnOverlay() {
    xcb_connection_t* c = screen_.connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
    // The root's child holding the overlay: a manager's frame around the frozen one.
    xcb_window_t overlay = screen_.windowOfClass(AnnotationWindowClass("TScreenMarkForm"));
    for (int depth = 0; overlay && depth < 4; ++depth) {
      xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, overlay), nullptr);
      const xcb_window_t parent = tree ? tree->parent : XCB_NONE;
      std::free(tree);
      if (parent == XCB_NONE || parent == root) break;
      overlay = parent;
    }
    const bool on = reply && reply->child != XCB_NONE && reply->child == overlay;
    std::free(reply);
    return on;
  }

  Display& screen_ = Display::shared();
  std::shared_ptr<UserFolders> folders_ = std::make_shared<UserFolders>();
  platform::testing::ScopedEnv env_;
  std::unique_ptr<OtherWindow> other_;
  std::unique_ptr<Program> annotation_;
};

TEST_F(OverlayPixels, CleanTakesTheStrokesOffTheScreen) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  Start();
  Command("hctNormalPen");
  ASSERT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
  ASSERT_TRUE(Stroke());
  ASSERT_TRUE(Stroke(40));
  EXPECT_TRUE(HardToolBar(hctClean));
  EXPECT_TRUE(screen_.waitForRegion(kStrokes, kOtherColour));
  // The overlay stays live: the next stroke is drawn, and a click still reaches the program.
  EXPECT_TRUE(Stroke());
  EXPECT_EQ(ClickTheProgram(600, 450), "down 1 500,350 up 1 500,350");
}

TEST_F(OverlayPixels, APenWiderThanItsBarsOfferDrawsAsTheWidestTheyOffer) {
  // Config.ini holds a width no bar offers (written by hand, or by another program).
  boardctrl::TRuvoPenData& pen = *ConfigInfo().ScreenMarkInfo()->PenData1();
  pen.SetStyle(boardctrl::bpsScreenMarkPen);
  pen.GetPen()->SetWidth(1e30f);
  Start();
  Command("hctNormalPen");
  ASSERT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
  ASSERT_TRUE(Stroke());
  // The stroke (200,200)-(500,350) is black across its middle column for the width of the
  // widest pen, 50, over the slope's 1.118: 56 pixels, give or take its smoothed edges.
  const Picture column = screen_.grab({350, 180, 351, 370});
  const int ink = column.count(0x000000, 60);
  EXPECT_GE(ink, 53) << screen_.saveRoot("wide-pen");
  EXPECT_LE(ink, 59) << screen_.saveRoot("wide-pen");
}

TEST_F(OverlayPixels, TheObjectEraserTakesAStrokeOffTheScreen) {
  StrokeThenErase(boardctrl::eteObjectEraser);
  EXPECT_TRUE(screen_.waitForRegion(kStrokes, kOtherColour));
}

TEST_F(OverlayPixels, AStrokeThroughAnErasedTrackShowsWhole) {
  StrokeThenErase(boardctrl::eteBigEraser);
  // Rubbed out across its middle: the program below shows there.
  EXPECT_TRUE(screen_.waitForRegion({340, 265, 361, 286}, kOtherColour));
  // A later stroke through the rubbed-out track shows there too. (The pen command runs after
  // the start that sent it has ended, and a press the program is still too busy to answer goes
  // through to the program below: such a stroke is drawn again, as a person would.)
  Command("hctNormalPen");
  EXPECT_TRUE(DrawAStroke(250, 300, 450, 250));
  EXPECT_TRUE(screen_.waitForRegionToDiffer({348, 272, 353, 278}, kOtherColour));
}

TEST_F(OverlayPixels, AStrokeOverASlideShowLeavesTheOverlayAtItsRelease) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  Start();
  // The slide show's window instead of the notes.
  other_.reset();
  OtherWindow slides(screen_, kOther, kOtherColour, "paneClassDC", "Slide Show");
  Command("hctNormalPen");
  ASSERT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
  // Shown while it is drawn (the program answers the moves in its own time: the button is
  // held until then), gone at the release.
  ASSERT_TRUE(HoldAStroke(slides));
  screen_.release();
  EXPECT_TRUE(screen_.waitForRegion(kStrokes, kOtherColour));
}

// A stroke over a slide show goes to the slide and leaves the overlay at its release; strokes
// over a program beside it, one before and one after, stay on the screen.
TEST_F(OverlayPixels, StrokesBesideASlideShowStayAroundOnesOverItThatLeave) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  Start();
  other_.reset();
  OtherWindow slides(screen_, kOther, kOtherColour, "paneClassDC", "Slide Show");
  constexpr std::uint32_t kNotesColour = 0x60A030;
  OtherWindow notes(screen_, {720, 520, 1000, 740}, kNotesColour, "Notepad", "Notes 1");
  Command("hctNormalPen");
  ASSERT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
  ASSERT_TRUE(screen_.waitForRegion({720, 520, 1000, 740}, kNotesColour));
  // A stroke over the notes, its middle at (860, 560 + dy); as Stroke does, one whose press
  // went through to the program is drawn again, and the wait is for its release's handling.
  const auto strokeBeside = [&](int dy) -> ::testing::AssertionResult {
    const Rect middle{860, 560 + dy, 861, 561 + dy};
    ::testing::AssertionResult shown = ::testing::AssertionFailure();
    for (int attempt = 0; attempt < 2 && !shown; ++attempt) {
      notes.got();
      screen_.drag(760, 540 + dy, 960, 580 + dy);
      shown = screen_.waitForRegionToDiffer(middle, kNotesColour);
      if (!shown && notes.got().rfind("down 1", 0) != 0) return shown << " (the press did not go through either)";
    }
    if (!shown) return shown;
    screen_.moveTo(middle.left, middle.top);
    if (!screen_.waitUntil([&] { return PointerOnOverlay(); }))
      return ::testing::AssertionFailure() << "the release was not handled: " << screen_.saveRoot("no-release");
    return shown;
  };
  const auto strokeOverTheSlide = [&]() -> ::testing::AssertionResult {
    if (auto shown = HoldAStroke(slides); !shown) return shown;
    screen_.release();
    return screen_.waitForRegion(kStrokes, kOtherColour);
  };
  ASSERT_TRUE(strokeBeside(0));
  ASSERT_TRUE(strokeOverTheSlide());
  ASSERT_TRUE(strokeBeside(120));
  // The slide's stroke leaving shows that the screen went past the last release beside it.
  ASSERT_TRUE(strokeOverTheSlide());
  EXPECT_EQ(screen_.count({860, 560, 861, 561}, kNotesColour), 0) << screen_.saveRoot("first-gone");
  EXPECT_EQ(screen_.count({860, 680, 861, 681}, kNotesColour), 0) << screen_.saveRoot("second-gone");
}

TEST_F(OverlayPixels, AStrokeCutShortByAPenCommandLeavesTheScreen) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  ConfigInfo().ScreenMarkInfo()->PenData2()->SetStyle(boardctrl::bpsScreenMarkPen);
  screen_.reset(platform::x11::testing::WindowManager::kOpenbox);
  Start();
  Command("hctNormalPen");
  ASSERT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
  ASSERT_TRUE(screen_.waitForRegion({300, 260, 400, 290}, kOtherColour));
  // The button held through half a stroke, shown on the screen.
  ASSERT_TRUE(HoldAStroke(*other_));
  // The second pen's command comes while it is held: the stroke is not kept, and leaves (the
  // command runs after the start that brought it ended: the button is held until then).
  Command("hctArtPen");
  EXPECT_TRUE(screen_.waitForRegion(kStrokes, kOtherColour));
  screen_.moveTo(520, 360);
  screen_.release();
  EXPECT_TRUE(screen_.waitForRegion(kStrokes, kOtherColour));
  // The next stroke is drawn with the second pen.
  EXPECT_TRUE(Stroke());
}

// A press right behind a pen command is the overlay's: the command takes the mouse buttons
// before its start ends, so the press is judged by the overlay's hook and drawn once the
// overlay is there. Neither the program below nor the one holding the keyboard gets it.
TEST_F(OverlayPixels, APressRightBehindAPenCommandIsDrawn) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  screen_.reset(platform::x11::testing::WindowManager::kOpenbox, platform::x11::testing::Focus::kOtherProgram);
  Start();
  ASSERT_TRUE(screen_.waitForRegion({300, 260, 400, 290}, kOtherColour));
  other_->got();
  screen_.focusHolder().got();
  Command("hctNormalPen");
  screen_.drag(200, 200, 500, 350);
  EXPECT_TRUE(screen_.waitForRegionToDiffer({348, 273, 353, 278}, kOtherColour));
  EXPECT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
  EXPECT_EQ(other_->got(), "");
  EXPECT_EQ(screen_.focusHolder().got(), "");
}

TEST_F(OverlayPixels, AStrokeOverOlderInkOfAnotherColourShowsAboveItWhileDrawnAndAfter) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  ConfigInfo().ScreenMarkInfo()->PenData2()->SetStyle(boardctrl::bpsScreenMarkPen);
  ConfigInfo().ScreenMarkInfo()->PenData2()->ScreenMarkPenEx()->Brush()->SetSolidColor(0xFF20C040);
  Start();
  Command("hctNormalPen");
  ASSERT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
  // The first pen's stroke across the other program.
  screen_.drag(200, 275, 500, 275);
  ASSERT_TRUE(screen_.waitForRegionToDiffer({350, 275, 351, 276}, kOtherColour));
  const auto older = screen_.pixel(350, 275);
  // The second pen's stroke down through it, held: above the older ink while it is drawn.
  Command("hctArtPen");
  screen_.moveTo(350, 200);
  screen_.press();
  for (int i = 1; i <= 8; ++i) screen_.moveTo(350, 200 + 150 * i / 8);
  auto crossing = older;
  EXPECT_TRUE(screen_.waitUntil([&] {
    crossing = screen_.pixel(350, 275);
    return crossing != older && crossing != kOtherColour;
  })) << screen_.saveRoot("crossing-while-drawn");
  screen_.release();
  // After the release (a click the program gets shows the release was handled) the screen
  // shows the same: the new ink above the old where they cross, the old ink elsewhere.
  EXPECT_EQ(ClickTheProgram(600, 450), "down 1 500,350 up 1 500,350");
  EXPECT_EQ(screen_.pixel(350, 275), crossing);
  EXPECT_EQ(screen_.pixel(250, 275), older);
  EXPECT_EQ(screen_.pixel(350, 320), crossing);
}

TEST_F(OverlayPixels, AStrokeOverAProgramThatDrawsItselfAgainShowsAllItsInkWhileItGoesOn) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  Start();
  Command("hctNormalPen");
  ASSERT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
  screen_.moveTo(200, 275);
  screen_.press();
  for (int x = 220; x <= 340; x += 20) screen_.moveTo(x, 275);
  ASSERT_TRUE(screen_.waitForRegionToDiffer({300, 275, 301, 276}, kOtherColour));
  // The program below draws itself anew in another colour while the pen is down and moving.
  constexpr std::uint32_t kChanged = 0x40A060;
  other_->setColour(kChanged);
  ASSERT_TRUE(screen_.waitUntil([&] { return screen_.pixel(600, 450) == kChanged; }));
  int x = 340;
  EXPECT_TRUE(screen_.waitUntil([&] {
    if (x < 500) screen_.moveTo(x += 2, 275);
    const auto p = screen_.pixel(300, 275);
    return p != kChanged && p != kOtherColour;
  })) << screen_.saveRoot("ink-gone-while-drawn");
  screen_.release();
}

TEST_F(OverlayPixels, AfterAStrokeAClickBesideItReachesTheProgramAndOneOnItDoesNot) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  Start();
  Command("hctNormalPen");
  ASSERT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
  screen_.drag(200, 275, 500, 275);
  ASSERT_TRUE(screen_.waitForRegionToDiffer({350, 275, 351, 276}, kOtherColour));
  // Right beside the stroke, where it left the program showing.
  ASSERT_EQ(screen_.pixel(350, 287), kOtherColour);
  EXPECT_EQ(ClickTheProgram(350, 287), "down 1 250,187 up 1 250,187");
  // On its ink the click stays with the overlay; the next one beside it reaches the program.
  // (The overlay's grab holds the pointer frozen from the press until it has judged it; the
  // harness's release returns once the release went through, as a person's hand is slower.)
  const int released = other_->releases();
  screen_.click(350, 275);
  // While the overlay's loop is still behind with the click on the ink, it counts that press as
  // held and keeps the next one too: beside the ink the person clicks again, as they would.
  screen_.click(350, 263);
  if (!screen_.waitUntil([&] { return other_->releases() > released; })) screen_.click(350, 263);
  EXPECT_TRUE(screen_.waitUntil([&] { return other_->releases() == released + 1; }));
  EXPECT_EQ(other_->got(), "down 1 250,163 up 1 250,163");
}

TEST_F(OverlayPixels, BackToLiveFromTheZoomShowsTheProgramsAndLetsTheirClicksThrough) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  screen_.reset(platform::x11::testing::WindowManager::kOpenbox);
  Start();
  Command("hctNormalPen");
  ASSERT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
  const Rect inside{150, 150, 650, 480};
  ASSERT_TRUE(screen_.waitForRegion(inside, kOtherColour));
  // "ZoomIn" opens the magnifier over a capture of the screen (its command returns once the
  // zoom is chosen); a click in it zooms there.
  win::HWND running = 0;
  ASSERT_TRUE(screen_.waitUntil([&] { return (running = THardToolBarCmd::FindAnnotationWindow(true)) != 0; }));
  std::thread zoom([running] { THardToolBarCmd::SendCmd(running, hctZoomIn); });
  // (It captures the screen first, and animates its zoom: slow under the sanitizers.)
  constexpr std::chrono::seconds kZoomLimit{20};
  const bool magnifier = screen_.waitUntil(
      [&] { return screen_.windowOfClass(AnnotationWindowClass("TScreenZoomForm")) != 0; }, kZoomLimit);
  if (magnifier) screen_.click(400, 300);
  zoom.join();
  ASSERT_TRUE(magnifier) << annotation_->log();
  ASSERT_TRUE(screen_.waitUntil(
      [&] { return screen_.windowOfClass(AnnotationWindowClass("TScreenZoomForm")) == 0; }, kZoomLimit));
  // Zoomed: the program's window covers the desktop left of it.
  const Rect corner{70, 600, 90, 620};
  ASSERT_TRUE(screen_.waitForRegion(corner, kOtherColour, 0, kZoomLimit));
  // The program below changes meanwhile; "ZoomIn" again goes back to the live overlay.
  constexpr std::uint32_t kChanged = 0x40A060;
  other_->setColour(kChanged);
  EXPECT_TRUE(THardToolBarCmd::SendCmd(running, hctZoomIn));
  EXPECT_TRUE(screen_.waitForRegion(inside, kChanged));
  EXPECT_TRUE(screen_.waitForRegion(corner, Display::kDesktop));
  // A click there reaches the program.
  other_->got();
  screen_.click(400, 300);
  EXPECT_TRUE(screen_.waitUntil([&] { return other_->releases() >= 1; })) << other_->got();
}

TEST_F(OverlayPixels, ThePenPopupsWidthBarIsDraggedWhileTheOverlayIsLive) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  ConfigInfo().ScreenMarkInfo()->PenData1()->GetPen()->SetWidth(4);
  xcb_window_t popup = 0;
  ASSERT_NO_FATAL_FAILURE(StartLiveWithThePenPopupAt(150, 150, popup));
  const Rect at = screen_.bounds(popup);
  // The width bar's row lies under the rows of pen and colour buttons, the sample under it.
  const int barTop = at.top + 8 + 2 * (TPenForm::kSmallButton + 4), barY = barTop + 15;
  const Rect sample{at.left + 9, barTop + 35, at.left + 9 + TPenForm::kPreviewWidth, barTop + 35 + TPenForm::kPreviewHeight};
  const Picture thin = screen_.grab(sample);
  // Dragged to its right end: the sample shows the wider pen.
  screen_.drag(at.left + 8 + 10, barY, at.left + 8 + TPenForm::kPreviewWidth - 40 - 10, barY, 12);
  EXPECT_TRUE(screen_.waitUntil([&] { return screen_.grab(sample) != thin; })) << screen_.saveRoot("width");
  // Its OK button stores the width.
  screen_.click(at.left + TPenForm::kSmallWidth - 2 * (8 + 75) + 37, barTop + 30 + 4 + TPenForm::kPreviewHeight + 2 + 8 + 12);
  EXPECT_TRUE(screen_.waitUntil([&] { return screen_.windowOfClass("TPenForm") == 0; }));
  ConfigInfo().Load();
  EXPECT_EQ(ConfigInfo().ScreenMarkInfo()->PenData1()->GetPen()->GetWidth(), 50);
}

TEST_F(OverlayPixels, AStrokeUnderThePenPopupLeavesThePopupAsItIs) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  xcb_window_t popup = 0;
  ASSERT_NO_FATAL_FAILURE(StartLiveWithThePenPopupAt(300, 200, popup));
  const Rect at = screen_.bounds(popup);
  const Picture before = screen_.grab(at);
  // A stroke from the other program's left across the popup, held there, then released.
  const int y = (at.top + at.bottom) / 2;
  screen_.moveTo(at.left - 80, y);
  screen_.press();
  for (int i = 1; i <= 10; ++i) screen_.moveTo(at.left - 80 + (at.right - at.left + 100) * i / 10, y);
  ASSERT_TRUE(screen_.waitForRegionToDiffer({at.left - 40, y, at.left - 39, y + 1}, kOtherColour));
  EXPECT_TRUE(screen_.grab(at) == before) << screen_.saveRoot("popup-while-drawn");
  screen_.release();
  ASSERT_NE(screen_.windowOfClass("TPenForm"), 0u);
  EXPECT_EQ(ClickTheProgram(600, 450), "down 1 500,350 up 1 500,350");
  EXPECT_TRUE(screen_.grab(at) == before) << screen_.saveRoot("popup-after");
}

TEST_F(OverlayPixels, APictureSavedFromTheMenuHoldsNoneOfTheMenu) {
  // On a desktop with a window manager, a pen that freezes the screen: the overlay shows the
  // desktop as it was and has its menu.
  screen_.reset(platform::x11::testing::WindowManager::kOpenbox);
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsNormalPen);
  TSnapshotInfo& snapshot = *ConfigInfo().SnapshotInfo();
  const std::filesystem::path shots = folders_->root() / "shots";
  snapshot.SaveAsPath = shots.string();
  snapshot.OutputMode = somSaveToFile;
  snapshot.ShowCamera = false;
  snapshot.PlaySound = false;
  Start();
  Command("hctNormalPen");
  ASSERT_TRUE(screen_.waitUntil([&] { return OverlayShown(); }));
  // A stroke on the frozen picture (the overlay hides while it takes the picture: a drag then
  // reaches the program below, and is made again).
  bool drawn = false;
  for (int tries = 0; tries < 5 && !drawn; ++tries) {
    screen_.drag(500, 300, 650, 420);
    drawn = screen_.waitUntil([&] { return screen_.count({570, 355, 580, 365}, kOtherColour) < 100; },
                              std::chrono::milliseconds(1000));
  }
  ASSERT_TRUE(drawn) << screen_.saveRoot("no-stroke");
  // The menu opens where the right button is pressed.
  const Rect near{150, 120, 450, 560};
  const Picture frozen = screen_.grab(near);
  screen_.click(150, 120, 3);
  auto menuShown = [&] {
    const Picture now = screen_.grab({150, 120, 170, 140});
    for (int y = 120; y < 140; ++y)
      for (int x = 150; x < 170; ++x)
        if (now.at(x, y) != frozen.at(x, y)) return true;
    return false;
  };
  ASSERT_TRUE(screen_.waitUntil(menuShown))
      << screen_.saveRoot("no-menu") << annotation_->log();
  const Picture menu = screen_.grab(near);
  // "保存为图片", the seventh of its items (退出, 第一支笔, 第二支笔, 橡皮, 清除屏幕, 放大, 保存为图片,
  // 保存到电子白板, 设置...), with three lines above it.
  screen_.click(150 + 60, 120 + 192);
  std::filesystem::path saved;
  ASSERT_TRUE(screen_.waitUntil([&] {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(shots, ec))
      if (entry.path().extension() == ".png" && entry.file_size(ec) > 0) saved = entry.path();
    return !saved.empty();
  })) << annotation_->log();
  const platform::gdiplus::Bitmap picture = platform::gdiplus::Bitmap::load(saved);
  int menuPixels = 0, leftInPicture = 0;
  for (int y = near.top; y < near.bottom; ++y)
    for (int x = near.left; x < near.right; ++x) {
      if (menu.at(x, y) == frozen.at(x, y)) continue;
      ++menuPixels;
      if ((picture.pixel(x, y) & 0xFFFFFF) != frozen.at(x, y)) ++leftInPicture;
    }
  EXPECT_GT(menuPixels, 10000);
  EXPECT_EQ(leftInPicture, 0) << saved;
}

TEST_F(OverlayPixels, ThePenCommandShowsTheLiveOverlayWithoutAWhiteScreen) {
  EXPECT_TRUE(NoWhiteFromThePenCommandToAStroke(boardctrl::bpsScreenMarkPen));
}

TEST_F(OverlayPixels, ThePenCommandShowsTheFrozenOverlayWithoutAWhiteScreen) {
  EXPECT_TRUE(NoWhiteFromThePenCommandToAStroke(boardctrl::bpsNormalPen));
}

TEST_F(OverlayPixels, TheFirstStrokeOfANewLiveOverlayChangesOnlyWhereItIsDrawn) {
  EXPECT_TRUE(FirstStrokeOfANewOverlayChangesOnlyWhereItIsDrawn(boardctrl::bpsScreenMarkPen));
}

TEST_F(OverlayPixels, TheFirstStrokeOfANewFrozenOverlayChangesOnlyWhereItIsDrawn) {
  EXPECT_TRUE(FirstStrokeOfANewOverlayChangesOnlyWhereItIsDrawn(boardctrl::bpsNormalPen));
}

}  // namespace
}  // namespace annotation
