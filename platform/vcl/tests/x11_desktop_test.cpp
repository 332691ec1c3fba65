// The desktop beyond the program's windows on a real X server: the screen's pixels with other
// clients' windows, input sent to them through the server, the bell, and every event of a
// fast drag handled by the running loop. The test's own connection plays the other program.

#include <xcb/res.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>
// xcb's XKB header names a field `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

#include "platform/core_testing/test_folder.h"
#include "platform/vcl/screen_object.h"
#include "platform/win/clipboard.h"
#include "platform/win/message_beep.h"
#include "platform/win/mouse_hook.h"
#include "x11_fixture.h"

namespace vcl {
namespace {

using namespace x11_testing;

constexpr std::uint32_t kForeignRgb = 0x2080C0;

class X11Desktop : public X11 {
 protected:
  // Another program's window: filled with a colour, recording the input it gets.
  xcb_window_t foreignWindow(int x, int y, int w, int h, std::uint32_t rgb) {
    const xcb_window_t win = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t values[] = {rgb, 1,
                                    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, server.root(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, win);
    xcb_clear_area(c, 0, win, 0, 0, 0, 0);
    server.sync();
    return win;
  }

  // Whether the server stacks `upper` above `lower` (the root's children come bottom first).
  bool stackedAbove(xcb_window_t upper, xcb_window_t lower) {
    Reply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(c, xcb_query_tree(c, server.root()), nullptr));
    if (!t) return false;
    const xcb_window_t* kids = xcb_query_tree_children(t.get());
    const xcb_window_t* end = kids + xcb_query_tree_children_length(t.get());
    const auto u = std::find(kids, end, upper), l = std::find(kids, end, lower);
    return u != end && l != end && u > l;
  }

  // Another program's window on a server showing a pattern in which every row and every column
  // differ, so a row read at the wrong place shows.
  static std::uint32_t patternAt(int x, int y) { return (static_cast<std::uint32_t>(x) * 0x0103u + static_cast<std::uint32_t>(y) * 0x050700u) & 0xFFFFFFu; }
  static void patternWindow(XServer& s, int x, int y, int w, int h) {
    xcb_connection_t* conn = s.connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const xcb_window_t win = xcb_generate_id(conn);
    const std::uint32_t values[] = {1};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, win, s.root(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(conn, win);
    const xcb_gcontext_t gc = xcb_generate_id(conn);
    xcb_create_gc(conn, gc, win, 0, nullptr);
    constexpr int kRows = 16;  // a request well under the core limit of 256 KB
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(w) * kRows);
    for (int top = 0; top < h; top += kRows) {
      const int n = std::min(kRows, h - top);
      for (int r = 0; r < n; ++r)
        for (int i = 0; i < w; ++i) rows[static_cast<std::size_t>(r) * w + i] = patternAt(i, top + r);
      xcb_put_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(n), 0,
                    static_cast<std::int16_t>(top), 0, screen->root_depth, static_cast<std::uint32_t>(w) * n * 4,
                    reinterpret_cast<const std::uint8_t*>(rows.data()));
    }
    xcb_free_gc(conn, gc);
    s.sync();
  }

  static std::vector<std::uint32_t> pixelsOf(const gdip::Bitmap& shot) {
    const auto lock = shot.lockBits(gdip::Bitmap::LockRead);
    std::vector<std::uint32_t> out;
    for (int y = 0; y < lock.height(); ++y) out.insert(out.end(), lock.row(y), lock.row(y) + lock.width());
    return out;
  }

  // The keysym a key types at its first or second (Shift) level in the server's core map now.
  std::uint32_t keysymOf(xcb_keycode_t code, bool shift) {
    Reply<xcb_get_keyboard_mapping_reply_t> r(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, code, 1), nullptr));
    if (!r || xcb_get_keyboard_mapping_keysyms_length(r.get()) < 2) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r.get());
    return shift && syms[1] ? syms[1] : syms[0];
  }

  // What the window got, after the program's requests and the test's own reached the server:
  // "press B x,y" / "release B x,y" in window coordinates, and "key K" for key presses (K the
  // keysym typed, the Shift level when Shift was held).
  std::vector<std::string> received(xcb_window_t win) {
    display->Sync();
    server.sync();
    std::vector<std::string> out;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      const std::uint8_t type = e->response_type & 0x7F;
      if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        auto* b = reinterpret_cast<xcb_button_press_event_t*>(e);
        if (b->event == win)
          out.push_back(std::string(type == XCB_BUTTON_PRESS ? "press " : "release ") + std::to_string(b->detail) + " " +
                        std::to_string(b->event_x) + "," + std::to_string(b->event_y));
      } else if (type == XCB_KEY_PRESS) {
        auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
        if (k->event == win) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "key %x", keysymOf(k->detail, k->state & XCB_MOD_MASK_SHIFT));
          out.push_back(hex);
        }
      }
      std::free(e);
    }
    return out;
  }
};

TEST_F(X11Desktop, TheCaptureShowsAnotherProgramsWindowAndOurFormsAsTheServerShowsThem) {
  foreignWindow(100, 80, 200, 100, kForeignRgb);
  auto f = form(bsNone, 400, 300, 120, 90, clRed);
  f->SetFormStyle(fsStayOnTop);
  f->Show();
  settle();
  const gdip::Bitmap shot = CaptureScreen();
  ASSERT_EQ(shot.width(), 1024);
  ASSERT_EQ(shot.height(), 768);
  EXPECT_EQ(shot.pixel(100, 80), 0xFF000000u | kForeignRgb);
  EXPECT_EQ(shot.pixel(299, 179), 0xFF000000u | kForeignRgb);
  EXPECT_EQ(shot.pixel(460, 340), 0xFFFF0000u) << "our form, as the server shows it";
  EXPECT_NE(shot.pixel(300, 180), 0xFF000000u | kForeignRgb);
  // A part: its pixels at their place; what lies beyond the screen is the desktop colour.
  const gdip::Bitmap part = CaptureScreen(-10, 75, 20, 10);
  EXPECT_EQ(part.pixel(0, 0), ColorToArgb(clBackground) | 0xFF000000u);
  const gdip::Bitmap corner = CaptureScreen(290, 170, 20, 20);
  EXPECT_EQ(corner.pixel(9, 9), 0xFF000000u | kForeignRgb);
  EXPECT_NE(corner.pixel(10, 10), 0xFF000000u | kForeignRgb);
}

// A borderless top-most form that leaves the band for a while (a dialog of its own in front)
// stops being override-redirect: others then come up above it (a manager stacks it as any
// window), and back in the band it is override-redirect again, above them.
TEST_F(X11Desktop, ABorderlessTopMostFormOutOfTheTopMostBandIsNoLongerOverrideRedirect) {
  auto setTopMost = [&](TCustomForm& f, bool on) {
    win::SetWindowPos(f.Handle(), on ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    settle();
  };
  // Bottom first, as the server stacks the root's children.
  auto stackedAbove = [&](xcb_window_t upper, xcb_window_t lower) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, server.root()), nullptr));
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    const xcb_window_t* end = kids + xcb_query_tree_children_length(tree.get());
    const auto u = std::find(kids, end, upper), l = std::find(kids, end, lower);
    return u != end && l != end && u > l;
  };
  auto cover = form(bsNone, 0, 0, 600, 400, clRed);
  cover->Show();
  setTopMost(*cover, true);
  ASSERT_TRUE(overrideRedirect(xwindow(*cover)));

  setTopMost(*cover, false);
  EXPECT_FALSE(overrideRedirect(xwindow(*cover))) << "out of the band";
  EXPECT_TRUE(viewable(xwindow(*cover)));
  const xcb_window_t other = foreignWindow(100, 80, 200, 100, kForeignRgb);
  auto dialog = form(bsNone, 200, 150, 100, 80, clWhite);
  dialog->Show();
  settle();
  EXPECT_TRUE(stackedAbove(other, xwindow(*cover))) << "another program's window comes up above it";
  EXPECT_TRUE(stackedAbove(xwindow(*dialog), xwindow(*cover))) << "so does another form";

  setTopMost(*cover, true);
  const xcb_window_t w = xwindow(*cover);
  EXPECT_TRUE(overrideRedirect(w)) << "back in the band";
  EXPECT_TRUE(viewable(w));
  EXPECT_TRUE(stackedAbove(w, other));
  EXPECT_TRUE(stackedAbove(w, xwindow(*dialog)));
  const xcb_window_t later = foreignWindow(300, 200, 50, 50, kForeignRgb);
  settle();
  EXPECT_TRUE(stackedAbove(w, later)) << "back in the band it goes above what comes up";
}

TEST_F(X11Desktop, TheCaptureReadsEveryMonitorFromThePrimaryOnesOrigin) {
  // The primary monitor on the right: the left one lies at negative screen coordinates.
  setMonitors({{{600, 0, 1024, 768}, true}, {{0, 0, 600, 768}, false}});
  foreignWindow(100, 80, 50, 40, kForeignRgb);
  foreignWindow(700, 500, 30, 30, 0x00FF00);
  const gdip::Bitmap left = CaptureScreen(-500, 80, 50, 40);
  EXPECT_EQ(left.pixel(0, 0), 0xFF000000u | kForeignRgb);
  EXPECT_EQ(left.pixel(49, 39), 0xFF000000u | kForeignRgb);
  const gdip::Bitmap primary = CaptureScreen();
  ASSERT_EQ(primary.width(), 424);
  EXPECT_EQ(primary.pixel(100, 500), 0xFF00FF00u);
}

TEST_F(X11Desktop, WithoutSharedMemoryTheCaptureReadsTheSamePixelsInRequests) {
  using platform::x11::testing::SharedMemory;
  // A screen of several 4 MB bands of requests, the last one partly filled; the same windows,
  // another program's and our form above it, on a server sharing memory and on one that
  // does not.
  struct Shots {
    bool shm = false;
    std::vector<std::uint32_t> whole, edge;
  };
  auto shoot = [&](SharedMemory offered) {
    XServer s(2048, 1600, offered);
    Shots out;
    if (s.name().empty()) return out;
    const auto* ext = xcb_get_extension_data(s.connection(), &xcb_shm_id);
    out.shm = ext && ext->present;
    DisconnectDisplay();
    if (!ConnectDisplay(s.name())) return out;
    display = platform::x11::CurrentXDisplay();
    patternWindow(s, 20, 40, 2000, 1500);
    {
      auto f = form(bsNone, 700, 500, 300, 200, clRed);
      f->SetFormStyle(fsStayOnTop);
      f->Show();
      settle();
      out.whole = pixelsOf(CaptureScreen());
      out.edge = pixelsOf(CaptureScreen(-7, 1530, 60, 90));  // beyond the left and bottom edges
    }
    DisconnectDisplay();
    return out;
  };
  const Shots shared = shoot(SharedMemory::kOffered), requests = shoot(SharedMemory::kLeftOut);
  ASSERT_TRUE(shared.shm);
  ASSERT_FALSE(requests.shm) << "the server was to leave MIT-SHM out";
  ASSERT_EQ(shared.whole.size(), 2048u * 1600u);
  for (const auto& [x, y] : {std::pair{0, 0}, {1999, 471}, {5, 472}, {1000, 984}, {7, 1496}, {1999, 1499}})
    EXPECT_EQ(shared.whole[static_cast<std::size_t>(40 + y) * 2048 + 20 + x], 0xFF000000u | patternAt(x, y)) << x << "," << y;
  EXPECT_EQ(shared.whole[600u * 2048 + 800], 0xFFFF0000u) << "our form";
  ASSERT_EQ(shared.edge.size(), 60u * 90);
  EXPECT_EQ(shared.edge[0], ColorToArgb(clBackground) | 0xFF000000u);
  EXPECT_EQ(shared.edge[9u * 60 + 27], 0xFF000000u | patternAt(0, 1499));

  for (const auto& [name, a, b] : {std::tuple{"whole screen", &shared.whole, &requests.whole},
                                   std::tuple{"across the edges", &shared.edge, &requests.edge}}) {
    ASSERT_EQ(a->size(), b->size()) << name;
    const auto diff = std::mismatch(a->begin(), a->end(), b->begin());
    EXPECT_TRUE(diff.first == a->end()) << name << ": pixel " << (diff.first - a->begin()) << " differs";
  }
}

TEST_F(X11Desktop, ClicksWheelsAndKeysReachAnotherProgramsWindowThroughTheServer) {
  const xcb_window_t other = foreignWindow(200, 150, 300, 200, kForeignRgb);
  SendMouseClick(mbLeft, 210, 160);
  SendMouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 65535 * 400 / 1023, 65535 * 300 / 767);
  SendMouseInput(MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP, 0, 0);
  SendMouseWheel(-120, 250, 200);
  EXPECT_EQ(received(other), (std::vector<std::string>{"press 1 10,10", "release 1 10,10", "press 3 200,150",
                                                       "release 3 200,150", "press 5 50,50", "release 5 50,50"}));

  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, other, XCB_CURRENT_TIME);
  server.sync();
  // Keys of the keyboard, Shift for the second level, and a character no key types (é on the
  // server's US map) through a key lent to it.
  SendText("aB!\u00e9");
  EXPECT_EQ(received(other), (std::vector<std::string>{"key 61", "key ffe1", "key 42", "key ffe1", "key 21", "key e9"}));
  // Keys by virtual key, as SendKeys presses them: Ctrl held around V.
  SendKeyDown(VK_CONTROL);
  SendKey('V', {ssCtrl}, 0x16);
  SendKeyUp(VK_CONTROL);
  EXPECT_EQ(received(other), (std::vector<std::string>{"key ffe3", "key 76"}));
  // The lent key has its empty map again once the display ends.
  const xcb_keycode_t lent = [&] {
    for (xcb_keycode_t k = 8; k != 0; ++k)
      if (keysymOf(k, false) == 0xe9) return k;
    return xcb_keycode_t{0};
  }();
  ASSERT_NE(lent, 0);
  DisconnectDisplay();
  display.reset();
  server.sync();
  EXPECT_EQ(keysymOf(lent, false), 0u);
}

TEST_F(X11Desktop, AnotherProgramsWindowAnswersWithItsClassTitleAndPlaceUntilItGoes) {
  const xcb_window_t writer = foreignWindow(200, 150, 300, 200, kForeignRgb);
  const std::string cls = std::string("soffice") + '\0' + "libreoffice-writer" + '\0';
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, writer, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(cls.size()), cls.data());
  const std::string title = "Bericht \u00fcber 3.docx - Writer";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, writer, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                      static_cast<std::uint32_t>(title.size()), title.data());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, writer, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 3, "old");
  const std::uint32_t pid = 4242;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, writer, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
  // A window named the old way only.
  const xcb_window_t plain = foreignWindow(700, 400, 100, 100, 0x00FF00);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, plain, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 5, "Plain");
  server.sync();
  settle();

  const HWND w = win::WindowFromPoint({350, 250});
  ASSERT_NE(w, 0u);
  EXPECT_EQ(win::GetClassName(w), "libreoffice-writer");
  EXPECT_EQ(win::GetWindowText(w), title);
  EXPECT_EQ(win::GetWindowRect(w), (win::Rect{200, 150, 500, 350}));
  EXPECT_TRUE(win::IsWindowVisible(w));
  EXPECT_EQ(win::WindowFromPoint({350, 250}), w) << "the same window keeps its handle";
  EXPECT_EQ(win::GetWindowText(win::WindowFromPoint({750, 450})), "Plain");
  EXPECT_EQ(win::WindowFromPoint({900, 700}), 0u) << "the bare desktop";
  EXPECT_EQ(win::FindWindow(std::string("LibreOffice-Writer")), w);

  // The keyboard's window: another program's when it has the focus; asked for, it gets it.
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, plain, XCB_CURRENT_TIME);
  server.sync();
  EXPECT_EQ(win::GetWindowText(win::GetForegroundWindow()), "Plain");
  win::SetForegroundWindow(w);
  settle();
  Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->focus, writer);
  EXPECT_EQ(win::GetForegroundWindow(), w);

  // Our forms among them, as the server stacks them.
  auto f = form(bsNone, 600, 100, 100, 100, clRed);
  f->SetFormStyle(fsStayOnTop);
  f->Show();
  settle();
  EXPECT_EQ(win::WindowFromPoint({650, 150}), f->Handle());
  const std::vector<HWND> all = win::EnumWindows();
  EXPECT_NE(std::find(all.begin(), all.end(), w), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), f->Handle()), all.end());

  // Its program's process, and a place given to it (as Hubdeck places a program it opened).
  EXPECT_EQ(win::GetWindowProcessId(w), 4242);
  EXPECT_EQ(win::GetWindowProcessId(win::WindowFromPoint({750, 450})), 0) << "no _NET_WM_PID";
  win::SetWindowPos(w, win::HWND_NOTOPMOST, 20, 30, 400, 300 - 55, win::SWP_NOACTIVATE);
  settle();
  server.sync();
  EXPECT_EQ(geometry(writer), (win::Rect{20, 30, 420, 275}));

  // Gone: a closed handle.
  xcb_destroy_window(c, writer);
  server.sync();
  settle();
  EXPECT_FALSE(win::IsWindow(w));
  EXPECT_EQ(win::GetClassName(w), "");
  EXPECT_EQ(win::FindWindow(std::string("libreoffice-writer")), 0u);
}

TEST_F(X11Desktop, AnotherProgramsWindowIsPlacedAndMeasuredWithItsManagersFrame) {
  // The frame a manager says it put around the window: 4 pixels left, right and below, 24 above.
  const xcb_window_t framed = foreignWindow(200, 150, 300, 200, kForeignRgb);
  const std::uint32_t extents[] = {4, 4, 24, 4};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, framed, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4, extents);
  // One whose frame cannot be: a side wider than any frame is no frame.
  const xcb_window_t odd = foreignWindow(700, 400, 100, 100, 0x00FF00);
  const std::uint32_t wide[] = {0, 100000, 0, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, odd, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4, wide);
  server.sync();
  settle();
  const HWND w = win::WindowFromPoint({350, 250});
  ASSERT_NE(w, 0u);
  EXPECT_EQ(win::GetWindowRect(w), (win::Rect{196, 126, 504, 354}));
  EXPECT_EQ(win::GetWindowRect(win::WindowFromPoint({750, 450})), (win::Rect{700, 400, 800, 500}));
  // Outer bounds given: the window itself takes them less the frame.
  win::SetWindowPos(w, win::HWND_NOTOPMOST, 20, 30, 400, 300, win::SWP_NOACTIVATE);
  settle();
  server.sync();
  EXPECT_EQ(geometry(framed), (win::Rect{20, 30, 412, 302}));
}

TEST_F(X11Desktop, TheNextHitTestSeesAnotherProgramsWindowMovedOrRaisedAsTheServerStacksIt) {
  // Two windows overlapping around 300,300, the later one above.
  const xcb_window_t lower = foreignWindow(200, 200, 200, 200, kForeignRgb);
  const xcb_window_t upper = foreignWindow(250, 250, 200, 200, 0x00FF00);
  settle();
  const HWND a = WindowFromScreenPoint(220, 220), b = WindowFromScreenPoint(430, 430);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  ASSERT_NE(a, b);
  EXPECT_EQ(WindowFromScreenPoint(300, 300), b);
  const auto raise = [&](xcb_window_t w) {
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    server.sync();
  };
  raise(lower);
  EXPECT_EQ(WindowFromScreenPoint(300, 300), a) << "raised";
  const std::vector<HWND> all = win::EnumWindows();
  EXPECT_LT(std::find(all.begin(), all.end(), a), std::find(all.begin(), all.end(), b)) << "enumerated top first";
  const std::uint32_t place[] = {600, 100};
  xcb_configure_window(c, lower, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  server.sync();
  EXPECT_EQ(WindowFromScreenPoint(300, 300), b) << "the raised one moved away";
  EXPECT_EQ(WindowFromScreenPoint(650, 150), a);
  EXPECT_EQ(WindowFromScreenPoint(220, 220), 0u);

  // A form of ours over them, then their window raised over it.
  auto f = form(bsNone, 280, 280, 50, 50, clRed);
  f->Show();
  settle();
  EXPECT_EQ(WindowFromScreenPoint(300, 300), f->Handle());
  raise(upper);
  EXPECT_EQ(WindowFromScreenPoint(300, 300), b) << "raised over our form";
  EXPECT_EQ(WindowFromScreenPoint(650, 150), a);
}

TEST_F(X11Desktop, TheNextHitTestSeesAnotherProgramsWindowMappedUnmappedRenamedOrResized) {
  const xcb_window_t other = foreignWindow(200, 200, 200, 200, kForeignRgb);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, other, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 5, "First");
  server.sync();
  settle();
  // The title of the window a hit test finds at a point; "-" for none.
  const auto titleAt = [&](int x, int y) {
    const HWND h = WindowFromScreenPoint(x, y);
    return h ? win::GetWindowText(h) : std::string("-");
  };
  ASSERT_EQ(titleAt(300, 300), "First");
  const auto configure = [&](std::uint16_t mask, std::vector<std::uint32_t> values) {
    xcb_configure_window(c, other, mask, values.data());
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::pair<win::Point, std::string>> seen;
  };
  const Step steps[] = {
      {"unmapped", [&] { xcb_unmap_window(c, other); }, {{{300, 300}, "-"}}},
      {"mapped again", [&] { xcb_map_window(c, other); }, {{{300, 300}, "First"}}},
      {"renamed",
       [&] { xcb_change_property(c, XCB_PROP_MODE_REPLACE, other, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 6, "Second"); },
       {{{300, 300}, "Second"}}},
      {"grown", [&] { configure(XCB_CONFIG_WINDOW_WIDTH, {400}); }, {{{550, 300}, "Second"}}},
      {"moved", [&] { configure(XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {500, 100}); },
       {{{300, 300}, "-"}, {{550, 150}, "Second"}}},
  };
  for (const Step& step : steps) {
    step.act();
    server.sync();
    // At once, before the program's loop has run, and again after it.
    for (const auto& [p, title] : step.seen) EXPECT_EQ(titleAt(p.x, p.y), title) << step.what;
    settle();
    for (const auto& [p, title] : step.seen) EXPECT_EQ(titleAt(p.x, p.y), title) << step.what << ", the loop run";
  }
}

TEST_F(X11Desktop, MovesReachTheHookWithoutBeingSwallowedAndABurstIsOneMove) {
  // Another program's window that records the moves it gets.
  const xcb_window_t other = foreignWindow(200, 100, 400, 300, kForeignRgb);
  const std::uint32_t motion = XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_PRESS;
  xcb_change_window_attributes(c, other, XCB_CW_EVENT_MASK, &motion);
  server.sync();
  const auto otherMoves = [&] {
    server.sync();
    std::vector<std::string> got;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      if ((e->response_type & 0x7F) == XCB_MOTION_NOTIFY) {
        auto* m = reinterpret_cast<xcb_motion_notify_event_t*>(e);
        got.push_back(std::to_string(m->event_x) + "," + std::to_string(m->event_y));
      }
      std::free(e);
    }
    return got;
  };
  // A hook that would swallow everything.
  std::vector<std::string> hooked;
  const win::HHOOK hook = win::SetWindowsHookEx(win::WH_MOUSE_LL, [&](int, win::WPARAM msg, const win::MSLLHOOKSTRUCT& e) -> win::LRESULT {
    const char* name = msg == win::WM_MOUSEMOVE ? "move" : msg == win::WM_LBUTTONDOWN ? "down" : msg == win::WM_LBUTTONUP ? "up" : "other";
    hooked.push_back(std::string(name) + " " + std::to_string(e.pt.x) + "," + std::to_string(e.pt.y));
    return 1;
  });
  settle();
  otherMoves();
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> hooked;
    std::vector<std::string> otherGot;  // window coordinates
  };
  const Step steps[] = {
      {"a move over the other program", [&] { server.moveTo(300, 200); }, {"move 300,200"}, {"100,100"}},
      {"a burst read at once",
       [&] {
         server.moveTo(310, 210);
         server.moveTo(320, 220);
         server.moveTo(330, 230);
       },
       {"move 330,230"},
       {"110,110", "120,120", "130,130"}},
      {"a swallowed press", [&] { server.press(1); }, {"down 330,230"}, {}},
      {"its move comes once, from the grab", [&] { server.moveTo(340, 240); }, {"move 340,240"}, {}},
      {"its release", [&] { server.release(1); }, {"up 340,240"}, {}},
      {"a move after it", [&] { server.moveTo(350, 250); }, {"move 350,250"}, {"150,150"}},
  };
  for (const Step& step : steps) {
    step.act();
    settle();
    EXPECT_EQ(std::exchange(hooked, {}), step.hooked) << step.what;
    EXPECT_EQ(otherMoves(), step.otherGot) << step.what;
  }
  win::UnhookWindowsHookEx(hook);
  server.moveTo(360, 260);
  settle();
  EXPECT_TRUE(hooked.empty()) << "no hook, no raw motion";
}

// The person keeps moving the mouse while the hooks hear each move: the loop asks the server
// where the pointer is without waiting for the answer, so what else it has to do (a call
// posted at the first move) runs between the moves instead of after the person stops.
TEST_F(X11Desktop, HookedMovesLeaveTheLoopItsOtherWork) {
  foreignWindow(200, 100, 400, 300, kForeignRgb);
  constexpr int kMoves = 20;
  int moves = 0, movesBeforeTheCall = -1;
  std::vector<std::string> hooked;
  const win::HHOOK hook = win::SetWindowsHookEx(win::WH_MOUSE_LL, [&](int, win::WPARAM msg, const win::MSLLHOOKSTRUCT& e) -> win::LRESULT {
    if (msg != win::WM_MOUSEMOVE) return 0;
    hooked.push_back(std::to_string(e.pt.x) + "," + std::to_string(e.pt.y));
    if (++moves == 1) Application().Loop().post([&] { movesBeforeTheCall = moves; });
    if (moves < kMoves) server.moveTo(300 + moves, 200);  // on before this one is handled
    return 0;
  });
  settle();
  server.moveTo(300, 200);
  for (int i = 0; i < 10 * kMoves && (moves < kMoves || movesBeforeTheCall < 0); ++i) settle();
  win::UnhookWindowsHookEx(hook);
  EXPECT_GE(movesBeforeTheCall, 1);
  EXPECT_LE(movesBeforeTheCall, 2) << "the posted call waited for the moves";
  ASSERT_EQ(moves, kMoves);
  for (int i = 0; i < kMoves; ++i) EXPECT_EQ(hooked[i], std::to_string(300 + i) + ",200") << "every move, in order";
}

TEST_F(X11Desktop, OurWindowsAreStackedOnTheServerAsTheProgramStacksThem) {
  // Two forms of ours overlapping around 300,300, the later one above.
  auto a = form(bsNone, 200, 200, 200, 200, clRed);
  auto b = form(bsNone, 250, 250, 200, 200, clBlue);
  a->Show();
  b->Show();
  settle();
  const HWND ha = a->Handle(), hb = b->Handle();
  // Whether the server has A above B (the root's children come bottom first).
  const auto aAboveOnServer = [&] {
    Reply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(c, xcb_query_tree(c, server.root()), nullptr));
    const xcb_window_t* kids = xcb_query_tree_children(t.get());
    const int n = xcb_query_tree_children_length(t.get());
    return std::find(kids, kids + n, xwindow(*a)) > std::find(kids, kids + n, xwindow(*b));
  };
  ASSERT_FALSE(aAboveOnServer());
  constexpr unsigned kKeep = win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE;
  struct Step {
    const char* what;
    std::function<void()> act;
    bool aAbove;
  };
  const Step steps[] = {
      {"A brought to the top", [&] { win::BringWindowToTop(ha); }, true},
      {"A put at the bottom", [&] { win::SetWindowPos(ha, win::HWND_BOTTOM, 0, 0, 0, 0, kKeep); }, false},
      {"B put just below A", [&] { win::SetWindowPos(hb, ha, 0, 0, 0, 0, kKeep); }, true},
      {"B to the top", [&] { win::SetWindowPos(hb, win::HWND_TOP, 0, 0, 0, 0, kKeep); }, false},
      {"A the foreground window", [&] { win::SetForegroundWindow(ha); }, true},
  };
  for (const Step& step : steps) {
    step.act();
    settle();
    EXPECT_EQ(aAboveOnServer(), step.aAbove) << step.what;
    // A hit test reads the server's order again: it agrees.
    EXPECT_EQ(WindowFromScreenPoint(300, 300), step.aAbove ? ha : hb) << step.what;
  }
}

// Top-most forms of ours are raised again whenever another program's window comes up; among
// themselves they keep the order the program gave them, through the raises and through
// changes of one of them.
TEST_F(X11Desktop, OurTopMostWindowsKeepTheProgramsOrderThroughChangesAndOtherProgramsWindows) {
  auto a = form(bsNone, 200, 200, 200, 200, clRed);
  auto b = form(bsNone, 250, 250, 200, 200, clBlue);
  a->SetFormStyle(fsStayOnTop);
  b->SetFormStyle(fsStayOnTop);
  a->Show();
  b->Show();
  settle();
  const HWND ha = a->Handle(), hb = b->Handle();
  ASSERT_TRUE(overrideRedirect(xwindow(*a)));
  ASSERT_TRUE(overrideRedirect(xwindow(*b)));
  const auto aAboveOnServer = [&] { return stackedAbove(xwindow(*a), xwindow(*b)); };
  xcb_window_t other = 0;
  constexpr unsigned kKeep = win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE;
  struct Step {
    const char* what;
    std::function<void()> act;
    bool aAbove;
  };
  const Step steps[] = {
      {"B shown after A", [] {}, false},
      {"A brought to the top", [&] { win::BringWindowToTop(ha); }, true},
      {"another program's window comes up", [&] { other = foreignWindow(300, 300, 50, 50, kForeignRgb); }, true},
      {"A put just below B", [&] { win::SetWindowPos(ha, hb, 0, 0, 0, 0, kKeep); }, false},
      {"A moved", [&] { a->SetBounds(210, 200, 200, 200); }, false},
      {"A renamed", [&] { a->SetCaption("moved"); }, false},
      {"another program's window moved", [&] {
         const std::uint32_t at[] = {320, 320};
         xcb_configure_window(c, other, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
         server.sync();
       }, false},
      {"B put at the bottom, out of the band", [&] { win::SetWindowPos(hb, win::HWND_BOTTOM, 0, 0, 0, 0, kKeep); }, true},
      {"B moved", [&] { b->SetBounds(260, 250, 200, 200); }, true},
      {"another program's window comes up again", [&] { foreignWindow(310, 310, 20, 20, kForeignRgb); }, true},
  };
  for (const Step& step : steps) {
    step.act();
    settle();
    EXPECT_EQ(aAboveOnServer(), step.aAbove) << step.what;
    // A hit test reads the server's order again: it agrees.
    EXPECT_EQ(WindowFromScreenPoint(300, 300), step.aAbove ? ha : hb) << step.what;
    EXPECT_EQ(win::IsTopMost(ha), true) << step.what;
  }
}

TEST_F(X11Desktop, AnotherProgramsWindowIsMaximizedMinimizedAndRestoredThroughItsManager) {
  // A window another program shows, then the test plays the manager: it announces itself and
  // takes the requests.
  const xcb_window_t other = xcb_generate_id(c);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const std::uint32_t background = kForeignRgb;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, other, server.root(), 200, 150, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL, &background);
  xcb_map_window(c, other);
  const xcb_window_t check = server.root();
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, server.root(), atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 32, 1,
                      &check);
  const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  xcb_change_window_attributes(c, server.root(), XCB_CW_EVENT_MASK, &redirect);
  server.sync();
  settle();
  const HWND w = win::WindowFromPoint({350, 250});
  ASSERT_NE(w, 0u);
  ASSERT_EQ(win::ForeignWindowId(w), std::optional<std::uint64_t>(other));
  requests(other);

  const struct {
    int command;
    bool managerHidesIt;  // the manager unmaps a window it minimized
    std::vector<std::string> asked;
  } steps[] = {
      {win::SW_SHOWMAXIMIZED, false, {"state 1 vert horz", "active 2 0 0"}},
      {win::SW_MINIMIZE, true, {"change 3 0 0"}},
      {win::SW_RESTORE, false, {"state 0 vert horz", "map", "active 2 0 0"}},
      {win::SW_SHOWNOACTIVATE, false, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command);
    win::ShowWindow(w, step.command);
    settle();
    EXPECT_EQ(requests(other), step.asked);
    if (step.managerHidesIt) {
      xcb_unmap_window(c, other);
      server.sync();
      settle();
    }
  }
  EXPECT_FALSE(win::IsZoomed(w));
  EXPECT_FALSE(win::IsIconic(w));
}

// The pointer's cursor as the server shows it (XFixes).
class X11Cursors : public X11Desktop {
 protected:
  void SetUp() override {
    X11Desktop::SetUp();
    Reply<xcb_xfixes_query_version_reply_t> v(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    ASSERT_TRUE(v);
  }
  struct Image {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<std::uint32_t> pixels;  // premultiplied ARGB
    bool operator==(const Image&) const = default;
  };
  // The cursor the server shows now.
  Image shown() {
    settle();
    server.sync();
    Reply<xcb_xfixes_get_cursor_image_reply_t> r(xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    Image image;
    if (!r) return image;
    image = {r->width, r->height, r->xhot, r->yhot, {}};
    const std::uint32_t* px = xcb_xfixes_get_cursor_image_cursor_image(r.get());
    image.pixels.assign(px, px + xcb_xfixes_get_cursor_image_cursor_image_length(r.get()));
    return image;
  }
};

TEST_F(X11Cursors, ThePointerShowsTheCursorOfTheControlUnderItAndChangesAtOnce) {
  auto f = form(bsNone, 100, 100, 300, 200, clWhite);
  f->SetFormStyle(fsStayOnTop);
  auto* panel = new TPanel(f.get());
  panel->SetParent(f.get());
  panel->SetBounds(150, 0, 150, 200);
  panel->SetCursor(crCross);
  f->Show();
  settle();
  server.moveTo(150, 150);
  const Image arrow = shown();
  server.moveTo(300, 150);
  const Image cross = shown();
  EXPECT_NE(arrow, cross) << "the panel's cross over the panel, the arrow beside it";
  server.moveTo(160, 150);
  EXPECT_EQ(shown(), arrow);
  server.moveTo(300, 150);

  // A picture of the program's own, given to the panel under the still pointer.
  gdip::Bitmap picture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture.setPixel(x, y, x < 8 ? 0xFF00C000u : 0x00000000u);
  Screen().InstallCursor(101, std::make_shared<TCursorImage>(TCursorImage{picture, 3, 4}));
  panel->SetCursor(101);
  const Image own = shown();
  EXPECT_EQ(own.width, 16);
  EXPECT_EQ(own.height, 16);
  EXPECT_EQ(own.hotX, 3);
  EXPECT_EQ(own.hotY, 4);
  ASSERT_EQ(own.pixels.size(), 256u);
  EXPECT_EQ(own.pixels[0], 0xFF00C000u);
  EXPECT_EQ(own.pixels[15], 0u);
  // The program-wide cursor rules every form: none shows nothing.
  Screen().SetCursor(crNone);
  const Image none = shown();
  EXPECT_TRUE(std::all_of(none.pixels.begin(), none.pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0; }));
  Screen().SetCursor(crDefault);
  EXPECT_EQ(shown(), own);
  Screen().InstallCursor(101, nullptr);
}

// The number of cursors the server holds for the client that made `window`.
int cursorsOfClientOf(xcb_connection_t* c, xcb_window_t window) {
  Reply<xcb_res_query_clients_reply_t> clients(xcb_res_query_clients_reply(c, xcb_res_query_clients(c), nullptr));
  if (!clients) return -1;
  const xcb_atom_t cursorType =
      Reply<xcb_intern_atom_reply_t>(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 6, "CURSOR"), nullptr))->atom;
  for (auto it = xcb_res_query_clients_clients_iterator(clients.get()); it.rem; xcb_res_client_next(&it)) {
    if ((window & ~it.data->resource_mask) != it.data->resource_base) continue;
    Reply<xcb_res_query_client_resources_reply_t> kinds(
        xcb_res_query_client_resources_reply(c, xcb_res_query_client_resources(c, it.data->resource_base), nullptr));
    if (!kinds) return -1;
    for (auto k = xcb_res_query_client_resources_types_iterator(kinds.get()); k.rem; xcb_res_type_next(&k))
      if (k.data->resource_type == cursorType) return static_cast<int>(k.data->count);
    return 0;
  }
  return -1;
}

TEST_F(X11Cursors, AFormOpenedAgainWithANewCursorPictureLeavesNoCursorBehind) {
  // As a board loads its pictures anew for each overlay it opens.
  auto openOnce = [&](std::uint32_t argb) {
    gdip::Bitmap picture(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) picture.setPixel(x, y, argb);
    Screen().InstallCursor(102, std::make_shared<TCursorImage>(TCursorImage{picture, 1, 1}));
    auto f = form(bsNone, 100, 100, 200, 200, clWhite);
    f->SetFormStyle(fsStayOnTop);
    f->SetCursor(102);
    f->Show();
    server.moveTo(200, 200);
    const Image shown_ = shown();
    EXPECT_EQ(shown_.pixels.empty() ? 0u : shown_.pixels[0], argb);
    const xcb_window_t window = xwindow(*f);
    f.reset();
    server.moveTo(400, 400);
    settle();
    return window;
  };
  const xcb_window_t first = openOnce(0xFF00C000u);
  const int before = cursorsOfClientOf(c, first);
  ASSERT_GE(before, 1) << "the server counts the program's cursors (X-Resource)";
  for (int i = 0; i < 20; ++i) openOnce(i % 2 ? 0xFFC00000u : 0xFF0000C0u);
  server.sync();
  EXPECT_LE(cursorsOfClientOf(c, first), before + 1) << "cursors of pictures no longer used are freed";
  Screen().InstallCursor(102, nullptr);
}

// An Xcursor file of one picture in one colour (0xAARRGGBB, opaque, so premultiplied alike).
void writeXcursor(const std::filesystem::path& file, int width, int height, int hotX, int hotY, std::uint32_t argb) {
  std::vector<std::uint32_t> words = {0x72756358u /* "Xcur" */, 16, 0x10000, 1,  // header, one entry
                                      0xFFFD0002u, static_cast<std::uint32_t>(width), 28,  // the entry: an image at 28
                                      36, 0xFFFD0002u, static_cast<std::uint32_t>(width), 1,  // the image's header
                                      static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                      static_cast<std::uint32_t>(hotX), static_cast<std::uint32_t>(hotY), 0};
  words.insert(words.end(), static_cast<std::size_t>(width) * height, argb);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));
}

TEST_F(X11Cursors, StandardCursorsComeFromThePersonsCursorTheme) {
  // A theme of the test's own, named in the server's resources as a desktop names it; each
  // shape's picture its own colour, some under the CSS name, some under the older X name only.
  const std::filesystem::path icons = std::filesystem::path(runtimeBase()) / "icons";
  const struct {
    TCursor cursor;
    const char* file;
    std::uint32_t argb;
  } themed[] = {
      {crDefault, "default", 0xFF102030u}, {crCross, "crosshair", 0xFFC00000u}, {crIBeam, "xterm", 0xFF00C000u},
      {crHandPoint, "pointer", 0xFF0000C0u}, {crSizeWE, "sb_h_double_arrow", 0xFF808000u}, {crSizeNS, "ns-resize", 0xFF008080u},
  };
  for (const auto& t : themed) writeXcursor(icons / "classroom-test" / "cursors" / t.file, 12, 10, 2, 3, t.argb);
  platform::testing::ScopedEnv env;
  env.set("XCURSOR_PATH", icons.string());
  const std::string resources = "Xcursor.theme:\tclassroom-test\nXcursor.size:\t12\n";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, server.root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(resources.size()), resources.data());
  server.sync();

  auto f = form(bsNone, 100, 100, 300, 200, clWhite);
  f->SetFormStyle(fsStayOnTop);
  auto* panel = new TPanel(f.get());
  panel->SetParent(f.get());
  panel->SetBounds(0, 0, 300, 200);
  f->Show();
  settle();
  server.moveTo(250, 200);
  for (const auto& t : themed) {
    SCOPED_TRACE(t.file);
    panel->SetCursor(t.cursor);
    const Image image = shown();
    EXPECT_EQ(image.width, 12);
    EXPECT_EQ(image.height, 10);
    EXPECT_EQ(image.hotX, 2);
    EXPECT_EQ(image.hotY, 3);
    EXPECT_EQ(image.pixels, std::vector<std::uint32_t>(120, t.argb));
  }
  // A shape the theme lacks still shows, as another picture.
  panel->SetCursor(crHourGlass);
  const Image image = shown();
  EXPECT_FALSE(image.pixels.empty());
  for (const auto& t : themed) EXPECT_NE(image.pixels, std::vector<std::uint32_t>(image.pixels.size(), t.argb));
}

// Another program using the clipboard: xclip on the test's server (the fixture's `xclip`).
class X11Clipboard : public X11Desktop {
 protected:
  static std::vector<std::uint8_t> bytes(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 9));
    return b;
  }
};

TEST_F(X11Clipboard, WhatTheProgramCopiesAnotherProgramPastes) {
  const std::string text = "Gr\u00fc\u00dfe \u4f60\u597d";
  ASSERT_TRUE(win::SetClipboardText(text));
  settle();
  EXPECT_EQ(xclip({"-o", "-t", "UTF8_STRING"}), text);
  const std::string targets = xclip({"-o", "-t", "TARGETS"});
  EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;

  // A picture and the board's own format; the picture larger than one request step.
  const win::UINT png = win::RegisterClipboardFormat("PNG"), board = win::RegisterClipboardFormat("Ruvo Board Objects");
  const std::vector<std::uint8_t> picture = bytes(700 * 1024, 3), objects = bytes(300, 9);
  ASSERT_TRUE(win::OpenClipboard(0));
  win::EmptyClipboard();
  win::SetClipboardData(png, picture);
  win::SetClipboardData(board, objects);
  win::CloseClipboard();
  settle();
  const std::string gotPicture = xclip({"-o", "-t", "image/png"});
  EXPECT_EQ(gotPicture.size(), picture.size());
  EXPECT_TRUE(gotPicture == std::string(picture.begin(), picture.end()));
  EXPECT_EQ(xclip({"-o", "-t", "Ruvo Board Objects"}), std::string(objects.begin(), objects.end()));
}

TEST_F(X11Clipboard, CopiedFilesArePastedByAnotherProgramAsFileUris) {
  ASSERT_TRUE(win::OpenClipboard(0));
  win::EmptyClipboard();
  win::SetClipboardData(win::CF_HDROP, win::MakeDropFiles({"/home/t/\u8bfe\u4ef6 one.pptx", "/tmp/a%b#c.png"}));
  win::CloseClipboard();
  settle();
  const std::string first = "file:///home/t/%E8%AF%BE%E4%BB%B6%20one.pptx", second = "file:///tmp/a%25b%23c.png";
  EXPECT_EQ(xclip({"-o", "-t", "text/uri-list"}), first + "\r\n" + second + "\r\n");
  EXPECT_EQ(xclip({"-o", "-t", "x-special/gnome-copied-files"}), "copy\n" + first + "\n" + second);
}

TEST_F(X11Clipboard, WhatAnotherProgramCopiesTheProgramPastes) {
  const std::string text = "caf\u00e9 \u2013 r\u00e9sum\u00e9";
  xclip({"-i", "-t", "UTF8_STRING"}, text);
  EXPECT_EQ(win::GetClipboardText(), text);
  EXPECT_TRUE(win::IsClipboardFormatAvailable(win::CF_UNICODETEXT));

  const std::vector<std::uint8_t> picture = bytes(500 * 1024, 5);
  xclip({"-i", "-t", "image/png"}, std::string(picture.begin(), picture.end()));
  const win::UINT png = win::RegisterClipboardFormat("PNG");
  EXPECT_TRUE(win::IsClipboardFormatAvailable(png));
  ASSERT_TRUE(win::OpenClipboard(0));
  EXPECT_EQ(win::GetClipboardData(png), picture);
  EXPECT_FALSE(win::IsClipboardFormatAvailable(win::CF_UNICODETEXT)) << "the other program's clipboard only";
  win::CloseClipboard();

  // Copying again makes the program the owner: its own data, no waiting on the other.
  ASSERT_TRUE(win::SetClipboardText("mine"));
  settle();
  EXPECT_EQ(win::GetClipboardText(), "mine");
  EXPECT_EQ(xclip({"-o", "-t", "UTF8_STRING"}), "mine");
}

TEST_F(X11Clipboard, TextTravelsAsLatin1ToAndFromProgramsKnowingOnlyString) {
  // Ours to a client asking only for STRING: Latin-1 bytes, "?" for each other character (one
  // for a character beyond the 16-bit range too).
  const struct {
    std::string copied, asString;
  } outgoing[] = {
      {"plain ASCII", "plain ASCII"},
      {"Gr\u00fc\u00dfe \u00a0\u00ff", "Gr\xfc\xdf" "e \xa0\xff"},
      {"\u4f60\u597d \u20ac5 \U0001F600!", "?? ?5 ?!"},
  };
  for (const auto& c : outgoing) {
    ASSERT_TRUE(win::SetClipboardText(c.copied));
    settle();
    EXPECT_EQ(xclip({"-o", "-t", "STRING"}), c.asString) << c.copied;
  }
  const std::string targets = xclip({"-o", "-t", "TARGETS"});
  EXPECT_NE(targets.find("\nSTRING\n"), std::string::npos) << targets;

  // Another owner offering STRING alone: its Latin-1 read as the characters they are.
  xclip({"-i", "-t", "STRING"}, "caf\xe9 na\xefve \xa9\xff");
  EXPECT_EQ(win::GetClipboardText(), "caf\u00e9 na\u00efve \u00a9\u00ff");
}

// A packed DIB of 0xRRGGBB pixels (rows top first): 24 bits a pixel, or 8 bits with a colour
// table of the distinct colours; rows bottom-up unless `topDown`.
std::vector<std::uint8_t> packedDib(int width, int height, const std::vector<std::uint32_t>& rgb, int bits, bool topDown) {
  std::vector<std::uint32_t> table;
  if (bits == 8)
    for (std::uint32_t p : rgb)
      if (std::find(table.begin(), table.end(), p) == table.end()) table.push_back(p);
  std::vector<std::uint8_t> d;
  auto put = [&d](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) d.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put(40, 4), put(static_cast<std::uint32_t>(width), 4), put(static_cast<std::uint32_t>(topDown ? -height : height), 4);
  put(1, 2), put(static_cast<std::uint32_t>(bits), 2), put(0, 4), put(0, 4), put(2835, 4), put(2835, 4);
  put(static_cast<std::uint32_t>(table.size()), 4), put(0, 4);
  for (std::uint32_t c : table) put(c, 4);  // blue, green, red, 0
  const int stride = (width * bits / 8 + 3) / 4 * 4;
  for (int r = 0; r < height; ++r) {
    const int y = topDown ? r : height - 1 - r;
    const std::size_t rowStart = d.size();
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = rgb[static_cast<std::size_t>(y) * width + x];
      if (bits == 8) put(static_cast<std::uint32_t>(std::find(table.begin(), table.end(), p) - table.begin()), 1);
      else put(p, 3);
    }
    d.resize(rowStart + stride, 0);
  }
  return d;
}

// The pixels of a picture as 0xRRGGBB, and whether each is opaque.
std::pair<std::vector<std::uint32_t>, bool> rgbAndOpacityOf(const gdip::Bitmap& b) {
  std::vector<std::uint32_t> rgb;
  bool opaque = true;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      rgb.push_back(b.pixel(x, y) & 0xFFFFFF);
      opaque = opaque && (b.pixel(x, y) >> 24) == 0xFF;
    }
  return {rgb, opaque};
}

TEST_F(X11Clipboard, APictureTravelsAsPngToAndFromOtherPrograms) {
  // Ours: a bitmap alone is image/png for the other program, whatever the DIB's layout.
  const std::vector<std::uint32_t> rgb = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x000000,
                                          0x0000FF, 0x102030, 0xFFFFFF, 0x808080, 0xFF0000, 0x000000, 0x00FF00};
  const struct {
    const char* layout;
    int bits;
    bool topDown;
  } layouts[] = {{"24 bits bottom-up", 24, false}, {"24 bits top-down", 24, true}, {"8 bits with a colour table", 8, false}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.layout);
    ASSERT_TRUE(win::OpenClipboard(0));
    win::EmptyClipboard();
    win::SetClipboardData(win::CF_DIB, packedDib(5, 3, rgb, l.bits, l.topDown));
    win::CloseClipboard();
    settle();
    EXPECT_NE(xclip({"-o", "-t", "TARGETS"}).find("\nimage/png\n"), std::string::npos);
    const std::string png = xclip({"-o", "-t", "image/png"});
    ASSERT_EQ(png.compare(1, 3, "PNG"), 0) << png.size();
    const gdip::Bitmap got = gdip::Bitmap::decode(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    ASSERT_EQ(got.width(), 5);
    ASSERT_EQ(got.height(), 3);
    EXPECT_EQ(rgbAndOpacityOf(got), std::make_pair(rgb, true));
  }
  // A PNG of the program's own goes as it is, not made again from the bitmap beside it.
  const std::vector<std::uint8_t> ownPng = bytes(2000, 1);
  ASSERT_TRUE(win::OpenClipboard(0));
  win::EmptyClipboard();
  win::SetClipboardData(win::CF_DIB, packedDib(5, 3, rgb, 24, false));
  win::SetClipboardData(win::RegisterClipboardFormat("PNG"), ownPng);
  win::CloseClipboard();
  settle();
  EXPECT_TRUE(xclip({"-o", "-t", "image/png"}) == std::string(ownPng.begin(), ownPng.end()));

  // Theirs: a PNG is a bitmap here too, and stays the PNG it was.
  gdip::Bitmap picture(5, 3);
  for (int i = 0; i < 15; ++i) picture.setPixel(i % 5, i / 5, 0xFF000000 | rgb[static_cast<std::size_t>(i)]);
  const std::vector<std::uint8_t> png = picture.encode(gdip::ImageFormat::Png);
  xclip({"-i", "-t", "image/png"}, std::string(png.begin(), png.end()));
  ASSERT_TRUE(win::OpenClipboard(0));
  EXPECT_EQ(win::GetClipboardData(win::RegisterClipboardFormat("PNG")), png);
  const auto dib = win::GetClipboardData(win::CF_DIB);
  win::CloseClipboard();
  ASSERT_TRUE(dib);
  const std::vector<std::uint8_t> bmp = win::BmpOfPackedDib(*dib);
  ASSERT_FALSE(bmp.empty());
  const gdip::Bitmap pasted = gdip::Bitmap::decode(bmp);
  ASSERT_EQ(pasted.width(), 5);
  ASSERT_EQ(pasted.height(), 3);
  EXPECT_EQ(rgbAndOpacityOf(pasted).first, rgb);

  // A damaged PNG is no bitmap, but what the other program offered is still there.
  const std::vector<std::uint8_t> damaged(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  xclip({"-i", "-t", "image/png"}, std::string(damaged.begin(), damaged.end()));
  ASSERT_TRUE(win::OpenClipboard(0));
  EXPECT_EQ(win::GetClipboardData(win::RegisterClipboardFormat("PNG")), damaged);
  EXPECT_FALSE(win::IsClipboardFormatAvailable(win::CF_DIB));
  win::CloseClipboard();
}

TEST_F(X11Desktop, MessageBeepRingsTheServersBell) {
  // The test's connection hears every ring of the XKB bell.
  Reply<xcb_xkb_use_extension_reply_t> v(xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr));
  ASSERT_TRUE(v && v->supported);
  xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0, XCB_XKB_EVENT_TYPE_BELL_NOTIFY,
                        0, 0, nullptr);
  server.sync();
  const std::uint8_t xkbEvent = xcb_get_extension_data(c, &xcb_xkb_id)->first_event;
  auto rings = [&] {
    display->Sync();
    server.sync();
    int n = 0;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      if ((e->response_type & 0x7F) == xkbEvent && reinterpret_cast<const std::uint8_t*>(e)[1] == XCB_XKB_BELL_NOTIFY) ++n;
      std::free(e);
    }
    return n;
  };
  EXPECT_EQ(rings(), 0);
  win::MessageBeep(0);
  win::MessageBeep(0x30);
  EXPECT_EQ(rings(), 2);
}

TEST_F(X11Desktop, TheRunningLoopHandlesEveryReleaseOfFastDrags) {
  auto f = form(bsNone, 100, 100, 400, 300, clWhite);
  f->SetFormStyle(fsStayOnTop);
  int downs = 0, ups = 0;
  bool last = false;
  f->OnMouseDown = [&](platform::TObject*, TMouseButton b, TShiftState, int, int) {
    if (b == mbMiddle) last = true;  // the last event the test sends
    else ++downs;
  };
  f->OnMouseUp = [&](platform::TObject*, TMouseButton b, TShiftState, int, int) {
    if (b == mbLeft) ++ups;
  };
  f->Show();
  settle();
  constexpr int kDrags = 50, kMoves = 200;
  // Another client's hand: a press, fast moves and a release, again and again, then a middle
  // press the form ends the loop on (the server delivers one client's events in order).
  std::thread hand([&] {
    auto fake = [&](std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0) {
      xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? server.root() : XCB_NONE,
                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    };
    for (int d = 0; d < kDrags; ++d) {
      fake(XCB_MOTION_NOTIFY, 0, 150, 150);
      fake(XCB_BUTTON_PRESS, 1);
      for (int i = 0; i < kMoves; ++i) fake(XCB_MOTION_NOTIFY, 0, 150 + i, 150 + (i * 7) % 100);
      fake(XCB_BUTTON_RELEASE, 1);
      xcb_flush(c);
    }
    fake(XCB_MOTION_NOTIFY, 0, 300, 300);
    fake(XCB_BUTTON_PRESS, 2);
    fake(XCB_BUTTON_RELEASE, 2);
    server.sync();
  });
  // A quit an earlier test of this process left pending (a lost server ends the application)
  // would end the run at once: it is taken first.
  if (Application().Loop().quitting()) Application().Loop().run();
  // Bounded: a lost event fails the case instead of holding the whole batch.
  EXPECT_TRUE(Application().Loop().runUntil([&] { return last; }, 120000));
  hand.join();
  EXPECT_EQ(downs, kDrags);
  EXPECT_EQ(ups, kDrags);
}

// A frozen server (stopped, as a hung one) answers no request: a wait for its reply gives up
// past the limit and the display counts as lost, so the program ends instead of waiting for
// ever. (A suite of its own: the lost display ends the application.)
class X11FrozenServer : public X11 {};

TEST_F(X11FrozenServer, AReplyItNeverSendsIsGivenUpAndTheDisplayCountsAsLost) {
  ::kill(server.pid(), SIGSTOP);
  const auto asked = std::chrono::steady_clock::now();
  CaptureScreen(0, 0, 10, 10);  // waits for the root's size and pixels
  const auto waited = std::chrono::steady_clock::now() - asked;
  bool lost = false;
  for (int round = 0; round < 100 && !(lost = display->Lost()); ++round) Application().ProcessMessages();
  ::kill(server.pid(), SIGCONT);
  // A bound on a hang, not a measurement: the 10 s limit and a loaded machine's margin.
  EXPECT_LT(waited, std::chrono::seconds(20));
  EXPECT_TRUE(lost) << "the display still counts as there";
}

}  // namespace
}  // namespace vcl
