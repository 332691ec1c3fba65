// The live overlay over another program on a real X server (the test program's Xvfb): the
// hook is the server's grab of the buttons, so presses over the other client's window are
// drawn or reach it, and clicks are replayed to it through the server. Input goes through
// XTest and what is drawn is read back from the screen.

#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "annotation/app/overlay/mouse_hook.h"
#include "annotation/app/overlay/screen_mark_form.h"
#include "annotation/common/config_info.h"
#include "boardctrl/canvas/ruvo_image.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/pages.h"
#include "platform/core_testing/test_folder.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/virtual_clock.h"
#include "platform/win/mouse_hook.h"
#include "platform/win_testing/runtime_fixture.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/display_harness.h"

namespace vcl::x11_testing {
namespace {

namespace win = platform::win;
using platform::x11::testing::Display;
using platform::x11::testing::OtherWindow;

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

constexpr std::uint32_t kOtherColour = 0x3060A0;
constexpr win::Rect kOther{100, 100, 700, 500};
// A sibling program's tool bar: presses on it go through the overlay.
constexpr std::uint32_t kBarColour = 0x808080;
constexpr win::Rect kBar{800, 100, 1000, 160};

class OverlayX11 : public win::testing::FreshRuntime {
 protected:
  void SetUp() override {
    ASSERT_FALSE(screen_.name().empty()) << "Xvfb did not start";
    screen_.reset(windowManager_, focus_);
    // A user of the test's own whose first pen marks the screen.
    for (const char* sub : {"data", "config", "home", "program"}) {
      std::filesystem::create_directories(user_.path() / sub);
    }
    env_.set("XDG_DATA_HOME", (user_.path() / "data").string())
        .set("XDG_CONFIG_HOME", (user_.path() / "config").string())
        .set("HOME", (user_.path() / "home").string())
        .set("CT_EXE_DIR", (user_.path() / "program").string());
    annotation::ConfigInfo().SetDefaults();
    annotation::ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
    ASSERT_TRUE(annotation::ConfigInfo().Save());
    // Another program: a window that reports the presses it gets.
    other_ = std::make_unique<OtherWindow>(screen_, kOther, kOtherColour, "Notepad", "Notes 1");
    platform::x11::UseDisplay({});  // as a program on X, the display connected below
    ASSERT_TRUE(ConnectDisplay(screen_.name()));
    display_ = platform::x11::CurrentXDisplay();
  }
  void TearDown() override {
    if (overlay_) overlay_->Free();
    DisconnectDisplay();
  }
  annotation::TScreenMarkForm& Open() {
    overlay_ = zorv::TBaseForm::New<annotation::TScreenMarkForm>(nullptr, std::string());
    overlay_->Show();
    overlay_->SetMode("NormalPen");
    // Shown once the overlay's window is mapped.
    EXPECT_TRUE(screen_.waitUntil([&] { return Viewable(display_->XWindow(overlay_->Handle())); }));
    return *overlay_;
  }
  bool Viewable(xcb_window_t w) {
    xcb_connection_t* c = screen_.connection();
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  int Objects() const { return overlay_->MarkCanvas().Graphic()->CurrentPage()->Conts()->Count(); }
  // Waits until the other program got `presses` presses and as many releases.
  bool OtherGotClicks(int presses) {
    return screen_.waitUntil([&] { return other_->presses() >= presses && other_->releases() >= presses; });
  }
  // A stroke from (200,200) to (500,350) over the other program.
  void Stroke() { screen_.drag(200, 200, 500, 350); }
  // A stroke over the other program, then the eraser of that type dragged across its middle.
  annotation::TScreenMarkForm& StrokeThenErase(boardctrl::TEraserTypeEnum type) {
    annotation::ConfigInfo().ScreenMarkInfo()->EraserType = type;
    EXPECT_TRUE(annotation::ConfigInfo().Save());
    annotation::TScreenMarkForm& overlay = Open();
    Stroke();
    EXPECT_TRUE(StrokeShown());
    EXPECT_TRUE(Released());
    overlay.SetMode("Eraser");
    screen_.drag(350, 220, 350, 330, 12);
    return overlay;
  }
  // Waits until `ready` holds while this thread runs no loop, as when the program's main thread
  // is busy: input goes straight through XTest and other clients are read on their own
  // connections meanwhile. The limit bounds what never comes; it measures nothing.
  static bool WhileTheLoopIsHeld(const std::function<bool()>& ready) {
    const auto limit = std::chrono::steady_clock::now() + Display::kDefaultLimit;
    while (!ready()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::yield();
    }
    return true;
  }
  // Whether the server has the left button down (a release waiting behind a frozen pointer
  // leaves it so).
  bool LeftButtonDownOnTheServer() {
    xcb_connection_t* c = screen_.connection();
    Reply<xcb_query_pointer_reply_t> p(xcb_query_pointer_reply(c, xcb_query_pointer(c, screen_.root()), nullptr),
                                       &std::free);
    return p && (p->mask & XCB_BUTTON_MASK_1);
  }
  // The stroke's middle shows on the screen.
  ::testing::AssertionResult StrokeShown() { return screen_.waitForRegionToDiffer({350, 275, 351, 276}, kOtherColour); }
  // The overlay has handled the release of the last drag (the hook answers on a thread of its
  // own: the main loop may still be behind the server), so a mode change ends no stroke.
  bool Released() { return screen_.waitUntil([&] { return !overlay_->IsCanvasLeftDown(); }); }

  Display& screen_ = Display::shared();
  // The desktop a case starts on: a bare server unless a case asks for more (another
  // program's window is clicked at its own coordinates and read back exactly where it asked to
  // be; the tool windows' cases run under openbox with another program focused).
  platform::x11::testing::WindowManager windowManager_ = platform::x11::testing::WindowManager::kNone;
  platform::x11::testing::Focus focus_ = platform::x11::testing::Focus::kNobody;
  std::unique_ptr<OtherWindow> other_;
  std::shared_ptr<platform::x11::XDisplay> display_;
  annotation::TScreenMarkForm* overlay_ = nullptr;
  platform::testing::TestFolder user_{"overlay-x11-user"};
  platform::testing::ScopedEnv env_;
};

TEST_F(OverlayX11, AnotherProgramsWindowAsTheOverlaySeesIt) {
  // Its pixels in a capture, its class, title and bounds by the window under a point.
  EXPECT_EQ(CaptureScreen(300, 300, 1, 1).pixel(0, 0) & 0xFFFFFF, kOtherColour);
  const win::HWND w = win::WindowFromPoint({300, 300});
  ASSERT_NE(w, 0u);
  EXPECT_EQ(win::GetClassName(w), "Notepad");
  EXPECT_EQ(win::GetWindowText(w), "Notes 1");
  // Its outer bounds: the manager's frame around the place asked for.
  const win::Rect outer = win::GetWindowRect(w);
  EXPECT_TRUE(outer.left <= kOther.left && outer.top <= kOther.top && outer.right >= kOther.right &&
              outer.bottom >= kOther.bottom)
      << outer.left << "," << outer.top << "," << outer.right << "," << outer.bottom;
}

TEST_F(OverlayX11, WindowListsShowTheOverlaysOwnTitle) {
  annotation::TScreenMarkForm& overlay = Open();
  xcb_connection_t* c = screen_.connection();
  const xcb_window_t w = display_->XWindow(overlay.Handle());
  auto text = [&](const char* name) {
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    if (!atom) return std::string();
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr),
        &std::free);
    if (!p) return std::string();
    return std::string(static_cast<const char*>(xcb_get_property_value(p.get())), xcb_get_property_value_length(p.get()));
  };
  EXPECT_EQ(text("_NET_WM_NAME"), "标注");
  EXPECT_EQ(text("WM_NAME"), "标注");
}

TEST_F(OverlayX11, PressesAreDrawnOrReachTheProgramBelow) {
  annotation::TScreenMarkForm& overlay = Open();
  ASSERT_TRUE(overlay.HookActive());
  ASSERT_FALSE(win::LowLevelMouseHookRefused());
  other_->got();
  // A drag over the other program is drawn; the program gets nothing.
  Stroke();
  EXPECT_TRUE(StrokeShown());
  EXPECT_EQ(Objects(), 1);
  EXPECT_EQ(other_->got(), "");
  // A click is replayed to it through the server, at the press point.
  screen_.click(600, 450);
  EXPECT_TRUE(OtherGotClicks(1));
  EXPECT_EQ(other_->got(), "down 1 500,350 up 1 500,350");
  EXPECT_EQ(Objects(), 1);
  EXPECT_TRUE(overlay.HookActive());
  // The middle button and the wheel are not the hook's: they reach the program at once.
  screen_.click(600, 450, 2);
  EXPECT_TRUE(OtherGotClicks(2));
  EXPECT_EQ(other_->got(), "down 2 500,350 up 2 500,350");
}

TEST_F(OverlayX11, AnUnansweredPressGoesThroughAfter200Ms) {
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  annotation::TScreenMarkForm& overlay = Open();
  other_->got();
  // A hook that does not answer in time: 200 ms pass while it runs, and it waits until the
  // press has reached the program below.
  bool late = false;
  const win::HHOOK slow = win::SetWindowsHookEx(win::WH_MOUSE_LL, [&](int, win::WPARAM msg, const win::MSLLHOOKSTRUCT&) -> win::LRESULT {
    if (msg != win::WM_LBUTTONDOWN) return 0;
    clock.advance(platform::x11::XDisplay::kHookAnswerMs);
    for (int i = 0; i < 1'000'000 && other_->presses() == 0; ++i) std::this_thread::yield();
    late = true;
    return 1;  // it would swallow it
  });
  screen_.click(600, 450);
  EXPECT_TRUE(OtherGotClicks(1));
  EXPECT_TRUE(late);
  EXPECT_EQ(other_->got(), "down 1 500,350 up 1 500,350");
  win::UnhookWindowsHookEx(slow);
  // Its worker threads wait on this test's clock: the overlay goes first.
  overlay.Free();
  overlay_ = nullptr;
}

TEST_F(OverlayX11, ARefusedGrabLeavesThePressesToTheOverlay) {
  // Another client holds the right button with Caps Lock: the hook's grab is refused whole.
  xcb_connection_t* c = screen_.connection();
  xcb_grab_button(c, 0, screen_.root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                  XCB_NONE, 3, XCB_MOD_MASK_LOCK);
  screen_.server().sync();
  // The hook is asked for again after each release; the refusal is logged once.
  std::string logged;
  platform::setDebugOutputSink([&logged](std::string_view text) { logged.append(text).append("\n"); });
  annotation::TScreenMarkForm& overlay = Open();
  EXPECT_TRUE(win::LowLevelMouseHookRefused());
  ASSERT_NE(overlay.PressCatcher(), nullptr);
  EXPECT_TRUE(overlay.PressCatcher()->Visible());
  other_->got();
  Stroke();
  EXPECT_TRUE(StrokeShown());
  EXPECT_EQ(Objects(), 1);
  EXPECT_EQ(other_->got(), "");
  // A click is still replayed below, the catcher stepping aside for it.
  screen_.click(600, 450);
  EXPECT_TRUE(OtherGotClicks(1));
  EXPECT_EQ(other_->got(), "down 1 500,350 up 1 500,350");
  platform::setDebugOutputSink({});
  std::size_t refusals = 0;
  for (std::size_t at = 0; (at = logged.find("another client holds a mouse button", at)) != std::string::npos; ++at)
    ++refusals;
  EXPECT_EQ(refusals, 1u) << logged;
}

TEST_F(OverlayX11, UnderXWaylandTheOverlayTakesEveryPressItself) {
  // "XTEST", an extension this server has, stands for XWayland's own; the real marker is not
  // on this server.
  struct Case {
    const char* marker;
    bool xwayland;
  };
  xcb_connection_t* c = screen_.connection();
  for (const Case& k : {Case{"XTEST", true}, Case{"XWAYLAND", false}}) {
    SCOPED_TRACE(k.marker);
    const platform::x11::ScopedXWaylandMarker marker(k.marker);
    DisconnectDisplay();
    ASSERT_TRUE(ConnectDisplay(screen_.name()));
    display_ = platform::x11::CurrentXDisplay();
    EXPECT_EQ(display_->UnderXWayland(), k.xwayland);
    annotation::TScreenMarkForm& overlay = Open();
    ASSERT_TRUE(overlay.HookActive());
    EXPECT_EQ(win::LowLevelMouseHookRefused(), k.xwayland);
    EXPECT_EQ(overlay.PressCatcher() && overlay.PressCatcher()->Visible(), k.xwayland);
    // The buttons are left free under XWayland: another client may take the left one.
    const bool leftFree = !Reply<xcb_generic_error_t>(
        xcb_request_check(c, xcb_grab_button_checked(c, 0, screen_.root(), XCB_EVENT_MASK_BUTTON_PRESS,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, 1, 0)),
        &std::free);
    xcb_ungrab_button(c, 1, screen_.root(), 0);
    EXPECT_EQ(leftFree, k.xwayland);
    // Either way a drag is drawn and the program below gets nothing of it.
    other_->got();
    Stroke();
    EXPECT_TRUE(StrokeShown());
    EXPECT_EQ(Objects(), 1);
    EXPECT_EQ(other_->got(), "");
    overlay_->Free();
    overlay_ = nullptr;
    screen_.serveLoop();
  }
}

// What the live overlay shows follows its page: strokes taken off the page leave the screen.
constexpr win::Rect kStrokes{180, 180, 520, 370};

TEST_F(OverlayX11, CleanTakesTheStrokesOffTheScreen) {
  annotation::TScreenMarkForm& overlay = Open();
  Stroke();
  ASSERT_TRUE(StrokeShown());
  ASSERT_TRUE(Released());
  overlay.SetMode("Clean");
  EXPECT_EQ(Objects(), 0);
  EXPECT_TRUE(screen_.waitForRegion(kStrokes, kOtherColour));
  // Still live: the next stroke shows.
  Stroke();
  EXPECT_TRUE(StrokeShown());
}

TEST_F(OverlayX11, TheObjectEraserTakesAStrokeOffTheScreen) {
  StrokeThenErase(boardctrl::eteObjectEraser);
  EXPECT_TRUE(screen_.waitUntil([&] { return Objects() == 0; }));
  EXPECT_TRUE(screen_.waitForRegion(kStrokes, kOtherColour));
}

TEST_F(OverlayX11, AStrokeThroughAnErasedTrackShowsWhole) {
  annotation::TScreenMarkForm& overlay = StrokeThenErase(boardctrl::eteBigEraser);
  // Rubbed out across its middle: the program below shows there.
  EXPECT_TRUE(screen_.waitForRegion({340, 265, 361, 286}, kOtherColour));
  ASSERT_TRUE(Released());
  // A later stroke through the rubbed-out track shows there too.
  overlay.SetMode("NormalPen");
  screen_.drag(250, 300, 450, 250);
  EXPECT_TRUE(screen_.waitForRegionToDiffer({348, 272, 353, 278}, kOtherColour));
}

TEST_F(OverlayX11, FrozenToLiveShowsTheDesktopAgain) {
  // The first pen freezes the screen (a picture of it); the second marks it live.
  annotation::ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsNormalPen);
  annotation::ConfigInfo().ScreenMarkInfo()->PenData2()->SetStyle(boardctrl::bpsScreenMarkPen);
  ASSERT_TRUE(annotation::ConfigInfo().Save());
  annotation::TScreenMarkForm& overlay = Open();
  // The other program changes under the frozen picture: the screen does not show it.
  other_->setColour(0x40A040);
  EXPECT_TRUE(screen_.waitForRegion({300, 300, 310, 310}, kOtherColour));
  overlay.SetMode("ArtPen");
  EXPECT_TRUE(screen_.waitForRegion(kOther, 0x40A040));
  // Presses there reach the program again.
  other_->got();
  screen_.click(600, 450);
  EXPECT_TRUE(OtherGotClicks(1));
  EXPECT_EQ(other_->got(), "down 1 500,350 up 1 500,350");
}

// The grab answers presses on a thread and X connection of its own: a press the overlay lets
// through reaches its window while the program's main thread is busy (the test holds it).
TEST_F(OverlayX11, APressLetThroughGoesOnWhileTheMainThreadIsBusy) {
  OtherWindow bar(screen_, kBar, kBarColour, annotation::TScreenMarkForm::kSiblingBar, "Bar");
  Open();
  ASSERT_TRUE(screen_.waitForRegion(kBar, kBarColour)) << "the bar shows through the overlay";
  bar.got();
  screen_.server().click(1, kBar.left + 50, kBar.top + 20);
  EXPECT_TRUE(WhileTheLoopIsHeld([&] { return bar.releases() >= 1; }));
  EXPECT_EQ(bar.got(), "down 1 50,20 up 1 50,20");
  EXPECT_EQ(Objects(), 0);
}

// Right after the pen command, while the main thread is still busy with it, a drag over the
// other program is taken on the grab's thread (not let through for want of an answer within
// 200 ms) and drawn once the loop runs.
TEST_F(OverlayX11, ADragRightAfterThePenCommandIsDrawn) {
  other_->got();
  overlay_ = zorv::TBaseForm::New<annotation::TScreenMarkForm>(nullptr, std::string());
  overlay_->Show();
  overlay_->SetMode("NormalPen");
  ASSERT_TRUE(overlay_->HookActive());
  platform::x11::testing::XServer& input = screen_.server();
  input.moveTo(200, 200);
  input.press(1);
  for (int i = 1; i <= 8; ++i) input.moveTo(200 + 300 * i / 8, 200 + 150 * i / 8);
  input.release(1);
  // The pointer goes on (the release is no longer held back by a frozen pointer) once the
  // press was answered.
  EXPECT_TRUE(WhileTheLoopIsHeld([&] { return !LeftButtonDownOnTheServer(); }));
  EXPECT_TRUE(screen_.waitUntil([&] { return Objects() == 1; }));
  EXPECT_TRUE(screen_.waitForRegion({600, 150, 601, 151}, kOtherColour)) << "the overlay is keyed now";
  EXPECT_TRUE(StrokeShown());
  EXPECT_EQ(other_->got(), "") << "nothing of the drag reached the program below";
}

// A second button pressed during a stroke is swallowed and ignored: the stroke goes on to the
// first button's release, and nothing reaches the program below.
TEST_F(OverlayX11, ASecondButtonDuringAStrokeKeepsTheFirst) {
  annotation::TScreenMarkForm& overlay = Open();
  other_->got();
  screen_.moveTo(200, 200);
  screen_.press(1);
  screen_.moveTo(275, 237);
  screen_.press(3);
  screen_.moveTo(350, 275);
  screen_.release(3);
  screen_.moveTo(425, 312);
  screen_.moveTo(500, 350);
  screen_.release(1);
  EXPECT_TRUE(StrokeShown());
  EXPECT_TRUE(screen_.waitForRegionToDiffer({462, 331, 463, 332}, kOtherColour)) << "drawn on after the second button";
  EXPECT_TRUE(screen_.waitUntil([&] { return Objects() == 1; }));
  EXPECT_EQ(other_->got(), "");
  EXPECT_TRUE(overlay.HookActive());
  // The next press is the overlay's again.
  screen_.drag(200, 450, 500, 450);
  EXPECT_TRUE(screen_.waitUntil([&] { return Objects() == 2; }));
  EXPECT_EQ(other_->got(), "");
}

// The desktop as a person has it: openbox runs and another program holds the keyboard.
class OverlayX11OnADesktop : public OverlayX11 {
 protected:
  OverlayX11OnADesktop() {
    windowManager_ = platform::x11::testing::WindowManager::kOpenbox;
    focus_ = platform::x11::testing::Focus::kOtherProgram;
  }
};

// Every move of a drag reaches the stroke, those within the click square and the one leaving
// it too: the ink starts at the press and follows the pointer from there, as the Office line
// does (a stroke that began with a chord from the press lost its first turn).
TEST_F(OverlayX11OnADesktop, TheInkFollowsAStrokeFromItsFirstMove) {
  // A hook below the overlay's sees each move the overlay was handed (it swallows none).
  std::vector<std::pair<int, int>> moves;
  const win::HHOOK seen =
      win::SetWindowsHookEx(win::WH_MOUSE_LL, [&moves](int, win::WPARAM msg, const win::MSLLHOOKSTRUCT& e) -> win::LRESULT {
        if (msg == win::WM_MOUSEMOVE) moves.emplace_back(e.pt.x, e.pt.y);
        return 0;
      });
  Open();
  constexpr win::Rect kTurn{308, 210, 330, 220};
  ASSERT_TRUE(screen_.waitForRegion(kTurn, kOtherColour));
  other_->got();
  screen_.moveTo(300, 200);
  screen_.press(1);
  // Two small moves within the click square, down out of it, right, then down again.
  for (auto [x, y] : {std::pair{303, 203}, {305, 205}, {300, 215}, {330, 215}, {330, 300}}) {
    screen_.moveTo(x, y);
    EXPECT_TRUE(screen_.waitUntil([&, x = x, y = y] { return !moves.empty() && moves.back() == std::pair{x, y}; }))
        << "the move to " << x << "," << y << " reached the hooks";
  }
  screen_.release(1);
  EXPECT_TRUE(screen_.waitUntil([&] { return Objects() == 1; }));
  // The ink runs right along y = 215 before it turns down (not in a straight line from the
  // press to where the stroke ends).
  for (int x : {312, 318, 325})
    EXPECT_TRUE(screen_.waitForRegionToDiffer({x, 213, x + 1, 218}, kOtherColour)) << "ink at x " << x;
  EXPECT_EQ(other_->got(), "");
  win::UnhookWindowsHookEx(seen);
}

// A stroke's release paints only where its stroke lies: the stroke before it, whose colour the
// test changes behind the canvas's back, keeps the colour it showed (a release that painted
// the whole page showed the new one).
TEST_F(OverlayX11OnADesktop, AReleasePaintsOnlyWhereItsStrokeLies) {
  annotation::TScreenMarkForm& overlay = Open();
  Stroke();
  ASSERT_TRUE(StrokeShown());
  ASSERT_TRUE(Released());
  constexpr std::uint32_t kChanged = 0x00C000;
  ASSERT_EQ(screen_.count(kStrokes, kChanged, 8), 0);
  overlay.MarkCanvas().Graphic()->CurrentConts()->GetCont(0)->Meta()->GetPenEx()->Brush()->SetMainColor(
      0xFF000000 | kChanged);
  screen_.drag(200, 450, 500, 450);
  EXPECT_TRUE(screen_.waitUntil([&] { return Objects() == 2; }));
  EXPECT_TRUE(Released());
  EXPECT_TRUE(screen_.waitForRegionToDiffer({350, 448, 351, 452}, kOtherColour));
  // Whatever the release asked to paint is painted and sent.
  EXPECT_TRUE(screen_.waitUntil([&] { return !overlay.MarkCanvas().NeedsPaint() && !overlay.NeedsPaint(); }));
  screen_.serveLoop();
  EXPECT_EQ(screen_.count(kStrokes, kChanged, 8), 0) << "the first stroke was painted again";
  EXPECT_TRUE(screen_.waitForRegionToDiffer({350, 275, 351, 276}, kOtherColour)) << "the first stroke still shows";
  EXPECT_TRUE(overlay.HookActive());
}

// Another board canvas of the program (a board window's) takes a pen's input between two
// strokes on the overlay: the second stroke is drawn with the overlay's own pen, as the first,
// its pens the active ones as the hooked press comes in.
TEST_F(OverlayX11OnADesktop, AnotherCanvasPenLeavesTheOverlaysPenItsOwn) {
  annotation::TScreenMarkForm& overlay = Open();
  const boardctrl::TMouseData& pen0 = *overlay.MarkCanvas().MouseDataList()->FindByPenId(0);
  // A stroke across the other program at the row; `pressed` runs once the overlay's canvas
  // took its press.
  const auto strokeAt = [&](int y, const std::function<void()>& pressed) {
    screen_.moveTo(200, y);
    screen_.press();
    screen_.moveTo(220, y);
    ASSERT_TRUE(screen_.waitUntil([&] { return pen0.Pressed; }));
    pressed();
    for (int x = 250; x <= 500; x += 50) screen_.moveTo(x, y);
    screen_.release();
    ASSERT_TRUE(Released());
  };
  strokeAt(300, [] {});
  ASSERT_TRUE(screen_.waitUntil([&] { return Objects() == 1; }));
  // The other canvas needs no place on the screen: its window's messages reach it all the same.
  vcl::TForm board;
  auto* other = new boardctrl::TRuvoImage(&board);  // owned by the form
  constexpr int kPen = 3;
  for (const win::UINT msg : {boardctrl::WM_PEN_LBUTTONDOWN, boardctrl::WM_PEN_LBUTTONUP})
    win::PostMessage(other->Handle(), msg, win::MakeWParam(0, kPen), win::MakeLParam(20, 20));
  ASSERT_TRUE(screen_.waitUntil([&] {
    const boardctrl::TMouseData* pen = other->MouseDataList()->FindByPenId(kPen);
    return pen && pen->Press != 0 && !pen->Pressed;
  })) << "the other canvas took its pen's press and release";

  // The press comes in through the canvas's one door: its stroke is made with the overlay's
  // own pens, as for a message of its own window, whatever the other canvas took.
  strokeAt(450, [] {});
  ASSERT_TRUE(screen_.waitUntil([&] { return Objects() == 2; }));
  // Across each stroke, the same pixels (the second's ink joins the window's shape a little
  // after its release).
  const auto column = [&](int y) { return screen_.grab({350, y - 12, 351, y + 13}); };
  const auto sameAcross = [&](const platform::x11::testing::Picture& a, const platform::x11::testing::Picture& b) {
    for (int d = -12; d <= 12; ++d)
      if (a.at(350, 450 + d) != b.at(350, 300 + d)) return false;
    return true;
  };
  EXPECT_TRUE(screen_.waitUntil([&] { return sameAcross(column(450), column(300)); })) << screen_.saveRoot("other_canvas_pen");
  EXPECT_NE(screen_.pixel(350, 450), kOtherColour);
}

}  // namespace
}  // namespace vcl::x11_testing
