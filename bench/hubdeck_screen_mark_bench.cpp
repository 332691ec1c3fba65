// A mouse move late in a long stroke on Hubdeck's 1920 x 1080 screen-marking overlay: the
// point is added, the stroke in progress is drawn again on the drawing picture and the
// pictures are copied to the surface with the labels (the paint that follows every move),
// beside drawing the same polyline once with plain platform/gdiplus on a bitmap of that size
// (goal: the move within 3x of the plain drawing).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/pen.h"
#include "screen_mark_form.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kStrokePoints = 2000;

// Handwriting-like: a random walk of small steps, in whole pixels as the mouse gives them.
const std::vector<gp::PointF>& walk() {
  static const std::vector<gp::PointF> points = [] {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> step(-3, 3);
    std::vector<gp::PointF> p;
    int x = 900, y = 500;
    for (int i = 0; i < kStrokePoints + 1000; ++i) {
      x = std::clamp(x + step(rng), 0, kWidth - 1);
      y = std::clamp(y + step(rng), 0, kHeight - 1);
      p.push_back({float(x), float(y)});
    }
    return p;
  }();
  return points;
}

// The overlay on a virtual screen of its own (runtime and data folders apart from any real
// program's), the pen selected and a stroke of kStrokePoints - 1 points in progress.
struct Overlay {
  Overlay() {
    std::string base = "/tmp/bench-screen-mark-XXXXXX";
    if (::mkdtemp(base.data())) {
      ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
      ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    }
    ::setenv("CT_SCREEN_SIZE", "1920x1080", 1);
    form.reset(zorv::TBaseForm::New<hubdeck::TScreenMarkForm>(nullptr, 1, 0, false, [](const std::string&) {}));
    form->SetStrokeList(&list);
    form->Show();
    form->SetTool("tctNormalPen");
    const auto& p = walk();
    form->pbTopCoverMouseDown(nullptr, vcl::mbLeft, {}, int(p[0].X), int(p[0].Y));
    for (int i = 1; i < kStrokePoints - 1; ++i) form->pbTopCoverMouseMove(nullptr, {}, int(p[i].X), int(p[i].Y));
    form->pbTopCover->Surface();
    next = kStrokePoints - 1;
  }
  // One move and its paint; seconds taken.
  double move() {
    const gp::PointF& p = walk()[std::size_t(next++) % walk().size()];
    const auto t0 = std::chrono::steady_clock::now();
    form->pbTopCoverMouseMove(nullptr, {}, int(p.X), int(p.Y));
    form->pbTopCover->Surface();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  hubdeck::TOneStrokeInfoList list;
  std::unique_ptr<hubdeck::TScreenMarkForm> form;
  int next = 0;
};

Overlay& overlay() {
  static Overlay o;
  return o;
}

double drawPlain() {
  gp::Bitmap bitmap(kWidth, kHeight);
  gp::Graphics g(bitmap);
  g.clear(0xFFA6CAF0);
  g.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
  const gp::Pen pen(0xFF000000, 2);
  const std::vector<gp::PointF> stroke(walk().begin(), walk().begin() + kStrokePoints);
  const auto t0 = std::chrono::steady_clock::now();
  g.drawLines(pen, stroke);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_OverlayMoveLateInALongStroke(benchmark::State& state) {
  Overlay& o = overlay();
  for (auto _ : state) state.SetIterationTime(o.move());
}
BENCHMARK(BM_OverlayMoveLateInALongStroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PlainPolylineOfTheStroke(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(drawPlain());
}
BENCHMARK(BM_PlainPolylineOfTheStroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Both in one run; the counter "move_over_plain" is their ratio.
void BM_MoveOverPlain(benchmark::State& state) {
  Overlay& o = overlay();
  double move = 0, plain = 0;
  for (auto _ : state) {
    const double m = o.move(), p = drawPlain();
    move += m;
    plain += p;
    state.SetIterationTime(m);
  }
  state.counters["move_ms"] = 1000 * move / double(state.iterations());
  state.counters["plain_ms"] = 1000 * plain / double(state.iterations());
  state.counters["move_over_plain"] = plain > 0 ? move / plain : 0;
}
BENCHMARK(BM_MoveOverPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
