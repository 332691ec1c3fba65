// Forms under a window manager (openbox on the test program's Xvfb), used as a person uses them:
// Chinese typed through the desktop's input method (one of the test's own: "z" composes
// "中文") into a framed dialog, the input method following the keyboard focus and the caret,
// and a form the manager minimized taking the keyboard again when the program activates it.
// Input goes only through XTest; the screen and what the input method was told are the oracle.

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core_testing/test_folder.h"
#include "platform/debug_output.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/win/screen.h"
#include "platform/win_testing/runtime_fixture.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/display_harness.h"
#include "platform/x11_testing/input_method_server.h"

namespace vcl {
namespace {

namespace win = platform::win;
using platform::x11::testing::Display;
using platform::x11::testing::InputMethodServer;
using platform::x11::testing::OtherWindow;
using platform::x11::testing::Rect;
using platform::x11::testing::WindowManager;

class X11ManagedForms : public win::testing::FreshRuntime {
 protected:
  void SetUp() override {
    ASSERT_FALSE(d.name().empty()) << "Xvfb did not start";
    d.reset(WindowManager::kOpenbox);
    method = std::make_unique<InputMethodServer>(d.name(), "classroomtest",
                                                 std::map<std::uint32_t, std::string>{{XK_z, "中文"}});
    ASSERT_TRUE(method->running());
    env.set("XMODIFIERS", "@im=classroomtest");  // as a desktop with an input method sets it
    platform::x11::UseDisplay({});
    ASSERT_TRUE(ConnectDisplay(d.name()));
  }
  void TearDown() override {
    f.reset();
    DisconnectDisplay();
    method.reset();
  }

  // A framed dialog with an edit that has the keyboard, shown and activated.
  void showDialogWithEdit(const std::string& text = "") {
    f = std::make_unique<TForm>();
    f->SetBorderStyle(bsDialog);
    f->SetBounds(200, 200, 320, 120);
    f->SetColor(clWhite);
    edit = new TEdit(f.get());
    edit->SetParent(f.get());
    edit->SetBounds(10, 10, 240, 30);
    edit->Font()->SetHeight(-20);
    edit->SetText(text);
    f->Show();
    win::SetForegroundWindow(f->Handle());
    edit->SetFocus();
    ASSERT_TRUE(d.waitForRegionToDiffer(editRect(), Display::kDesktop)) << "the dialog shows";
  }
  Rect editRect() {
    int x = 0, y = 0;
    edit->ClientToScreen(x, y);
    return {x, y, x + edit->Width(), y + edit->Height()};
  }

  Display& d = Display::shared();
  platform::testing::ScopedEnv env;
  std::unique_ptr<InputMethodServer> method;
  std::unique_ptr<TForm> f;
  TEdit* edit = nullptr;
};

TEST_F(X11ManagedForms, AFramedDialogHasItsInputContextBeforeItsFirstKey) {
  showDialogWithEdit();
  ASSERT_TRUE(d.waitUntil([&] { return method->contextsMade() > 0 && method->focused(); }))
      << "the window's context was made and focused as it came up";
  d.key(XK_z);  // the first key of all
  EXPECT_TRUE(d.waitUntil([&] { return edit->Text() == "中文"; })) << edit->Text();
  // Releases go to the method as presses do (a method may act on them); keys it leaves come
  // back whole.
  d.key(XK_b);
  EXPECT_TRUE(d.waitUntil([&] { return edit->Text() == "中文b"; })) << edit->Text();
  EXPECT_TRUE(d.waitUntil([&] { return method->releasesSeen() >= 2; })) << method->releasesSeen();
}

TEST_F(X11ManagedForms, TheInputContextHasTheFocusOnlyWhileItsWindowHasTheKeyboard) {
  showDialogWithEdit();
  ASSERT_TRUE(d.waitUntil([&] { return method->focused(); }));
  OtherWindow notes(d, {600, 400, 900, 600}, 0x3060A0);
  notes.focus();
  EXPECT_TRUE(d.waitUntil([&] { return !method->focused(); })) << "the context lost the focus with its window";
  const Rect r = editRect();
  d.click(r.left + 20, r.top + r.height() / 2);
  EXPECT_TRUE(d.waitUntil([&] { return method->focused(); })) << "and took it again";
  d.key(XK_z);
  EXPECT_TRUE(d.waitUntil([&] { return edit->Text() == "中文"; })) << edit->Text();
}

TEST_F(X11ManagedForms, TheInputMethodsSpotFollowsTheCaret) {
  showDialogWithEdit("ab");
  ASSERT_TRUE(d.waitUntil([&] { return method->focused(); }));
  d.key(XK_End);
  d.type("cd");
  ASSERT_TRUE(d.waitUntil([&] { return edit->Text() == "abcd"; }));
  // The caret shows right of the text: the right-most dark column in the field.
  const Rect r = editRect();
  auto caretColumn = [&] {
    const auto picture = d.grab(r);
    for (int x = r.right - 4; x > r.left + 3; --x)
      for (int y = r.top + 3; y < r.bottom - 3; ++y)
        if ((picture.at(x, y) & 0xFF) < 0x40) return x;
    return -1;
  };
  int fx = 0, fy = 0;
  f->ClientToScreen(fx, fy);  // the window shows the form's client area
  EXPECT_TRUE(d.waitUntil([&] { return method->spotX() + fx == caretColumn(); }))
      << "spot " << method->spotX() + fx << ", caret " << caretColumn();
  EXPECT_GE(method->spotY() + fy, r.top + r.height() / 2) << "the method's window goes under the caret";
  EXPECT_LE(method->spotY() + fy, r.bottom);
  // Home moves the caret and the spot with it.
  d.key(XK_Home);
  EXPECT_TRUE(d.waitUntil([&] { return method->spotX() + fx < caretColumn() - 20; }))
      << "spot " << method->spotX() + fx;
}

// A borderless form the manager minimized is not viewable: activated by the program, it takes
// the keyboard once the manager shows it again, and nothing asks the server to focus it while
// it is unmapped (which the server refuses).
TEST_F(X11ManagedForms, AFormTheManagerMinimizedTakesTheKeyboardWhenActivatedAgain) {
  std::vector<std::string> log;
  platform::setDebugOutputSink([&](std::string_view line) { log.emplace_back(line); });
  struct Restore {
    ~Restore() { platform::setDebugOutputSink({}); }
  } restore;
  f = std::make_unique<TForm>();
  f->SetBorderStyle(bsNone);
  f->SetBounds(200, 200, 300, 100);
  f->SetColor(clWhite);
  f->SetKeyPreview(true);
  std::vector<std::uint16_t> keys;
  f->OnKeyDown = [&](platform::TObject*, std::uint16_t& key, TShiftState) { keys.push_back(key); };
  f->Show();
  win::SetForegroundWindow(f->Handle());
  ASSERT_TRUE(d.waitForRegion({220, 220, 480, 280}, 0xFFFFFF)) << "the form shows";
  const xcb_window_t window = platform::x11::CurrentXDisplay()->XWindow(f->Handle());
  auto viewable = [&] {
    xcb_connection_t* c = d.connection();
    auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return shown;
  };
  ASSERT_TRUE(d.waitUntil(viewable));
  // The manager minimizes it, as a task bar asks it to (ICCCM WM_CHANGE_STATE, IconicState).
  xcb_connection_t* c = d.connection();
  auto* changeState = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 15, "WM_CHANGE_STATE"), nullptr);
  ASSERT_NE(changeState, nullptr);
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.window = window;
  e.format = 32;
  e.type = changeState->atom;
  e.data.data32[0] = 3;
  std::free(changeState);
  xcb_send_event(c, 0, d.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(c);
  ASSERT_TRUE(d.waitUntil([&] { return !viewable(); })) << "the manager minimized it";
  d.serveLoop();  // the program reads the unmap the server sent it before it answered us
  win::SetForegroundWindow(f->Handle());
  ASSERT_TRUE(d.waitUntil(viewable)) << "the manager showed it again";
  // The manager gives the keyboard a moment after it maps the window: a person types once it
  // shows as active, and a key pressed before then goes to the window that had it.
  auto focused = [&] {
    auto* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool ours = focus && focus->focus == window;
    std::free(focus);
    return ours;
  };
  ASSERT_TRUE(d.waitUntil(focused)) << "the manager gave it the keyboard";
  d.key(XK_Escape);
  EXPECT_TRUE(d.waitUntil([&] { return keys == std::vector<std::uint16_t>{VK_ESCAPE}; })) << "the form has the keyboard";
  for (const std::string& line : log) EXPECT_EQ(line.find("failed with error 8"), std::string::npos) << line;
}

}  // namespace
}  // namespace vcl
