// A move late in a 2000-point stroke on the live overlay, through the low-level hook (the
// hook's message to the overlay, its checks, the canvas's move), beside the same move on a
// board canvas of the same size taking the mouse itself, in the same run (goal: the hooked
// move within 1.5x of the plain one, so drawing over the desktop keeps up as on the board).
// A move the hook lets pass is then routed by the virtual screen to the window under the
// pointer, whose key-colour hit test reads the pixel there from the topmost child showing one
// (the cover's eraser track, else the canvas) without composing the overlay.

#include <benchmark/benchmark.h>
#include <stdlib.h>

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
    annotation::ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(annotation::bpsScreenMarkPen);
  }
};

// One for the run: both benchmarks share the screen and the clock.
void UseDesk() { static Desk desk; }

// The point of a stroke's i-th move: back and forth across the screen, a row lower each pass.
int MoveX(int i) { return 100 + (i % 1600 < 800 ? i % 800 : 799 - i % 800); }
int MoveY(int i) { return 200 + (i / 800) % 600; }

// Presses at the stroke's start and makes its first moves, then times the moves that follow;
// releases at the end.
void TimeMovesLateInAStroke(benchmark::State& state) {
  vcl::SendMouseDown(vcl::mbLeft, MoveX(0), MoveY(0));
  int i = 1;
  for (; i < kStrokePoints; ++i) vcl::SendMouseMove(MoveX(i), MoveY(i));
  for (auto _ : state) {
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

void BM_MoveOnAPlainCanvas(benchmark::State& state) {
  UseDesk();
  vcl::TForm form;
  form.SetBorderStyle(vcl::bsNone);
  form.SetBounds(0, 0, 1920, 1080);
  auto* canvas = new boardctrl::TRuvoImage(&form);
  canvas->SetParent(&form);
  canvas->SetAlign(vcl::alClient);
  canvas->Graphic()->NoUndo = true;
  boardctrl::TRuvoDesignData& design = canvas->CurrentDesignData();
  design.CurrentPenData = design.Formats()->PenData1();
  design.CurrentPenData->SetStyle(annotation::bpsScreenMarkPen);
  canvas->SetCommandType(boardctrl::tool::Pen);
  form.Show();
  if (state.range(0)) {
    DrawAStrokeBelow();
    canvas->SetCommandType(boardctrl::tool::Eraser);
  }
  TimeMovesLateInAStroke(state);
}
BENCHMARK(BM_MoveOnAPlainCanvas)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
