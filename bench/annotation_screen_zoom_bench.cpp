// One step of the magnifier's zoom animation on a 1920 x 1080 screen: the visible part of the
// screen capture stretched over the whole window and painted, beside the same stretch by plain
// platform/gdiplus DrawImage (nearest neighbour) onto a bitmap of that size (goal: the step
// within 1.5x of the plain stretch, so the 16 steps keep their 32 ms pace).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "annotation/app/screen_tools/screen_zoom_form.h"
#include "annotation_screen_zoom_bench_support.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/virtual_clock.h"

namespace {

namespace gp = platform::gdiplus;

using screen_zoom_bench::desktop;
using screen_zoom_bench::kHeight;
using screen_zoom_bench::kWidth;
using screen_zoom_bench::view;

// The magnifier on a virtual screen of its own (a runtime folder apart from any real
// program's), on the virtual clock so its opening wait takes no time.
struct Magnifier {
  Magnifier() {
    std::string base = "/tmp/bench-screen-zoom-XXXXXX";
    if (::mkdtemp(base.data())) ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
    ::setenv("CT_SCREEN_SIZE", "1920x1080", 1);
    picture.SetRaster(desktop(), vcl::pf32bit);
    form = std::make_unique<annotation::TScreenZoomForm>(nullptr, picture);
    form->Show();
  }
  platform::VirtualClock clock;
  platform::ScopedClock useClock{clock};
  vcl::TBitmap picture;
  std::unique_ptr<annotation::TScreenZoomForm> form;
};

void BM_ZoomAnimationStep(benchmark::State& state) {
  static Magnifier magnifier;
  int step = 0;
  for (auto _ : state) {
    magnifier.form->ShowView(view(step++));
    benchmark::DoNotOptimize(magnifier.form->Surface());
  }
}
BENCHMARK(BM_ZoomAnimationStep)->Unit(benchmark::kMillisecond);

void BM_PlainStretch(benchmark::State& state) {
  const gp::Bitmap source = desktop();
  gp::Bitmap target(kWidth, kHeight);
  int step = 0;
  for (auto _ : state) {
    const vcl::TRect part = view(step++).VisibleRect();
    gp::Graphics g(target);
    g.setInterpolationMode(gp::InterpolationModeNearestNeighbor);
    g.setPixelOffsetMode(gp::PixelOffsetModeHalf);
    g.drawImage(source, gp::RectF{0, 0, kWidth, kHeight},
                gp::RectF{float(part.Left), float(part.Top), float(part.Width()), float(part.Height())});
    benchmark::DoNotOptimize(target.native());
  }
}
BENCHMARK(BM_PlainStretch)->Unit(benchmark::kMillisecond);

}  // namespace
