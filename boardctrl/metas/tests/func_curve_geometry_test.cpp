// The function graph's lists: axes, ticks and labels, and the curve parts of every format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "func_curve_fixture.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

void ExpectLine(const TGraphLine& line, gp::PointF from, gp::PointF to) {
  EXPECT_NEAR(line.From.X, from.X, 1e-3);
  EXPECT_NEAR(line.From.Y, from.Y, 1e-3);
  EXPECT_NEAR(line.To.X, to.X, 1e-3);
  EXPECT_NEAR(line.To.Y, to.Y, 1e-3);
}

TEST(FuncCurveClip, CutsLinesAtTheBoxKeepingTheirDirection) {
  const gp::RectF box{-10, -10, 20, 20};
  ExpectLine(*ClipLineToBox(-5, 1, 5, 2, box), {-5, 1}, {5, 2});  // inside: unchanged
  ExpectLine(*ClipLineToBox(-20, 0, 20, 0, box), {-10, 0}, {10, 0});
  // A far end (1/x near 0) is cut exactly where the line leaves the box.
  ExpectLine(*ClipLineToBox(0, 0, 1e18, -2e18, box), {0, 0}, {5, -10});
  // Two far ends across the box (tan x either side of a pole) cut at the edges.
  ExpectLine(*ClipLineToBox(0, 1e18, 1, -1e18, box), {0.5f, 10}, {0.5f, -10});
  EXPECT_FALSE(ClipLineToBox(20, 20, 30, 40, box));  // outside
  EXPECT_FALSE(ClipLineToBox(-20, 0, 0, 20.5, box));  // passes the corner
  EXPECT_FALSE(ClipLineToBox(0, 0, NAN, 1, box));
  EXPECT_FALSE(ClipLineToBox(0, 0, INFINITY, 1, box));
}

// --- Axes and ticks

class FuncCurveAxes : public FuncCurveTest {};

TEST_F(FuncCurveAxes, NewGraphHasTenTicksLeftAndRightSixUpAndDownEachWithFourSmallTicks) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200);
  EXPECT_EQ(meta.XBigAxisScale, 15);
  EXPECT_EQ(meta.OriginX(), 150);
  EXPECT_EQ(meta.OriginY(), 100);
  const TFuncCurveGeometry g = meta.Geometry();
  ASSERT_EQ(AxisLines(g, TAxisLineKind::XAxis).size(), 1u);
  ExpectLine(AxisLines(g, TAxisLineKind::XAxis)[0], {0, 100}, {300, 100});
  ExpectLine(AxisLines(g, TAxisLineKind::YAxis)[0], {150, 200}, {150, 0});

  const std::vector<TGraphLine> xTicks = AxisLines(g, TAxisLineKind::XTick);
  ASSERT_EQ(xTicks.size(), 20u);
  for (int s = 1; s <= 10; ++s) {
    ExpectLine(xTicks[static_cast<std::size_t>(s - 1)], {150.0f - 15 * s, 100}, {150.0f - 15 * s, 95});
    ExpectLine(xTicks[static_cast<std::size_t>(s + 9)], {150.0f + 15 * s, 100}, {150.0f + 15 * s, 95});
  }
  const std::vector<TGraphLine> yTicks = AxisLines(g, TAxisLineKind::YTick);
  ASSERT_EQ(yTicks.size(), 12u);
  ExpectLine(yTicks[0], {150, 85}, {155, 85});
  ExpectLine(yTicks[5], {150, 10}, {155, 10});
  ExpectLine(yTicks[6], {150, 115}, {155, 115});

  const std::vector<TGraphLine> xSmall = AxisLines(g, TAxisLineKind::XSmallTick);
  ASSERT_EQ(xSmall.size(), 80u);
  EXPECT_EQ(AxisLines(g, TAxisLineKind::YSmallTick).size(), 48u);
  // The first left step counts back from the origin, the first right step from its far end.
  for (int j = 0; j < 4; ++j) {
    ExpectLine(xSmall[static_cast<std::size_t>(j)], {147.0f - 3 * j, 100}, {147.0f - 3 * j, 98});
    ExpectLine(xSmall[static_cast<std::size_t>(40 + j)], {162.0f - 3 * j, 100}, {162.0f - 3 * j, 98});
  }
  EXPECT_TRUE(AxisLines(g, TAxisLineKind::XGrid).empty());
  EXPECT_TRUE(AxisLines(g, TAxisLineKind::YSmallGrid).empty());

  ASSERT_EQ(g.Labels.size(), 3u);
  EXPECT_EQ(g.Labels[0].Text, u"X");
  EXPECT_EQ(g.Labels[0].Rect, (gp::RectF{285, 95, 25, 25}));
  EXPECT_EQ(g.Labels[1].Text, u"Y");
  EXPECT_EQ(g.Labels[1].Rect, (gp::RectF{150, -10, 25, 35}));
  EXPECT_EQ(g.Labels[2].Text, u"O");
  EXPECT_EQ(g.Labels[2].Rect, (gp::RectF{150, 100, 25, 35}));
  // X comes after the axes, Y after the x ticks, O last.
  EXPECT_EQ(g.Labels[0].LinesBefore, 2u);
  EXPECT_EQ(g.Labels[1].LinesBefore, 2u + 20 + 80);
  EXPECT_EQ(g.Labels[2].LinesBefore, g.Axes.size());
}

TEST_F(FuncCurveAxes, EachStepDrawsTickGridSmallTicksThenSmallGrids) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200);
  meta.XBigScaleGrid = meta.XSamllScaleGrid = true;
  meta.XSmallScaleCount = 2;
  meta.YAxisShow = false;
  const TFuncCurveGeometry g = meta.Geometry();
  using K = TAxisLineKind;
  const std::vector<K> expected{K::XAxis, K::XTick, K::XGrid, K::XSmallTick, K::XSmallTick, K::XSmallGrid, K::XSmallGrid,
                                K::XTick};
  ASSERT_GE(g.Axes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(g.Axes[i].Kind, expected[i]) << i;
  ExpectLine(g.Axes[2].Line, {135, 0}, {135, 200});
  ExpectLine(g.Axes[5].Line, {145, 0}, {145, 200});
  EXPECT_EQ(AxisLines(g, K::XSmallGrid).size(), 40u);
  EXPECT_TRUE(AxisLines(g, K::YTick).empty());
  ASSERT_EQ(g.Labels.size(), 2u);  // X and O
}

TEST_F(FuncCurveAxes, OriginDraggedPastTheEdgeStopsThere) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200, 20, 30);
  ASSERT_TRUE(DragAdjustPoint(GraphContainer(), {170, 130}, {-200, 400}));
  EXPECT_EQ(meta.AdjustPoints()->GetPointAt(0), (gp::PointF{20, 230}));
  ASSERT_TRUE(DragAdjustPoint(GraphContainer(), {20, 230}, {900, -50}));
  EXPECT_EQ(meta.AdjustPoints()->GetPointAt(0), (gp::PointF{320, 30}));

  // On the left edge: no left ticks, and the samples start right of the origin.
  ASSERT_TRUE(DragAdjustPoint(GraphContainer(), {320, 30}, {-5, 130}));
  EXPECT_EQ(meta.OriginX(), 0);
  AddCurve(meta, "x");
  const TFuncCurveGeometry g = meta.Geometry();
  const std::vector<TGraphLine> xTicks = AxisLines(g, TAxisLineKind::XTick);
  EXPECT_EQ(xTicks.size(), 20u);
  for (const TGraphLine& tick : xTicks) EXPECT_GT(tick.From.X, 0);
  const std::vector<TCurvePart> segments = Parts(g, TCurvePartKind::Segment);
  ASSERT_EQ(segments.size(), 199u);
  EXPECT_NEAR(segments.front().Line.From.X, 1.5, 1e-3);  // step 20 / 200 units
  EXPECT_NEAR(segments.back().Line.To.X, 300, 1e-3);
}

TEST_F(FuncCurveAxes, YBigAxisScaleSpacesOnlyTheYTicks) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200);
  meta.YBigAxisScale = 30;
  AddCurve(meta, "x");
  const TFuncCurveGeometry g = meta.Geometry();
  const std::vector<TGraphLine> yTicks = AxisLines(g, TAxisLineKind::YTick);
  ASSERT_EQ(yTicks.size(), 6u);
  ExpectLine(yTicks[0], {150, 70}, {155, 70});
  ExpectLine(yTicks[3], {150, 130}, {155, 130});
  EXPECT_EQ(AxisLines(g, TAxisLineKind::XTick).size(), 20u);
  // A unit of y is still 15 pixels: y = x passes (2, 2) at (180, 70).
  const auto segments = Parts(g, TCurvePartKind::Segment);
  EXPECT_TRUE(std::any_of(segments.begin(), segments.end(), [](const TCurvePart& p) {
    return std::fabs(p.Line.To.X - 180) < 1e-3 && std::fabs(p.Line.To.Y - 70) < 1e-3;
  }));
}

// Scales of 0 or below used to be divided by: such an axis has no ticks, nothing is plotted
// while XBigAxisScale is not positive, and the stored values stay.
TEST_F(FuncCurveAxes, ScalesOfZeroOrBelowDrawNoTicksAndPlotNothing) {
  for (int scale : {0, -5}) {
    SCOPED_TRACE(scale);
    TRuvoFuncCurveMeta& meta = Graph(300, 200);
    AddCurve(meta, "x");
    meta.XBigAxisScale = scale;
    meta.XBigScaleGrid = meta.XSamllScaleGrid = true;
    TFuncCurveGeometry g = meta.Geometry();
    EXPECT_EQ(AxisLines(g, TAxisLineKind::XAxis).size(), 1u);
    EXPECT_TRUE(AxisLines(g, TAxisLineKind::XTick).empty());
    EXPECT_TRUE(AxisLines(g, TAxisLineKind::XGrid).empty());
    EXPECT_TRUE(AxisLines(g, TAxisLineKind::XSmallTick).empty());
    EXPECT_EQ(AxisLines(g, TAxisLineKind::YTick).size(), 12u);
    EXPECT_TRUE(g.Curves.empty());
    EXPECT_EQ(meta.XBigAxisScale, scale);

    meta.XBigAxisScale = 15;
    meta.YBigAxisScale = scale;
    g = meta.Geometry();
    EXPECT_TRUE(AxisLines(g, TAxisLineKind::YTick).empty());
    EXPECT_TRUE(AxisLines(g, TAxisLineKind::YSmallTick).empty());
    EXPECT_EQ(Parts(g, TCurvePartKind::Segment).size(), 199u);
  }
}

// Only the steps that can be seen are walked: a graph far wider than the screen gives the
// ticks within reach of it.
TEST_F(FuncCurveAxes, TicksBeyondTheVisiblePartAreLeftOut) {
  TRuvoFuncCurveMeta& meta = Graph(30000, 200);
  const gp::RectF visible{0, 0, 400, 300};
  const TFuncCurveGeometry g = meta.Geometry(&visible);
  EXPECT_EQ(g.Box, (gp::RectF{-1024, -1024, 1424 + 1024, 1224 + 1024}));
  std::size_t expected = 0;
  for (int s = 1; s <= 1000; ++s) expected += 15000 - 15 * s <= 1424;
  EXPECT_EQ(AxisLines(g, TAxisLineKind::XTick).size(), expected);
  for (const TAxisLine& line : g.Axes) EXPECT_LE(line.Line.To.X, 1424.01f);
  // Small ticks closer than half a pixel are left out; the big ones stay.
  meta.XSmallScaleCount = 40;
  const TFuncCurveGeometry dense = meta.Geometry(&visible);
  EXPECT_TRUE(AxisLines(dense, TAxisLineKind::XSmallTick).empty());
  EXPECT_EQ(AxisLines(dense, TAxisLineKind::XTick).size(), expected);
}

// --- Sampling

class FuncCurveSampling : public FuncCurveTest {};

struct SamplingCase {
  const char* name;
  std::string formula;
  int format;
  std::function<void(TFuncCurve&)> setup;
  // 300 x 200 with a step of 0.1 units; 3000 x 200 samples the whole numbers -99 .. 100.
  float width;
  float height;
  std::function<void(GraphUnits from, GraphUnits to)> eachSegment;  // on unclipped ends
  std::size_t segments;  // expected count, or npos to skip
  std::function<void(const TFuncCurveGeometry&, TRuvoFuncCurveMeta&)> check;
};

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

void Near(double actual, double expected) { EXPECT_NEAR(actual, expected, 1e-3); }

TEST_F(FuncCurveSampling, EachFormatSamplesAsSpecified) {
  using U = GraphUnits;
  auto noSetup = [](TFuncCurve&) {};
  const SamplingCase cases[] = {
      {"x^2 over the whole width, negative bases squared", "x^2", 0, noSetup, 300, 3200,
       [](U a, U b) {
         Near(a.v, a.u * a.u);
         Near(b.v, b.u * b.u);
       },
       199,
       [](const TFuncCurveGeometry& g, TRuvoFuncCurveMeta& meta) {
         Near(ToUnits(meta, g.Curves.front().Line.From).u, -9.9);
         Near(ToUnits(meta, g.Curves.back().Line.To).u, 10);
       }},
      {"format 17 leaves jumps of more than 5 units unjoined", "10*FRAC(x/4)", 17, noSetup, 300, 200,
       [](U a, U b) { EXPECT_LE(std::fabs(b.v - a.v), 5); }, kAny,
       [](const TFuncCurveGeometry& g, TRuvoFuncCurveMeta&) {
         EXPECT_LT(g.Curves.size(), 199u);
         EXPECT_GT(g.Curves.size(), 190u);
         EXPECT_TRUE(Parts(g, TCurvePartKind::Jump).empty());
       }},
      {"other formats join them", "10*FRAC(x/4)", 5, noSetup, 300, 200, nullptr, 199, nullptr},
      {"format 8: vertical lines to the nearest limit, ties to the minimum", "10*INT(x/4)", 8,
       [](TFuncCurve& c) { c.MinY = -10, c.MaxY = 10; }, 3000, 200, nullptr, kAny,
       [](const TFuncCurveGeometry& g, TRuvoFuncCurveMeta&) {
         const auto jumps = Parts(g, TCurvePartKind::Jump);
         // From 0 at x = 3 (equally near both limits) down to -10; from 10 at x = 4 to 10.
         const auto at = [&](float x) {
           return std::find_if(jumps.begin(), jumps.end(), [x](const TCurvePart& p) {
             return std::fabs(p.Line.From.X - x) < 1e-3;
           });
         };
         ASSERT_NE(at(1545), jumps.end());
         ExpectLine(at(1545)->Line, {1545, 100}, {1545, 250});
         ASSERT_NE(at(1560), jumps.end());
         ExpectLine(at(1560)->Line, {1560, -50}, {1560, -50});
       }},
      {"format 9 likewise, to the maximum when nearer", "10*INT(x/4)", 9,
       [](TFuncCurve& c) { c.MinY = -20, c.MaxY = 3; }, 3000, 200, nullptr, kAny,
       [](const TFuncCurveGeometry& g, TRuvoFuncCurveMeta&) {
         const auto jumps = Parts(g, TCurvePartKind::Jump);
         ASSERT_FALSE(jumps.empty());
         EXPECT_TRUE(std::any_of(jumps.begin(), jumps.end(), [](const TCurvePart& p) {
           return std::fabs(p.Line.From.X - 1545) < 1e-3 && std::fabs(p.Line.To.Y - 55) < 1e-3;
         }));
       }},
      {"polar: the angle and the radius", "2", 20, noSetup, 300, 200,
       [](U a, U b) {
         Near(std::hypot(a.u, a.v), 2);
         Near(std::hypot(b.u, b.v), 2);
       },
       199, nullptr},
      {"format 21 is polar too", "2", 21, noSetup, 300, 200, [](U a, U) { Near(std::hypot(a.u, a.v), 2); }, 199,
       nullptr},
      {"format 22 is polar too", "2", 22, noSetup, 300, 200, [](U a, U) { Near(std::hypot(a.u, a.v), 2); }, 199,
       nullptr},
      {"format 18: a curve of y", "y/2", 18, noSetup, 300, 200, [](U a, U) { Near(a.v, a.u / 2); }, 199, nullptr},
      {"format 18 has no x", "x/2", 18, noSetup, 300, 200, nullptr, 0, nullptr},
      {"parametric: u before the comma, v after it", "2*COS(x),SIN(x)", 23, noSetup, 300, 200,
       [](U a, U) { Near(a.u * a.u / 4 + a.v * a.v, 1); }, 199, nullptr},
      {"parametric: parts after a second comma are not used", "x,x^2/10,5", 24, noSetup, 300, 200,
       [](U a, U) { Near(a.v, a.u * a.u / 10); }, 199, nullptr},
      {"inverse: the formula gives x of y", "x^2/4", 0, [](TFuncCurve& c) { c.InverseFunc = true; }, 300, 200,
       [](U a, U) { Near(a.u, a.v * a.v / 4); }, kAny, nullptr},
      {"LimitX is exclusive", "x", 0,
       [](TFuncCurve& c) { c.LimitX = true, c.MinX = -2, c.MaxX = 2; }, 3000, 200,
       [](U a, U b) {
         EXPECT_GE(a.u, -1.001);
         EXPECT_LE(b.u, 1.001);
       },
       2, nullptr},
      {"LimitY forgets the point before", "x^2", 0,
       [](TFuncCurve& c) { c.LimitY = true, c.MinY = -1, c.MaxY = 5; }, 3000, 200,
       [](U a, U b) {
         EXPECT_LT(a.v, 5);
         EXPECT_LT(b.v, 5);
       },
       4, nullptr},
      {"a parameter", "a*x", 0, [](TFuncCurve& c) { AddParam(c, "A", 2); }, 300, 800,
       [](U a, U) { Near(a.v, 2 * a.u); }, 199, nullptr},
      {"an unknown identifier draws nothing", "b*x", 0, [](TFuncCurve& c) { AddParam(c, "A", 2); }, 300, 200,
       nullptr, 0, nullptr},
      {"a domain error skips its sample and the next one is joined", "1/x", 0, noSetup, 3000, 200, nullptr, 198,
       [](const TFuncCurveGeometry& g, TRuvoFuncCurveMeta&) {
         EXPECT_TRUE(std::any_of(g.Curves.begin(), g.Curves.end(), [](const TCurvePart& p) {
           return std::fabs(p.Line.From.X - 1485) < 1e-3 && std::fabs(p.Line.From.Y - 115) < 1e-3 &&
                  std::fabs(p.Line.To.X - 1515) < 1e-3 && std::fabs(p.Line.To.Y - 85) < 1e-3;
         }));
       }},
      {"formulas are drawn from the last to the first", "x^2/10|x/2", 0, noSetup, 300, 200, nullptr, 2 * 199,
       [](const TFuncCurveGeometry& g, TRuvoFuncCurveMeta& meta) {
         for (std::size_t i = 0; i < g.Curves.size(); ++i) {
           EXPECT_EQ(g.Curves[i].Curve, 0);
           EXPECT_EQ(g.Curves[i].Formula, i < 199 ? 1 : 0);
         }
         Near(ToUnits(meta, g.Curves[0].Line.From).v, -9.9 / 2);
       }},
  };
  for (const SamplingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRuvoFuncCurveMeta& meta = Graph(c.width, c.height);
    c.setup(AddCurve(meta, c.formula, c.format));
    const TFuncCurveGeometry g = meta.Geometry();
    if (c.segments != kAny) {
      EXPECT_EQ(Parts(g, TCurvePartKind::Segment).size(), c.segments);
    }
    if (c.eachSegment)
      for (const TCurvePart& part : Parts(g, TCurvePartKind::Segment)) {
        if (OnBoxEdge(g, part.Line.From) || OnBoxEdge(g, part.Line.To)) continue;
        c.eachSegment(ToUnits(meta, part.Line.From), ToUnits(meta, part.Line.To));
      }
    if (c.check) c.check(g, meta);
  }
}

TEST_F(FuncCurveSampling, FormatThirteenIsAnEllipseOfItsFirstFourParameters) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200);
  TFuncCurve& ellipse = AddCurve(meta, "", 13);
  AddParam(ellipse, "a", 1);
  AddParam(ellipse, "b", 2);
  TFuncCurveGeometry g = meta.Geometry();
  EXPECT_TRUE(g.Curves.empty()) << "two parameters: no ellipse";
  AddParam(ellipse, "c", 3);
  AddParam(ellipse, "d", 1);
  AddParam(ellipse, "e", 9);
  g = meta.Geometry();
  ASSERT_EQ(g.Curves.size(), 1u);
  EXPECT_EQ(g.Curves[0].Kind, TCurvePartKind::Ellipse);
  EXPECT_EQ(g.Curves[0].Rect, (gp::RectF{120, 55, 90, 30}));
  // One reaching far beyond the box becomes chords within it.
  ellipse.ParamValueList()->GetItem(2)->ParamValue = 1e6;
  g = meta.Geometry();
  ASSERT_FALSE(g.Curves.empty());
  for (const TCurvePart& part : g.Curves) {
    EXPECT_EQ(part.Kind, TCurvePartKind::Segment);
    for (gp::PointF p : {part.Line.From, part.Line.To}) {
      EXPECT_GE(p.X, g.Box.X - 0.01f);
      EXPECT_LE(p.X, g.Box.X + g.Box.Width + 0.01f);
    }
  }
}

// A document's formulas are outside input: one paint parses a bounded amount of their text, a
// curve's parameters counted with it (every reading looks them all up). What does not fit is
// not plotted; shorter formulas after it still are.
TEST_F(FuncCurveSampling, FormulasBeyondTheTextBudgetAreNotPlotted) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200);
  const std::string f = "x" + std::string(999, ' ');  // long, yet quickly read
  for (int i = 0; i < 16; ++i) AddCurve(meta, f);
  AddCurve(meta, "x/2");
  std::set<int> plotted;
  for (const TCurvePart& part : meta.Geometry().Curves) plotted.insert(part.Curve);
  EXPECT_EQ(plotted, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 16}));

  TRuvoFuncCurveMeta& few = Graph(300, 200);
  TFuncCurve& params = AddCurve(few, "a*x");
  for (int i = 0; i < 100; ++i) AddParam(params, "p" + std::to_string(i), i);
  AddParam(params, "a", 2);
  EXPECT_EQ(few.Geometry().Curves.size(), 199u) << "a hundred parameters are plotted";
  for (int i = 100; i < 9000; ++i) AddParam(params, "p" + std::to_string(i), i);
  AddParam(params, "a", 2);
  EXPECT_TRUE(few.Geometry().Curves.empty()) << "nine thousand are not";
}

// Every reading sets up all of a curve's parameters: they are work of the paint as its steps
// are, so a curve with thousands of them (its text within the budget) is sampled only until
// the paint's work is spent, whatever the time it took.
TEST_F(FuncCurveSampling, ParametersAreWorkOfEveryReading) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200);
  TFuncCurve& curve = AddCurve(meta, "a*x");
  for (int i = 0; i < 4000; ++i) AddParam(curve, "p" + std::to_string(i), i);
  AddParam(curve, "a", 2);
  const std::vector<TCurvePart> segments = Parts(meta.Geometry(), TCurvePartKind::Segment);
  EXPECT_FALSE(segments.empty());
  EXPECT_LT(segments.size(), 100u);
}

// A paint samples for a bounded time (a short formula can spend long on the language's text
// functions): the formula being sampled then is cut short, and later ones are not plotted.
TEST_F(FuncCurveSampling, SamplingStopsWhenThePaintHasTakenItsTime) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200);
  AddCurve(meta, "x");
  AddCurve(meta, "x/2");
  clock_.ReadingMs = 10;  // each sample seems to take 10 ms
  const TFuncCurveGeometry g = meta.Geometry();
  const std::vector<TCurvePart> segments = Parts(g, TCurvePartKind::Segment);
  EXPECT_FALSE(segments.empty());
  EXPECT_LT(segments.size(), 199u);
  EXPECT_TRUE(std::all_of(segments.begin(), segments.end(), [](const TCurvePart& p) { return p.Curve == 0; }));
  EXPECT_EQ(AxisLines(g, TAxisLineKind::XTick).size(), 20u) << "the axes are whole";
}

// A formula whose reading passes the language's work budget (text functions nested deep
// over 1 MiB of text) is read once and plots nothing, even where a cheap branch would answer;
// the curves after it plot as usual.
TEST_F(FuncCurveSampling, AFormulaPastItsWorkBudgetPlotsNothing) {
  std::string text = "'" + std::string(1024, 'a') + "'";
  for (int i = 0; i < 5; ++i) text = "REPLACE(" + text + ", 'a', 'aaaa')";
  for (int i = 0; i < 40; ++i) text = "UPPER(" + text + ")";
  TRuvoFuncCurveMeta& meta = Graph(300, 200);
  AddCurve(meta, "IF(x<0, LENGTH(" + text + "), 0) + x");
  AddCurve(meta, "x/2");
  const std::vector<TCurvePart> segments = Parts(meta.Geometry(), TCurvePartKind::Segment);
  EXPECT_TRUE(std::none_of(segments.begin(), segments.end(), [](const TCurvePart& p) { return p.Curve == 0; }));
  EXPECT_TRUE(std::any_of(segments.begin(), segments.end(), [](const TCurvePart& p) { return p.Curve == 1; }));
}

// A formula nested past the language's depth (after a long run of terms) fails alike at every
// sample: it is read once, so it leaves the paint's work to the formulas after it, which plot
// whole.
TEST_F(FuncCurveSampling, AFormulaNestedTooDeepIsReadOnce) {
  std::string unreadable;
  for (int i = 0; i < 200; ++i) unreadable += "x+";
  unreadable += std::string(600, '(') + "x" + std::string(600, ')');
  const std::vector<std::string> others = {
      "4/PI*(SIN(x)+SIN(3*x)/3+SIN(5*x)/5+SIN(7*x)/7+SIN(9*x)/9+SIN(11*x)/11)",
      "x-x^3/6+x^5/120-x^7/5040+x^9/362880",
      "2*SIN(3*x+PI/4)+COS(x/2)",
  };
  std::vector<std::size_t> alone;
  for (const std::string& f : others) {
    TRuvoFuncCurveMeta& meta = Graph(600, 400);
    AddCurve(meta, f);
    alone.push_back(Parts(meta.Geometry(), TCurvePartKind::Segment).size());
  }
  TRuvoFuncCurveMeta& meta = Graph(600, 400);
  AddCurve(meta, unreadable);
  for (const std::string& f : others) AddCurve(meta, f);
  std::vector<std::size_t> after(others.size());
  for (const TCurvePart& part : Parts(meta.Geometry(), TCurvePartKind::Segment)) {
    ASSERT_NE(part.Curve, 0);
    ++after[static_cast<std::size_t>(part.Curve - 1)];
  }
  EXPECT_EQ(after, alone);
}

// Curves running off to infinity are cut at the box; nothing is left outside it.
TEST_F(FuncCurveSampling, PolesAreCutAtTheBox) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200);
  AddCurve(meta, "1/x");
  AddCurve(meta, "TAN(x)");
  AddCurve(meta, "1/(x-0.00000000001)");
  const TFuncCurveGeometry g = meta.Geometry();
  ASSERT_GT(g.Curves.size(), 300u);
  for (const TCurvePart& part : g.Curves)
    for (gp::PointF p : {part.Line.From, part.Line.To}) {
      EXPECT_GE(p.Y, -1024.01f);
      EXPECT_LE(p.Y, 1224.01f);
    }
}

}  // namespace
}  // namespace boardctrl
