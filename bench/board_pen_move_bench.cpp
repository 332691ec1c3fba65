// One pointer move on a 1920 x 1080 board canvas shown on an X server (Xvfb, started here),
// from the input event until the changed pixels are presented and the server handled them:
// the freehand pen (its newest segment), the stroke eraser (the strokes under the segment
// marked, the page repainted where they lie) and a rectangle dragged out (its preview). The
// page holds 300 freehand strokes. CPU time is this thread's; goal: a move after partial
// invalidation at most 0.3x of the whole-view repaint and present. Measured (CPU per move,
// whole view then partial, two runs under load): pen 3.86 / 2.88 ms then 2.42 / 2.17 ms
// (0.63x, 0.75x); stroke eraser 339 / 364 ms then 134 / 154 ms (0.39x, 0.42x); rectangle
// preview 4.77 / 5.76 ms then 2.83 / 3.09 ms (0.59x, 0.54x). Not yet met: what is left is per
// present, not per changed pixel (the form's whole bitmap locked and converted to read it, a
// GDI+ graphics per paint), and the eraser's marking of the strokes. Again after every shape
// and line preview repainted only its bounds (grown by the pen's reach, wider than before for
// the rectangle) and long strokes were filed by cell: pen 2.02 ms, stroke eraser 122 ms,
// rectangle preview 3.35 ms (one run, under load). Again after forms drew into memory of their
// own, read by the display as it stands (no lock converting the whole form per present);
// medians of three runs each, load 13-17 on 8 cores, wall / CPU per move: pen 2.94 / 2.65 ms
// then 0.32 / 0.23 ms (0.08x of the whole-view figures above: goal met); rectangle preview
// 4.31 / 3.91 ms then 1.22 / 0.99 ms; the stroke eraser (138 ms CPU) is its marking.
// A profile showed otherwise: 96 % of an eraser move repainted the erased strokes, rebuilding
// each one's erased area at every paint and clipping with all of it. One run, load 7-10 on 8
// cores, CPU per move: pen 0.38-0.41 ms; stroke eraser 249 ms, then 93 ms once a push onto a
// built erase region added only its own area, then 52 ms once that area was snapped alone and
// strokes erased only outside the repainted part were drawn unclipped. Goal (an eraser move
// within 4x of a pen move) not yet met. Then each stroke's erased area was built near the
// stroke only (the release's whole eraser stroke widened where it passes each stroke, not
// whole for each), a paint of a part skipped the strokes drawn elsewhere, a stroke with a path
// point inside the segment's box was marked without building its pen region, and a move's
// segment was widened once for all the strokes under it. One run each, load 12-16 on 8
// cores, CPU per move: pen 0.52-0.57 ms; stroke eraser 9.7-11.8 ms (17-21x the pen; goal not
// met). What is left, by the profile: uniting the segment into each touched stroke's erased
// area and setting it as a clip (Clipper over outlines that grow with each pass of the
// eraser), about 60 %, and drawing the strokes in the repainted part.
// Since each canvas keeps its own pens the bench's pen is the canvas's own (for a while it drew
// with the process's and measured nothing). Then, one run, load 10-13 on 8 cores, CPU per move:
// pen 0.33 ms, stroke eraser 9.1 ms (28x; goal not met). By the profile: uniting each move's
// segment into every touched stroke's erased area about 26 %, setting the whole erased region as
// the clip 17 %, rebuilding regions 8.5 %, drawing the strokes 10 %, the hit test 8 %.
// Then each erase stroke was kept as its rows of erased pixels (a piece), a move's segment
// widened once per canvas and added as a piece with no union, a paint of a part uniting only
// the rows of the pieces there (rectangles merged band by band) and excluding them from the
// part's rectangular clip as a path cut at it (no polygon clipping). Old and new builds
// alternated, three runs each, load 10-11 on 8 cores, CPU per move (median): pen 0.36 ms
// (new) / 0.36 ms (old); stroke eraser 8.2 ms, was 12.6 ms (0.65x; 20-23x the pen, goal
// not met). By the profile what is left in a move: uniting the pieces' rows for each stroke
// in the part about 17 %, drawing the strokes 14 %, the hit test of the 300 strokes 11 %,
// setting the clip 8 %, the ring 6 %; the sanitizer-free figure is bound by the number of
// pieces a part meets (a stroke the eraser went over many times keeps one per segment).
// Then each stroke's pieces were merged as they came into bands of x-runs (a part reads its
// rows, not every pass), a hit test answered a region bounded apart from the box without
// clipping, the ring's mask was read in one lock, and a paint of a part left the containers
// drawn apart from it without saving the graphics state and reading the clip for each. Old
// and new alternated, three runs each, load 8-10 on 8 cores, CPU per move (median): pen
// 0.20 ms (old) / 0.21 ms (new); stroke eraser 4.46 ms, now 2.16 ms (0.48x; 10x the pen, goal
// not met). By the profile what is left: the erased area of the strokes in the part (rows
// merged and read, the region made of them), drawing those strokes, setting the clip, the ring
// (a mask bitmap and graphics per draw), the segment widened twice (its bounds, its pixels).
// The highlighter's move (translucent ink, 16 wide) was added when translucent ink went
// through a mask of its stroke: each move draws its segment into the mask and lays the ink on
// the pixels it newly covers. Old and new builds alternated, six runs each, load 10-12 on 8
// cores, CPU per move (median): highlighter 238 us (the clip cut from the stroke's earlier
// segments) then 193 us; pen 205 us then 190 us (its path did not change). A first version
// that grew the mask with the stroke (allocated and copied again at each growth) took 300 us:
// the mask now spans the client and is kept from stroke to stroke.
// Then an eraser move widened its segment once (its pixels' box the change and the hit box),
// inverted its ring from pixels drawn once per size, and a part's paint drew only the segments
// of a stroke within its pen's reach of the part (none when no segment is). Old and new
// alternated, six runs each, load 8-10 on 8 cores, CPU per move (median): pen 159 / 161 us;
// stroke eraser 1.86 ms, now 1.66 ms (0.89x; 10x the pen, goal not met). By the profile what is
// left: drawing the strokes in the part 30 %, their erased area there (rows merged and read,
// the region made) 18 %, setting the clip 13 %, the hit test 7 %, the segment's widening 5 %.
// Then at zoom 1 an eraser move rendered nothing: its segment's pixels were copied into the back
// buffer from the view rendered at the press without the erasable strokes, and the paint of its
// part only presented the back buffer (no graphics state saved when nothing is drawn over the
// page; a stroke's hit box tested before its hit pen is made). Old and new alternated, three
// runs each, load 10-13 on 8 cores, CPU per move (median): pen 198 / 227 us; stroke eraser
// 1996 us, now 1110 us (0.56x; 4.9x the pen, goal not met). The view's render at the press:
// about 50 ms the first time on a canvas (a new full-size bitmap), a few ms after. What is left,
// by the profile: the move's marking 32 % (widening its segment and scanning its pixels about
// half of it, the hit test of the 300 strokes a quarter, the copy), the paint and present of
// the move's part (the ring's box, 100 px across) about 30 %, the event loop and the server.
// A profile of the timed moves alone then showed each stroke's first move handling the release
// of the stroke before and its repaint (the server sends the press and release back after the
// settle that follows them, so the loop handled them in the next, timed, settle): for the
// stroke eraser about 40 % of the figure. The press and release now settle twice (their input
// handled, its paints presented) before timing goes on. Then the eraser's segment cache kept a
// pointer's last eight steps (a step like one before takes its pixels moved along: 84 % of this
// path's moves), a round pen's stroke clearly over or off the segment's box was told from its
// path's distance without widening the segments near it, and an upright stroke's stack took the
// segment's points with one copy. Three builds alternated, nine runs each, load 9-13 on 8
// cores, CPU per move (median): before, as measured before: pen 210 us, stroke eraser 1054 us
// (5.0x); before, settling the press and release: pen 143 us, eraser 591 us (4.1x); after: pen
// 142 us, eraser 472 us (3.3x; goal met). What is left, by the profile of the timed moves: the
// paint and present of the move's part 35 % (the ring's box converted and sent, the part of the
// back buffer drawn), the move's marking 27 % (the hit test of the 300 strokes, widening the
// steps not seen before, the ring inverted pixel by pixel, a graphics made for the copy), the
// event loop and the server the rest.
// The live ink's round-ended copy of the pen (RoundCapped, made at each move) kept for the
// stroke instead, tried: old and new alternated, two rounds of nine runs each, load 5-7 on 8
// cores, CPU per pen move (median): 133 / 144 us, then 110 / 113 us (old / new). No gain
// beyond the noise (a pen's copy is a few us of a move): the copy stays per move.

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
