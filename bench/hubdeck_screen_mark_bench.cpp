// A mouse move late in a long stroke on Hubdeck's 1920 x 1080 screen-marking overlay: the
// point is added, and the paint that follows puts the part the move changed back as it was
// before the stroke and draws there the stroke's segments that reach it (clipped to it), then
// shows that part with the labels. Beside it, drawn plainly once with platform/gdiplus on a
// bitmap of that size (its graphics made beforehand): the move's own segment, and the piece of
// the stroke's last nine points. Goal: the move within 1.5x of the plain segment, however long
// the stroke.
// The stroke is handwriting-like: small steps that drift along rows 40 pixels apart, so its
// newest part lies near only the ink of the last few dozen points, at any length.
//
// And the floor of any move that keeps the stroke as it is drawn once: the segments whose ink
// reaches what the move changes, drawn plainly once under that part's clip.
//
// Latest (release build, load 9-13 on 8 cores, means of 200 moves from 2,000 points on, three
// runs): move 0.016-0.020 ms, the plain segment 0.0016-0.0019 ms (10-11x: goal not met), the
// plain piece 0.0083-0.0090 ms (1.8-2.2x), the floor 0.0069-0.0072 ms (3.9-4.4x the segment;
// the move 2.3-2.8x the floor). The goal cannot be met while the pixels stay those of the
// stroke drawn once: where the new segment's ink meets earlier ink, an edge pixel's shade is
// that of the union of both, which only drawing them together gives (the new segment alone
// over the ink inks such edges twice, up to half the way darker). Here 12-14 segments in 2-3
// runs reach a move's part, and cairo strokes them in 4x the time of one segment: the floor
// alone is past the goal (along a straight line of 3-pixel steps, 4 segments reach it). The
// rest of the move is putting the part back from the spare picture, the graphics the paint
// makes and the copy to the surface.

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
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "live_stroke.h"
#include "screen_mark_form.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kStrokePoints = 2000;

// Handwriting-like: small steps in whole pixels, as the mouse gives them, drifting right along
// rows 40 pixels apart.
const std::vector<gp::PointF>& walk() {
  static const std::vector<gp::PointF> points = [] {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> dx(-2, 4), dy(-3, 3);
    std::vector<gp::PointF> p;
    int x = 100, y = 100, row = 100;
    for (int i = 0; i < kStrokePoints + 1000; ++i) {
      x += dx(rng);
      y = std::clamp(y + dy(rng), row - 12, row + 12);
      if (x > kWidth - 100) x = 100, row = row + 40 > kHeight - 100 ? 100 : row + 40, y = row;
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

// The stroke's polyline ending at the point of the move at `index`, `points` long, drawn
// plainly once; seconds taken. Two points: the move's own segment; nine: the piece of the
// stroke a move draws again (the newest segments whose ink settles with the move, and the
// segments drawn on beyond them so that their ink is the whole stroke's).
double drawPlain(std::size_t index, std::size_t points) {
  static gp::Bitmap bitmap(kWidth, kHeight);
  static const std::unique_ptr<gp::Graphics> g = [] {
    auto made = std::make_unique<gp::Graphics>(bitmap);
    made->clear(0xFFA6CAF0);
    made->setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
    return made;
  }();
  static const gp::Pen pen(0xFF000000, 2);
  const auto& p = walk();
  std::vector<gp::PointF> piece;
  for (std::size_t k = points; k-- > 0;) piece.push_back(p[(index - k) % p.size()]);
  const auto t0 = std::chrono::steady_clock::now();
  g->drawLines(pen, piece);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The least a move that keeps the stroke as drawn once draws: the segments whose ink reaches
// what the move changes, as the overlay finds them, drawn plainly once under that part's clip
// (no picture put back, nothing copied); seconds taken.
struct Floor {
  Floor() : bitmap(kWidth, kHeight), graphics(bitmap), pen(0xFF000000, 2) {
    graphics.clear(0xFFA6CAF0);
    graphics.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
    live.Start(pen, walk()[0], kWidth, kHeight);
  }
  double draw(std::size_t index) {
    const auto& p = walk();
    while (next < index) live.Add(p[next++ % p.size()]);
    const vcl::TRect part = live.Add(p[next++ % p.size()]);
    gp::Path path;
    for (const auto& run : live.FiguresNear(part)) {
      path.startFigure();
      path.addLines(run);
    }
    const auto t0 = std::chrono::steady_clock::now();
    graphics.setClip(gp::RectF{float(part.Left), float(part.Top), float(part.Width()), float(part.Height())});
    graphics.drawPath(pen, path);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  gp::Bitmap bitmap;
  gp::Graphics graphics;
  gp::Pen pen;
  hubdeck::TLiveStroke live;
  std::size_t next = 1;
};

Floor& floorOfMoves() {
  static Floor f;
  return f;
}

void BM_OverlayMoveLateInALongStroke(benchmark::State& state) {
  Overlay& o = overlay();
  for (auto _ : state) state.SetIterationTime(o.move());
}
BENCHMARK(BM_OverlayMoveLateInALongStroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PlainSegmentOfTheStroke(benchmark::State& state) {
  std::size_t i = kStrokePoints;
  for (auto _ : state) state.SetIterationTime(drawPlain(i++, 2));
}
BENCHMARK(BM_PlainSegmentOfTheStroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The move, both plain drawings and the floor in one run; the counters "move_over_segment",
// "move_over_piece", "move_over_floor" and "floor_over_segment" are the ratios.
void BM_MoveOverPlain(benchmark::State& state) {
  Overlay& o = overlay();
  Floor& f = floorOfMoves();
  double move = 0, segment = 0, piece = 0, floor = 0;
  for (auto _ : state) {
    const std::size_t at = std::size_t(o.next);
    const double m = o.move();
    segment += drawPlain(at, 2);
    piece += drawPlain(at, 9);
    floor += f.draw(at);
    move += m;
    state.SetIterationTime(m);
  }
  const double n = double(state.iterations());
  state.counters["move_ms"] = 1000 * move / n;
  state.counters["segment_ms"] = 1000 * segment / n;
  state.counters["piece_ms"] = 1000 * piece / n;
  state.counters["floor_ms"] = 1000 * floor / n;
  state.counters["move_over_segment"] = segment > 0 ? move / segment : 0;
  state.counters["move_over_piece"] = piece > 0 ? move / piece : 0;
  state.counters["move_over_floor"] = floor > 0 ? move / floor : 0;
  state.counters["floor_over_segment"] = segment > 0 ? floor / segment : 0;
}
BENCHMARK(BM_MoveOverPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
