// The fill tool on a busy 1920 x 1080 page (500 pen strokes of 40 points around a closed
// rectangle outline): one FillAt inside the rectangle (the page drawn twice into the mask, the
// scan-line fill, the outline, the fill object added) beside one drawing of the same page onto
// a 1920 x 1080 bitmap in the same run (goal: the fill within 3x of the drawing).
// The outline of the filled spans of a square area dotted with one-cell holes (every third
// cell of every third row), at three sizes up to 1.49 million spans: the time per span stays
// flat (the outline is one sweep down the rows).

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/fill/flood_fill.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/rect_metas.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kWidth = 1920, kHeight = 1080, kStrokes = 500, kPoints = 40;
constexpr gp::RectF kOutline{760, 390, 400, 300};

boardctrl::TRuvoGraphic& ThePage() {
  static const std::unique_ptr<boardctrl::TRuvoGraphic> doc = [] {
    boardctrl::RegisterBoardClasses();
    auto made = std::make_unique<boardctrl::TRuvoGraphic>();
    made->NoUndo = true;
    boardctrl::TRuvoDesignData& data = made->Pens().Designs().Current();
    const auto add = [&](const boardctrl::TMetaClass& metaClass) {
      data.InsertTemplate()->MetaClass = &metaClass;
      made->AddMeta(data);
    };
    data.CurrentPenData->GetPen()->SetWidth(4);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> atX(0, kWidth), atY(0, kHeight), step(-8, 8);
    // Strokes all over the page, but none across the rectangle's inside.
    for (int s = 0; s < kStrokes;) {
      data.CreationPoints()->Clear();
      float x = atX(rng), y = atY(rng);
      bool inside = false;
      for (int i = 0; i < kPoints; ++i) {
        data.CreationPoints()->AddXY(x += step(rng), y += step(rng));
        inside = inside || (x > kOutline.X - 10 && x < kOutline.X + kOutline.Width + 10 && y > kOutline.Y - 10 &&
                            y < kOutline.Y + kOutline.Height + 10);
      }
      if (inside) continue;
      add(boardctrl::TNormalPenMeta::MetaClassInfo());
      ++s;
    }
    data.CreationPoints()->Clear();
    data.CreationPoints()->AddXY(kOutline.X, kOutline.Y);
    data.CreationPoints()->AddXY(kOutline.X + kOutline.Width, kOutline.Y + kOutline.Height);
    data.Formats()->BrushEx()->SetBrushType(zorv::BrushTypeNone);
    add(boardctrl::TRectangleMeta::MetaClassInfo());
    data.Formats()->BrushEx()->SetBrushType(gp::BrushTypeSolidColor);
    data.Formats()->BrushEx()->SetSolidColor(0xFF9CC8F0);
    // The canvas has hit-tested the page (hover) before a click: the hit regions are built.
    for (int i = 0; i < made->CurrentConts()->Count(); ++i) made->CurrentConts()->GetCont(i)->HitRegion();
    return made;
  }();
  return *doc;
}

void BM_FillInsideOutline(benchmark::State& state) {
  boardctrl::TRuvoGraphic& doc = ThePage();
  boardctrl::TContainerList& page = *doc.CurrentConts();
  const int count = page.Count();
  for (auto _ : state) {
    doc.FillAt(kOutline.X + kOutline.Width / 2, kOutline.Y + kOutline.Height / 2, 0xFFFFFF);
    state.PauseTiming();
    if (page.Count() != count + 1) state.SkipWithError("no fill object was made");
    page.Delete(page.Count() - 1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FillInsideOutline)->Unit(benchmark::kMillisecond);

void BM_DrawPage(benchmark::State& state) {
  boardctrl::TRuvoGraphic& doc = ThePage();
  gp::Bitmap bitmap(kWidth, kHeight);
  for (auto _ : state) {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    doc.Draw(graphics, boardctrl::kPaintDraw, 0);
    benchmark::DoNotOptimize(bitmap.pixel(0, 0));
  }
}
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMillisecond);

// The spans of a side x side area with a hole at every third cell of every third row.
std::vector<boardctrl::TFloodFillRange> DottedAreaSpans(int side) {
  boardctrl::TFloodFillMask mask(side + 2, side + 2);
  for (int y = 0; y < mask.Height; ++y) mask.At(0, y) = mask.At(mask.Width - 1, y) = 1;
  for (int y = 3; y < mask.Height - 1; y += 3)
    for (int x = 3; x < mask.Width - 1; x += 3) mask.At(x, y) = 1;
  return boardctrl::LinearFloodFill(mask, 1, 1).value_or(std::vector<boardctrl::TFloodFillRange>{});
}

void BM_OutlineOfDottedArea(benchmark::State& state) {
  const std::vector<boardctrl::TFloodFillRange> spans = DottedAreaSpans(static_cast<int>(state.range(0)));
  if (spans.empty()) state.SkipWithError("the area leaked");
  for (auto _ : state) benchmark::DoNotOptimize(boardctrl::SpanOutline(spans).pointCount());
  state.counters["spans"] = static_cast<double>(spans.size());
  state.counters["time_per_span"] = benchmark::Counter(static_cast<double>(spans.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_OutlineOfDottedArea)->Arg(910)->Arg(1830)->Arg(3660)->Unit(benchmark::kMillisecond);

}  // namespace
