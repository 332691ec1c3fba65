// A 4 KB RTF of mixed formats (fonts, sizes of 10 to 14 pt, bold, italic, underline, colours,
// highlight, Chinese by \u, alignments) rendered at 600 px through the rich-text layer, beside
// pangocairo drawing the same text as plain text directly (one layout in Tahoma 12 pt, the
// middle of the mixed sizes) into a surface of the same size, so the cost of reading, formatting
// and handing over a GDI+ bitmap shows as their ratio (goal: within 1.5x). Times are the
// thread's CPU time: the machine is shared.
//
// Figures. The timed ratio follows the machine's load more than the code: with 8 cores shared
// (load average 14-17, release build, three runs of BM_RichTextLayerOverPango in turn) the
// renderer as it stood at 610c876 read 1.92x, 1.84x, 1.93x and the renderer at 40067bc
// (after forms drew into memory of their own and pixels were made straight through
// platform/premultiplied_pixel.h) read 1.90x, 1.90x, 1.89x; writing back only the pixels that
// change in the straightening loop read 1.88x, 1.88x, 1.85x (not kept: no gain). Instructions
// per render (callgrind, load-independent, toggled on the two render functions, 101 renders
// each): 23.15 M at 610c876 and 23.24 M now, against 16.04 M for plain pangocairo: 1.44x and
// 1.45x. The straightening loop is 0.25 M of them. The 1.42x of the earlier figures was this
// instruction ratio (timed, the same code read 1.46-1.79x then); most of the rest is Pango
// shaping and drawing the attributed runs, which split into more items than plain text does.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <time.h>

#include <string>

#include "platform/richtext/rich_text_renderer.h"
#include "platform/richtext/rtf_reader.h"

namespace {

using namespace platform::richtext;

// The machine is shared: the thread's CPU time is steadier than the wall clock.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int kWidth = 600, kHeight = 1200;

const std::string& rtf() {
  static const std::string text = [] {
    std::string s =
        R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset0 Tahoma;}{\f1\fnil\fcharset134 \'cb\'ce\'cc\'e5;}})"
        R"({\colortbl;\red192\green0\blue0;\red0\green90\blue180;\red255\green255\blue0;}\uc1)";
    const char* alignments[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    for (int i = 0; s.size() < 4000; ++i) {
      s += "\\pard" + std::string(alignments[i % 4]) + "\\sa60\\f0\\fs" + std::to_string(20 + 2 * (i % 5)) +
           " Paragraph " + std::to_string(i) + ": {\\b bold} {\\i italic} {\\ul underlined} {\\cf1 red} "
           "{\\cf2\\highlight3 marked} and plain words that wrap across the line, "
           "{\\f1 \\u20013?\\u25991?\\u30340?\\u25991?\\u23383?} {\\strike struck}.\\par\n";
    }
    return s + "}";
  }();
  return text;
}

double renderThroughLayer() {
  const double t0 = cpuSeconds();
  const auto bitmap =
      renderRtf({reinterpret_cast<const std::uint8_t*>(rtf().data()), rtf().size()}, kWidth, kHeight);
  benchmark::DoNotOptimize(bitmap.native());
  return cpuSeconds() - t0;
}

double renderPlainPango() {
  static const std::string plain = readRtf(rtf())->plainText();
  const double t0 = cpuSeconds();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  PangoContext* context = pango_cairo_create_context(cr);
  pango_cairo_context_set_resolution(context, 96);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_from_string("Tahoma 12");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, kWidth * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_text(layout, plain.data(), static_cast<int>(plain.size()));
  cairo_set_source_rgb(cr, 0, 0, 0);
  pango_cairo_show_layout(cr, layout);
  cairo_surface_flush(surface);
  const double seconds = cpuSeconds() - t0;
  pango_font_description_free(font);
  g_object_unref(layout);
  g_object_unref(context);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return seconds;
}

void BM_RichTextThroughLayer(benchmark::State& state) {
  renderThroughLayer();  // fonts found and cached before timing
  for (auto _ : state) state.SetIterationTime(renderThroughLayer());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rtf().size()));
}
BENCHMARK(BM_RichTextThroughLayer)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlainTextPangoCairo(benchmark::State& state) {
  renderPlainPango();
  for (auto _ : state) state.SetIterationTime(renderPlainPango());
}
BENCHMARK(BM_PlainTextPangoCairo)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both in one run; the counter "layer_over_pango" is their ratio.
void BM_RichTextLayerOverPango(benchmark::State& state) {
  renderThroughLayer();
  renderPlainPango();
  double layer = 0, pango = 0;
  for (auto _ : state) {
    const double l = renderThroughLayer(), p = renderPlainPango();
    layer += l;
    pango += p;
    state.SetIterationTime(l);
  }
  state.counters["layer_ms"] = 1000 * layer / double(state.iterations());
  state.counters["pango_ms"] = 1000 * pango / double(state.iterations());
  state.counters["layer_over_pango"] = pango > 0 ? layer / pango : 0;
}
BENCHMARK(BM_RichTextLayerOverPango)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
