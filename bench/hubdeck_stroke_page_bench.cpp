// A page's stored strokes painted back onto Hubdeck's 1920 x 1080 stroke picture, anti-aliased,
// as a tool shows the page again (TOneStrokeInfoList::Paint):
// - a full page of 2,000 handwritten strokes (random walks of 60 small steps, pens of 4);
// - one long stroke of 60,000 points (ten minutes of drawing without lifting the pen);
// - a damaged page: that full page and one stroke of 300,000 points thrown across the screen,
//   which is passed over (it took cairo over 3 minutes).
// Goal: each well inside the painting's budget (kStrokePaintBudgetMs, 2 s), so no page holds
// the program's loop long; the damaged page costs what the full page costs.
// Latest (release build, a loaded 8-core machine; long strokes' pieces meeting in one mask):
// full page 224 ms, ten-minute stroke 115 ms, damaged page 235 ms.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <random>

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "screen_mark_info.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kWidth = 1920, kHeight = 1080;

// Handwriting-like: a random walk of small steps, in whole pixels as the mouse gives them.
std::unique_ptr<hubdeck::TOneStrokeInfo> walk(std::mt19937& rng, int points) {
  std::uniform_int_distribution<int> step(-3, 3), start(100, 1800);
  auto stroke = std::make_unique<hubdeck::TOneStrokeInfo>();
  stroke->PenType = hubdeck::ptPen1;
  stroke->PenWidth = 4;
  stroke->PenColor = 0x0000FF;
  int x = start(rng), y = std::min(start(rng), kHeight - 100);
  for (int i = 0; i < points; ++i) {
    x = std::clamp(x + step(rng), 0, kWidth - 1);
    y = std::clamp(y + step(rng), 0, kHeight - 1);
    stroke->Points()->AddXY(float(x), float(y));
  }
  return stroke;
}

std::unique_ptr<hubdeck::TOneStrokeInfo> thrownAcross(std::mt19937& rng, int points) {
  std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight);
  auto stroke = std::make_unique<hubdeck::TOneStrokeInfo>();
  stroke->PenType = hubdeck::ptPen2;
  stroke->PenWidth = 8;
  stroke->PenColor = 0xFF0000;
  for (int i = 0; i < points; ++i) stroke->Points()->AddXY(x(rng), y(rng));
  return stroke;
}

void paint(benchmark::State& state, hubdeck::TOneStrokeInfoList& list) {
  ::setenv("CT_SCREEN_SIZE", "1920x1080", 1);
  gp::Bitmap picture(kWidth, kHeight);
  for (auto _ : state) {
    gp::Graphics graphics(picture);
    graphics.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
    const hubdeck::TStrokePaintResult result = list.Paint(graphics);
    if (result.unreached > 0) state.SkipWithError("the budget ran out");
    benchmark::DoNotOptimize(result);
  }
}

void BM_PaintFullPage(benchmark::State& state) {
  std::mt19937 rng(7);
  hubdeck::TOneStrokeInfoList list;
  for (int i = 0; i < 2'000; ++i) list.Add(walk(rng, 60));
  paint(state, list);
}
BENCHMARK(BM_PaintFullPage)->Unit(benchmark::kMillisecond);

void BM_PaintTenMinuteStroke(benchmark::State& state) {
  std::mt19937 rng(7);
  hubdeck::TOneStrokeInfoList list;
  list.Add(walk(rng, 60'000));
  paint(state, list);
}
BENCHMARK(BM_PaintTenMinuteStroke)->Unit(benchmark::kMillisecond);

void BM_PaintDamagedPage(benchmark::State& state) {
  std::mt19937 rng(7);
  hubdeck::TOneStrokeInfoList list;
  for (int i = 0; i < 2'000; ++i) list.Add(walk(rng, 60));
  list.Add(thrownAcross(rng, 300'000));
  paint(state, list);
}
BENCHMARK(BM_PaintDamagedPage)->Unit(benchmark::kMillisecond);

}  // namespace
