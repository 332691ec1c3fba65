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
#include "platform/virtual_clock.h"

namespace {

constexpr int kPoints = 3000, kSample = 100;

void BM_WritingBrushCapture(benchmark::State& state) {
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  clock.advance(1000);
  boardctrl::RegisterPenMetas();
  boardctrl::TRuvoDesignData& data = boardctrl::CurrentDesignData();
  data.CurrentPenData = data.Formats()->PenData1();
  data.CurrentPenData->SetStyle(annotation::bpsMaobiPen);
  data.CurrentPenData->GetPen()->SetWidth(16);
  const boardctrl::TMetaClass& brush = boardctrl::TMaobiPenMeta::MetaClassInfo();
  double first = 0, last = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    boardctrl::TShapePointList& points = *data.CreationPoints();
    points.Clear();
    boardctrl::TMouseRecord mouse;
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

}  // namespace
