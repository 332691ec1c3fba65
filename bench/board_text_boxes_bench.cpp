// A repaint of a page of 200 rectangles, with and without 20 unchanged rich-text boxes of
// 300 x 80 pixels (a sentence each, wrapped to two lines). A box keeps its rendered picture,
// so the repaint only draws it. Goal: the page with the boxes at most 1.2x the page without them.
//
// Drawing a kept picture is pixman's plain OVER (no conversion, no filter at 1:1), paid per
// pixel: a box drawn 1:1 now draws only the inked part of its picture (here 283 x 37 of
// 300 x 80). Release build, CPU time, best of 80 short runs on a machine loaded 8-10 (of 8
// cores): with the whole picture 0.557 ms against 0.368 ms without boxes (1.51x); with the
// inked part 0.497 against 0.385 ms (1.29x). Still above the goal: what is left is the OVER
// of the inked part itself.
//
// Profiled again (perf): of a box's image draw, 81 % is pixman's SSE2 OVER, 13 % cairo's fill
// set-up, 4 % the GDI+ layer; the box's own work around it (lock, transform check, kept
// picture) adds 9 %. The OVER already skips fully transparent groups of 4 pixels, so drawing
// each line's inked rows apart (here two bands, 6,183 instead of 10,471 pixels a box, at the cost
// of a second draw) measured no gain: median ratio 1.29x against 1.30x over 8 alternating
// rounds of 40 runs, load 7-11. Pixman's OVER alone (about 3.7 us a box) is the whole budget
// a box has (0.2 x 0.36 ms / 20 = 3.6 us): the goal needs fewer bytes per inked pixel (an
// alpha mask under a solid colour, which the GDI+ layer does not offer) or a page that keeps
// its unchanged objects drawn.
//
// Text in one opaque colour (this sentence) is now kept as its inked part's 8-bit coverage and
// filled in that colour (Graphics::fillAlphaMask). Pixman's own solid-through-mask OVER measured
// slower than its OVER of the 32-bit picture (about 4.3 against 3.3 us a box, alone, in a loop),
// so the layer composes itself: empty coverage skipped 32 and 8 pixels at a time, 8 pixels
// composed at once with AVX2, pixman's rounding (pixel-exact against the picture); one box
// composed again and again takes 2.1 us. Rounding the corners with rintl instead of nearbyintl
// (150 against 10 ns a call on this machine: nearbyintl saves and restores the x87 state; four
// calls a box) trims the box's own work. Release build, CPU time, 8 alternating rounds of 12
// interleaved repetitions against the build before, load 12-16 (of 8 cores): median ratio
// 1.17x (rounds 1.12-1.21x; best of each round 1.12-1.29x, median 1.16x) against 1.30x before
// (rounds 1.27-1.58x). The goal is met, though within this machine's noise of a round or two.
// What is left is the composition itself, bound by the multiplies pixman's rounding needs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/text_metas.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace {

namespace gp = platform::gdiplus;
using namespace boardctrl;

const std::string kRtf =
    R"({\rtf1\ansi{\fonttbl{\f0 DejaVu Sans;}}\f0\fs28 A line of a lesson, and another few words.\par})";

TContainer& Add(TContainerList& page, const TMetaClass& metaClass, gp::RectF r) {
  auto container = std::make_unique<TContainer>();
  container->SetMetaClass(metaClass);
  TShapePointList& points = *container->Meta()->PaintPoints();
  for (gp::PointF p : {gp::PointF{r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X + r.Width, r.Y + r.Height}, {r.X, r.Y + r.Height}})
    points.AddPoint(p);
  container->Meta()->ShapeChanged();
  container->EnsureBounds();
  TContainer& added = *container;
  page.Add(std::move(container));
  return added;
}

void Repaint(benchmark::State& state, int textBoxes) {
  RegisterBasicMetas();
  RegisterTextMetas();
  TContainerList page;
  for (int i = 0; i < 200; ++i)
    Add(page, *GetMetaClassList().FindClass("TRectangleMeta"), {20.0f + (i % 20) * 60, 20.0f + (i / 20) * 70, 50, 50});
  for (int i = 0; i < textBoxes; ++i) {
    TContainer& box = Add(page, TTextMeta::MetaClassInfo(), {40.0f + (i % 4) * 310, 40.0f + (i / 4) * 140, 300, 80});
    dynamic_cast<TTextMeta&>(*box.Meta()).RTFGraphic()->LoadRTF(kRtf);
  }
  gp::Bitmap bitmap(1280, 800);
  auto paint = [&] {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    for (int i = 0; i < page.Count(); ++i) page.GetCont(i)->Draw(graphics, false, kPaintDraw);
  };
  paint();  // the boxes render their pictures once; what is timed are repaints of unchanged boxes
  for (auto _ : state) paint();
}

void BM_RepaintWithoutTextBoxes(benchmark::State& state) { Repaint(state, 0); }
BENCHMARK(BM_RepaintWithoutTextBoxes)->Unit(benchmark::kMillisecond);

void BM_RepaintWith20TextBoxes(benchmark::State& state) { Repaint(state, 20); }
BENCHMARK(BM_RepaintWith20TextBoxes)->Unit(benchmark::kMillisecond);

}  // namespace
