// A board page of 2,000 test-path containers (stroked and filled boxes): finding the topmost
// container at 10,000 points (TContainerList::IndexAt) beside asking Region::isVisible of the
// same hit regions directly (goal: within 1.5x); and drawing the page onto a bitmap beside the
// same paths filled and stroked straight through platform/gdiplus (goal: within 1.3x).

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "base/gdip_enum_info.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/testing/test_metas.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kContainers = 2000, kProbes = 10000, kPage = 1000;

// The boxes lie on a board of their own.
struct Page {
  Page() { list.SetHost(&board); }
  boardctrl::TPlainBoard board;
  boardctrl::TContainerList list;
  std::vector<gp::PointF> probes;
};

const Page& ThePage() {
  static const std::unique_ptr<Page> page = [] {
    boardctrl::testing::RegisterTestMetas();
    auto p = std::make_unique<Page>();
    boardctrl::TRuvoDesignData& data = p->board.Pens().Designs().Current();
    data.Formats()->BrushEx()->SetSolidColor(0xFF80A0C0);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(0, kPage - 40), size(8, 40);
    for (int i = 0; i < kContainers; ++i) {
      data.CreationPoints()->Clear();
      const float x = at(rng), y = at(rng);
      data.CreationPoints()->AddXY(x, y);
      data.CreationPoints()->AddXY(x + size(rng), y + size(rng));
      auto cont = std::make_unique<boardctrl::TContainer>();
      cont->SetMetaClass(boardctrl::testing::TTestPathMeta::MetaClassInfo());
      cont->Meta()->AssignDesignData(data);
      cont->EnsureBounds();
      p->list.Add(std::move(cont));
    }
    std::uniform_real_distribution<float> probe(0, kPage);
    for (int i = 0; i < kProbes; ++i) p->probes.push_back({probe(rng), probe(rng)});
    return p;
  }();
  return *page;
}

void BM_IndexAt(benchmark::State& state) {
  const Page& page = ThePage();
  for (auto _ : state)
    for (gp::PointF p : page.probes) benchmark::DoNotOptimize(page.list.IndexAt(p, false, false));
}
BENCHMARK(BM_IndexAt)->Unit(benchmark::kMillisecond);

void BM_RegionIsVisibleAlone(benchmark::State& state) {
  const Page& page = ThePage();
  std::vector<const gp::Region*> regions;
  for (int i = 0; i < page.list.Count(); ++i) regions.push_back(&page.list.GetCont(i)->HitRegion());
  for (auto _ : state)
    for (gp::PointF p : page.probes) {
      int hit = -1;
      for (int i = static_cast<int>(regions.size()) - 1; i >= 0; --i)
        if (regions[static_cast<std::size_t>(i)]->isVisible(p)) {
          hit = i;
          break;
        }
      benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_RegionIsVisibleAlone)->Unit(benchmark::kMillisecond);

void BM_DrawPage(benchmark::State& state) {
  const Page& page = ThePage();
  gp::Bitmap bitmap(kPage, kPage);
  gp::Graphics graphics(bitmap);
  for (auto _ : state) {
    graphics.clear(0xFFFFFFFF);
    for (int i = 0; i < page.list.Count(); ++i) page.list.GetCont(i)->Draw(graphics, false, boardctrl::kPaintDraw);
  }
}
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMillisecond);

void BM_DrawPathsAlone(benchmark::State& state) {
  const Page& page = ThePage();
  std::vector<gp::Path> paths;
  for (int i = 0; i < page.list.Count(); ++i) paths.push_back(*page.list.GetCont(i)->Meta()->GetPath());
  const gp::Brush brush = gp::Brush::solid(0xFF80A0C0);
  gp::Pen pen(0xFF000000, 2);
  pen.setLineCap(gp::LineCapRound, gp::LineCapRound, gp::DashCapFlat);
  pen.setLineJoin(gp::LineJoinRound);
  gp::Bitmap bitmap(kPage, kPage);
  gp::Graphics graphics(bitmap);
  graphics.setSmoothingMode(gp::SmoothingModeAntiAlias);
  for (auto _ : state) {
    graphics.clear(0xFFFFFFFF);
    for (const gp::Path& path : paths) {
      graphics.fillPath(brush, path);
      graphics.drawPath(pen, path);
    }
  }
}
BENCHMARK(BM_DrawPathsAlone)->Unit(benchmark::kMillisecond);

}  // namespace
