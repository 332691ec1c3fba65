// A move late in a 2000-point stroke on the live overlay, through the low-level hook (the
// hook's message to the overlay, its checks, the canvas's move), beside the same move on a
// board canvas of the same size taking the mouse itself, in the same run (goal: the hooked
// move within 1.5x of the plain one, so drawing over the desktop keeps up as on the board).
// A move the hook lets pass is then routed by the virtual screen to the window under the
// pointer, whose key-colour hit test reads the pixel there from the topmost child showing one
// (the cover's eraser track, else the canvas) without composing the overlay. Arg 1: the stroke
// eraser instead of the pen (goal: its move within 2x of the pen's). Every stroke is released
// after 2000 timed moves and a new one begun, untimed.
//
// And the release of one 20,000-point stroke of the stroke eraser that passes 25 times over
// the strokes it erases, beside the total of its moves, CPU time of this thread, what each
// painted included (goal: the release within 5x of the moves' total).
//
// Latest (release build, 8 shared cores, load 9-12, three runs): hooked pen 21.4-22.2 us,
// eraser 37.8-38.4 us (1.7-1.8x: met); the eraser's track reads only its last two points at a
// move, not the array of all its points its list makes afresh after each point. Plain canvas pen 21.5 us, eraser 25.1 us (1.17x). Eraser release: plain canvas
// 87 ms against 581 ms of moves (0.15x), overlay 44 ms against 3.38 s (0.013x).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <memory>
#include <string>

#include "annotation/app/overlay/screen_mark_form.h"
#include "annotation/common/config_info.h"
#include "boardctrl/canvas/tool_tables.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/formats.h"
#include "platform/vcl/virtual_screen.h"

namespace {

constexpr int kStrokePoints = 2000;

// A virtual screen and a user of its own (runtime and data folders apart from any real
// program's) whose first pen marks the screen. The process clock: the overlay's line thread
// polls every millisecond on it.
struct Desk {
  Desk() {
    std::string base = "/tmp/bench-overlay-XXXXXX";
    if (::mkdtemp(base.data())) {
      ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
      ::setenv("XDG_DATA_HOME", base.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", base.c_str(), 1);
    }
    ::setenv("CT_SCREEN_SIZE", "1920x1080", 1);
    annotation::ConfigInfo().SetDefaults();
    annotation::ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  }
};

// One for the run: both benchmarks share the screen and the clock.
void UseDesk() { static Desk desk; }

// The point of a stroke's i-th move: back and forth across the screen, a row lower each pass.
int MoveX(int i) { return 100 + (i % 1600 < 800 ? i % 800 : 799 - i % 800); }
int MoveY(int i) { return 200 + (i / 800) % 600; }

// Presses at the stroke's start and makes its first moves, then times the moves that follow;
// every kStrokePoints timed moves the stroke is released and a new one made the same way (not
// timed), so no stroke grows without end (an eraser's release takes its whole path).
void TimeMovesLateInAStroke(benchmark::State& state) {
  auto begin = [] {
    vcl::SendMouseDown(vcl::mbLeft, MoveX(0), MoveY(0));
    for (int i = 1; i < kStrokePoints; ++i) vcl::SendMouseMove(MoveX(i), MoveY(i));
  };
  begin();
  int i = kStrokePoints;
  for (auto _ : state) {
    if (i == 2 * kStrokePoints) {
      state.PauseTiming();
      vcl::SendMouseUp(vcl::mbLeft, MoveX(i), MoveY(i));
      begin();
      i = kStrokePoints;
      state.ResumeTiming();
    }
    vcl::SendMouseMove(MoveX(i), MoveY(i));
    ++i;
  }
  vcl::SendMouseUp(vcl::mbLeft, MoveX(i), MoveY(i));
}

// A short stroke near the bottom of the screen, away from the timed moves: the page is not
// empty, so the eraser can be chosen.
void DrawAStrokeBelow() { vcl::SendMouseDrag(vcl::mbLeft, {{100, 1000}, {300, 1000}, {500, 1020}}); }

// Arg 0: the first pen; 1: the eraser, whose track the overlay paints on its cover.
void BM_HookedMoveOnTheOverlay(benchmark::State& state) {
  UseDesk();
  auto* overlay = zorv::TBaseForm::New<annotation::TScreenMarkForm>(nullptr, std::string());
  overlay->Show();
  overlay->SetMode("NormalPen");
  if (state.range(0)) {
    DrawAStrokeBelow();
    overlay->SetMode("Eraser");
  }
  TimeMovesLateInAStroke(state);
  overlay->Free();
}
BENCHMARK(BM_HookedMoveOnTheOverlay)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A board canvas of the screen's size taking the mouse itself, drawing with the screen-marking
// pen, without undo steps.
struct PlainCanvas {
  vcl::TForm form;
  boardctrl::TRuvoImage* canvas = nullptr;
  PlainCanvas() {
    form.SetBorderStyle(vcl::bsNone);
    form.SetBounds(0, 0, 1920, 1080);
    canvas = new boardctrl::TRuvoImage(&form);
    canvas->SetParent(&form);
    canvas->SetAlign(vcl::alClient);
    canvas->Graphic()->NoUndo = true;
    boardctrl::TRuvoDesignData& design = canvas->CurrentDesignData();
    design.CurrentPenData = design.Formats()->PenData1();
    design.CurrentPenData->SetStyle(boardctrl::bpsScreenMarkPen);
    canvas->SetCommandType(boardctrl::tool::Pen);
    form.Show();
  }
};

void BM_MoveOnAPlainCanvas(benchmark::State& state) {
  UseDesk();
  PlainCanvas plain;
  if (state.range(0)) {
    DrawAStrokeBelow();
    plain.canvas->SetCommandType(boardctrl::tool::Eraser);
  }
  TimeMovesLateInAStroke(state);
}
BENCHMARK(BM_MoveOnAPlainCanvas)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// This thread's CPU time in seconds.
double ThreadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int kEraserStrokePoints = 20000;

// The release of one 20,000-point stroke of the stroke eraser, back and forth 25 times across
// strokes it erases at each pass, beside the total of its moves (each with what it painted);
// arg 0 on the plain canvas, 1 on the live overlay through the hook. Timed: the release and
// what it painted (CPU time of this thread).
void BM_EraserStrokeRelease(benchmark::State& state) {
  UseDesk();
  std::unique_ptr<PlainCanvas> plain;
  annotation::TScreenMarkForm* overlay = nullptr;
  if (state.range(0) == 0) {
    plain = std::make_unique<PlainCanvas>();
  } else {
    overlay = zorv::TBaseForm::New<annotation::TScreenMarkForm>(nullptr, std::string());
    overlay->Show();
    overlay->SetMode("NormalPen");
  }
  for (int x = 250; x <= 850; x += 200) vcl::SendMouseDrag(vcl::mbLeft, {{x, 150}, {x + 20, 210}, {x, 280}});
  if (plain)
    plain->canvas->SetCommandType(boardctrl::tool::Eraser);
  else
    overlay->SetMode("Eraser");
  double moves = 0, release = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    vcl::SendMouseDown(vcl::mbLeft, MoveX(0), MoveY(0));
    for (int i = 1; i < kEraserStrokePoints; ++i) vcl::SendMouseMove(MoveX(i), MoveY(i));
    vcl::Application().ProcessMessages();
    const double moved = ThreadSeconds();
    vcl::SendMouseUp(vcl::mbLeft, MoveX(kEraserStrokePoints), MoveY(kEraserStrokePoints));
    vcl::Application().ProcessMessages();
    const double released = ThreadSeconds();
    state.SetIterationTime(released - moved);
    moves += moved - start;
    release += released - moved;
  }
  state.counters["moves_ms"] = benchmark::Counter(moves * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["release_over_moves"] = moves > 0 ? release / moves : 0;
  if (overlay) overlay->Free();
}
BENCHMARK(BM_EraserStrokeRelease)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
