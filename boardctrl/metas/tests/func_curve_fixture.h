#pragma once
// The board harness with the function graph registered, and what its tests share: graphs made
// as the canvas makes them, curves added to them, and the geometry read back in units.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "boardctrl/metas/board_classes.h"
#include "boardctrl/metas/canvas_metas.h"
#include "boardctrl/metas/func_curve_meta.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/virtual_clock.h"

namespace boardctrl {

// A point of a graph in its units.
struct GraphUnits {
  double u, v;
};

// The clock of a graph's sampling deadline: still, unless a test makes every reading of it
// take `ReadingMs`.
class GraphClock : public platform::VirtualClock {
 public:
  platform::Millis ReadingMs = 0;
  platform::Millis monotonicMs() override {
    if (ReadingMs > 0) advance(ReadingMs);
    return VirtualClock::monotonicMs();
  }
};

class FuncCurveTest : public testing::BoardTest {
 protected:
  FuncCurveTest() { RegisterBoardClasses(); }

  // Still time: however slow the build, a paint never runs out of it.
  GraphClock clock_;
  platform::ScopedClock useClock_{clock_};

  // A graph dragged out from (x, y) over width x height, its origin in the middle.
  TRuvoFuncCurveMeta& Graph(float width = 300, float height = 200, float x = 0, float y = 0) {
    container_ = &Create("TRuvoFuncCurveMeta", {{x, y}, {x + width, y + height}});
    return dynamic_cast<TRuvoFuncCurveMeta&>(*container_->Meta());
  }
  TContainer& GraphContainer() { return *container_; }

  static TFuncCurve& AddCurve(TRuvoFuncCurveMeta& meta, const std::string& calcExpr, int format = 0) {
    auto curve = std::make_unique<TFuncCurve>();
    curve->CalcExpr = calcExpr;
    curve->Expression = "y=" + calcExpr;
    curve->FormatID = format;
    TFuncCurve& added = *curve;
    meta.FuncCurveList()->Add(std::move(curve));
    return added;
  }
  static void AddParam(TFuncCurve& curve, const std::string& name, long double value) {
    auto param = std::make_unique<TParamValue>();
    param->ParamName = name;
    param->ParamValue = value;
    curve.ParamValueList()->Add(std::move(param));
  }

  static std::vector<TGraphLine> AxisLines(const TFuncCurveGeometry& geometry, TAxisLineKind kind) {
    std::vector<TGraphLine> lines;
    for (const TAxisLine& line : geometry.Axes)
      if (line.Kind == kind) lines.push_back(line.Line);
    return lines;
  }
  static std::vector<TCurvePart> Parts(const TFuncCurveGeometry& geometry, TCurvePartKind kind) {
    std::vector<TCurvePart> parts;
    for (const TCurvePart& part : geometry.Curves)
      if (part.Kind == kind) parts.push_back(part);
    return parts;
  }

  // A screen point of the graph in units, and whether it lies on the clip box's edge (where a
  // segment was cut, so it is no sample).
  static GraphUnits ToUnits(TRuvoFuncCurveMeta& meta, platform::gdiplus::PointF p) {
    const double s = meta.XBigAxisScale;
    return {(p.X - meta.OriginX()) / s, (meta.OriginY() - p.Y) / s};
  }
  static bool OnBoxEdge(const TFuncCurveGeometry& geometry, platform::gdiplus::PointF p) {
    const platform::gdiplus::RectF& b = geometry.Box;
    auto near = [](float a, float c) { return std::fabs(a - c) < 0.01f; };
    return near(p.X, b.X) || near(p.Y, b.Y) || near(p.X, b.X + b.Width) || near(p.Y, b.Y + b.Height);
  }

 private:
  TContainer* container_ = nullptr;
};

}  // namespace boardctrl
