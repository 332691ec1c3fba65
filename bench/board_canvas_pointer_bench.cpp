// Pointer moves on the board canvas that bound a preview or look for a link point, each move's
// own work through the canvas's input (the paint that follows is not counted):
// - compasses sweeping an arc: the move bounds the preview (the picture, the arc and the two
//   measured labels) for the part of the view to repaint; move_ms per move;
// - a line's end dragged back and forth between a link point and bare page, on a page of
//   2,000 strokes with two link points each: the move finds the link point under the pointer,
//   snaps onto it and moves the end; move_ms per move, hot_moves the moves that snapped.
// Goal: neither grows with what the move does twice (no preview bounded twice, no label
// measured on a new surface, no walk over the page to check a link point found on it).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "board_canvas_bench_support.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/link_points.h"
#include "platform/vcl/virtual_screen.h"

namespace {

namespace gp = platform::gdiplus;
using namespace boardctrl;

constexpr int kSweepMoves = 60, kStrokes = 2000, kDragMoves = 100;

void BM_CompassesSweepMove(benchmark::State& state) {
  board_bench::CanvasBoard board("board-pointer-bench-compasses");
  TRuvoCustomImage& canvas = *board.canvas;
  board.design.InsertTemplate()->MetaClass = &TArcMeta::MetaClassInfo();
  board.design.InsertTemplate()->DesignClass = &TArcMeta::MetaClassInfo();
  board.design.KeepCommand = true;
  canvas.ChangeCommandType(cmd::Create);
  const int cx = 960, cy = 540, r = 200;
  double moving = 0;
  int moves = 0;
  for (auto _ : state) {
    // The centre, then the radius point pressed: the pencil sweeps half round.
    vcl::SendMouseClick(vcl::mbLeft, cx, cy);
    vcl::SendMouseMove(cx + r, cy);
    vcl::SendMouseDown(vcl::mbLeft, cx + r, cy);
    canvas.Repaint();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= kSweepMoves; ++i) {
      const double a = 3.14159265 * i / kSweepMoves;
      vcl::SendMouseMove(cx + static_cast<int>(std::lround(r * std::cos(a))),
                         cy - static_cast<int>(std::lround(r * std::sin(a))), {vcl::ssLeft});
    }
    moving += board_bench::msSince(start);
    moves += kSweepMoves;
    vcl::SendMouseUp(vcl::mbLeft, cx - r, cy);
    canvas.Graphic()->CurrentConts()->Clear();
  }
  state.counters["move_ms"] = moving / moves;
}
BENCHMARK(BM_CompassesSweepMove)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LineEndDragMove(benchmark::State& state) {
  board_bench::CanvasBoard board("board-pointer-bench-line");
  TRuvoCustomImage& canvas = *board.canvas;
  TRuvoGraphic& document = *canvas.Graphic();
  gp::PointF target{};
  board.addStrokes(kStrokes, [&](int s, TContainer& stroke) {
    const std::vector<gp::PointF> points = board_bench::strokePoints(s);
    stroke.LinkPoints()->AddPoint(points.front());
    stroke.LinkPoints()->AddPoint(points.back());
    if (s == kStrokes / 2) target = points.back();
  });
  // The line, alone selected, its end left of the link point the drag goes to.
  auto line = std::make_unique<TContainer>();
  line->SetMetaClass(TBeelineMeta::MetaClassInfo());
  const gp::PointF end{std::round(target.X) - 40, std::round(target.Y)};
  line->Meta()->PaintPoints()->AddPoint({end.X - 200, end.Y - 100});
  line->Meta()->PaintPoints()->AddPoint(end);
  line->Meta()->ShapeChanged();
  line->EnsureBounds();
  TContainer& added = *line;
  document.CurrentConts()->Add(std::move(line));
  double moving = 0;
  int moves = 0, hot = 0;
  for (auto _ : state) {
    document.Selection().Clear();
    document.Selection().AddCont(&added);
    document.Selection().UpdateFrame(TFrameRotation::Reset);
    canvas.Repaint();  // the frame is hit as it was drawn
    const gp::PointF from = added.Meta()->PaintPoints()->LastPoint();
    vcl::SendMouseMove(static_cast<int>(from.X), static_cast<int>(from.Y));
    vcl::SendMouseDown(vcl::mbLeft, static_cast<int>(from.X), static_cast<int>(from.Y));
    if (canvas.CommandType() != cmd::AdjustPoint) {
      state.SkipWithError("the press did not grab the line's end");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kDragMoves; ++i) {
      const bool onPoint = i % 2 == 0;
      vcl::SendMouseMove(static_cast<int>(std::lround(target.X)) + (onPoint ? 0 : 30),
                         static_cast<int>(std::lround(target.Y)), {vcl::ssLeft});
      hot += canvas.HotLinkPoint() != nullptr;
    }
    moving += board_bench::msSince(start);
    moves += kDragMoves;
    // Off the point again, released where it started: the next run drags the same end.
    vcl::SendMouseMove(static_cast<int>(from.X), static_cast<int>(from.Y), {vcl::ssLeft});
    vcl::SendMouseUp(vcl::mbLeft, static_cast<int>(from.X), static_cast<int>(from.Y));
  }
  state.counters["move_ms"] = moving / moves;
  state.counters["hot_moves"] = static_cast<double>(hot) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LineEndDragMove)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
