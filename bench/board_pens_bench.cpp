// A writing-brush stroke of 3000 points captured point by point as the canvas feeds it (the
// class's creation operations on virtual time, each move stamping its nib segment into the
// pen's region). Reported beside each other from the same run: the cost per move of the first
// 100 moves and of the last 100 (goal: the last at most 2x the first, so a long stroke does not
// slow the pen down), and the whole capture.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"
#include "platform/virtual_clock.h"

namespace {

constexpr int kPoints = 3000, kSample = 100;

void BM_WritingBrushCapture(benchmark::State& state) {
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  clock.advance(1000);
  boardctrl::RegisterPenMetas();
  boardctrl::TPenStates pens;
  boardctrl::TRuvoDesignData& data = pens.Designs().Current();
  data.CurrentPenData = data.Formats()->PenData1();
  data.CurrentPenData->SetStyle(boardctrl::bpsMaobiPen);
  data.CurrentPenData->GetPen()->SetWidth(16);
  const boardctrl::TMetaClass& brush = boardctrl::TMaobiPenMeta::MetaClassInfo();
  double first = 0, last = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    boardctrl::TShapePointList& points = *data.CreationPoints();
    points.Clear();
    boardctrl::TMouseRecord mouse;
    mouse.Pens = &pens;
    mouse.X = 400;
    mouse.Y = 400;
    brush.CreatingMouseDown(mouse, points);
    for (int i = 1; i < kPoints; ++i) {
      // A wandering line over an 800 x 800 board, 2 to 6 pixels per move every 3 ms.
      const double t = static_cast<double>(i) / kPoints;
      mouse.X = static_cast<std::int32_t>(400 + 380 * std::sin(t * 37) * std::cos(t * 3));
      mouse.Y = static_cast<std::int32_t>(400 + 380 * std::cos(t * 23) * std::sin(t * 5 + 1));
      clock.advance(3);
      const Clock::time_point start = Clock::now();
      brush.CreatingMouseMove(mouse, points);
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      if (i <= kSample) first += us;
      if (i >= kPoints - kSample) last += us;
    }
    points.Clear();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["first100_us_per_move"] = first / runs / kSample;
  state.counters["last100_us_per_move"] = last / runs / kSample;
  state.counters["last_to_first"] = last / first;
}
BENCHMARK(BM_WritingBrushCapture)->Unit(benchmark::kMillisecond);

// Fast writing: 40 pixels per move every 8 ms (5 px/ms, so the nib is near its narrowest and a
// move stamps some twenty nib steps), back and forth across the board. The cost per move has
// to stay well under the 8 ms between two moves, or the stroke lags behind the pen.
void BM_FastArtPenCapture(benchmark::State& state, const boardctrl::TMetaClass* brush,
                          boardctrl::TBoardPenStyleEnum style) {
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  clock.advance(1000);
  boardctrl::RegisterPenMetas();
  boardctrl::TPenStates pens;
  boardctrl::TRuvoDesignData& data = pens.Designs().Current();
  data.CurrentPenData = data.Formats()->PenData1();
  data.CurrentPenData->SetStyle(style);
  data.CurrentPenData->GetPen()->SetWidth(16);
  constexpr int kMoves = 200;
  double total = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    boardctrl::TShapePointList& points = *data.CreationPoints();
    points.Clear();
    boardctrl::TMouseRecord mouse;
    mouse.Pens = &pens;
    mouse.X = 100;
    mouse.Y = 100;
    brush->CreatingMouseDown(mouse, points);
    for (int i = 1; i <= kMoves; ++i) {
      mouse.X += (i / 10) % 2 ? -40 : 40;
      mouse.Y += 3;
      clock.advance(8);
      const Clock::time_point start = Clock::now();
      brush->CreatingMouseMove(mouse, points);
      total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    points.Clear();
  }
  state.counters["us_per_move"] = total / static_cast<double>(state.iterations()) / kMoves;
}
BENCHMARK_CAPTURE(BM_FastArtPenCapture, writing_brush, &boardctrl::TMaobiPenMeta::MetaClassInfo(),
                  boardctrl::bpsMaobiPen)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastArtPenCapture, soft_pen, &boardctrl::TSoftPenMeta::MetaClassInfo(), boardctrl::bpsSoftPen)
    ->Unit(benchmark::kMillisecond);

}  // namespace
