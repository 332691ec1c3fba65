// Long strokes on a 1920 x 1080 board canvas (virtual screen, no paint between the events):
// - one pen move at the end of a stroke of 1,000 and of 100,000 points, opaque and translucent
//   (highlighter) ink: goal, the move at 100,000 points costs at most 2x the move at 1,000;
// - in the select tool, the first hover over a page holding one stroke of 1,000 or 100,000
//   points (nothing about the stroke cached yet), a click on it, then a hover beside it inside
//   its bounds, and a rubber band over the stroke turned: goal, each at most 20 ms at 100,000
//   points.
// The strokes are written row by row a pixel per move, the rows 20 pixels apart (wider than
// the highlighter's 16), like a long line of handwriting whose newest part lies near none of
// its older ink: at both lengths the newest segment has the same neighbourhood.
//
// Latest (release build, CPU per event, load 7-12 on 8 cores; medians where several runs):
// - opaque move: 22.5 us at 1,000 points, 22.6 us at 100,000 (1.0x: met); translucent
//   (highlighter) move: 29.5 us and 29.6 us (1.0x: met);
// - first hover over 100,000 points 1.0 ms (1,000 points: 0.2 ms), click 0.7 ms, hover beside
//   it 7.4 ms; a rubber band over a turned stroke of 100,000 points 7.2 ms (all met);
// - the release of a 1,000-point stroke and its paint: 1.36-2.03 ms against drawing the stroke
//   once 1.18-2.25 ms, 0.90-1.17x (goal: within 3x; met). The release repaints the stroke's
//   bounds, not the whole view; what is left is that paint and the step's undo record.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "base/gdip_fn.h"
#include "board_canvas_bench_support.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/foundation/pen_data.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pen.h"
#include "platform/vcl/virtual_screen.h"

namespace {

namespace gp = platform::gdiplus;
using Clock = std::chrono::steady_clock;

constexpr int kRowLength = 1900, kRowGap = 20;

// Point `i` of the row-by-row stroke.
gp::PointF rowPoint(int i) {
  const int row = i / kRowLength, column = i % kRowLength;
  return {static_cast<float>(10 + (row % 2 == 0 ? column : kRowLength - 1 - column)), static_cast<float>(10 + kRowGap * row)};
}

std::vector<gp::PointF> rowStroke(int count) {
  std::vector<gp::PointF> points;
  for (int i = 0; i < count; ++i) points.push_back(rowPoint(i));
  return points;
}

void moveTo(gp::PointF p) { vcl::SendMouseMove(static_cast<int>(p.X), static_cast<int>(p.Y)); }

// Pen 0 draws with the normal pen (4 wide) or the highlighter (16 wide, translucent).
void choosePen(board_bench::CanvasBoard& board, bool translucent) {
  boardctrl::TRuvoDesignData& design = board.design;
  design.CurrentPenData->SetStyle(translucent ? boardctrl::bpsHighlightPen : boardctrl::bpsNormalPen);
  design.CurrentPenData->GetPen()->SetWidth(translucent ? 16 : 4);
  const boardctrl::TMetaClass& cls =
      translucent ? boardctrl::THighlightPenMeta::MetaClassInfo() : boardctrl::TNormalPenMeta::MetaClassInfo();
  design.InsertTemplate()->MetaClass = &cls;
  design.InsertTemplate()->DesignClass = &cls;
  design.KeepCommand = true;
}

// state.range(0): 1 for translucent ink; state.range(1): the points of the stroke.
void BM_LongStrokeMove(benchmark::State& state) {
  const bool translucent = state.range(0) != 0;
  const int count = static_cast<int>(state.range(1));
  board_bench::CanvasBoard board("board-long-stroke-bench");
  choosePen(board, translucent);
  board.canvas->ChangeCommandType(boardctrl::cmd::Create);
  board.canvas->Repaint();
  vcl::SendMouseDown(vcl::mbLeft, 10, 10);
  // The stroke so far as the moves would have left it, then one move: the first move after a
  // paint lays the whole stroke once, which is not what is measured.
  boardctrl::TShapePointList& stroke = *board.canvas->CurrentPen().mouse.Points();
  for (int i = stroke.Count(); i < count - 1; ++i) stroke.AddPoint(rowPoint(i));
  int next = count - 1;
  moveTo(rowPoint(next++));
  for (auto _ : state) moveTo(rowPoint(next++));
  state.counters["stroke_points"] = stroke.Count();
  // Released without making an object of it.
  stroke.Clear();
  vcl::SendMouseUp(vcl::mbLeft, 10, 10);
}
BENCHMARK(BM_LongStrokeMove)
    ->ArgsProduct({{0, 1}, {1000, 100000}})
    ->ArgNames({"translucent", "points"})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

// The release of a stroke of state.range(0) points and the paint it asks for, beside drawing
// the stroke once with its pen (goal: the release within 3x). The page holds the strokes
// released before; each round writes a new one on a row of its own.
void BM_LongStrokeRelease(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  board_bench::CanvasBoard board("board-long-stroke-bench");
  choosePen(board, false);
  board.canvas->ChangeCommandType(boardctrl::cmd::Create);
  board.canvas->Repaint();
  const std::vector<gp::PointF> points = rowStroke(count);
  gp::Bitmap surface(board_bench::kWidth, board_bench::kHeight);
  const gp::Pen& pen = board.design.CurrentPenData->GetPen()->GetGPPen();
  double release = 0, once = 0, releaseCpu = 0, onceCpu = 0;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Rows of the first kind of stroke stay 20 px apart; later rounds go 3 px lower each.
    const float dy = static_cast<float>(3 * (round++ % 40));
    vcl::SendMouseDown(vcl::mbLeft, static_cast<int>(points[0].X), static_cast<int>(points[0].Y + dy));
    boardctrl::TShapePointList& stroke = *board.canvas->CurrentPen().mouse.Points();
    for (int i = stroke.Count(); i < count; ++i) stroke.AddPoint({points[i].X, points[i].Y + dy});
    board.canvas->Update();
    state.ResumeTiming();
    Clock::time_point start = Clock::now();
    double cpuStart = board_bench::threadCpuMs();
    vcl::SendMouseUp(vcl::mbLeft, static_cast<int>(points.back().X), static_cast<int>(points.back().Y + dy));
    board.canvas->Update();
    release += board_bench::msSince(start);
    releaseCpu += board_bench::threadCpuMs() - cpuStart;
    if (board.canvas->Graphic()->CurrentConts()->Count() != round) state.SkipWithError("the release added no stroke");
    start = Clock::now();
    cpuStart = board_bench::threadCpuMs();
    {
      gp::Graphics g(surface);
      zorv::TZorvGDIPfn::SetSmoothing(g, true);
      g.drawLines(pen, points);
    }
    once += board_bench::msSince(start);
    onceCpu += board_bench::threadCpuMs() - cpuStart;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["release_ms"] = release / runs;
  state.counters["draw_once_ms"] = once / runs;
  state.counters["ratio"] = once > 0 ? release / once : 0;
  state.counters["release_cpu_ms"] = releaseCpu / runs;
  state.counters["draw_once_cpu_ms"] = onceCpu / runs;
  state.counters["cpu_ratio"] = onceCpu > 0 ? releaseCpu / onceCpu : 0;
}
BENCHMARK(BM_LongStrokeRelease)->Arg(1000)->ArgName("points")->Unit(benchmark::kMillisecond)->Iterations(40);

// state.range(0): the points of the stroke. Each round puts a new stroke on the page.
void BM_SelectOverLongStroke(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  board_bench::CanvasBoard board("board-long-stroke-bench");
  choosePen(board, false);
  board.canvas->ChangeCommandType(boardctrl::cmd::Select);
  const std::vector<gp::PointF> points = rowStroke(count);
  // On the stroke's last row, and between its last two rows (inside its bounds, on no ink).
  const gp::PointF on = rowPoint(count - 100), beside{on.X, on.Y - kRowGap / 2};
  double hover = 0, miss = 0, click = 0;
  for (auto _ : state) {
    state.PauseTiming();
    board.canvas->Graphic()->Clear();
    moveTo({1900, 1070});  // before the stroke is there: nothing about it is asked yet
    board.addStroke(points);
    state.ResumeTiming();
    Clock::time_point start = Clock::now();
    moveTo(on);
    hover += board_bench::msSince(start);
    start = Clock::now();
    vcl::SendMouseDown(vcl::mbLeft, static_cast<int>(on.X), static_cast<int>(on.Y));
    vcl::SendMouseUp(vcl::mbLeft, static_cast<int>(on.X), static_cast<int>(on.Y));
    click += board_bench::msSince(start);
    start = Clock::now();
    moveTo(beside);
    miss += board_bench::msSince(start);
    if (board.canvas->Graphic()->Selection().Count() != 1) state.SkipWithError("the click selected nothing");
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["hover_beside_ms"] = miss / runs;
  state.counters["first_hover_ms"] = hover / runs;
  state.counters["click_ms"] = click / runs;
}
BENCHMARK(BM_SelectOverLongStroke)->Arg(1000)->Arg(100000)->ArgName("points")->Unit(benchmark::kMillisecond)->Iterations(3);

// state.range(0): the points of the stroke, turned by 0.3 radians. A rubber band drawn over the
// middle of the stroke (the release selects what the band meets); each round puts a new stroke
// on the page.
void BM_BandOverTurnedLongStroke(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  board_bench::CanvasBoard board("board-long-stroke-bench");
  choosePen(board, false);
  board.canvas->ChangeCommandType(boardctrl::cmd::Select);
  const std::vector<gp::PointF> points = rowStroke(count);
  const gp::PointF centre = board.addStroke(points).BoundsQuad().GetBounds().GetCenter();
  const gp::PointF from{centre.X - 50, centre.Y - 30}, to{centre.X + 50, centre.Y + 30};
  double band = 0;
  for (auto _ : state) {
    state.PauseTiming();
    board.canvas->Graphic()->Clear();
    boardctrl::TContainer& stroke = board.addStroke(points);
    stroke.Prop()->Degree()->SetRadian(0.3);
    stroke.EnsureBounds();
    moveTo({1900, 1070});
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    vcl::SendMouseDown(vcl::mbLeft, static_cast<int>(from.X), static_cast<int>(from.Y));
    moveTo({(from.X + to.X) / 2, (from.Y + to.Y) / 2});
    moveTo(to);
    vcl::SendMouseUp(vcl::mbLeft, static_cast<int>(to.X), static_cast<int>(to.Y));
    band += board_bench::msSince(start);
  }
  state.counters["band_ms"] = band / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BandOverTurnedLongStroke)->Arg(1000)->Arg(100000)->ArgName("points")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
