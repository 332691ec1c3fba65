// One live step of turning and of stretching a selection of 100 pen strokes (50 points each)
// on a page of 2,000, through the document (TRuvoGraphic::RotateSelection and ZoomSelection
// while dragging): the step itself, the check that the drag goes on from what its last step
// left (the selection's GUIDs and a digest of its geometry before the step) and the digest of
// what the step leaves. Reported per step in milliseconds; a recording release ends each run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

#include "base/line_f.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kStrokes = 2000, kSelected = 100, kPoints = 50, kSteps = 50;

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A page of pen strokes, every (kStrokes / kSelected)th selected.
void Fill(boardctrl::TRuvoGraphic& doc) {
  boardctrl::RegisterPenMetas();
  boardctrl::TRuvoDesignData& data = doc.Pens().Designs().Current();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> at(0, 1000), step(-6, 6);
  boardctrl::TNoUndoScope noUndo(doc);
  for (int s = 0; s < kStrokes; ++s) {
    data.CreationPoints()->Clear();
    float x = at(rng), y = at(rng);
    for (int i = 0; i < kPoints; ++i) data.CreationPoints()->AddXY(x += step(rng), y += step(rng));
    auto cont = std::make_unique<boardctrl::TContainer>();
    cont->SetMetaClass(boardctrl::TNormalPenMeta::MetaClassInfo());
    cont->Meta()->AssignDesignData(data);
    cont->EnsureBounds();
    boardctrl::TContainer& added = *cont;
    doc.CurrentConts()->Add(std::move(cont));
    if (s % (kStrokes / kSelected) == 0) doc.Selection().AddCont(&added);
  }
  data.CreationPoints()->Clear();
  doc.Selection().UpdateFrame(boardctrl::TFrameRotation::Reset);
}

void BM_TurnLiveStep(benchmark::State& state) {
  boardctrl::TRuvoGraphic doc;
  Fill(doc);
  const gp::PointF centre{500, 500};
  double live = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) doc.RotateSelection(centre, true, 0.01f);
    live += msSince(start);
    doc.RotateSelection(centre, false, 0.01f * kSteps);
  }
  state.counters["step_ms"] = live / (static_cast<double>(state.iterations()) * kSteps);
}
BENCHMARK(BM_TurnLiveStep)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StretchLiveStep(benchmark::State& state) {
  boardctrl::TRuvoGraphic doc;
  Fill(doc);
  zorv::TZorvLineF line1, line2;
  line1.SetPointsF({0, 0}, {0, 1000});
  line2.SetPointsF({0, 0}, {1000, 0});
  double live = 0;
  for (auto _ : state) {
    float rate = 1;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
      rate += 0.002f;
      doc.ZoomSelection(&line1, &line2, rate, rate, true);
    }
    live += msSince(start);
    doc.ZoomSelection(&line1, &line2, rate, rate, false);
  }
  state.counters["step_ms"] = live / (static_cast<double>(state.iterations()) * kSteps);
}
BENCHMARK(BM_StretchLiveStep)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
