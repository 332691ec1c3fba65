#include "boardctrl/model/circle_meta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/line_f.h"
#include "construction_test_fixture.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::ConstructionTest;
using testing::TToolKind;

constexpr gp::ARGB kGreen = 0xFF00C000;

class CircleMeta : public ConstructionTest {
 protected:
  // A circle of radius 50 about (100, 100), filled green, with handles at the two angles
  // (degrees, clockwise on the screen).
  TCircleMeta& SectorCircle(float a0, float a1) {
    TContainer& container = Create("TCircleMeta", {{100, 100}, {150, 100}});
    auto& circle = dynamic_cast<TCircleMeta&>(*container.Meta());
    circle.BrushEx()->SetBrushType(gp::BrushTypeSolidColor);
    circle.BrushEx()->SetSolidColor(kGreen);
    for (float degrees : {a0, a1}) {
      const double t = degrees * std::numbers::pi / 180;
      circle.AdjustPoints()->AddPoint(
          {static_cast<float>(100 + 50 * std::cos(t)), static_cast<float>(100 + 50 * std::sin(t))});
    }
    circle.ShapeChanged();
    container.UpdateBounds();
    return circle;
  }
  bool FilledAt(TCircleMeta& circle, int x, int y) {
    return Render(*circle.Owner(), 220, 220).pixel(x, y) == kGreen;
  }
};

TEST_F(CircleMeta, IsDraggedFromItsCentre) {
  SetCommandType("TCircleMeta", TToolKind::Shape);
  TContainer* made = Mouse().Drag({100, 100}, {130, 140}).Container;
  ASSERT_NE(made, nullptr);
  ExpectPoints(*made->Meta()->PaintPoints(), {{50, 50}, {150, 150}});
}

TEST_F(CircleMeta, TwoHandlesMakeASectorOrAnArc) {
  struct Row {
    const char* name;
    float a0, a1;
    gp::PointF filled, empty;
  } rows[] = {
      {"a quarter from 0 to 90 degrees", 0, 90, {120, 120}, {80, 80}},
      {"handles less than 2 degrees apart: the full circle", 0, 1.5f, {80, 80}, {5, 5}},
      // The sweep is a1 - a0 without wrapping: -340 degrees, leaving the wedge about 0.
      {"350 and 10 degrees: all but the wedge through 0", 350, 10, {60, 100}, {140, 100}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TCircleMeta& circle = SectorCircle(row.a0, row.a1);
    EXPECT_TRUE(FilledAt(circle, static_cast<int>(row.filled.X), static_cast<int>(row.filled.Y)));
    EXPECT_FALSE(FilledAt(circle, static_cast<int>(row.empty.X), static_cast<int>(row.empty.Y)));
    Page().Clear();
  }
}

TEST_F(CircleMeta, APaintOfOnlyTheCentreOfAnArcShowsItsCentreDot) {
  // An arc's centre dot lies outside its path: a repaint of the part around the centre alone
  // (a stroke released there) must draw it as the whole paint does.
  TCircleMeta& circle = SectorCircle(30, 60);  // its path lies well away from the centre
  TContainer& container = *circle.Owner();
  ASSERT_TRUE(DragAdjustPoint(container, {143.3f, 125}, {169.3f, 140}));
  ASSERT_TRUE(circle.IsArc);
  const auto paint = [&container](const gp::RectF* part) {
    gp::Bitmap b(220, 220);
    gp::Graphics g(b);
    g.clear(0xFFFFFFFF);
    if (part) g.setClip(*part);
    container.Draw(g, false, kPaintDraw);
    return b;
  };
  const gp::Bitmap whole = paint(nullptr);
  ASSERT_NE(whole.pixel(100, 100), 0xFFFFFFFFu);  // the dot
  const gp::RectF centre{90, 90, 20, 20};
  const gp::Bitmap part = paint(&centre);
  for (int y = 90; y < 110; ++y)
    for (int x = 90; x < 110; ++x) ASSERT_EQ(part.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
}

TEST_F(CircleMeta, AHandlePulledOutsideTheRimMakesAnOpenArcAndBackInsideASector) {
  TCircleMeta& circle = SectorCircle(0, 90);
  TContainer& container = *circle.Owner();
  ASSERT_TRUE(DragAdjustPoint(container, {150, 100}, {180, 100}));
  EXPECT_TRUE(circle.IsArc);
  ExpectPoints(*circle.AdjustPoints(), {{150, 100}, {100, 150}});  // back on the rim
  EXPECT_FALSE(FilledAt(circle, 120, 120));
  EXPECT_EQ(circle.BrushEx()->GetBrushType(), gp::BrushTypeSolidColor);
  ASSERT_TRUE(DragAdjustPoint(container, {150, 100}, {130, 100}));
  EXPECT_FALSE(circle.IsArc);
  EXPECT_TRUE(FilledAt(circle, 120, 120));
}

TEST_F(CircleMeta, ATextureFilledArcDrawsWithoutFillAndKeepsItsTexture) {
  LoadFixture("texture_arc.xml");
  zorv::TZorvImageEx red;
  red.Resize(4, 4, false, false, 0xFFFF0000);
  for (const char* guid : {"{ARC}", "{SECTOR}"}) Circle(guid).BrushEx()->SetTextureImage(&red);
  const gp::Bitmap drawn = Render(Page(), 220, 120);
  // Quarter from 0 to 90 degrees of circles about (60, 60) and (160, 60), radius 40.
  EXPECT_FALSE(Ink(drawn, 75, 75));
  EXPECT_EQ(drawn.pixel(175, 75), 0xFFFF0000);
  EXPECT_EQ(Circle("{ARC}").BrushEx()->GetBrushType(), gp::BrushTypeTextureFill);
}

TEST_F(CircleMeta, ZoomKeepsTheCentreAndSquaresTheBox) {
  struct Row {
    float rate1, rate2;
    float radius;  // the larger side when the first rate grows, else the smaller
  } rows[] = {{2, 1, 100}, {0.5f, 1, 25}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rate1);
    TContainer& container = Create("TCircleMeta", {{100, 100}, {150, 100}});
    auto& circle = dynamic_cast<TCircleMeta&>(*container.Meta());
    const zorv::TZorvLineF left({50, 50}, {50, 150});
    const zorv::TZorvLineF top({50, 50}, {150, 50});
    circle.Zoom(&left, &top, row.rate1, row.rate2, false);
    ExpectCircle(circle, {100, 100}, row.radius);
  }
}

TEST_F(CircleMeta, ATouchingCircleSlidesAroundItsOwner) {
  struct Row {
    const char* type;
    float distance;  // between the centres: R + r outside, R - r inside
  } rows[] = {{"ccteCircleOuter", 50}, {"ccteCircleInner", 30}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    LoadPageXml(Page(), PageXml({{"{OWNER}", "TCircleMeta", {{260, 60}, {340, 140}}, "", {{"{T}", "omeCircleTangentOuter"}}},
                                 {"{T}", "TCircleMeta", {{0, 0}, {20, 20}},
                                  std::string("CircleType=\"") + row.type + "\" TangentOwnerContGUID=\"{OWNER}\""}}));
    ExpectCircle(Circle("{T}"), {300 + row.distance, 100}, 10);
    // Asked to move down and left, it turns to straight below the owner's centre.
    Offset({&Cont("{T}")}, -row.distance, 80);
    ExpectCircle(Circle("{T}"), {300, 100 + row.distance}, 10);
    EXPECT_NEAR(Circle("{T}").TangentRadian, std::numbers::pi / 2, 1e-4);
    // The owner moved: it follows, still touching.
    Offset({&Cont("{OWNER}")}, 10, 0);
    ExpectCircle(Circle("{T}"), {310, 100 + row.distance}, 10);
  }
}

TEST_F(CircleMeta, ADegenerateTriangleLeavesItsCirclesUnchanged) {
  LoadPageXml(Page(), PageXml({{"{FLAT}", "TTriangleMeta", {{50, 50}, {0, 50}, {100, 50}}, "",
                                {{"{IN}", "omeTrianglerInnerCircle"}, {"{OUT}", "omeTriangleOuterCircle"}}},
                               {"{IN}", "TCircleMeta", {{1, 2}, {21, 22}},
                                R"(CircleType="ccteTriangleInner" TriangleOwnerContGUID="{FLAT}")"},
                               {"{OUT}", "TCircleMeta", {{1, 2}, {21, 22}},
                                R"(CircleType="ccteTriangleOuter" TriangleOwnerContGUID="{FLAT}")"}}));
  for (const char* guid : {"{IN}", "{OUT}"}) {
    SCOPED_TRACE(guid);
    ExpectPoints(*Circle(guid).PaintPoints(), {{1, 2}, {21, 22}});
  }
}

TEST_F(CircleMeta, ATurnedTriangleIsReadAsDrawn) {
  // The 30-40-50 triangle turned half a turn about the centre of its box (115, 120): its
  // incentre (110, 130) lands on (120, 110).
  LoadPageXml(Page(), PageXml({{"{T}", "TTriangleMeta", {{100, 100}, {100, 140}, {130, 140}}, "",
                                {{"{IN}", "omeTrianglerInnerCircle"}}},
                               {"{IN}", "TCircleMeta", {{0, 0}, {1, 1}},
                                R"(CircleType="ccteTriangleInner" TriangleOwnerContGUID="{T}")"}}));
  Cont("{T}").Rotate({115, 120}, std::numbers::pi_v<float>);
  ExpectCircle(Circle("{IN}"), {120, 110}, 10, 0.01f);
  // The triangle's own points are left as they were.
  ExpectPoints(*Cont("{T}").Meta()->PaintPoints(), {{100, 100}, {100, 140}, {130, 140}}, 0.01f);
}

}  // namespace
}  // namespace boardctrl
