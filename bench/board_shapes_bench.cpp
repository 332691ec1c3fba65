// A freehand line of 10,000 points drawn through its meta (its container's Draw: quality,
// the cached path, the meta's pen) beside drawLines of the same points with the same pen
// straight through platform/gdiplus (goal: within 1.5x).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/pen_states.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kPoints = 10000, kSize = 800;

const boardctrl::TContainer& TheLine() {
  static const std::unique_ptr<boardctrl::TContainer> line = [] {
    boardctrl::RegisterBasicMetas();
    static boardctrl::TPenStates pens;
    boardctrl::TRuvoDesignData& data = pens.Designs().Current();
    data.CurrentPenData = data.Formats()->ShapePenData();
    data.CreationPoints()->Clear();
    // A wandering stroke over the whole bitmap.
    for (int i = 0; i < kPoints; ++i) {
      const float t = static_cast<float>(i) / kPoints;
      data.CreationPoints()->AddXY(400 + 380 * std::sin(t * 37) * std::cos(t * 3),
                                   400 + 380 * std::cos(t * 23) * std::sin(t * 5 + 1));
    }
    auto cont = std::make_unique<boardctrl::TContainer>();
    cont->SetMetaClass(boardctrl::TFreedomLineMeta::MetaClassInfo());
    cont->Meta()->AssignDesignData(data);
    cont->EnsureBounds();
    data.CreationPoints()->Clear();
    return cont;
  }();
  return *line;
}

void BM_FreehandLineThroughItsMeta(benchmark::State& state) {
  const boardctrl::TContainer& line = TheLine();
  gp::Bitmap bitmap(kSize, kSize);
  gp::Graphics graphics(bitmap);
  for (auto _ : state) {
    graphics.clear(0xFFFFFFFF);
    const_cast<boardctrl::TContainer&>(line).Draw(graphics, false, boardctrl::kPaintDraw);
  }
}
BENCHMARK(BM_FreehandLineThroughItsMeta)->Unit(benchmark::kMillisecond);

void BM_FreehandLineDrawLinesAlone(benchmark::State& state) {
  const boardctrl::TContainer& line = TheLine();
  const gp::Pen pen = line.Meta()->GetPenEx()->GetGPPen();
  const std::vector<gp::PointF> points = line.Meta()->PaintPoints()->GetPointArray();
  gp::Bitmap bitmap(kSize, kSize);
  gp::Graphics graphics(bitmap);
  graphics.setSmoothingMode(gp::SmoothingModeAntiAlias);
  for (auto _ : state) {
    graphics.clear(0xFFFFFFFF);
    graphics.drawLines(pen, points);
  }
}
BENCHMARK(BM_FreehandLineDrawLinesAlone)->Unit(benchmark::kMillisecond);

}  // namespace
