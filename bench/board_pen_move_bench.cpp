// One pointer move on a 1920 x 1080 board canvas shown on an X server (Xvfb, started here),
// from the input event until the changed pixels are presented and the server handled them:
// the freehand pen (its newest segment), the highlighter (translucent ink laid through a mask
// of its stroke), the stroke eraser (the strokes under the segment marked, the page repainted
// where they lie) and a rectangle dragged out (its preview). The page holds 300 freehand
// strokes; the press and release of each stroke are settled (their input handled, their paints
// presented) before timing goes on. CPU time is this thread's.
//
// Goals: a move after partial invalidation at most 0.3x of the whole-view repaint and present
// (met: the pen's is about 0.08x); the stroke eraser's move within 2x of the pen's (not met).
//
// Latest (release build, load 8-10 on 8 cores, two runs, CPU per move): pen 94-132 us,
// highlighter 102-109 us, stroke eraser 343-344 us (2.6-3.7x the pen), rectangle preview
// 658-799 us. What is left of an eraser move, by the last profile: the paint and present of the
// move's part (the ring's box converted and sent, the back buffer's part drawn) about a third,
// the move's marking (the hit test of the 300 strokes, widening the steps not seen before, the
// ring inverted pixel by pixel) about a quarter, the event loop and the server the rest.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>

#include "base/brush_ex.h"
#include "board_canvas_bench_support.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/rect_metas.h"
#include "platform/vcl/display.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/x_server.h"

namespace {

using board_bench::kHeight;
using board_bench::kWidth;

struct World {
  platform::x11::testing::XServer server{kWidth, kHeight};
  std::unique_ptr<board_bench::CanvasBoard> board;
  bool ok = false;
  World() {
    platform::x11::UseDisplay({});
    if (server.name().empty() || !vcl::ConnectDisplay(server.name())) return;
    board = std::make_unique<board_bench::CanvasBoard>("board-pen-move-bench");
    board->design.KeepCommand = true;
    settle();
    ok = true;
  }
  // Everything pending painted, presented and handled by the server.
  static void settle() {
    vcl::Application().ProcessMessages();
    platform::x11::CurrentXDisplay()->Sync();
  }
  // As settle, and the input the server sent back meanwhile handled, its paints presented too:
  // a press or release is not left for the next timed move.
  static void settleInput() {
    settle();
    settle();
  }
  // The program's side goes before the server does.
  ~World() {
    board.reset();
    vcl::DisconnectDisplay();
  }
};

World& world() {
  static World w;  // ended at exit: the server goes with it
  return w;
}

// Point `i` of a path that wanders over the page a few pixels per move.
vcl::TPoint pathPoint(int i) {
  const double t = i * 0.004;
  return {static_cast<int>(960 + 800 * std::sin(t * 3.1)), static_cast<int>(540 + 440 * std::sin(t * 2.3))};
}

// `ink`, when given, is the pen's colour for the moves (the page's strokes keep theirs).
void run(benchmark::State& state, const boardctrl::TMetaClass& cls, std::optional<std::uint32_t> ink = {}) {
  World& w = world();
  if (!w.ok) return state.SkipWithError("Xvfb did not start");
  // The same page for every case.
  w.board->canvas->Graphic()->Clear();
  w.board->addStrokes(300);
  w.board->canvas->Graphic()->NoUndo = true;
  boardctrl::TRuvoDesignData& design = w.board->design;
  zorv::TZorvBrushEx& brush = *design.CurrentPenData->GetPen()->Brush();
  const std::uint32_t pageInk = brush.GetSolidColor();
  if (ink) brush.SetSolidColor(*ink);
  design.InsertTemplate()->MetaClass = &cls;
  design.InsertTemplate()->DesignClass = &cls;
  w.board->canvas->ChangeCommandType(boardctrl::cmd::Create);
  w.board->canvas->Invalidate();
  World::settle();
  constexpr int kMovesPerStroke = 200;  // a stroke of ordinary length
  int i = 0;
  for (auto _ : state) {
    if (i % kMovesPerStroke == 0) {
      state.PauseTiming();
      if (i > 0) vcl::SendMouseUp(vcl::mbLeft, pathPoint(i - 1).X, pathPoint(i - 1).Y);
      vcl::SendMouseDown(vcl::mbLeft, pathPoint(i).X, pathPoint(i).Y);
      World::settleInput();
      state.ResumeTiming();
    }
    ++i;
    vcl::SendMouseMove(pathPoint(i).X, pathPoint(i).Y, vcl::TShiftState{vcl::ssLeft});
    World::settle();
  }
  vcl::SendMouseUp(vcl::mbLeft, pathPoint(i).X, pathPoint(i).Y);
  brush.SetSolidColor(pageInk);
  w.board->canvas->ChangeCommandType(boardctrl::cmd::Select);
  w.board->canvas->Invalidate();
  World::settle();
}

void BM_PenMove(benchmark::State& state) { run(state, boardctrl::TNormalPenMeta::MetaClassInfo()); }
// Translucent ink: each move lays only the pixels its segment adds to the stroke.
void BM_HighlighterMove(benchmark::State& state) {
  run(state, boardctrl::THighlightPenMeta::MetaClassInfo(), 0x802050F0);
}
void BM_PenEraserMove(benchmark::State& state) { run(state, boardctrl::TSmallPenEraserMeta::MetaClassInfo()); }
void BM_RectanglePreviewMove(benchmark::State& state) { run(state, boardctrl::TRectangleMeta::MetaClassInfo()); }
BENCHMARK(BM_PenMove)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_HighlighterMove)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_PenEraserMove)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_RectanglePreviewMove)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
