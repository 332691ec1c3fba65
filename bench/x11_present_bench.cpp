// One pen move on a full-screen keyed window (the screen-marking overlay's case) presented on
// an X server, beside sending the whole frame and its shape with plain PutImage, in the same
// run. Goal: the presented move at least 5x faster. Needs Xvfb (started here).
// Two changes of 30 x 30 pixels at opposite corners in one flush (1920 x 1080, Xvfb, machine
// loaded at 9-10, medians of 7 interleaved): presented apart 88 us, as one box holding both
// 1298 us.

#include <benchmark/benchmark.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/win/display.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/x_server.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
const vcl::TColor kKey = static_cast<vcl::TColor>(0xF0CAA6);

struct World {
  platform::x11::testing::XServer server{kWidth, kHeight};
  std::unique_ptr<vcl::TForm> form;
  bool ok = false;
  World() {
    platform::x11::UseDisplay({});
    if (server.name().empty() || !vcl::ConnectDisplay(server.name())) return;
    form = std::make_unique<vcl::TForm>();
    form->SetBorderStyle(vcl::bsNone);
    form->SetBounds(0, 0, kWidth, kHeight);
    form->SetColor(kKey);
    form->SetTransparentColor(true);
    form->SetTransparentColorValue(kKey);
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

void BM_PenMovePresented(benchmark::State& state) {
  World& w = world();
  if (!w.ok) return state.SkipWithError("Xvfb did not start");
  vcl::TCanvas* canvas = w.form->Canvas();
  canvas->Pen.Color = vcl::clRed;
  canvas->Pen.Width = 4;
  int x = 100;
  for (auto _ : state) {
    canvas->MoveTo(x, 500);
    canvas->LineTo(x + 6, 503);
    x = x + 6 < kWidth - 200 ? x + 6 : 100;
    w.settle();  // flushed and handled by the server
  }
}
BENCHMARK(BM_PenMovePresented)->Unit(benchmark::kMicrosecond);

void BM_WholeFrameAndMaskPutImage(benchmark::State& state) {
  World& w = world();
  if (!w.ok) return state.SkipWithError("Xvfb did not start");
  xcb_connection_t* c = w.server.connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t win = xcb_generate_id(c);
  const std::uint32_t values[] = {1};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, win, w.server.root(), 0, 0, kWidth, kHeight, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c, win);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, win, 0, nullptr);
  // The frame: key colour with a stroke across it.
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(kWidth) * kHeight, 0xF0CAA6);
  for (int x = 100; x < 1700; ++x)
    for (int y = 498; y < 506; ++y) frame[static_cast<std::size_t>(y) * kWidth + x] = 0xFF0000;
  const std::uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4;
  const int band = static_cast<int>((maxBytes - 64) / (kWidth * 4));
  for (auto _ : state) {
    for (int y = 0; y < kHeight; y += band) {
      const int rows = std::min(band, kHeight - y);
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc, kWidth, static_cast<std::uint16_t>(rows), 0,
                    static_cast<std::int16_t>(y), 0, 24, static_cast<std::uint32_t>(rows) * kWidth * 4,
                    reinterpret_cast<const std::uint8_t*>(frame.data() + static_cast<std::size_t>(y) * kWidth));
    }
    // The mask: runs of the pixels that are not the key.
    std::vector<xcb_rectangle_t> runs;
    for (int y = 0; y < kHeight; ++y) {
      const std::uint32_t* row = frame.data() + static_cast<std::size_t>(y) * kWidth;
      for (int x = 0; x < kWidth;) {
        if (row[x] == 0xF0CAA6) {
          ++x;
          continue;
        }
        int end = x;
        while (end < kWidth && row[end] != 0xF0CAA6) ++end;
        runs.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint16_t>(end - x), 1});
        x = end;
      }
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, win, 0, 0,
                         static_cast<std::uint32_t>(runs.size()), runs.data());
    w.server.sync();
  }
  xcb_destroy_window(c, win);
  w.server.sync();
}
BENCHMARK(BM_WholeFrameAndMaskPutImage)->Unit(benchmark::kMicrosecond);

// Two small changes at opposite corners of the window in one flush, presented as the two parts
// they are (each compared and sent alone), beside the same changes presented as one part that
// holds both (the box between them compared and sent, as every flush did before it kept the
// parts apart).
void presentCorners(benchmark::State& state, bool apart) {
  World& w = world();
  if (!w.ok) return state.SkipWithError("Xvfb did not start");
  const vcl::TRect first{100, 100, 130, 130}, second{kWidth - 130, kHeight - 130, kWidth - 100, kHeight - 100};
  // Drawn straight on the form's pixels, each rectangle said changed alone or within the box.
  const auto fill = [&](const vcl::TRect& r, platform::gdiplus::ARGB colour) {
    platform::gdiplus::Bitmap* surface = w.form->SurfaceBitmap(apart ? r : vcl::UnionRect(first, second));
    platform::gdiplus::Graphics g(*surface);
    g.fillRectangle(platform::gdiplus::Brush::solid(colour),
                    platform::gdiplus::RectF{float(r.Left), float(r.Top), float(r.Width()), float(r.Height())});
  };
  int step = 0;
  for (auto _ : state) {
    const platform::gdiplus::ARGB colour = step++ % 2 ? 0xFFFF0000 : 0xFF0000FF;
    fill(first, colour);
    fill(second, colour);
    w.settle();  // flushed and handled by the server
  }
}
void BM_CornersPresentedApart(benchmark::State& state) { presentCorners(state, true); }
void BM_CornersPresentedAsOneBox(benchmark::State& state) { presentCorners(state, false); }
BENCHMARK(BM_CornersPresentedApart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CornersPresentedAsOneBox)->Unit(benchmark::kMicrosecond);

}  // namespace
