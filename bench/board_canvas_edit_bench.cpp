// Dragging a selection on the board canvas: a 1920 x 1080 page of 2,000 freehand strokes of 50
// points each, 100 of them selected and moved with the mouse. Reported beside each other from
// the same run:
// - one move of the drag: the mouse move through the canvas's input (the live offset of the
//   100 strokes, the lines bound to link points rebound) and the paint that follows it (the
//   cached page and the moving strokes);
// - one full paint of the page.
// Goal: the move at most 0.25x of the full paint (measured 6.3 ms against 466 ms, 0.013x, on
// the shared machine under load 20). moved_px shows the drag moved the selection.

#include <benchmark/benchmark.h>

#include <chrono>

#include "board_canvas_bench_support.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "platform/vcl/virtual_screen.h"

namespace {

constexpr int kStrokes = 2000, kSelected = 100;

void BM_CanvasSelectionDrag(benchmark::State& state) {
  board_bench::CanvasBoard board("board-edit-bench");
  boardctrl::TRuvoCustomImage* canvas = board.canvas;
  boardctrl::TRuvoGraphic& document = *canvas->Graphic();
  board.addStrokes(kStrokes, [&](int s, boardctrl::TContainer& stroke) {
    if (s % (kStrokes / kSelected) == 0) document.Selection().AddCont(&stroke);
  });
  document.Selection().UpdateFrame(boardctrl::TFrameRotation::Reset);

  boardctrl::TContainer& first = *document.Selection().GetCont(0);
  const float startLeft = first.GetLeft();
  double full = 0, move = 0;
  int x = 400;
  for (auto _ : state) {
    // A full paint of the page with its selection.
    canvas->CancelCreating();
    full += board.paintMs();
    // A drag of the selection under way (its first paint done), then one move of it.
    boardctrl::TMouseData& mouse = canvas->CurrentPen().mouse;
    canvas->ChangeCommandType(boardctrl::cmd::Move);
    mouse.Pressed = true;
    mouse.Points()->Clear();
    mouse.Points()->AddPoint({float(x), 300});
    mouse.Points()->AddPoint({float(x), 300});
    canvas->Repaint();
    const auto start = std::chrono::steady_clock::now();
    x += 7;
    vcl::SendMouseMove(x, 300, {vcl::ssLeft});
    canvas->Repaint();
    move += board_bench::msSince(start);
    mouse.Pressed = false;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["full_paint_ms"] = full / runs;
  state.counters["drag_move_ms"] = move / runs;
  state.counters["move_to_full"] = move / full;
  // 7 pixels a move: the drag did move the selection.
  state.counters["moved_px"] = first.GetLeft() - startLeft;
  document.Selection().Clear();
}
BENCHMARK(BM_CanvasSelectionDrag)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
