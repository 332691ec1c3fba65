// From a pen command to a pen that draws, on an X desktop (Xvfb 1920 x 1080, started here):
// Annotation runs as a program of its own with no overlay; a later start hands it
// "hctNormalPen", as a sibling program's button does; once the overlay is mapped an XTest
// press and drag follow, and the clock stops when the root, read back over the stroke, first
// shows ink. Arg: the first pen's style, 0 the default (a normal pen: the frozen overlay,
// a picture of the screen), 1 the screen-marking pen (the live, colour-keyed overlay). The
// overlay is closed (hctEsc) before each command. Counters, from the command (ms, means):
// forwarded (the later start ended), mapped (the server mapped the overlay; its first frame
// goes just before the map, so this is also the first frame sent), ink. Goal: ink under
// 250 ms.
//
// Measured (release, 8 cores shared with other builds, 15 commands each; the first command
// makes the program's first overlay): at load 13, ink 248 ms frozen (mapped 201), 177 ms
// live (mapped 157). A profile of the program (perf, frozen) put its time in showing the
// overlay: the form's surfaces painted for the first frame (the page's picture drawn into the
// canvas's back buffer, that into the canvas's surface, that into the form's: 51%), the
// display's first frame (29%; its frames and shared segment made afresh), the screen capture
// (9%); a fifth of it all was the kernel faulting in and clearing new pages for those
// full-screen buffers, since each pen command makes a new overlay.
// Then the display keeps the frames and shared segment of the largest window that went for
// the next window of that size, and a fresh frame no longer clears what it writes whole.
// Before and after, alternating in one hour (load 9.7-10.5), two runs each:
//   before: frozen 235 / 219 ms (mapped 185 / 172), live 151 / 139 ms (mapped 130 / 121)
//   after:  frozen 183 / 198 ms (mapped 133 / 148), live 114 / 111 ms (mapped 95 / 92)
// The forwarding start is 6-7 ms of it. What is left is mostly the form's own painting of
// its first frame (vcl surfaces and the canvas's back buffer, each new full-screen memory
// for a new overlay) and, when frozen, the capture and the picture's copies; after the map,
// the first press, moves and their ink take 20-50 ms.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "annotation/common/app_messages.h"
#include "annotation/common/config_info.h"
#include "annotation_on_x_server_bench_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr std::uint32_t kDesktop = 0x203040;
// The stroke: a press there, then moves to the right and down, 8 pixels a move.
constexpr int kStrokeX = 600, kStrokeY = 500, kMoves = 12, kStep = 8;

bench_support::AnnotationOnXServer& instance() {
  static bench_support::AnnotationOnXServer i(ANNOTATION_PATH, kWidth, kHeight);
  static const bool desktopSet = [] {
    if (i.server.name().empty()) return false;
    xcb_connection_t* c = i.server.connection();
    // A plain desktop, and the windows that come and go on it told to this connection.
    const std::uint32_t values[] = {kDesktop, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(c, i.server.root(), XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_clear_area(c, 0, i.server.root(), 0, 0, 0, 0);
    i.server.sync();
    return true;
  }();
  (void)desktopSet;
  return i;
}

// Runs the `annotation` start with one parameter; its pid.
pid_t startWith(const char* parameter) {
  return platform::testing::StartChild({ANNOTATION_PATH, parameter}, platform::testing::OwnEnvironment());
}

bool isOverlay(xcb_connection_t* c, xcb_window_t w) {
  static const std::string cls = annotation::AnnotationWindowClass("TScreenMarkForm");
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr), &std::free);
  if (!r) return false;
  const std::string value(static_cast<const char*>(xcb_get_property_value(r.get())),
                          static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
  return value.find(cls) != std::string::npos;
}

// Waits for the server to map the overlay's window (`shown` 0) or to unmap `shown`; the window,
// or 0 when that does not happen within 10 s.
xcb_window_t waitForOverlay(xcb_connection_t* c, xcb_window_t shown = 0) {
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < end) {
    xcb_flush(c);
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> e(xcb_poll_for_event(c), &std::free);
    if (!e) {
      pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
      ::poll(&fd, 1, 10);
      continue;
    }
    const int type = e->response_type & 0x7F;
    if (!shown && type == XCB_MAP_NOTIFY) {
      const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(e.get())->window;
      if (isOverlay(c, w)) return w;
    }
    if (shown && type == XCB_UNMAP_NOTIFY && reinterpret_cast<xcb_unmap_notify_event_t*>(e.get())->window == shown)
      return shown;
  }
  return 0;
}

// Whether the root shows anything but the desktop over the stroke.
bool inkShown(xcb_connection_t* c, xcb_window_t root) {
  const int w = kMoves * kStep + 16, h = kMoves * kStep + 16;
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> r(
      xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, kStrokeX - 8, kStrokeY - 8, w, h, ~0u),
                          nullptr),
      &std::free);
  if (!r) return false;
  const auto* p = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(r.get()));
  const int n = xcb_get_image_data_length(r.get()) / 4;
  for (int i = 0; i < n; ++i)
    if ((p[i] & 0xFFFFFF) != kDesktop) return true;
  return false;
}

double msSince(Clock::time_point t0, Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - t0).count(); }

void BM_PenCommandToInk(benchmark::State& state) {
  bench_support::AnnotationOnXServer& a = instance();
  if (!a.ready) return state.SkipWithError("the program did not start on Xvfb");
  annotation::TConfigInfo& config = annotation::ConfigInfo();
  config.SetDefaults();
  if (state.range(0) == 1) config.ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  if (!config.Save()) return state.SkipWithError("the settings were not written");
  xcb_connection_t* c = a.server.connection();
  double forwarded = 0, mapped = 0, ink = 0;
  for (auto _ : state) {
    a.server.moveTo(kStrokeX, kStrokeY);
    const auto t0 = Clock::now();
    const pid_t start = startWith("hctNormalPen");
    Clock::time_point tForwarded{};
    std::thread reaper([&] {
      platform::testing::WaitChild(start, std::chrono::seconds(30));
      tForwarded = Clock::now();
    });
    const xcb_window_t shown = waitForOverlay(c);
    const auto tMapped = Clock::now();
    bool drawn = false;
    if (shown) {
      a.server.press(1);
      for (int k = 1; k <= kMoves && !(drawn = inkShown(c, a.server.root())); ++k)
        a.server.moveTo(kStrokeX + k * kStep, kStrokeY + k * kStep);
      const auto end = Clock::now() + std::chrono::seconds(5);
      while (!drawn && Clock::now() < end) drawn = inkShown(c, a.server.root());
    }
    const auto tInk = Clock::now();
    reaper.join();
    a.server.release(1);
    if (!shown) return state.SkipWithError("the overlay did not appear");
    if (!drawn) return state.SkipWithError("the stroke was not drawn");
    state.SetIterationTime(std::chrono::duration<double>(tInk - t0).count());
    forwarded += msSince(t0, tForwarded);
    mapped += msSince(t0, tMapped);
    ink += msSince(t0, tInk);
    // Closed again (not timed), so each command opens a new overlay.
    const pid_t esc = startWith("hctEsc");
    const bool gone = waitForOverlay(c, shown) != 0;
    platform::testing::WaitChild(esc, std::chrono::seconds(30));
    if (!gone) return state.SkipWithError("the overlay did not close");
  }
  const auto mean = [&state](double total) { return benchmark::Counter(total, benchmark::Counter::kAvgIterations); };
  state.counters["forwarded_ms"] = mean(forwarded);
  state.counters["mapped_ms"] = mean(mapped);
  state.counters["ink_ms"] = mean(ink);
}
BENCHMARK(BM_PenCommandToInk)->Arg(0)->Arg(1)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
