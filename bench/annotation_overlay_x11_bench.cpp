// One pen move on the live overlay over an X desktop (Xvfb, started here), from the XTest
// motion to the stroke's new end shown on the screen (the root read back until it holds the
// ink there): the hook's raw motion, the overlay's move, the canvas's increment, the present
// and the server's work. Arg: the strokes already on the page (0, 700), spread over the upper
// half; the timed strokes run across the lower half. Goal: a move after 700 strokes within
// 1.5x of the same move on an empty page.
//
// Measured (release, wall / this thread's CPU per move, 1024 x 768 x 24 Xvfb, load 9-10 on 8
// cores, three runs): empty page 1.76 / 0.46 ms, 1.50 / 0.34 ms; after 700 strokes 38.1 /
// 0.81 ms, 35.1 / 0.82 ms, 36.1 / 0.74 ms (about 24x): not met. The program's side stays
// small and does not repaint the page on a move (the canvas draws the newest segment only, no
// paint runs during the stroke); the time is the X server's: each present changes the
// window's bounding and input shapes where the segment lies (a subtract and a union each),
// and every shape change makes Xvfb compute the window's clip from the whole shape, whose
// rectangles grow with the ink on the page (a profile of Xvfb: two thirds in
// pixman_region_contains_rectangle under miShapedWindowIn). Without a compositing manager
// the cost follows the shape's size, not the segment's.
//
// Then the display sends one shape request per move instead of four: a part that only gained
// shown pixels is added to the bounding shape without being taken away first, and the input
// shape, which does not matter while the hook's grab holds the pointer, follows once at the
// release. Same machine (release, 1920 x 1080 server as World below makes it), two runs each:
//   before: empty 1.80 / 0.44 ms, 1.82 / 0.52 ms; 700 strokes 41.4 / 0.94 ms, 38.8 / 0.97 ms
//           (load 6.5-8.6)
//   after:  empty 1.68 / 0.43 ms, 1.68 / 0.44 ms; 700 strokes 20.7 / 0.72 ms, 19.2 / 0.70 ms
//           (load 5.2-5.6)
// About 11x: still not within 1.5x. The one request left (the union of the segment's pixels
// into the bounding shape) costs in proportion to the whole shape; meeting the goal needs the
// shape kept small, e.g. the overlay tiled into windows of its own so a move reshapes one
// tile. Roughly one run in three stops with "the move was not drawn" (before and after the
// change alike): the first stroke's moves do not reach the overlay within 5 s; not looked into.
//
// Then a stroke's new ink no longer goes into the bounding shape at each move: it is drawn on
// the root through every window (the same pixels), and the shape takes it in at the release
// (and at least every 250 ms). Tiles or a small window of its own for the stroke were measured
// first with a program of 51,521 shape rectangles on a 1920 x 1080 Xvfb (load 15, per change,
// round trip included): a rectangle added to the big window's shape 22.0 ms; added to a small
// top-level window above it 2.2 ms where the stroke lies off the ink and 28.0 ms over the ink
// (the server then computes the big window's clip again too; and any shape change unions the
// root's clip, the complement of every shape, so tiles would keep that part: not built); the
// same rectangle drawn on the root 0.64 ms. Same bench, release build:
//   before: empty 1.68 / 0.44 ms; 700 strokes 16.8 / 0.57 ms, 22.5 / 0.61 ms (load 14-15)
//   after:  empty 1.48 / 0.32 ms, 1.43 / 0.33 ms; 700 strokes 1.68 / 0.35 ms, 1.67 / 0.38 ms
//           (load 9.3-9.5; at load 15: 1.31 and 1.49 ms empty, 1.68 and 2.11 ms after 700)
// About 1.15x (1.3x to 1.4x at load 15): met. The "not drawn" stops came from the next press
// sent before the loop had handled the previous stroke's release (handling it took up to
// 130 ms at load 15; a press the loop does not answer within 200 ms goes through to the
// desktop, so that stroke was never drawn): the bench now lets the loop handle the release
// first.
// Again after the canvas's gestures became input handlers and the eraser kept its strokes as
// rows (release build, load 5, medians of 3): empty 1.59 / 0.42 ms, 700 strokes 1.71 / 0.43 ms,
// about 1.08x: kept. Again after translucent ink went through a mask of its own and a paint of
// a part skipped the strokes apart from it (release build, load under 1, medians of 3): empty
// 1.35 / 0.18 ms, 700 strokes 1.42 / 0.18 ms, about 1.05x: kept. Again after the stroke
// eraser's segment cache and hit test changed (release build, load 10 on 8 cores, medians of
// 3): empty 1.67 / 0.30 ms, 700 strokes 1.78 / 0.32 ms, about 1.07x: kept.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "annotation/app/overlay/screen_mark_form.h"
#include "annotation/common/config_info.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pages.h"
#include "platform/main_loop.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/win/mouse_hook.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/x_server.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr std::uint32_t kDesktop = 0x203040;
constexpr int kMovesPerStroke = 200;

struct World {
  platform::x11::testing::XServer server{kWidth, kHeight};
  annotation::TScreenMarkForm* overlay = nullptr;
  bool ok = false;
  World() {
    std::string base = "/tmp/bench-overlay-x11-XXXXXX";
    if (::mkdtemp(base.data())) {
      for (const char* name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME", "CT_EXE_DIR"})
        ::setenv(name, base.c_str(), 1);
    }
    if (server.name().empty()) return;
    xcb_connection_t* c = server.connection();
    xcb_change_window_attributes(c, server.root(), XCB_CW_BACK_PIXEL, &kDesktop);
    xcb_clear_area(c, 0, server.root(), 0, 0, 0, 0);
    server.sync();
    platform::x11::UseDisplay({});
    if (!vcl::ConnectDisplay(server.name())) return;
    annotation::ConfigInfo().SetDefaults();
    annotation::ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(annotation::bpsScreenMarkPen);
    annotation::ConfigInfo().Save();
    overlay = zorv::TBaseForm::New<annotation::TScreenMarkForm>(nullptr, std::string());
    overlay->Show();
    overlay->SetMode("NormalPen");
    ok = overlay->HookActive() && !platform::win::LowLevelMouseHookRefused();
    settle();
  }
  void settle() {
    vcl::Application().ProcessMessages();
    platform::x11::CurrentXDisplay()->Sync();
    vcl::Application().ProcessMessages();
  }
  // The screen's pixel at a point (0xRRGGBB).
  std::uint32_t pixel(int x, int y) {
    xcb_connection_t* c = server.connection();
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> r(
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, server.root(), static_cast<std::int16_t>(x),
                                             static_cast<std::int16_t>(y), 1, 1, ~0u),
                            nullptr),
        &std::free);
    if (!r || xcb_get_image_data_length(r.get()) < 4) return 0;
    return *reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(r.get())) & 0xFFFFFF;
  }
  // Runs the program's loop until the screen shows something other than the desktop there.
  bool waitForInk(int x, int y) {
    platform::MainLoop& loop = vcl::Application().Loop();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (pixel(x, y) == kDesktop) {
      if (std::chrono::steady_clock::now() > end) return false;
      loop.runUntil([] { return false; }, 1);
    }
    return true;
  }
  // The program's side goes before the server does.
  ~World() {
    if (overlay) overlay->Free();
    vcl::DisconnectDisplay();
  }
};

World& world() {
  static World w;  // ended at exit: the server goes with it
  return w;
}

// The page holds `count` strokes of 50 points spread over the screen's upper half, drawn with
// the first pen.
void FillPage(annotation::TScreenMarkForm& overlay, int count) {
  boardctrl::TRuvoImage& canvas = overlay.MarkCanvas();
  boardctrl::TRuvoDesignData& design = canvas.CurrentDesignData();
  canvas.Graphic()->CurrentConts()->Clear();
  for (int s = 0; s < count; ++s) {
    design.CreationPoints()->Clear();
    const float cx = 60 + std::fmod(s * 97.0f, kWidth - 120), cy = 60 + std::fmod(s * 53.0f, 440.0f);
    for (int i = 0; i < 50; ++i) {
      const float t = static_cast<float>(i) / 50;
      design.CreationPoints()->AddPoint({cx + 50 * std::sin(t * 6 + s), cy + 50 * std::cos(t * 5 + s * 0.3f)});
    }
    auto container = std::make_unique<boardctrl::TContainer>();
    container->SetMetaClass(*design.InsertTemplate()->MetaClass);
    container->Meta()->AssignDesignData(design);
    container->EnsureBounds();
    canvas.Graphic()->CurrentConts()->Add(std::move(container));
  }
  design.CreationPoints()->Clear();
  canvas.Invalidate();
}

// The i-th point of a timed stroke: a row across the screen's lower half (where the page's
// strokes leave the desktop showing), lower each stroke.
int MoveX(int i) { return 200 + (i % kMovesPerStroke) * 7; }
int MoveY(int stroke) { return 700 + (stroke % 20) * 12; }

void BM_LivePenMovePresented(benchmark::State& state) {
  World& w = world();
  if (!w.ok) return state.SkipWithError("no live overlay with its hook on Xvfb");
  FillPage(*w.overlay, static_cast<int>(state.range(0)));
  w.settle();
  int i = 0, stroke = 0;
  for (auto _ : state) {
    if (i % kMovesPerStroke == 0) {
      state.PauseTiming();
      if (i > 0) {
        // The release handled before the next press: a press the loop does not answer within
        // 200 ms goes through to the desktop below, and a release after 700 strokes kept the
        // loop busy up to 130 ms under load, so the next stroke was sometimes never drawn.
        w.server.release(1);
        w.settle();
      }
      ++stroke;
      w.server.moveTo(MoveX(0), MoveY(stroke));
      w.server.press(1);
      w.settle();
      // The overlay draws from the second move past the click slop on (the first only tells
      // a drag from a click).
      for (int k = 1; k <= 2; ++k) {
        w.server.moveTo(MoveX(0) + 6 * k, MoveY(stroke) - 6);
        w.settle();
      }
      state.ResumeTiming();
    }
    ++i;
    const int x = MoveX(i), y = MoveY(stroke);
    w.server.moveTo(x, y);
    if (!w.waitForInk(x, y)) return state.SkipWithError("the move was not drawn");
  }
  w.server.release(1);
  w.settle();
}
BENCHMARK(BM_LivePenMovePresented)->Arg(0)->Arg(700)->Unit(benchmark::kMicrosecond)->Iterations(600)->UseRealTime();

}  // namespace
