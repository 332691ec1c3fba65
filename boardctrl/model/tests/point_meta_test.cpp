#include "boardctrl/model/point_meta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/gdip_fn.h"
#include "construction_test_fixture.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::ConstructionTest;
using testing::TToolKind;

class PointMeta : public ConstructionTest {};

TEST_F(PointMeta, AClickPlacesAPointThatMovingBeforeTheReleaseDoesNotMove) {
  SetCommandType("TPointMeta", TToolKind::Line);
  Mouse().Press({50, 50});
  Mouse().Move({80, 70});
  TContainer* made = Mouse().Release({80, 70}).Container;
  ASSERT_NE(made, nullptr);
  auto& point = dynamic_cast<TPointMeta&>(*made->Meta());
  ExpectPoints(*point.PaintPoints(), {{50, 50}});
  EXPECT_GE(point.PenEx()->GetWidth(), 3);
  EXPECT_TRUE(made->HitTest({50, 50}, true));
}

TEST_F(PointMeta, APointsPathIsAsWideAsItsOwnPenWhateverPenIsInHand) {
  LoadPageXml(Page(), PageXml({{"{P}", "TPointMeta", {{50, 50}}, "", {}, 10}}));
  DesignData().CurrentPenData->GetPen()->SetWidth(40);
  TPointMeta& point = Point("{P}");
  point.CalcShape();
  const gp::RectF dot = zorv::TZorvGDIPfn::PathBounds(*point.GetPath());
  EXPECT_NEAR(dot.Width, 10, 0.5f);
  EXPECT_NEAR(dot.X, 45, 0.5f);
  EXPECT_TRUE(Cont("{P}").HitTest({50, 50}, true));
}

TEST_F(PointMeta, LinesMeetingBeyondBothSegmentsGetDashedExtensionsToTheirCrossing) {
  LoadPageXml(Page(), PageXml({
                          {"{H}", "TBeelineMeta", {{10, 50}, {40, 50}}, "", {{"{X}", "omeLineNodalPoint"}}, 2},
                          {"{V}", "TBeelineMeta", {{100, 10}, {100, 30}}, "", {{"{X}", "omeLineNodalPoint"}}, 2},
                          {"{X}", "TPointMeta", {{0, 0}},
                           R"(PointType="pteNodalPoint" NodalSrcContGUID="{H}" NodalDstContGUID="{V}")", {}, 3},
                      }));
  EXPECT_TRUE(Point("{X}").Valid);
  ExpectPoints(*Point("{X}").PaintPoints(), {{100, 50}});
  const gp::Bitmap drawn = Render(Cont("{X}"), 200, 120);
  // The horizontal segment runs dashed from its end (40, 50) to twice the distance, (160, 50);
  // the vertical one from (100, 30) to (100, 70).
  auto inkAlong = [&](int x0, int y0, int dx, int dy, int steps) {
    int inked = 0;
    for (int i = 0; i < steps; ++i) inked += Ink(drawn, x0 + dx * i, y0 + dy * i);
    return inked;
  };
  const int horizontal = inkAlong(44, 50, 1, 0, 50);
  EXPECT_GT(horizontal, 5);
  EXPECT_LT(horizontal, 50);  // dashed
  EXPECT_GT(inkAlong(100, 33, 0, 1, 12), 3);
  EXPECT_FALSE(Ink(drawn, 166, 50));
  EXPECT_FALSE(Ink(drawn, 100, 76));
}

TEST_F(PointMeta, CircleIntersectionsLieEitherSideAndVanishWhileTheCirclesAreApart) {
  auto page = [&](float secondX, int nodalNum) {
    const std::string attributes = R"(PointType="pteNodalPoint" NodalSrcContGUID="{C1}" NodalDstContGUID="{C2}" )"
                                   "NodalNum=\"" + std::to_string(nodalNum) + "\"";
    return PageXml({{"{C1}", "TCircleMeta", {{50, 50}, {150, 150}}, "", {{"{X}", "omeLineNodalPoint"}}},
                    {"{C2}", "TCircleMeta", {{secondX - 50, 50}, {secondX + 50, 150}}, "", {{"{X}", "omeLineNodalPoint"}}},
                    {"{X}", "TPointMeta", {{0, 0}}, attributes, {}, 3}});
  };
  struct Row {
    int nodalNum;
    gp::PointF at;  // circles of radius 50 at (100, 100) and (160, 100)
  } rows[] = {{0, {130, 140}}, {1, {130, 60}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.nodalNum);
    LoadPageXml(Page(), page(160, row.nodalNum));
    EXPECT_TRUE(Point("{X}").Valid);
    ExpectPoints(*Point("{X}").PaintPoints(), {row.at}, 0.01f);
  }
  // Apart: halfway between the centres, invalid, not drawn, empty bounds, not grabbed.
  LoadPageXml(Page(), page(300, 0));
  TPointMeta& point = Point("{X}");
  EXPECT_FALSE(point.Valid);
  ExpectPoints(*point.PaintPoints(), {{200, 100}});
  EXPECT_EQ(point.CalcShape().Width, 0);
  EXPECT_FALSE(point.HitAdjustPoint(200, 100));
  EXPECT_FALSE(Ink(Render(Cont("{X}"), 300, 200), 200, 100));
  // Dragged so that they meet, the point shows again.
  Offset({&Cont("{C2}")}, -140, 0);
  EXPECT_TRUE(point.Valid);
  ExpectPoints(*point.PaintPoints(), {{130, 140}}, 0.01f);
}

TEST_F(PointMeta, UnsolvableIntersectionsMakeTheirPointInvalid) {
  struct Row {
    const char* fixture;
    const char* guids;  // the intersection points that must be invalid
  } rows[] = {
      {"coincident_circles.xml", "{CROSSING}"},  // equal circles on one centre: no direction
      {"bad_selectors.xml", "{CROSSING}"},       // NodalNum -1
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fixture);
    LoadFixture(row.fixture);
    TPointMeta& point = Point(row.guids);
    EXPECT_FALSE(point.Valid);
    EXPECT_TRUE(std::isfinite(point.Position().X) && std::isfinite(point.Position().Y));
    EXPECT_EQ(Cont(row.guids).BoundsQuad().GetBounds().GetRectF().Width, 0);
  }
}

TEST_F(PointMeta, ALineTouchingACircleGivesItsOnePointForBothSelectors) {
  LoadFixture("touching_line.xml");
  for (const char* guid : {"{TOUCH-0}", "{TOUCH-1}"}) {
    SCOPED_TRACE(guid);
    EXPECT_TRUE(Point(guid).Valid);
    ExpectPoints(*Point(guid).PaintPoints(), {{100, 60}}, 0.01f);
  }
  // Lowered into the circle, the line crosses it twice: one point either side.
  Offset({&Cont("{LINE}")}, 0, 40);
  EXPECT_NEAR(std::fabs(Point("{TOUCH-0}").Position().X - Point("{TOUCH-1}").Position().X), 80, 0.01f);
}

TEST_F(PointMeta, ACirclePointFollowsTheMouseDirectionFromTheCentre) {
  LoadFixture("figure.xml");
  TContainer& onCircle = Cont("{ON-CIRCLE}");
  ASSERT_TRUE(DragAdjustPoint(onCircle, {260, 100}, {300, 300}));
  // On the rim of (300, 100) r 40, straight below the centre.
  ExpectPoints(*Point("{ON-CIRCLE}").PaintPoints(), {{300, 140}}, 0.01f);
  EXPECT_NEAR(Point("{ON-CIRCLE}").CirclePointRadian, std::numbers::pi / 2, 1e-4);
}

TEST_F(PointMeta, DividingPointsStayEvenWhenTheirLineIsStretched) {
  LoadFixture("figure.xml");
  ASSERT_TRUE(DragAdjustPoint(Cont("{LINE}"), {300, 250}, {400, 250}));
  ExpectPoints(*Point("{DIVIDER-0}").PaintPoints(), {{250, 250}});
  ExpectPoints(*Point("{DIVIDER-1}").PaintPoints(), {{300, 250}});
  ExpectPoints(*Point("{DIVIDER-2}").PaintPoints(), {{350, 250}});
  ExpectPoints(*Point("{MIDPOINT}").PaintPoints(), {{300, 250}});
}

TEST_F(PointMeta, AMovedConstructedPointIsHitWhereItIsDrawn) {
  LoadFixture("figure.xml");
  Offset({&Cont("{LINE}")}, 0, 40);
  TContainer& midpoint = Cont("{MIDPOINT}");
  ExpectPoints(*Point("{MIDPOINT}").PaintPoints(), {{250, 290}});
  EXPECT_TRUE(midpoint.HitTest({250, 290}, true));
  EXPECT_FALSE(midpoint.HitTest({250, 250}, true));
  EXPECT_TRUE(Point("{MIDPOINT}").HitAdjustPoint(251, 291));
}

}  // namespace
}  // namespace boardctrl
