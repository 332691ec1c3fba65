// Antialiased 3 px polylines, 1,000,000 points in all, into a 1920 x 1080 ARGB bitmap: once
// through the GDI+ layer and once with plain cairo (what libgdiplus draws with), so the cost
// of the layer shows as their ratio (goal: within 1.5x).

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <random>
#include <vector>

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/pen.h"

namespace {

using namespace platform::gdiplus;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kStrokes = 1000, kPointsPerStroke = 1000;

// Pen-like strokes: random walks with small steps, as handwriting produces them.
const std::vector<std::vector<PointF>>& strokes() {
  static const std::vector<std::vector<PointF>> all = [] {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> start(100, 1800), step(-3, 3);
    std::vector<std::vector<PointF>> s(kStrokes);
    for (auto& stroke : s) {
      PointF p{start(rng), start(rng) * 0.55f};
      stroke.reserve(kPointsPerStroke);
      for (int i = 0; i < kPointsPerStroke; ++i) {
        p.X = std::clamp(p.X + step(rng), 0.0f, float(kWidth));
        p.Y = std::clamp(p.Y + step(rng), 0.0f, float(kHeight));
        stroke.push_back(p);
      }
    }
    return s;
  }();
  return all;
}

double drawWithLayer() {
  Bitmap bitmap(kWidth, kHeight);
  Graphics g(bitmap);
  g.setSmoothingMode(SmoothingModeAntiAlias);
  const Pen pen(0xFF1040C0, 3);
  const auto t0 = std::chrono::steady_clock::now();
  for (const auto& s : strokes()) g.drawLines(pen, s);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double drawWithCairo() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_source_rgba(cr, 0x10 / 255.0, 0x40 / 255.0, 0xC0 / 255.0, 1);
  const auto t0 = std::chrono::steady_clock::now();
  for (const auto& s : strokes()) {
    cairo_move_to(cr, s[0].X, s[0].Y);
    for (std::size_t i = 1; i < s.size(); ++i) cairo_line_to(cr, s[i].X, s[i].Y);
    cairo_stroke(cr);
  }
  cairo_surface_flush(surface);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return seconds;
}

void BM_PolylinesThroughLayer(benchmark::State& state) {
  strokes();
  for (auto _ : state) state.SetIterationTime(drawWithLayer());
  state.SetItemsProcessed(state.iterations() * kStrokes * kPointsPerStroke);
}
BENCHMARK(BM_PolylinesThroughLayer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PolylinesPlainCairo(benchmark::State& state) {
  strokes();
  for (auto _ : state) state.SetIterationTime(drawWithCairo());
  state.SetItemsProcessed(state.iterations() * kStrokes * kPointsPerStroke);
}
BENCHMARK(BM_PolylinesPlainCairo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Both drawings in one run; the counter "layer_over_cairo" is their ratio.
void BM_PolylinesLayerOverCairo(benchmark::State& state) {
  strokes();
  double layer = 0, cairo = 0;
  for (auto _ : state) {
    const double l = drawWithLayer(), c = drawWithCairo();
    layer += l;
    cairo += c;
    state.SetIterationTime(l);
  }
  state.counters["layer_ms"] = 1000 * layer / double(state.iterations());
  state.counters["cairo_ms"] = 1000 * cairo / double(state.iterations());
  state.counters["layer_over_cairo"] = cairo > 0 ? layer / cairo : 0;
}
BENCHMARK(BM_PolylinesLayerOverCairo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
