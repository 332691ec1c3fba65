// Eraser stacks of the board: the region of 200 pen strokes of 50 points each, built by the
// stack beside the same polylines widened and united with the GDI+ layer alone (goal: within
// 1.3x); and moving a meta, an offset then a region read, with the cached region translated
// beside a rebuild at every step (their ratio is what the cache saves).

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "base/point_f_list.h"
#include "boardctrl/model/eraser_point_list.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/region.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kStrokes = 200, kPointsPerStroke = 50;
constexpr float kWidth = 24;

// Eraser-like strokes: random walks with steps of a few pixels over a page.
const std::vector<std::vector<gp::PointF>>& Polylines() {
  static const std::vector<std::vector<gp::PointF>> all = [] {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> start(50, 950), step(-6, 6);
    std::vector<std::vector<gp::PointF>> lines(kStrokes);
    for (auto& line : lines) {
      gp::PointF p{start(rng), start(rng)};
      for (int i = 0; i < kPointsPerStroke; ++i) {
        line.push_back(p);
        p.X += step(rng);
        p.Y += step(rng);
      }
    }
    return lines;
  }();
  return all;
}

std::unique_ptr<boardctrl::TEraserPointListStack> Stack() {
  auto stack = std::make_unique<boardctrl::TEraserPointListStack>();
  zorv::TZorvPointFList points;
  for (const auto& line : Polylines()) {
    points.Clear();
    for (gp::PointF p : line) points.AddPoint(p);
    stack->Push(points, boardctrl::emPen, kWidth);
  }
  return stack;
}

void BM_StackRegion(benchmark::State& state) {
  auto stack = Stack();
  zorv::TZorvPointFList none;
  for (auto _ : state) {
    stack->Push(none, boardctrl::emPen, kWidth);  // an empty stroke: the region is stale again
    stack->Pop();
    benchmark::DoNotOptimize(stack->GetRegion().isEmpty());
  }
}
BENCHMARK(BM_StackRegion)->Unit(benchmark::kMillisecond);

void BM_LayerWidenAndUnite(benchmark::State& state) {
  gp::Pen pen(0xFFFFFFFF, kWidth);
  pen.setLineJoin(gp::LineJoinRound);
  pen.setStartCap(gp::LineCapRound);
  pen.setEndCap(gp::LineCapRound);
  for (auto _ : state) {
    gp::Region region = gp::Region::empty();
    for (const auto& line : Polylines()) {
      gp::Path path;
      path.addLines(line);
      path.widen(pen, nullptr, 0.25f);
      region.combine(path, gp::CombineModeUnion);
    }
    region = region.pixelSnapped();
    benchmark::DoNotOptimize(region.isEmpty());
  }
}
BENCHMARK(BM_LayerWidenAndUnite)->Unit(benchmark::kMillisecond);

// One step of dragging a meta: offset, then the region the next paint clips with.
void BM_OffsetThenCachedRegion(benchmark::State& state) {
  auto stack = Stack();
  stack->GetRegion();
  for (auto _ : state) {
    stack->Offset(1, 1);
    benchmark::DoNotOptimize(stack->GetRegion().isEmpty());
  }
}
BENCHMARK(BM_OffsetThenCachedRegion)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_OffsetThenRebuiltRegion(benchmark::State& state) {
  auto stack = Stack();
  zorv::TZorvPointFList none;
  for (auto _ : state) {
    stack->Offset(1, 1);
    stack->Push(none, boardctrl::emPen, kWidth);
    stack->Pop();
    benchmark::DoNotOptimize(stack->GetRegion().isEmpty());
  }
}
BENCHMARK(BM_OffsetThenRebuiltRegion)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
