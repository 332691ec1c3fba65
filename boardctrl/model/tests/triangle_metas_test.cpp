#include "boardctrl/model/triangle_metas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/line_f.h"
#include "construction_test_fixture.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::ConstructionTest;
using testing::TToolKind;

class TriangleMetas : public ConstructionTest {
 protected:
  TTriangleMeta& Make(const char* className, gp::PointF from, gp::PointF to) {
    SetCommandType(className, TToolKind::Shape);
    TContainer* made = Mouse().Drag(from, to).Container;
    if (!made) throw std::runtime_error("not created");
    auto& triangle = dynamic_cast<TTriangleMeta&>(*made->Meta());
    triangle.BrushEx()->SetBrushType(zorv::BrushTypeNone);  // marks on white
    return triangle;
  }
  // A click on the meta as the canvas gives it: hit test, press, release.
  void Click(TTriangleMeta& triangle, gp::PointF at) { DragAdjustPoint(*triangle.Owner(), at, at); }
};

bool Reddish(gp::ARGB argb) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return r > 150 && g < 120 && b < 120;
}

// Any red pixel within a pixel of the point.
bool RedNear(const gp::Bitmap& bitmap, gp::PointF p) {
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (Reddish(bitmap.pixel(static_cast<int>(std::lround(p.X)) + dx, static_cast<int>(std::lround(p.Y)) + dy)))
        return true;
  return false;
}

TEST_F(TriangleMetas, CreationShapesTheThreeKinds) {
  struct Row {
    const char* className;
    gp::PointF from, to;
    gp::PointF p0, p1, p2;
    bool handles;
  } rows[] = {
      {"TTriangleMeta", {0, 0}, {100, 60}, {50, 0}, {0, 60}, {100, 60}, true},
      {"TRightTriangleMeta", {0, 0}, {100, 60}, {0, 0}, {0, 60}, {100, 60}, false},
      // The right angle at the press point, legs at 45 degrees sized by the drag's height.
      {"TIsoscelesRightTriangleMeta", {100, 100}, {120, 150}, {150, 150}, {100, 100}, {50, 150}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    TTriangleMeta& triangle = Make(row.className, row.from, row.to);
    ExpectPoints(*triangle.PaintPoints(), {row.p0, row.p1, row.p2});
    EXPECT_EQ(triangle.AdjustPoints()->Count(), row.handles ? 3 : 0);
  }
}

TEST_F(TriangleMetas, SidesAndAnglesByTheLawOfCosines) {
  TTriangleMeta& triangle = Make("TRightTriangleMeta", {0, 0}, {40, 30});
  EXPECT_NEAR(triangle.Sides[0], 40, 1e-3);  // |P1P2|
  EXPECT_NEAR(triangle.Sides[1], 50, 1e-3);
  EXPECT_NEAR(triangle.Sides[2], 30, 1e-3);
  EXPECT_NEAR(triangle.Angles[1], std::numbers::pi / 2, 1e-4);
  EXPECT_NEAR(triangle.Angles[0] + triangle.Angles[1] + triangle.Angles[2], std::numbers::pi, 1e-4);
  gp::PointF centre;
  ASSERT_TRUE(triangle.GetIncenter(centre));
  EXPECT_NEAR(centre.X, 10, 1e-3);
  EXPECT_NEAR(centre.Y, 20, 1e-3);
  ASSERT_TRUE(triangle.GetCircumcenter(centre));
  EXPECT_NEAR(centre.X, 20, 1e-3);
  EXPECT_NEAR(centre.Y, 15, 1e-3);
}

TEST_F(TriangleMetas, AVertexCannotBeDraggedOntoTheLineThroughTheOtherTwo) {
  TTriangleMeta& triangle = Make("TTriangleMeta", {0, 0}, {100, 100});
  // The drag passes (50, 50), a triangle still, and ends on the opposite side: refused there.
  ASSERT_TRUE(DragAdjustPoint(*triangle.Owner(), {50, 0}, {50, 100}));
  ExpectPoints(*triangle.PaintPoints(), {{50, 50}, {0, 100}, {100, 100}});
  ExpectPoints(*triangle.AdjustPoints(), {{50, 50}, {0, 100}, {100, 100}});
  ASSERT_TRUE(DragAdjustPoint(*triangle.Owner(), {50, 50}, {60, 10}));
  ExpectPoints(*triangle.PaintPoints(), {{60, 10}, {0, 100}, {100, 100}});
}

TEST_F(TriangleMetas, ClickingASideOrACornerTogglesItsMark) {
  TTriangleMeta& triangle = Make("TRightTriangleMeta", {0, 0}, {200, 200});  // (0,0) (0,200) (200,200)
  Click(triangle, {100, 200});  // side P1P2
  EXPECT_TRUE(triangle.SideMarked[0]);
  EXPECT_EQ(triangle.DragPart, 1);
  Click(triangle, {10, 185});  // inside, near the right angle at P1
  EXPECT_TRUE(triangle.AngleMarked[1]);
  const gp::Bitmap drawn = Render(*triangle.Owner(), 220, 220);
  EXPECT_EQ(drawn.pixel(15, 192), 0xFF008000);  // within 24 pixels of P1, inside
  EXPECT_NE(drawn.pixel(30, 160), 0xFF008000);
  Click(triangle, {100, 200});
  Click(triangle, {10, 185});
  EXPECT_FALSE(triangle.SideMarked[0]);
  EXPECT_FALSE(triangle.AngleMarked[1]);
  // Outside the triangle near a corner nothing is hit.
  EXPECT_FALSE(triangle.HitAdjustPoint(-15, 215));
}

TEST_F(TriangleMetas, AFlatTriangleIsCreatedButIsNoTriangle) {
  TTriangleMeta& triangle = Make("TTriangleMeta", {0, 50}, {100, 50});
  EXPECT_FALSE(triangle.CalcSides());
  gp::PointF centre;
  EXPECT_FALSE(triangle.GetIncenter(centre));
  EXPECT_EQ(triangle.Angles[0], 0);
}

TEST_F(TriangleMetas, TheRightTrianglesDrawTheirRightAngleMarks) {
  TTriangleMeta& right = Make("TRightTriangleMeta", {0, 0}, {200, 200});
  // s = 200 / 20: the mark (0, 190) (10, 190) (10, 200).
  const gp::Bitmap drawn = Render(*right.Owner(), 220, 220);
  EXPECT_TRUE(Ink(drawn, 10, 195));
  EXPECT_TRUE(Ink(drawn, 5, 190));
  EXPECT_FALSE(Ink(drawn, 20, 180));
}

TEST_F(TriangleMetas, AnIsoscelesRightTriangleZoomedKeepsItsRightAngleApexUp) {
  TTriangleMeta& triangle = Make("TIsoscelesRightTriangleMeta", {100, 100}, {120, 150});
  const zorv::TZorvLineF left({50, 100}, {50, 150});
  triangle.Zoom(&left, nullptr, 3, 1, false);  // a box of 300 x 50: the base is twice the height
  ExpectPoints(*triangle.PaintPoints(), {{150, 150}, {100, 100}, {50, 150}});
  const zorv::TZorvLineF top({50, 100}, {150, 100});
  triangle.Zoom(&top, nullptr, 4, 1, false);  // 100 x 200: the base is the width
  ExpectPoints(*triangle.PaintPoints(), {{150, 150}, {100, 100}, {50, 150}});
  EXPECT_NEAR(triangle.Angles[1], std::numbers::pi / 2, 1e-4);
}

TEST_F(TriangleMetas, AngleMarksStayInsideWhicheverWayTheVerticesRun) {
  struct Row {
    const char* name;
    gp::PointF p0, p1, p2;
  } rows[] = {
      {"clockwise on the screen", {50, 30}, {0, 130}, {100, 130}},
      {"the other way round", {50, 30}, {100, 130}, {0, 130}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LoadPageXml(Page(), PageXml({{"{T}", "TTriangleMeta", {row.p0, row.p1, row.p2}, R"(ShowScaleValue="True")"}}));
    const gp::Bitmap drawn = Render(Cont("{T}"), 160, 160);
    // The arc of radius 16 at P0 crosses the bisector inside (straight down) ...
    EXPECT_TRUE(RedNear(drawn, {50, 46}));
    // ... and never the outside.
    EXPECT_FALSE(RedNear(drawn, {50, 14}));
  }
}

}  // namespace
}  // namespace boardctrl
