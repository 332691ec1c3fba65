// Press to replay: a click on another program while this program holds the buttons for its
// low-level mouse hook and its main thread is busy (the benchmark never runs the loop). The
// time runs from the press sent through XTest (another client) to its arrival at the other
// program's window, read on that client's connection. Goal: under 250 ms, also when the hook
// cannot answer in time (then the press goes on 200 ms after it happened).
//
// Needs Xvfb (started here). Sanitizer build (ASan), 8 cores at load 8.6, Xvfb 1920x1080:
//   BM_PressLetThroughByTheJudge          0.18 ms  (the judge answers on the grab's thread)
//   BM_PressUnansweredWhileTheLoopIsBusy   200 ms  (the 200 ms rule, counted from the press)
// Release build (RelWithDebInfo), same machine and server, two runs at load 6.6 and 10.7:
//   BM_PressLetThroughByTheJudge          0.13 ms, 0.30 ms
//   BM_PressUnansweredWhileTheLoopIsBusy   200 ms,  201 ms

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/win/mouse_hook.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/x_server.h"

namespace {

namespace win = platform::win;

constexpr int kWidth = 1920, kHeight = 1080;

struct World {
  platform::x11::testing::XServer server{kWidth, kHeight};
  xcb_window_t other = 0;
  bool ok = false;
  World() {
    platform::x11::UseDisplay({});
    if (server.name().empty() || !vcl::ConnectDisplay(server.name())) return;
    // Another program's window, on the benchmark's own connection, that hears its presses.
    xcb_connection_t* c = server.connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    other = xcb_generate_id(c);
    const std::uint32_t values[] = {0x3060A0, 1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, other, server.root(), 100, 100, 600, 400, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, other);
    server.sync();
    vcl::Application().ProcessMessages();
    platform::x11::CurrentXDisplay()->Sync();
    ok = true;
  }
  // One click over the other window; the time until that window has the press. The loop is
  // never run: the main thread stands for one that is busy.
  double clickToPress() {
    xcb_connection_t* c = server.connection();
    server.moveTo(300, 300);
    const auto sent = std::chrono::steady_clock::now();
    server.press(1);
    bool pressed = false;
    while (!pressed) {
      xcb_generic_event_t* e = xcb_wait_for_event(c);
      if (!e) break;
      pressed = (e->response_type & 0x7F) == XCB_BUTTON_PRESS;
      std::free(e);
    }
    const auto arrived = std::chrono::steady_clock::now();
    server.release(1);
    server.sync();
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);
    return std::chrono::duration<double>(arrived - sent).count();
  }
  // The program's side goes before the server does.
  ~World() { vcl::DisconnectDisplay(); }
};

World& world() {
  static World w;  // ended at exit: the server goes with it
  return w;
}

void measure(benchmark::State& state, win::LowLevelMousePressJudge judge) {
  World& w = world();
  if (!w.ok) return state.SkipWithError("Xvfb did not start");
  const win::HHOOK hook = win::SetWindowsHookEx(
      win::WH_MOUSE_LL, [](int, win::WPARAM, const win::MSLLHOOKSTRUCT&) -> win::LRESULT { return 1; }, std::move(judge));
  for (auto _ : state) state.SetIterationTime(w.clickToPress());
  win::UnhookWindowsHookEx(hook);
  vcl::Application().ProcessMessages();
}

// The hook's judge lets the press through at once.
void BM_PressLetThroughByTheJudge(benchmark::State& state) {
  measure(state, [](win::WPARAM, const win::MSLLHOOKSTRUCT&, platform::Millis) { return false; });
}
BENCHMARK(BM_PressLetThroughByTheJudge)->UseManualTime()->Unit(benchmark::kMillisecond);

// A hook without a judge is asked on its own thread, which is busy: the press goes on when
// 200 ms have passed since it happened.
void BM_PressUnansweredWhileTheLoopIsBusy(benchmark::State& state) { measure(state, {}); }
BENCHMARK(BM_PressUnansweredWhileTheLoopIsBusy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
