// An art pen re-stroked back and forth: a 3,000-point writing-brush stroke on a 1920 x 1080
// board canvas whose passes run `span` pixels one way and back again, each pass a pixel below
// the one before, so every pass goes over the ink of the passes before it; `step` pixels per
// move every 8 ms (10, or a whole pass per move). Reported beside each other from the same run:
// the cost per move of the first 100 moves and of the last 100, each move as the canvas takes
// it (the nib stamped into the pen's region, the new segment drawn onto the control's bitmap).
// Goal: the last at most 2x the first, as for straight strokes (board_pens_bench.cpp), and a
// move's cost bounded by its own segment. Also the release, which turns the stroke into an
// object.
//
// Measured (release build, CPU per move, machine under load), before and after a segment was
// built as the hull of the nib at each end of a run of equal widths instead of a union of a
// nib and a quadrilateral per nib edge for every nib step (up to 512 steps, each some dozen
// polygons for the region layer to unite):
// - 10 px per move over 1,000 and 1,700 px: first 146 / 150 us, last 153 / 143 us (1.05x /
//   0.95x); then first 62 / 69 us, last 70 / 55 us (1.13x / 0.79x);
// - a whole pass per move, 1,000 and 1,700 px: first 38.7 / 32.5 ms, last 30.8 / 60.0 ms per
//   move; then first 58 / 62 us, last 66 / 63 us (1.15x / 1.02x).

#include <benchmark/benchmark.h>

#include <chrono>

#include "board_canvas_bench_support.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/foundation/pen_data.h"
#include "boardctrl/model/art_pen_metas.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/virtual_clock.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPoints = 3000, kSample = 100;

// Point `i` of a zig-zag of passes `span` pixels long from x = 100, `step` pixels per move.
vcl::TPoint zigZagPoint(int i, int span, int step) {
  const int perPass = span / step;
  const int pass = i / perPass, along = (i % perPass) * step;
  return {100 + (pass % 2 == 0 ? along : span - along), 100 + pass};
}

// state.range(0): the span of a pass in pixels; state.range(1): pixels per move.
void BM_ArtPenZigZag(benchmark::State& state) {
  const int span = static_cast<int>(state.range(0)), step = static_cast<int>(state.range(1));
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  clock.advance(1000);
  board_bench::CanvasBoard board("board-art-pen-zigzag-bench");
  boardctrl::TRuvoDesignData& design = board.design;
  design.CurrentPenData->SetStyle(boardctrl::bpsMaobiPen);
  design.CurrentPenData->GetPen()->SetWidth(16);
  const boardctrl::TMetaClass& cls = boardctrl::TMaobiPenMeta::MetaClassInfo();
  design.InsertTemplate()->MetaClass = &cls;
  design.InsertTemplate()->DesignClass = &cls;
  design.KeepCommand = true;
  board.canvas->ChangeCommandType(boardctrl::cmd::Create);
  board.canvas->Repaint();
  double first = 0, last = 0, release = 0;
  for (auto _ : state) {
    board.canvas->Graphic()->Clear();
    const vcl::TPoint start = zigZagPoint(0, span, step);
    vcl::SendMouseDown(vcl::mbLeft, start.X, start.Y);
    for (int i = 1; i < kPoints; ++i) {
      const vcl::TPoint p = zigZagPoint(i, span, step);
      clock.advance(8);
      const Clock::time_point begin = Clock::now();
      vcl::SendMouseMove(p.X, p.Y);
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
      if (i <= kSample) first += us;
      if (i >= kPoints - kSample) last += us;
    }
    const vcl::TPoint end = zigZagPoint(kPoints - 1, span, step);
    const Clock::time_point begin = Clock::now();
    vcl::SendMouseUp(vcl::mbLeft, end.X, end.Y);
    release += board_bench::msSince(begin);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["first100_us_per_move"] = first / runs / kSample;
  state.counters["last100_us_per_move"] = last / runs / kSample;
  state.counters["last_to_first"] = last / first;
  state.counters["release_ms"] = release / runs;
}
BENCHMARK(BM_ArtPenZigZag)->Args({1000, 10})->Args({1700, 10})->Args({1000, 1000})->Args({1700, 1700})->ArgNames({"span", "step"})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
