// Rebinding the lines of a page after one end moved (RebindLines, as the canvas and the
// document call it after every move): a chain of 1,000 straight lines, each an extension of
// the one before, beside 1,000 lines that hang on nothing. Goal: the chain costs at most five
// times the unconnected lines. Lookups by GUID answer as the canvas answers them (IndexOfGUID of
// the page's list, which RebindLines indexes for its pass) and, for comparison, through an index
// of the bench's own.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/line_ends.h"
#include "boardctrl/model/pen_states.h"

namespace {

namespace gp = platform::gdiplus;
using namespace boardctrl;

constexpr int kLines = 1000;

// The lines lie on a board of their own, whose design data find their containers.
struct Page {
  Page() { list.SetHost(&board); }
  TPlainBoard board;
  TContainerList list;
  std::unordered_map<std::string, TContainer*> index;
};

std::string GuidOf(int k) { return "{LINE-" + std::to_string(k) + "}"; }

void Build(Page& page, bool chained) {
  for (int k = 0; k < kLines; ++k) {
    auto container = std::make_unique<TContainer>();
    container->SetMetaClass(TBeelineMeta::MetaClassInfo());
    container->Prop()->GUID = GuidOf(k);
    auto& line = dynamic_cast<TBeelineMeta&>(*container->Meta());
    const float y = chained ? 0 : 10.0f * k;
    line.PaintPoints()->AddPoint({100.0f * k, y});
    line.PaintPoints()->AddPoint({100.0f * (k + 1), y});
    if (chained && k > 0) {
      line.BeelineType = bteLineExtLine;
      line.ExtLineOwnerContGUID = GuidOf(k - 1);
    }
    if (chained && k + 1 < kLines) {
      auto item = std::make_unique<TOwnedCont>();
      item->GUID = GuidOf(k + 1);
      item->Mode = omeLineExtLineEnd;
      line.OwnedConts()->Add(std::move(item));
    }
    page.index[GuidOf(k)] = container.get();
    page.list.Add(std::move(container));
  }
}

void Rebind(benchmark::State& state, bool chained, bool indexed) {
  Page page;
  TRuvoDesignDataList& designData = page.board.Pens().Designs();
  if (indexed)
    designData.OnFindCont = [&page](platform::TObject*, const std::string& guid) -> TContainer* {
      const auto found = page.index.find(guid);
      return found == page.index.end() ? nullptr : found->second;
    };
  else
    designData.OnFindCont = [&page](platform::TObject*, const std::string& guid) -> TContainer* {
      const int at = page.list.IndexOfGUID(guid);
      return at >= 0 ? page.list.GetCont(at) : nullptr;
    };
  Build(page, chained);
  RebindLines(page.list, false);
  TShapePointList& first = *page.list.GetCont(0)->Meta()->PaintPoints();
  float y = 0;
  for (auto _ : state) {
    y = y > 100 ? 0 : y + 1;
    first.SetLastPoint({100, y});
    RebindLines(page.list, false);
  }
  designData.OnFindCont = nullptr;
}

void BM_RebindUnconnectedLines(benchmark::State& state) { Rebind(state, false, false); }
BENCHMARK(BM_RebindUnconnectedLines)->Unit(benchmark::kMillisecond);

void BM_RebindAChainOfLines(benchmark::State& state) { Rebind(state, true, false); }
BENCHMARK(BM_RebindAChainOfLines)->Unit(benchmark::kMillisecond);

void BM_RebindUnconnectedLinesIndexed(benchmark::State& state) { Rebind(state, false, true); }
BENCHMARK(BM_RebindUnconnectedLinesIndexed)->Unit(benchmark::kMillisecond);

void BM_RebindAChainOfLinesIndexed(benchmark::State& state) { Rebind(state, true, true); }
BENCHMARK(BM_RebindAChainOfLinesIndexed)->Unit(benchmark::kMillisecond);

}  // namespace
