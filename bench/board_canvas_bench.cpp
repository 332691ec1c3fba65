// The board canvas painting a 1920 x 1080 page of 2,000 freehand strokes of 50 points each.
// Reported beside each other from the same run:
// - a full paint (background, every stroke into the back buffer, the buffer onto the control)
//   against the same strokes drawn alone with the same platform/gdiplus pen, anti-aliased as
//   the strokes draw themselves (goal: within 1.5x; measured 1.27x, 334 ms against 263 ms);
// - a paint while one stroke of the selection is dragged, which reuses the cached page (goal:
//   at most 0.1x of the full paint; measured 2.5 ms, 0.007x).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "annotation/common/multi_pen_list.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_metas.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/pen.h"
#include "platform/vcl/forms.h"

namespace {

namespace gp = platform::gdiplus;
using boardctrl::TRuvoCustomImage;

constexpr int kWidth = 1920, kHeight = 1080, kStrokes = 2000, kPoints = 50;

// The stroke's points: a wandering line somewhere on the page.
std::vector<gp::PointF> strokePoints(int index) {
  std::vector<gp::PointF> points;
  const float cx = 60 + std::fmod(index * 97.0f, kWidth - 120), cy = 60 + std::fmod(index * 53.0f, kHeight - 120);
  for (int i = 0; i < kPoints; ++i) {
    const float t = static_cast<float>(i) / kPoints;
    points.push_back({cx + 50 * std::sin(t * 6 + index), cy + 50 * std::cos(t * 5 + index * 0.3f)});
  }
  return points;
}

struct Board {
  Board() {
    const auto root = std::filesystem::temp_directory_path() / ("board-canvas-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    boardctrl::RegisterPenMetas();
    form = std::make_unique<vcl::TForm>();
    form->SetBorderStyle(vcl::bsNone);
    form->SetBounds(0, 0, kWidth, kHeight);
    canvas = new TRuvoCustomImage(form.get());
    canvas->SetBounds(0, 0, kWidth, kHeight);
    canvas->ShowPageNumber = false;
    form->Show();
    boardctrl::TRuvoDesignData& design = boardctrl::GetDesignDataList().GetItem(0);
    design.CurrentPenData = design.Formats()->PenData1();
    for (int s = 0; s < kStrokes; ++s) {
      design.CreationPoints()->Clear();
      for (const gp::PointF& p : strokePoints(s)) design.CreationPoints()->AddPoint(p);
      auto container = std::make_unique<boardctrl::TContainer>();
      container->SetMetaClass(boardctrl::TNormalPenMeta::MetaClassInfo());
      container->Meta()->AssignDesignData(design);
      container->EnsureBounds();
      canvas->Graphic()->CurrentConts()->Add(std::move(container));
    }
    design.CreationPoints()->Clear();
    pen = &design.CurrentPenData->GetPen()->GetGPPen();
  }
  double paintMs() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    canvas->Invalidate();
    canvas->Repaint();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  std::unique_ptr<vcl::TForm> form;
  TRuvoCustomImage* canvas;
  const gp::Pen* pen;
};

void BM_CanvasPaint(benchmark::State& state) {
  Board board;
  gp::Bitmap target(kWidth, kHeight);
  std::vector<std::vector<gp::PointF>> strokes;
  for (int s = 0; s < kStrokes; ++s) strokes.push_back(strokePoints(s));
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
      for (const auto& points : strokes) g.drawLines(*board.pen, points);
    }
    alone += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // One stroke selected and dragged: the cached page and the moving outline.
    boardctrl::TRuvoGraphic& doc = *board.canvas->Graphic();
    doc.Selection().AddCont(doc.CurrentConts()->GetItems(0));
    board.canvas->ChangeCommandType(boardctrl::cmd::Move);
    board.canvas->MouseDataList()->Current().Pressed = true;
    drag += board.paintMs();
    board.canvas->MouseDataList()->Current().Pressed = false;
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
