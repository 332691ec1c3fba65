// A page background as the canvas draws it on every repaint: a 1920 x 1080 screen, a 64 x 64
// picture tiled under a 36-px line grid, through TRuvoPageProp::DrawBackground, beside plain
// cairo (what libgdiplus draws with) painting the same tiles and stroking the same lines one
// by one, in the same run. The counter "layer_over_cairo" is their ratio (goal: within 2x).

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "base/sys_fn.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/zoomer.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kWidth = 1920, kHeight = 1080, kTile = 64, kSpacing = 36;
constexpr float kOffsetX = -10.5f, kOffsetY = -7;

// The tile: a light square with a darker disc, as a paper texture might be.
void paintTile(gp::Bitmap& tile) {
  gp::Graphics g(tile);
  g.clear(0xFFF4F0E0);
  g.setSmoothingMode(gp::SmoothingModeAntiAlias);
  g.fillEllipse(gp::Brush::solid(0xFFE0D0B0), {16, 16, 32, 32});
}

boardctrl::TRuvoPageProp& page() {
  static boardctrl::TRuvoPageProp prop;
  static const bool ready = [] {
    zorv::TZorvImageEx picture;
    picture.SetSize(kTile, kTile);
    paintTile(*picture.GetBitmap());
    prop.SetPicture(&picture);
    prop.PicDrawStyle = boardctrl::pdsTile;
    prop.GridStyle = boardctrl::gseLine;
    prop.GridWidth = prop.GridHeight = kSpacing;
    prop.SetGridColor(0xFFC0C0C0);
    return true;
  }();
  (void)ready;
  return prop;
}

double drawWithLayer() {
  gp::Bitmap bitmap(kWidth, kHeight);
  gp::Graphics g(bitmap);
  boardctrl::TZoomer zoomer;
  const auto t0 = std::chrono::steady_clock::now();
  page().DrawBackground(g, &zoomer, kOffsetX, kOffsetY, kWidth, kHeight, false);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double drawWithCairo() {
  gp::Bitmap tileBitmap(kTile, kTile);
  paintTile(tileBitmap);
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTile, kTile);
  {
    const gp::BitmapLock pixels = tileBitmap.lockBits(gp::Bitmap::LockRead);
    cairo_surface_flush(tile);
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x)
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(tile) + y * cairo_image_surface_get_stride(tile))[x] =
            pixels.at(x, y);
    cairo_surface_mark_dirty(tile);
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  // The layer's bitmap is cleared when it is made, outside its timing; this one is cleared by
  // hand too, so neither timing pays for first touching a new surface's pages (a clearing
  // paint would be skipped: cairo knows a new surface is clear).
  cairo_surface_flush(surface);
  std::memset(cairo_image_surface_get_data(surface), 0,
              static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) * kHeight);
  cairo_surface_mark_dirty(surface);
  const auto t0 = std::chrono::steady_clock::now();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t shift;
  cairo_matrix_init_translate(&shift, -kOffsetX, -kOffsetY);
  cairo_pattern_set_matrix(pattern, &shift);
  cairo_set_source(cr, pattern);
  cairo_rectangle(cr, 0, 0, kWidth, kHeight);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgb(cr, 0xC0 / 255.0, 0xC0 / 255.0, 0xC0 / 255.0);
  const double firstX = std::fmod(std::ceil(kOffsetX), kSpacing) - kSpacing;
  const double firstY = std::fmod(std::ceil(kOffsetY), kSpacing) - kSpacing;
  for (double y = firstY; y <= kHeight + kSpacing; y += kSpacing) {
    cairo_move_to(cr, firstX, y + 0.5);
    cairo_line_to(cr, kWidth + kSpacing, y + 0.5);
    cairo_stroke(cr);
  }
  for (double x = firstX; x <= kWidth + kSpacing; x += kSpacing) {
    cairo_move_to(cr, x + 0.5, firstY);
    cairo_line_to(cr, x + 0.5, kHeight + kSpacing);
    cairo_stroke(cr);
  }
  cairo_surface_flush(surface);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_surface_destroy(tile);
  return seconds;
}

// Both drawings in one run, alternating, so a busy machine weighs on both alike.
void BM_BackgroundLayerOverCairo(benchmark::State& state) {
  page();
  double layer = 0, cairo = 0;
  for (auto _ : state) {
    const double l = drawWithLayer(), c = drawWithCairo();
    layer += l;
    cairo += c;
    state.SetIterationTime(l);
  }
  const zorv::TZorvSize screen = zorv::TZorvSysfn::GetScreenSize();
  state.counters["screen_width"] = screen.cx;  // the tiles cover the screen the program runs on
  state.counters["layer_ms"] = 1000 * layer / double(state.iterations());
  state.counters["cairo_ms"] = 1000 * cairo / double(state.iterations());
  state.counters["layer_over_cairo"] = cairo > 0 ? layer / cairo : 0;
}
BENCHMARK(BM_BackgroundLayerOverCairo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
