// The live overlay over an X desktop (Xvfb 1920 x 1080, started here), the page holding 0 or
// 700 strokes (arg) spread over the upper half; the timed strokes run across the lower half.
//
// A pen move: from the XTest motion to the stroke's new end shown on the screen (the root read
// back until it holds the ink there): the hook's raw motion, the overlay's move, the canvas's
// increment, the present and the server's work. Goal: a move after 700 strokes within 1.5x of
// the same move on an empty page. The new ink is drawn on the root through every window while
// the pen is down and joins the window's shape at the release, so a move does not pay for the
// shape (whose every change costs the server in proportion to all the ink on the page).
//
// A stroke's release: from the XTest release until the overlay has ended the stroke and what
// it painted is presented and handled by the server (CPU time of this thread; the middle
// release's as a counter, since the mean takes in the releases another process's load kept
// waiting; the wall time as a counter, which holds the server's union of the stroke into the
// shape). Goal: after 700 strokes within 1.2x of a release on an empty page, with no paint of
// the whole page.
//
// Latest (release build, 8 shared cores): moves, wall / CPU: empty 1.8-2.0 ms / 0.40-0.56 ms,
// 700 strokes 1.8-2.3 ms / 0.47-0.59 ms (1.0x: met). Releases, CPU mean (median): at load 7,
// empty 0.37-0.42 ms (0.31-0.41 ms), 700 strokes 0.34-0.47 ms (0.28-0.39 ms): 0.9-1.26x
// (0.82-1.22x); at load 13, empty 0.54-0.64 ms (0.50-0.57 ms), 700 strokes 0.75-0.86 ms
// (0.59-0.67 ms): 1.3-1.4x (1.1-1.28x), each ratio within one run. Met on a lightly loaded
// machine, not under load: the release's paint draws the stroke alone over the page the
// canvas holds, and what grows with the page is the wait for the server's union of the stroke
// into the window's shape (wall 6-7.7 ms against 2 ms), whose wake-ups cost this thread more
// the busier the machine.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "annotation_live_overlay_bench_support.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pages.h"
#include "desktop_on_x_server_bench_support.h"
#include "platform/main_loop.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kMovesPerStroke = 200;

struct World : bench_support::DesktopOnXServer {
  annotation::TScreenMarkForm* overlay = nullptr;
  bool ok = false;
  World() : DesktopOnXServer(kWidth, kHeight) {
    if (!connected) return;
    overlay = bench_support::OpenAnnotationLiveOverlay();
    ok = overlay != nullptr;
    settle();
  }
  // The program's side goes before the server does.
  ~World() {
    if (overlay) overlay->Free();
  }
};

World& world() {
  static World w;  // ended at exit: the server goes with it
  return w;
}

// The page holds `count` strokes of 50 points spread over the screen's upper half, drawn with
// the first pen.
void FillPage(annotation::TScreenMarkForm& overlay, int count) {
  boardctrl::TRuvoImage& canvas = overlay.MarkCanvas();
  boardctrl::TRuvoDesignData& design = canvas.CurrentDesignData();
  canvas.Graphic()->CurrentConts()->Clear();
  for (int s = 0; s < count; ++s) {
    design.CreationPoints()->Clear();
    const float cx = 60 + std::fmod(s * 97.0f, kWidth - 120), cy = 60 + std::fmod(s * 53.0f, 440.0f);
    for (int i = 0; i < 50; ++i) {
      const float t = static_cast<float>(i) / 50;
      design.CreationPoints()->AddPoint({cx + 50 * std::sin(t * 6 + s), cy + 50 * std::cos(t * 5 + s * 0.3f)});
    }
    auto container = std::make_unique<boardctrl::TContainer>();
    container->SetMetaClass(*design.InsertTemplate()->MetaClass);
    container->Meta()->AssignDesignData(design);
    container->EnsureBounds();
    canvas.Graphic()->CurrentConts()->Add(std::move(container));
  }
  design.CreationPoints()->Clear();
  canvas.Invalidate();
}

// The i-th point of a timed stroke: a row across the screen's lower half (where the page's
// strokes leave the desktop showing), lower each stroke.
int MoveX(int i) { return 200 + (i % kMovesPerStroke) * 7; }
int MoveY(int stroke) { return 700 + (stroke % 20) * 12; }

void BM_LivePenMovePresented(benchmark::State& state) {
  World& w = world();
  if (!w.ok) return state.SkipWithError("no live overlay with its hook on Xvfb");
  FillPage(*w.overlay, static_cast<int>(state.range(0)));
  w.settle();
  int i = 0, stroke = 0;
  for (auto _ : state) {
    if (i % kMovesPerStroke == 0) {
      state.PauseTiming();
      if (i > 0) {
        // The release handled before the next press: a press the loop does not answer within
        // 200 ms goes through to the desktop below, and a release after 700 strokes kept the
        // loop busy up to 130 ms under load, so the next stroke was sometimes never drawn.
        w.server.release(1);
        w.settle();
      }
      ++stroke;
      bench_support::BeginAnnotationStroke(w, MoveX(0), MoveY(stroke));  // untimed
      state.ResumeTiming();
    }
    ++i;
    const int x = MoveX(i), y = MoveY(stroke);
    w.server.moveTo(x, y);
    if (!w.waitForInk(x, y)) return state.SkipWithError("the move was not drawn");
  }
  w.server.release(1);
  w.settle();
}
BENCHMARK(BM_LivePenMovePresented)->Arg(0)->Arg(700)->Unit(benchmark::kMicrosecond)->Iterations(600)->UseRealTime();

// This thread's CPU time in seconds.
double ThreadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A stroke's release on the page of `count` strokes: from the XTest release until the overlay
// has ended the stroke and what it painted is presented and handled by the server (CPU time of
// this thread; the wall time as a counter). Each stroke (press, 20 moves) is drawn untimed.
void BM_LiveReleasePresented(benchmark::State& state) {
  World& w = world();
  if (!w.ok) return state.SkipWithError("no live overlay with its hook on Xvfb");
  FillPage(*w.overlay, static_cast<int>(state.range(0)));
  w.settle();
  const auto strokes = [&] { return w.overlay->MarkCanvas().Graphic()->CurrentConts()->Count(); };
  int stroke = 0;
  double wall = 0;
  std::vector<double> cpus;
  for (auto _ : state) {
    ++stroke;
    w.server.moveTo(MoveX(0), MoveY(stroke));
    w.server.press(1);
    w.settle();
    for (int i = 1; i <= 20; ++i) {
      w.server.moveTo(MoveX(i), MoveY(stroke));
      w.settle();
    }
    if (!w.waitForInk(MoveX(20), MoveY(stroke))) return state.SkipWithError("the stroke was not drawn");
    const int before = strokes();
    const double cpu = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    w.server.release(1);
    platform::MainLoop& loop = vcl::Application().Loop();
    const auto limit = start + std::chrono::seconds(5);
    while (strokes() == before && std::chrono::steady_clock::now() < limit) loop.runUntil([] { return false; }, 1);
    w.settle();
    cpus.push_back(ThreadSeconds() - cpu);
    state.SetIterationTime(cpus.back());
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (strokes() == before) return state.SkipWithError("the release was not handled");
  }
  state.counters["wall_ms"] = benchmark::Counter(wall * 1e3, benchmark::Counter::kAvgIterations);
  // The middle release: the mean takes in the releases another process's load kept waiting.
  std::nth_element(cpus.begin(), cpus.begin() + static_cast<std::ptrdiff_t>(cpus.size() / 2), cpus.end());
  if (!cpus.empty()) state.counters["median_us"] = cpus[cpus.size() / 2] * 1e6;
}
BENCHMARK(BM_LiveReleasePresented)->Arg(0)->Arg(700)->Unit(benchmark::kMicrosecond)->Iterations(100)->UseManualTime();

}  // namespace
