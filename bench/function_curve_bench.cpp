// A function graph as the canvas paints it: a 600 x 400 TRuvoFuncCurveMeta with sin x, x^2/4
// and a polar rose, each formula sampled 200 times and parsed again at every sample, beside
// the same axis lines and curve segments drawn alone with platform/gdiplus, in the same run.
// The counter "meta_over_segments" is their ratio (goal: at most 2x).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "boardctrl/metas/canvas_metas.h"
#include "boardctrl/metas/func_curve_meta.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_states.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/pen.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kWidth = 640, kHeight = 440;

boardctrl::TContainer& graph() {
  static const std::unique_ptr<boardctrl::TContainer> container = [] {
    boardctrl::RegisterCanvasMetas();
    static boardctrl::TPlainBoard board;
    boardctrl::TRuvoDesignData& data = board.Pens().Designs().Current();
    data.CreationPoints()->Clear();
    data.CreationPoints()->AddPoint({20, 20});
    data.CreationPoints()->AddPoint({620, 420});
    auto made = std::make_unique<boardctrl::TContainer>();
    made->SetBoard(&board);
    made->SetMetaClass(*boardctrl::GetMetaClassList().FindClass("TRuvoFuncCurveMeta"));
    made->Meta()->AssignDesignData(data);
    made->EnsureBounds();
    auto& meta = dynamic_cast<boardctrl::TRuvoFuncCurveMeta&>(*made->Meta());
    meta.XBigAxisScale = meta.YBigAxisScale = 30;
    for (auto [formula, format] : {std::pair{"SIN(x)", 0}, {"x^2/4", 0}, {"4*COS(2*x)", 20}}) {
      auto curve = std::make_unique<boardctrl::TFuncCurve>();
      curve->CalcExpr = formula;
      curve->FormatID = format;
      curve->CurvePenEx()->SetWidth(2);
      meta.FuncCurveList()->Add(std::move(curve));
    }
    return made;
  }();
  return *container;
}

boardctrl::TRuvoFuncCurveMeta& meta() { return dynamic_cast<boardctrl::TRuvoFuncCurveMeta&>(*graph().Meta()); }

double paintMeta(gp::Bitmap& bitmap) {
  gp::Graphics g(bitmap);
  const auto t0 = std::chrono::steady_clock::now();
  graph().Draw(g, false, boardctrl::kPaintDraw);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The lines the meta strokes, with its pens and quality, the geometry worked out beforehand.
double drawSegments(gp::Bitmap& bitmap, const boardctrl::TFuncCurveGeometry& geometry) {
  gp::Graphics g(bitmap);
  const gp::Pen& axisPen = meta().AxisPenEx()->GetGPPen();
  const auto t0 = std::chrono::steady_clock::now();
  g.setSmoothingMode(gp::SmoothingModeAntiAlias);
  g.setClip(gp::RectF{20, 20, 600, 400});
  g.translateTransform(20, 20);
  for (const boardctrl::TAxisLine& line : geometry.Axes) g.drawLine(axisPen, line.Line.From, line.Line.To);
  for (const boardctrl::TCurvePart& part : geometry.Curves)
    g.drawLine(meta().FuncCurveList()->GetCurve(part.Curve)->CurvePenEx()->GetGPPen(), part.Line.From, part.Line.To);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Both in one run, alternating, so a busy machine weighs on both alike.
void BM_FunctionGraphOverSegments(benchmark::State& state) {
  const boardctrl::TFuncCurveGeometry geometry = meta().Geometry();
  gp::Bitmap first(kWidth, kHeight), second(kWidth, kHeight);
  paintMeta(first);  // fonts and pens made once, outside the timing
  double painted = 0, segments = 0;
  for (auto _ : state) {
    const double p = paintMeta(first), s = drawSegments(second, geometry);
    painted += p;
    segments += s;
    state.SetIterationTime(p);
  }
  state.counters["curve_segments"] = static_cast<double>(geometry.Curves.size());
  state.counters["meta_ms"] = 1000 * painted / double(state.iterations());
  state.counters["segments_ms"] = 1000 * segments / double(state.iterations());
  state.counters["meta_over_segments"] = segments > 0 ? painted / segments : 0;
}
BENCHMARK(BM_FunctionGraphOverSegments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The samples alone: 600 formula readings, each parsed again.
void BM_FunctionGraphGeometry(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(meta().Geometry());
}
BENCHMARK(BM_FunctionGraphGeometry)->Unit(benchmark::kMillisecond);

// Documents made to stall a paint, the samples of a 600 x 400 graph alone: 256 formulas of
// 1000 characters; one of 10000; one of 1000 with 1000 parameters (each reading looks them all
// up); 50 that build long texts at every reading; one that nests UPPER 400 deep over a text
// of 1 MiB; 40 that each stay just within a reading's work budget; one nested 600 deep after
// 200 terms (past the language's depth: read once, it fails alike at every sample). One paint parses at most
// 8192 characters of formulas, samples for at most 250 ms and lets the language work within
// its budgets; "plotted" counts the formulas drawn. Goal: every case at most 50 ms.
//
// Release build, machine loaded 7-9 (of 8 cores), 12 runs of each, best / median in ms:
//   before: case 0 41.5 / 63, case 2 45 / 75, case 3 10.5 / 22, case 5 53 / 96;
//   after:  case 0 20.7 / 30, case 2 18.2 / 28, case 3 12.4 / 24, case 5 16.6 / 30.
// Case 6, best of 3, load 12: parsed again at every sample, a formula nested 600 deep took 251 ms
// (cut by the 250 ms deadline); read once, case 6 takes 3.0 ms.
// What changed: a paint's work budget is 200,000 steps and 4 MiB of text (was 400,000 and
// 8 MiB), a curve's parameters count as steps of each reading, a search looks at the first
// byte before comparing (POS over a long text), and REPLACE counts its hits in a first pass
// without keeping them (a refused text costs no list of hits) and copies the pieces straight
// into its result.
std::string chain(const std::string& unit, std::size_t length) {
  std::string text = unit;
  while (text.size() + 1 + unit.size() <= length) text += "+" + unit;
  return text;
}

void BM_FunctionGraphWorstCase(benchmark::State& state) {
  boardctrl::RegisterCanvasMetas();
  boardctrl::TPlainBoard board;
  boardctrl::TRuvoDesignData& data = board.Pens().Designs().Current();
  data.CreationPoints()->Clear();
  data.CreationPoints()->AddPoint({0, 0});
  data.CreationPoints()->AddPoint({600, 400});
  boardctrl::TContainer container;
  container.SetBoard(&board);
  container.SetMetaClass(*boardctrl::GetMetaClassList().FindClass("TRuvoFuncCurveMeta"));
  container.Meta()->AssignDesignData(data);
  container.EnsureBounds();
  auto& worst = dynamic_cast<boardctrl::TRuvoFuncCurveMeta&>(*container.Meta());
  auto add = [&](const std::string& formula, int params) {
    auto curve = std::make_unique<boardctrl::TFuncCurve>();
    curve->CalcExpr = formula;
    for (int i = 0; i < params; ++i) {
      auto param = std::make_unique<boardctrl::TParamValue>();
      param->ParamName = "p" + std::to_string(i);
      curve->ParamValueList()->Add(std::move(param));
    }
    worst.FuncCurveList()->Add(std::move(curve));
  };
  // A text of 256 KiB made again at every reading, and searched.
  std::string text = "'aaaaaaaa'";
  for (int i = 0; i < 5; ++i) text = "REPLACE(" + text + ",'a','aaaaaaaa')";
  switch (state.range(0)) {
    case 0: for (int i = 0; i < 256; ++i) add(chain("x", 1001), 0); break;
    case 1: add(chain("x", 10001), 0); break;
    case 2: add(chain("x", 1001), 1000); break;
    case 3: for (int i = 0; i < 50; ++i) add("x+POS('b'," + text + ")", 0); break;
    case 4: {
      std::string deep = "'" + std::string(1024, 'a') + "'";
      for (int i = 0; i < 5; ++i) deep = "REPLACE(" + deep + ",'a','aaaa')";
      for (int i = 0; i < 400; ++i) deep = "UPPER(" + deep + ")";
      add("x+LENGTH(" + deep + ")", 0);
      break;
    }
    case 5: {
      // 64 KiB made at every reading, some 75 KiB of text in all.
      std::string within = "'aa'";
      for (int i = 0; i < 5; ++i) within = "REPLACE(" + within + ",'a','aaaaaaaa')";
      for (int i = 0; i < 40; ++i) add("x+POS('b'," + within + ")", 0);
      break;
    }
    case 6: add(chain("x", 400) + "+" + std::string(600, '(') + "x" + std::string(600, ')'), 0); break;
  }
  std::set<int> plotted;
  for (auto _ : state) {
    const boardctrl::TFuncCurveGeometry geometry = worst.Geometry();
    for (const boardctrl::TCurvePart& part : geometry.Curves) plotted.insert(part.Curve);
  }
  state.counters["plotted"] = static_cast<double>(plotted.size());
}
BENCHMARK(BM_FunctionGraphWorstCase)
    ->ArgName("case")
    ->DenseRange(0, 6)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
