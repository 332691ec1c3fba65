// A picture zoomed far past the window and scrolled a pixel at a step, the picture painted
// again at each: a 1280 x 800 form holding a bordered panel with a stretched 64 x 64 picture,
// the panel 1280 pixels a side (as wide as the form) or 20,000 with its middle in view.
// Counter: the pixels of the panel's and the picture's bitmaps (goal: the 20,000-pixel
// picture at most a form's worth of pixels per control, its step within 1.5x of the step at
// the form's size).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/gdiplus/image.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/image_control.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kWidth = 1280, kHeight = 800;

gp::Bitmap picture() {
  gp::Bitmap pixels(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) pixels.setPixel(x, y, 0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | ((x ^ y) * 4 & 0xFF));
  return pixels;
}

// The form on a runtime folder of its own (apart from any real program's windows).
struct Window {
  explicit Window(int side) {
    std::string base = "/tmp/bench-zoomed-picture-XXXXXX";
    if (::mkdtemp(base.data())) ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
    form = std::make_unique<vcl::TForm>();
    form->SetBorderStyle(vcl::bsNone);
    form->SetBounds(0, 0, kWidth, kHeight);
    panel = new vcl::TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetCaption("");
    panel->SetBorderWidth(3);
    left = (kWidth - side) / 2;
    top = (kHeight - side) / 2;
    panel->SetBounds(left, top, side, side);
    image = new vcl::TImage(form.get());
    image->SetParent(panel);
    image->SetAlign(vcl::alClient);
    image->SetStretch(true);
    vcl::TBitmap bitmap;
    bitmap.SetRaster(picture(), vcl::pf32bit);
    image->Picture()->Assign(&bitmap);
    form->Show();
  }
  std::unique_ptr<vcl::TForm> form;
  vcl::TPanel* panel = nullptr;
  vcl::TImage* image = nullptr;
  int left = 0, top = 0;
};

void BM_ZoomedPictureScrollStep(benchmark::State& state) {
  Window window(static_cast<int>(state.range(0)));
  window.form->Surface();  // the first paint, with whatever starts on first use
  int step = 0;
  for (auto _ : state) {
    window.panel->SetLeft(window.left + (step++ % 2));
    window.image->Invalidate();  // the picture in view painted at every step, at either size
    benchmark::DoNotOptimize(window.form->Surface());
  }
  double pixels = 0;
  for (vcl::TControl* c : {static_cast<vcl::TControl*>(window.panel), static_cast<vcl::TControl*>(window.image)})
    if (const gp::Bitmap* b = c->Surface()) pixels += double(b->width()) * b->height();
  state.counters["child_pixels"] = pixels;
}
BENCHMARK(BM_ZoomedPictureScrollStep)->Arg(kWidth)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
