// The pen drawing between paints on a 1920 x 1080 board canvas: the last move of a
// 1,000-point stroke (its newest segment drawn onto the control's bitmap) against the whole
// stroke drawn once with the same platform/gdiplus pen, reported beside each other from the
// same run:
// - opaque ink (goal: at most 0.1x; measured 0.020 ms against 15.7 ms, 0.0013x);
// - translucent highlighter ink, clipped against its own earlier segments near the new one so
//   crossings do not darken (goal: within 2x, so long highlighter strokes do not slow the pen;
//   measured 0.057 ms against 12.3 ms, 0.005x).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "board_canvas_bench_support.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/foundation/pen_data.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/pen.h"
#include "platform/vcl/virtual_screen.h"

namespace {

namespace gp = platform::gdiplus;
using board_bench::kHeight;
using board_bench::kWidth;
using Clock = std::chrono::steady_clock;

constexpr int kPoints = 1000;

// A stroke that loops over the page and crosses itself, a few pixels per move.
std::vector<vcl::TPoint> strokePoints() {
  std::vector<vcl::TPoint> points;
  for (int i = 0; i < kPoints; ++i) {
    const double t = i * 0.006;
    points.push_back({static_cast<int>(960 + 700 * std::sin(t * 3.1)), static_cast<int>(540 + 400 * std::sin(t * 2.3))});
  }
  return points;
}

struct Board {
  explicit Board(bool translucent) : canvasBoard("board-stroke-bench"), canvas(canvasBoard.canvas) {
    boardctrl::TRuvoDesignData& design = canvasBoard.design;
    design.CurrentPenData->SetStyle(translucent ? boardctrl::bpsHighlightPen : boardctrl::bpsNormalPen);
    design.CurrentPenData->GetPen()->SetWidth(translucent ? 16 : 4);
    const boardctrl::TMetaClass& cls = translucent ? boardctrl::THighlightPenMeta::MetaClassInfo()
                                                   : boardctrl::TNormalPenMeta::MetaClassInfo();
    design.InsertTemplate()->MetaClass = &cls;
    design.InsertTemplate()->DesignClass = &cls;
    design.KeepCommand = true;
    canvas->ChangeCommandType(boardctrl::cmd::Create);
    canvas->Repaint();
    pen = &design.CurrentPenData->GetPen()->GetGPPen();
  }
  ~Board() { canvasBoard.design.CreationPoints()->Clear(); }

  // Draws the stroke move by move; the time of its last move.
  double lastMoveMs(const std::vector<vcl::TPoint>& points) {
    vcl::SendMouseDown(vcl::mbLeft, points[0].X, points[0].Y);
    for (std::size_t i = 1; i + 1 < points.size(); ++i) vcl::SendMouseMove(points[i].X, points[i].Y);
    const Clock::time_point start = Clock::now();
    vcl::SendMouseMove(points.back().X, points.back().Y);
    const double ms = board_bench::msSince(start);
    strokePointCount = canvas->CurrentPen().mouse.Points()->Count();
    vcl::SendMouseUp(vcl::mbLeft, points.back().X, points.back().Y);
    canvas->Graphic()->Clear();
    canvas->Repaint();
    return ms;
  }

  board_bench::CanvasBoard canvasBoard;
  boardctrl::TRuvoCustomImage* canvas;
  const gp::Pen* pen;
  int strokePointCount = 0;  // the points the stroke held after its last move
};

void run(benchmark::State& state, bool translucent) {
  Board board(translucent);
  const std::vector<vcl::TPoint> points = strokePoints();
  std::vector<gp::PointF> whole;
  for (const vcl::TPoint& p : points) whole.push_back({float(p.X), float(p.Y)});
  gp::Bitmap target(kWidth, kHeight);
  double last = 0, once = 0;
  for (auto _ : state) {
    last += board.lastMoveMs(points);
    const Clock::time_point start = Clock::now();
    {
      gp::Graphics g(target);
      if (!translucent) g.setSmoothingMode(gp::SmoothingModeAntiAlias);  // as the canvas draws opaque ink
      g.drawLines(*board.pen, whole);
    }
    once += board_bench::msSince(start);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["last_move_ms"] = last / runs;
  state.counters["whole_stroke_ms"] = once / runs;
  state.counters["last_to_whole"] = last / once;
  state.counters["stroke_points"] = board.strokePointCount;
}

void BM_OpaqueStrokeLastMove(benchmark::State& state) { run(state, false); }
void BM_TranslucentStrokeLastMove(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_OpaqueStrokeLastMove)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TranslucentStrokeLastMove)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
