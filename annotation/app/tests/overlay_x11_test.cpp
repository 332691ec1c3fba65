// The live overlay over another program on a real X server (an Xvfb of the test's own): the
// hook is the server's grab of the buttons, so presses over the other client's window are
// drawn or reach it, and clicks are replayed to it through the server.

#include "annotation/app/mouse_hook.h"
#include "annotation/app/screen_mark_form.h"
#include "annotation/common/config_info.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/pages.h"
#include <filesystem>
#include <thread>
#include <utility>

#include "platform/core_testing/test_folder.h"
#include "platform/debug_output.h"
#include "platform/virtual_clock.h"
#include "platform/win/mouse_hook.h"
#include "x11_fixture.h"

namespace vcl::x11_testing {
namespace {

constexpr std::uint32_t kOtherColour = 0x3060A0;
constexpr win::Rect kOther{100, 100, 700, 500};

class OverlayX11 : public X11 {
 protected:
  void SetUp() override {
    X11::SetUp();
    // A user of the test's own whose first pen marks the screen.
    for (const char* sub : {"data", "config", "home", "program"}) {
      std::filesystem::create_directories(user_.path() / sub);
    }
    env_.set("XDG_DATA_HOME", (user_.path() / "data").string())
        .set("XDG_CONFIG_HOME", (user_.path() / "config").string())
        .set("HOME", (user_.path() / "home").string())
        .set("CT_EXE_DIR", (user_.path() / "program").string());
    annotation::ConfigInfo().SetDefaults();
    annotation::ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(annotation::bpsScreenMarkPen);
    ASSERT_TRUE(annotation::ConfigInfo().Save());
    // Another program: a window that reports the presses it gets.
    other_ = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t values[] = {kOtherColour, 1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, other_, server.root(), kOther.left, kOther.top,
                      static_cast<std::uint16_t>(kOther.width()), static_cast<std::uint16_t>(kOther.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const std::string cls = std::string("notepad") + '\0' + "Notepad" + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, other_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(cls.size()), cls.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, other_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 8, "Notes 1");
    xcb_map_window(c, other_);
    xcb_clear_area(c, 0, other_, 0, 0, 0, 0);
    server.sync();
    settle();
  }
  void TearDown() override {
    if (overlay_) overlay_->Free();
    X11::TearDown();
  }
  annotation::TScreenMarkForm& Open() {
    overlay_ = zorv::TBaseForm::New<annotation::TScreenMarkForm>(nullptr, std::string());
    overlay_->Show();
    overlay_->SetMode("NormalPen");
    settle();
    return *overlay_;
  }
  int Objects() const { return overlay_->MarkCanvas().Graphic()->CurrentPage()->Conts()->Count(); }
  // Reads what the other client got so far into seen_.
  void PollOther() {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
      Reply<xcb_generic_event_t> event(raw);
      const std::uint8_t type = raw->response_type & 0x7F;
      if (type != XCB_BUTTON_PRESS && type != XCB_BUTTON_RELEASE) continue;
      auto* e = reinterpret_cast<xcb_button_press_event_t*>(raw);
      if (e->event != other_) continue;
      seen_ += std::string(seen_.empty() ? "" : " ") + (type == XCB_BUTTON_PRESS ? "down " : "up ") +
               std::to_string(e->detail) + " " + std::to_string(e->event_x) + "," + std::to_string(e->event_y);
    }
  }
  // The buttons the other client got since the last call, as "down 1 200,200" words.
  std::string OtherGot() {
    server.sync();
    PollOther();
    return std::exchange(seen_, {});
  }
  void Drag(int x0, int y0, int dx, int dy) {
    SendMouseDown(mbLeft, x0, y0);
    for (int i = 1; i <= 8; ++i) {
      SendMouseMove(x0 + dx * i / 8, y0 + dy * i / 8);
      settle();
    }
    SendMouseUp(mbLeft, x0 + dx, y0 + dy);
    settle();
  }

  xcb_window_t other_ = 0;
  std::string seen_;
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
  EXPECT_EQ(win::GetWindowRect(w), kOther);
}

TEST_F(OverlayX11, PressesAreDrawnOrReachTheProgramBelow) {
  annotation::TScreenMarkForm& overlay = Open();
  ASSERT_TRUE(overlay.HookActive());
  ASSERT_FALSE(win::LowLevelMouseHookRefused());
  OtherGot();
  // A drag over the other program is drawn; the program gets nothing.
  Drag(200, 200, 300, 150);
  EXPECT_EQ(Objects(), 1);
  EXPECT_EQ(OtherGot(), "");
  // A click is replayed to it through the server, at the press point.
  SendMouseClick(mbLeft, 600, 450);
  settle();
  EXPECT_EQ(OtherGot(), "down 1 500,350 up 1 500,350");
  EXPECT_EQ(Objects(), 1);
  EXPECT_TRUE(overlay.HookActive());
  // The middle button and the wheel are not the hook's: they reach the program at once.
  SendMouseClick(mbMiddle, 600, 450);
  settle();
  EXPECT_EQ(OtherGot(), "down 2 500,350 up 2 500,350");
}

TEST_F(OverlayX11, AnUnansweredPressGoesThroughAfter200Ms) {
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  annotation::TScreenMarkForm& overlay = Open();
  OtherGot();
  // A hook that does not answer in time: 200 ms pass while it runs, and it waits until the
  // press has reached the program below.
  bool late = false;
  const win::HHOOK slow = win::SetWindowsHookEx(win::WH_MOUSE_LL, [&](int, win::WPARAM msg, const win::MSLLHOOKSTRUCT&) -> win::LRESULT {
    if (msg != win::WM_LBUTTONDOWN) return 0;
    clock.advance(platform::x11::XDisplay::kHookAnswerMs);
    for (int i = 0; i < 1'000'000 && seen_.empty(); ++i) {
      PollOther();
      std::this_thread::yield();
    }
    late = true;
    return 1;  // it would swallow it
  });
  SendMouseClick(mbLeft, 600, 450);
  settle();
  EXPECT_TRUE(late);
  EXPECT_EQ(OtherGot(), "down 1 500,350 up 1 500,350");
  win::UnhookWindowsHookEx(slow);
  // Its worker threads wait on this test's clock: the overlay goes first.
  overlay.Free();
  overlay_ = nullptr;
}

TEST_F(OverlayX11, ARefusedGrabLeavesThePressesToTheOverlay) {
  // Another client holds the right button with Caps Lock: the hook's grab is refused whole.
  xcb_grab_button(c, 0, server.root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                  XCB_NONE, 3, XCB_MOD_MASK_LOCK);
  server.sync();
  // The hook is asked for again after each release; the refusal is logged once.
  std::string logged;
  platform::setDebugOutputSink([&logged](std::string_view text) { logged.append(text).append("\n"); });
  annotation::TScreenMarkForm& overlay = Open();
  EXPECT_TRUE(win::LowLevelMouseHookRefused());
  ASSERT_NE(overlay.PressCatcher(), nullptr);
  EXPECT_TRUE(overlay.PressCatcher()->Visible());
  OtherGot();
  Drag(200, 200, 300, 150);
  EXPECT_EQ(Objects(), 1);
  EXPECT_EQ(OtherGot(), "");
  // A click is still replayed below, the catcher stepping aside for it.
  SendMouseClick(mbLeft, 600, 450);
  settle();
  EXPECT_EQ(OtherGot(), "down 1 500,350 up 1 500,350");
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
  for (const Case& k : {Case{"XTEST", true}, Case{"XWAYLAND", false}}) {
    SCOPED_TRACE(k.marker);
    const platform::x11::ScopedXWaylandMarker marker(k.marker);
    DisconnectDisplay();
    ASSERT_TRUE(ConnectDisplay(server.name()));
    display = platform::x11::CurrentXDisplay();
    EXPECT_EQ(display->UnderXWayland(), k.xwayland);
    annotation::TScreenMarkForm& overlay = Open();
    ASSERT_TRUE(overlay.HookActive());
    EXPECT_EQ(win::LowLevelMouseHookRefused(), k.xwayland);
    EXPECT_EQ(overlay.PressCatcher() && overlay.PressCatcher()->Visible(), k.xwayland);
    // The buttons are left free under XWayland: another client may take the left one.
    const bool leftFree = !Reply<xcb_generic_error_t>(xcb_request_check(
        c, xcb_grab_button_checked(c, 0, server.root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                   XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, 1, 0)));
    xcb_ungrab_button(c, 1, server.root(), 0);
    EXPECT_EQ(leftFree, k.xwayland);
    // Either way a drag is drawn and the program below gets nothing of it.
    OtherGot();
    Drag(200, 200, 300, 150);
    EXPECT_EQ(Objects(), 1);
    EXPECT_EQ(OtherGot(), "");
    overlay_->Free();
    overlay_ = nullptr;
    settle();
  }
}

}  // namespace
}  // namespace vcl::x11_testing
