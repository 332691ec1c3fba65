// One move of a stretch drag over a selection of 500 freehand strokes (64 points each): the
// frame's CalcStretch and every container's ZoomBy with backup (the points restored from the
// press, stretched from both reference lines, the shape and bounds recomputed), beside
// TZorvPointFList::StretchFromLine on the same point lists alone (goal: within 3x).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/line_f.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/selection.h"
#include "boardctrl/testing/test_metas.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kContainers = 500, kPointsEach = 64;

// The strokes lie on a board of their own.
struct Scene {
  Scene() { page.SetHost(&board); }
  boardctrl::TPlainBoard board;
  boardctrl::TContainerList page;
  boardctrl::TSelectContList selection;
  std::vector<std::unique_ptr<zorv::TZorvPointFList>> strokes;  // copies of the paint points
};

Scene& TheScene() {
  static const std::unique_ptr<Scene> scene = [] {
    boardctrl::testing::RegisterTestMetas();
    auto s = std::make_unique<Scene>();
    boardctrl::TRuvoDesignData& data = s->board.Pens().Designs().Current();
    for (int i = 0; i < kContainers; ++i) {
      data.CreationPoints()->Clear();
      const float x = static_cast<float>(i % 25) * 40, y = static_cast<float>(i / 25) * 40;
      for (int k = 0; k < kPointsEach; ++k)
        data.CreationPoints()->AddXY(x + static_cast<float>(k) * 0.5f, y + 10 * std::sin(static_cast<float>(k) / 5));
      auto cont = std::make_unique<boardctrl::TContainer>();
      cont->SetMetaClass(boardctrl::testing::TTestLineMeta::MetaClassInfo());
      cont->Meta()->AssignDesignData(data);
      cont->EnsureBounds();
      auto copy = std::make_unique<zorv::TZorvPointFList>();
      copy->Assign(cont->Meta()->PaintPoints());
      s->strokes.push_back(std::move(copy));
      s->selection.AddCont(cont.get());
      s->page.Add(std::move(cont));
    }
    s->selection.UpdateFrame(boardctrl::TFrameRotation::Reset);
    return s;
  }();
  return *scene;
}

// The mouse swings between two points beyond the bottom-right corner, so every move stretches.
gp::PointF MouseAt(int step, const boardctrl::TStretchRotatePoints& frame) {
  const gp::PointF corner = frame.ShownPoints()->GetPointAt(boardctrl::TStretchRotatePoints::kStretchHandle);
  const float reach = step % 2 == 0 ? 40.0f : 80.0f;
  return {corner.X + reach, corner.Y + reach / 2};
}

void BM_StretchMove(benchmark::State& state) {
  Scene& scene = TheScene();
  boardctrl::TStretchRotatePoints& frame = *scene.selection.Frame();
  int step = 0;
  for (auto _ : state) {
    zorv::TZorvLineF line1, line2;
    float rate1 = 1, rate2 = 1;
    if (!frame.CalcStretch(boardctrl::TStretchAspect::Free, MouseAt(step++, frame), line1, rate1, line2, rate2))
      state.SkipWithError("the frame refused the move");
    for (int i = 0; i < scene.selection.Count(); ++i)
      scene.selection.GetCont(i)->ZoomBy(&line1, &line2, rate1, rate2, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchMove)->Unit(benchmark::kMillisecond);

void BM_StretchFromLineAlone(benchmark::State& state) {
  Scene& scene = TheScene();
  boardctrl::TStretchRotatePoints& frame = *scene.selection.Frame();
  zorv::TZorvLineF line1, line2;
  float rate1 = 1, rate2 = 1;
  frame.CalcStretch(boardctrl::TStretchAspect::Free, MouseAt(1, frame), line1, rate1, line2, rate2);
  bool back = false;
  for (auto _ : state) {
    // There and back again, so the points stay where they are.
    const float r1 = back ? 1 / rate1 : rate1, r2 = back ? 1 / rate2 : rate2;
    for (auto& stroke : scene.strokes) {
      stroke->StretchFromLine(line1, r1);
      stroke->StretchFromLine(line2, r2);
    }
    back = !back;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchFromLineAlone)->Unit(benchmark::kMillisecond);

}  // namespace
