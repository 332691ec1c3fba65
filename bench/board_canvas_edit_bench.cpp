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
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_metas.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"

namespace {

namespace gp = platform::gdiplus;
using boardctrl::TRuvoCustomImage;

constexpr int kWidth = 1920, kHeight = 1080, kStrokes = 2000, kPoints = 50, kSelected = 100;

std::vector<gp::PointF> strokePoints(int index) {
  std::vector<gp::PointF> points;
  const float cx = 60 + std::fmod(index * 97.0f, kWidth - 120), cy = 60 + std::fmod(index * 53.0f, kHeight - 120);
  for (int i = 0; i < kPoints; ++i) {
    const float t = static_cast<float>(i) / kPoints;
    points.push_back({cx + 50 * std::sin(t * 6 + index), cy + 50 * std::cos(t * 5 + index * 0.3f)});
  }
  return points;
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_CanvasSelectionDrag(benchmark::State& state) {
  const auto root = std::filesystem::temp_directory_path() / ("board-edit-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  boardctrl::RegisterPenMetas();
  auto form = std::make_unique<vcl::TForm>();
  form->SetBorderStyle(vcl::bsNone);
  form->SetBounds(0, 0, kWidth, kHeight);
  auto* canvas = new TRuvoCustomImage(form.get());
  canvas->SetBounds(0, 0, kWidth, kHeight);
  canvas->ShowPageNumber = false;
  form->Show();
  boardctrl::TRuvoDesignData& design = boardctrl::GetDesignDataList().GetItem(0);
  design.CurrentPenData = design.Formats()->PenData1();
  boardctrl::TRuvoGraphic& document = *canvas->Graphic();
  for (int s = 0; s < kStrokes; ++s) {
    design.CreationPoints()->Clear();
    for (const gp::PointF& p : strokePoints(s)) design.CreationPoints()->AddPoint(p);
    auto container = std::make_unique<boardctrl::TContainer>();
    container->SetMetaClass(boardctrl::TNormalPenMeta::MetaClassInfo());
    container->Meta()->AssignDesignData(design);
    container->EnsureBounds();
    boardctrl::TContainer* added = container.get();
    document.CurrentConts()->Add(std::move(container));
    if (s % (kStrokes / kSelected) == 0) document.Selection().AddCont(added);
  }
  design.CreationPoints()->Clear();
  document.Selection().UpdateFrame(boardctrl::TFrameRotation::Reset);

  boardctrl::TContainer& first = *document.Selection().GetCont(0);
  const float startLeft = first.GetLeft();
  double full = 0, move = 0;
  int x = 400;
  for (auto _ : state) {
    // A full paint of the page with its selection.
    canvas->CancelCreating();
    auto start = std::chrono::steady_clock::now();
    canvas->Invalidate();
    canvas->Repaint();
    full += msSince(start);
    // A drag of the selection under way (its first paint done), then one move of it.
    boardctrl::TMouseData& mouse = canvas->MouseDataList()->Current();
    canvas->ChangeCommandType(boardctrl::cmd::Move);
    mouse.Pressed = true;
    mouse.Points()->Clear();
    mouse.Points()->AddPoint({float(x), 300});
    mouse.Points()->AddPoint({float(x), 300});
    canvas->Repaint();
    start = std::chrono::steady_clock::now();
    x += 7;
    vcl::SendMouseMove(x, 300, {vcl::ssLeft});
    canvas->Repaint();
    move += msSince(start);
    mouse.Pressed = false;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["full_paint_ms"] = full / runs;
  state.counters["drag_move_ms"] = move / runs;
  state.counters["move_to_full"] = move / full;
  // 7 pixels a move: the drag did move the selection.
  state.counters["moved_px"] = first.GetLeft() - startLeft;
  document.Selection().Clear();
  form.reset();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_CanvasSelectionDrag)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
