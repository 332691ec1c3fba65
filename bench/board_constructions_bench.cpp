// One drag step of a straight line with 200 constructions hanging on it (100 dividing
// points, 50 midpoints, 50 extensions) on a page of 2,000 containers: the line's end moves
// and every dependant is recalculated through its links (GUID lookups on the page, the rule,
// its path and bounds), beside the same 200 rules computed straight from the line's points
// in plain C++. The canvas answers lookups through an index of the page, as a canvas with
// thousands of containers would; the page's own linear FindByGUID is measured too.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/point_meta.h"

namespace {

namespace gp = platform::gdiplus;
using namespace boardctrl;

constexpr int kContainers = 2000, kDividers = 100, kMidpoints = 50, kExtensions = 50;

// The constructions lie on a board of their own, whose design data find their containers.
struct Page {
  Page() { list.SetHost(&board); }
  TPlainBoard board;
  TContainerList list;
  std::unordered_map<std::string, TContainer*> index;
  TContainer* line = nullptr;
};

TContainer& Add(Page& page, const TMetaClass& metaClass, std::initializer_list<gp::PointF> points,
                const std::string& guid) {
  auto container = std::make_unique<TContainer>();
  container->SetMetaClass(metaClass);
  container->Prop()->GUID = guid;
  for (gp::PointF p : points) container->Meta()->PaintPoints()->AddPoint(p);
  TContainer& added = *container;
  page.list.Add(std::move(container));
  page.index[guid] = &added;
  return added;
}

void Build(Page& p) {
  RegisterBasicMetas();
  for (int i = 0; i < kContainers - 1 - kDividers - kMidpoints - kExtensions; ++i)
    Add(p, *GetMetaClassList().FindClass("TRectangleMeta"), {{i * 1.0f, 0}, {i + 20.0f, 20}},
        "{BOX-" + std::to_string(i) + "}");
  p.line = &Add(p, TBeelineMeta::MetaClassInfo(), {{100, 300}, {700, 300}}, "{LINE}");
  TOwnedContList& owned = *p.line->Meta()->OwnedConts();
  auto own = [&](const std::string& guid, TOwnedModeEnum mode) {
    auto item = std::make_unique<TOwnedCont>();
    item->GUID = guid;
    item->Mode = mode;
    owned.Add(std::move(item));
  };
  for (int i = 0; i < kDividers; ++i) {
    const std::string guid = "{DIVIDER-" + std::to_string(i) + "}";
    auto& point = dynamic_cast<TPointMeta&>(*Add(p, TPointMeta::MetaClassInfo(), {{0, 0}}, guid).Meta());
    point.PointType = pteLineSplitter;
    point.LineSplitterContGUID = "{LINE}";
    point.LineSplitterNum = i;
    own(guid, omeLineSplittePoint);
  }
  for (int i = 0; i < kMidpoints; ++i) {
    const std::string guid = "{MIDPOINT-" + std::to_string(i) + "}";
    auto& point = dynamic_cast<TPointMeta&>(*Add(p, TPointMeta::MetaClassInfo(), {{0, 0}}, guid).Meta());
    point.PointType = pteLineMidPoint;
    point.LineMidContGUID = "{LINE}";
    own(guid, omeLineMidPoint);
  }
  for (int i = 0; i < kExtensions; ++i) {
    const std::string guid = "{EXTENSION-" + std::to_string(i) + "}";
    auto& line =
        dynamic_cast<TBeelineMeta&>(*Add(p, TBeelineMeta::MetaClassInfo(), {{0, 0}, {10.0f + i, 0}}, guid).Meta());
    line.BeelineType = bteLineExtLine;
    line.ExtLineOwnerContGUID = "{LINE}";
    own(guid, omeLineExtLineEnd);
  }
  for (int i = 0; i < p.list.Count(); ++i) p.list.GetCont(i)->EnsureBounds();
}

Page& ThePage() {
  static Page page;
  static const bool built = (Build(page), true);
  (void)built;
  return page;
}

void DragStep(benchmark::State& state, bool indexed) {
  Page& page = ThePage();
  TRuvoDesignDataList& designData = page.board.Pens().Designs();
  if (indexed)
    designData.OnFindCont = [&page](platform::TObject*, const std::string& guid) -> TContainer* {
      const auto found = page.index.find(guid);
      return found == page.index.end() ? nullptr : found->second;
    };
  else
    designData.OnFindCont = [&page](platform::TObject*, const std::string& guid) { return page.list.FindByGUID(guid); };
  TShapePointList& points = *page.line->Meta()->PaintPoints();
  float y = 300;
  for (auto _ : state) {
    y = y > 400 ? 300 : y + 1;
    points.SetLastPoint({700, y});
    page.line->UpdateBounds();
  }
  designData.OnFindCont = nullptr;
}

void BM_DragStepThroughTheLinksIndexed(benchmark::State& state) { DragStep(state, true); }
BENCHMARK(BM_DragStepThroughTheLinksIndexed)->Unit(benchmark::kMicrosecond);

void BM_DragStepThroughTheLinksPageSearch(benchmark::State& state) { DragStep(state, false); }
BENCHMARK(BM_DragStepThroughTheLinksPageSearch)->Unit(benchmark::kMicrosecond);

// The same 200 results from the line's two points alone.
void BM_TheSameRulesInPlainCpp(benchmark::State& state) {
  std::vector<gp::PointF> results(kDividers + kMidpoints + 2 * kExtensions);
  std::vector<float> lengths(kExtensions);
  for (int i = 0; i < kExtensions; ++i) lengths[static_cast<std::size_t>(i)] = 10.0f + i;
  float y = 300;
  for (auto _ : state) {
    y = y > 400 ? 300 : y + 1;
    const gp::PointF a{100, 300}, b{700, y};
    const float dx = b.X - a.X, dy = b.Y - a.Y;
    const float length = std::sqrt(dx * dx + dy * dy);
    std::size_t k = 0;
    for (int i = 0; i < kDividers; ++i) {
      const float t = (i + 1.0f) / (kDividers + 1.0f);
      results[k++] = {a.X + dx * t, a.Y + dy * t};
    }
    for (int i = 0; i < kMidpoints; ++i) results[k++] = {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    for (int i = 0; i < kExtensions; ++i) {
      const float t = (length + lengths[static_cast<std::size_t>(i)]) / length;
      results[k++] = b;
      results[k++] = {a.X + dx * t, a.Y + dy * t};
    }
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TheSameRulesInPlainCpp)->Unit(benchmark::kMicrosecond);

}  // namespace
