// The board canvas painting a 1920 x 1080 page of 2,000 freehand strokes of 50 points each.
// Reported beside each other from the same run:
// - a full paint (background, every stroke into the back buffer, the buffer onto the control)
//   against the same strokes drawn alone with the same platform/gdiplus pen, anti-aliased as
//   the strokes draw themselves (goal: within 1.5x; measured 1.27x, 334 ms against 263 ms);
// - a paint while one stroke of the selection is dragged, which reuses the cached page (goal:
//   at most 0.1x of the full paint; measured 2.5 ms, 0.007x).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "board_canvas_bench_support.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/pen.h"

namespace {

namespace gp = platform::gdiplus;
using board_bench::kHeight;
using board_bench::kWidth;

constexpr int kStrokes = 2000;

void BM_CanvasPaint(benchmark::State& state) {
  board_bench::CanvasBoard board("board-canvas-bench");
  board.addStrokes(kStrokes);
  const gp::Pen& pen = board.design.CurrentPenData->GetPen()->GetGPPen();
  gp::Bitmap target(kWidth, kHeight);
  std::vector<std::vector<gp::PointF>> strokes;
  for (int s = 0; s < kStrokes; ++s) strokes.push_back(board_bench::strokePoints(s));
  double full = 0, alone = 0, drag = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    full += board.paintMs();
    // The same strokes with the same pen, drawn alone onto a white bitmap.
    const Clock::time_point start = Clock::now();
    {
      gp::Graphics g(target);
      g.clear(0xFFFFFFFF);
      g.setSmoothingMode(gp::SmoothingModeAntiAlias);  // as the strokes draw themselves
      for (const auto& points : strokes) g.drawLines(pen, points);
    }
    alone += board_bench::msSince(start);
    // One stroke selected and dragged: the cached page and the moving outline.
    boardctrl::TRuvoGraphic& doc = *board.canvas->Graphic();
    doc.Selection().AddCont(doc.CurrentConts()->GetItems(0));
    board.canvas->ChangeCommandType(boardctrl::cmd::Move);
    board.canvas->CurrentPen().mouse.Pressed = true;
    drag += board.paintMs();
    board.canvas->CurrentPen().mouse.Pressed = false;
    board.canvas->ChangeCommandType(boardctrl::cmd::Select);
    doc.ClearSelection();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["full_paint_ms"] = full / runs;
  state.counters["gdiplus_alone_ms"] = alone / runs;
  state.counters["full_to_alone"] = full / alone;
  state.counters["drag_paint_ms"] = drag / runs;
  state.counters["drag_to_full"] = drag / full;
}
BENCHMARK(BM_CanvasPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
