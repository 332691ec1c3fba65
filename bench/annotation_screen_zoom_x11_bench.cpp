// One full-screen step of the magnifier's zoom animation as a person sees it: the view changed,
// the capture stretched over the window and the frame shown by an X server (Xvfb, 1920 x 1080,
// started here), until the server has it; beside the stretch alone onto a bitmap of that size,
// so the figures tell the drawing from the showing. Goal: each step well within its pause
// (round((9 - zoom) x 4) ms, 32 ms from a plain screen).
//
// Figures (release build; 8 cores shared with other builds, load average 8-11, so single runs
// vary by a third): the step shown by the server, the build before and after the X display's
// presentation joined its changed bounds once per row instead of at every pixel, run in turn
// five times (medians of three repetitions each): before 36.0-46.0 ms (median 38.6), after
// 28.1-36.9 ms (median 30.0). The stretch alone: 2.3-4.4 ms. What is left of a step is mostly
// the presentation's pass over every pixel (colour key, region and shape checks, 57 % of a step
// before the change), not the drawing.
// A window without colour key, region or alpha channel (the magnifier's) then got a pass of its
// own (the changed run found from both ends and copied, the shape looked at only where a pixel
// is not shown yet); before and after in turn, twice each, load average 13-14: before 29.7 and
// 26.2 ms, after 22.2 and 22.6 ms (the stretch alone 2.5-3.6 ms). What is left is copying the
// frame (kept, shared memory, the server's copy) and the round trip that waits for the server.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "annotation/app/screen_tools/screen_zoom_form.h"
#include "annotation_screen_zoom_bench_support.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/x_server.h"

namespace {

namespace gp = platform::gdiplus;

using screen_zoom_bench::desktop;
using screen_zoom_bench::kHeight;
using screen_zoom_bench::kWidth;
using screen_zoom_bench::view;

struct World {
  platform::x11::testing::XServer server{kWidth, kHeight};
  vcl::TBitmap picture;
  std::unique_ptr<annotation::TScreenZoomForm> form;
  bool ok = false;
  World() {
    std::string base = "/tmp/bench-screen-zoom-x11-XXXXXX";
    if (::mkdtemp(base.data())) ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
    platform::x11::UseDisplay({});
    if (server.name().empty() || !vcl::ConnectDisplay(server.name())) return;
    picture.SetRaster(desktop(), vcl::pf32bit);
    form = std::make_unique<annotation::TScreenZoomForm>(nullptr, picture);
    form->Show();
    settle();
    ok = true;
  }
  void settle() {
    vcl::Application().ProcessMessages();
    platform::x11::CurrentXDisplay()->Sync();
  }
  // The program's side goes before the server does.
  ~World() {
    form.reset();
    vcl::DisconnectDisplay();
  }
};

World& world() {
  static World w;  // ended at exit: the server goes with it
  return w;
}

void BM_ZoomStepShownByTheServer(benchmark::State& state) {
  World& w = world();
  if (!w.ok) return state.SkipWithError("Xvfb did not start");
  int step = 0;
  for (auto _ : state) {
    w.form->ShowView(view(step++));
    platform::x11::CurrentXDisplay()->Sync();
  }
}
BENCHMARK(BM_ZoomStepShownByTheServer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZoomStepStretchAlone(benchmark::State& state) {
  const gp::Bitmap source = desktop();
  gp::Bitmap target(kWidth, kHeight);
  int step = 0;
  for (auto _ : state) annotation::StretchNearest(source, view(step++).VisibleRect(), target);
}
BENCHMARK(BM_ZoomStepStretchAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
