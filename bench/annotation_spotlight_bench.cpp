// One move of the spotlight's hole on a 1920 x 1030 window: the drag step moves the hole, its
// regions follow and the window is painted again (surround, ring, menu panel), beside one
// plain platform/gdiplus fill of a bitmap of that size (goal: the move within 3x of the fill,
// so the hole keeps up with the hand). Beside them, where a move's time goes: the window's
// repaint alone and the view's drawing alone onto a bitmap.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "annotation/app/covers/spotlight_form.h"
#include "boardctrl/model/page_spotlight.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/virtual_clock.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kWidth = 1920, kHeight = 1030;

// The spotlight on a virtual screen and a user of its own (runtime and data folders apart from
// any real program's), on the virtual clock.
struct Spotlight {
  Spotlight() {
    std::string base = "/tmp/bench-spotlight-XXXXXX";
    if (::mkdtemp(base.data())) {
      ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
      ::setenv("XDG_DATA_HOME", base.c_str(), 1);
    }
    ::setenv("CT_SCREEN_SIZE", "1920x1080", 1);
    form = zorv::TBaseForm::New<annotation::TSpotlightForm>(nullptr, platform::win::HWND(0), nullptr);
    form->Show();
    form->SetBounds(0, 0, kWidth, kHeight);
    form->View().SetPViewRect({760, 340, 400, 400});
    // A press outside the hole: the moves drag it.
    form->DispatchMouseDown(vcl::mbLeft, {vcl::ssLeft}, 100, 100);
  }
  platform::VirtualClock clock;
  platform::ScopedClock useClock{clock};
  annotation::TSpotlightForm* form;
};

void BM_SpotlightHoleMove(benchmark::State& state) {
  static Spotlight spotlight;
  int step = 0;
  for (auto _ : state) {
    const int d = (step++ % 2) * 8;
    // The drag repaints the window itself; the surface is then what the display shows.
    spotlight.form->DispatchMouseMove({vcl::ssLeft}, 100 + d, 100 + d);
    benchmark::DoNotOptimize(spotlight.form->Surface());
  }
}
BENCHMARK(BM_SpotlightHoleMove)->Unit(benchmark::kMillisecond);

void BM_PlainFill(benchmark::State& state) {
  gp::Bitmap target(kWidth, kHeight);
  const gp::Brush brush = gp::Brush::solid(0xFF000000);
  for (auto _ : state) {
    gp::Graphics g(target);
    g.fillRectangle(brush, gp::RectF{0, 0, kWidth, kHeight});
    benchmark::DoNotOptimize(target.native());
  }
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);

void BM_SpotlightRepaintOnly(benchmark::State& state) {
  static Spotlight spotlight;
  for (auto _ : state) {
    spotlight.form->Repaint();
    benchmark::DoNotOptimize(spotlight.form->Surface());
  }
}
BENCHMARK(BM_SpotlightRepaintOnly)->Unit(benchmark::kMillisecond);

void BM_SpotlightDrawOnly(benchmark::State& state) {
  static Spotlight spotlight;
  gp::Bitmap target(kWidth, kHeight);
  for (auto _ : state) {
    gp::Graphics g(target);
    spotlight.form->View().Draw(g);
    benchmark::DoNotOptimize(target.native());
  }
}
BENCHMARK(BM_SpotlightDrawOnly)->Unit(benchmark::kMillisecond);

}  // namespace
