#include "boardctrl/model/compasses_metas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/gdip_fn.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/graphics.h"
#include "platform/locale.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;
using testing::TToolKind;

constexpr gp::PointF kCentre{100, 100};

// The mouse at the angle (degrees, clockwise on the screen) from the centre.
gp::PointF At(float degrees, float radius = 80) {
  const double a = degrees * std::numbers::pi / 180;
  return {kCentre.X + static_cast<float>(radius * std::cos(a)), kCentre.Y + static_cast<float>(radius * std::sin(a))};
}

float AngleOf(gp::PointF p) { return zorv::TZorvGDIPfn::LineAngleDeg(p, kCentre); }

class Compasses : public BoardTest {};

TEST_F(Compasses, MouseScripts) {
  struct Step {
    enum Kind { Down, Move, Up, RightUp } kind;
    gp::PointF at;
  };
  struct Row {
    const char* name;
    float radiusAngle;  // where the radius point is pressed, 50 pixels from the centre
    std::vector<float> moves;  // pencil moves, by angle
    bool finished;
    bool cancelled;
    std::vector<float> pencil;  // angles of the pencil points left
  } rows[] = {
      {"centre and radius only", 0, {}, false, false, {}},
      {"one pencil point: 3 points do not finish", 0, {20}, false, false, {20}},
      {"a quarter sweep", 0, {20, 40, 60, 80}, true, false, {20, 40, 60, 80}},
      {"moving back drops the points beyond", 0, {20, 40, 60, 80, 50}, true, false, {20, 40, 50}},
      {"a jump through the centre adds nothing", 0, {20, 40, 220}, true, false, {20, 40}},
      {"anticlockwise, and back", 180, {160, 140, 120, 150}, true, false, {160, 150}},
      // The points are compared along the pencil's path, not by their angles in [0, 360).
      {"anticlockwise from 0 degrees", 0, {-20, -40, -60}, true, false, {340, 320, 300}},
      {"clockwise from just above 0 degrees", -2, {10, 20, 30}, true, false, {10, 20, 30}},
      {"across the 0-degree direction", 330, {345, 0, 15, 30}, true, false, {345, 0, 15, 30}},
      {"anticlockwise across it, and back", 30, {15, 0, -15, -30, -20}, true, false, {15, 0, 345, 340}},
      {"the right button cancels", 0, {20, 40}, false, true, {}},
  };
  SetCommandType("TPieMeta", TToolKind::Shape);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Page().Clear();
    Mouse().Button(mbLeft);
    EXPECT_EQ(Mouse().Click(kCentre).Container, nullptr);
    Mouse().Move(At(row.radiusAngle + 90));  // fewer than two points: nothing follows
    Mouse().Press(At(row.radiusAngle, 50));
    for (float angle : row.moves) Mouse().Move(At(angle));
    if (row.cancelled) Mouse().Button(mbRight);
    const testing::TCreationResult result = Mouse().Release(At(row.moves.empty() ? 0 : row.moves.back()));
    EXPECT_EQ(result.Cancelled, row.cancelled);
    EXPECT_EQ(result.Container != nullptr, row.finished);
    const zorv::TZorvPointFList& points =
        result.Container ? *result.Container->Meta()->PaintPoints() : *DesignData().CreationPoints();
    if (row.cancelled) {
      EXPECT_EQ(points.Count(), 0);
      continue;
    }
    ASSERT_EQ(points.Count(), 2 + static_cast<int>(row.pencil.size()));
    const float r = zorv::TZorvGDIPfn::Distance(points.GetPointAt(0), points.GetPointAt(1));
    for (std::size_t i = 0; i < row.pencil.size(); ++i) {
      const gp::PointF p = points.GetPointAt(static_cast<int>(i) + 2);
      EXPECT_NEAR(AngleOf(p), row.pencil[i], 1.0f) << "pencil point " << i;
      EXPECT_NEAR(zorv::TZorvGDIPfn::Distance(kCentre, p), r, 0.01f) << "on the circle";
    }
    DesignData().CreationPoints()->Clear();
  }
}

TEST_F(Compasses, ASweepAcrossTheZeroDirectionDrawsTheShortWayRound) {
  SetCommandType("TArcMeta", TToolKind::Line);
  DesignData().CurrentPenData->NormalPenEx()->SetWidth(3);
  Mouse().Click(kCentre);
  Mouse().Press(At(330, 50));
  for (float angle = 345; angle <= 480; angle += 15) Mouse().Move(At(angle));
  TContainer* arc = Mouse().Release(At(120)).Container;
  ASSERT_NE(arc, nullptr);
  const gp::Bitmap bitmap = Render(*arc, 200, 200);
  SavePicture(bitmap, "compasses_arc_across_zero");
  for (float angle : {335.0f, 350.0f, 0.0f, 10.0f, 25.0f, 60.0f, 90.0f, 115.0f}) {
    const gp::PointF p = At(angle, 50);
    EXPECT_TRUE(Ink(bitmap, static_cast<int>(std::lround(p.X)), static_cast<int>(std::lround(p.Y)))) << angle;
  }
  for (float angle : {150.0f, 180.0f, 270.0f, 315.0f}) {
    const gp::PointF p = At(angle, 50);
    EXPECT_FALSE(Ink(bitmap, static_cast<int>(std::lround(p.X)), static_cast<int>(std::lround(p.Y)))) << angle;
  }
}

TEST(CompassesSweep, SweepBetween) {
  struct Row {
    bool wrap;
    float start, end, sweep;
  } rows[] = {
      {true, 350, 10, 20},   {true, 10, 350, -20},  {false, 350, 10, -340}, {true, 100, 200, 100},
      {true, 280, 80, 160},  {true, 270, 10, -260}, {true, 200, 30, -170},  {true, 300, 300, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.start) + " -> " + std::to_string(row.end) + (row.wrap ? " wrapped" : ""));
    EXPECT_FLOAT_EQ(TCompassesMeta::SweepBetween(row.wrap, row.start, row.end), row.sweep);
  }
}

TEST(CompassesSweep, SweptAngleFollowsThePencilPoints) {
  struct Row {
    const char* name;
    std::vector<float> angles;  // the radius point, then the pencil points
    float swept;
  } rows[] = {
      {"a quarter clockwise", {0, 30, 60, 90}, 90},
      {"clockwise across 0 degrees", {300, 330, 0, 30, 60, 100}, 160},
      {"anticlockwise across 0 degrees", {30, 0, 330, 300}, -90},
      {"most of the circle", {100, 150, 200, 250, 300, 350, 40, 80}, 340},
      {"the radius point only", {45}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    zorv::TZorvPointFList points;
    points.AddPoint(kCentre);
    for (float angle : row.angles) points.AddPoint(At(angle));
    EXPECT_NEAR(TCompassesMeta::SweptAngle(points), row.swept, 0.01f);
  }
}

TEST_F(Compasses, TheSweepLabelOfAPieAcrossTheZeroDirection) {
  // Swept clockwise from 300 to 100 degrees: the sector round the centre lies on the pie's
  // side (bisector 20 degrees), not on the far side (200 degrees).
  DesignData().Formats()->BrushEx()->SetBrushType(zorv::BrushTypeNone);
  TContainer& pie = Create("TPieMeta", {kCentre, At(300), At(330), At(0), At(30), At(60), At(100)});
  pie.Meta()->SetShowScaleValue(true);
  const gp::Bitmap bitmap = Render(pie, 220, 220);
  SavePicture(bitmap, "compasses_pie_label_across_zero");
  const gp::PointF inside = At(20, 20), outside = At(200, 20);
  EXPECT_TRUE(Ink(bitmap, static_cast<int>(inside.X), static_cast<int>(inside.Y)));
  EXPECT_FALSE(Ink(bitmap, static_cast<int>(outside.X), static_cast<int>(outside.Y)));
}

TEST(CompassesLabels, RadiusInCentimetresWithTheLocalesSeparator) {
  platform::FormatSettings point;
  {
    platform::ScopedFormatSettings fixed(point);
    EXPECT_EQ(TCompassesMeta::RadiusText(96), "2.54厘米");
    EXPECT_EQ(TCompassesMeta::SweepText(90), "90.00度");
  }
  platform::FormatSettings comma;
  comma.decimalSeparator = ',';
  platform::ScopedFormatSettings fixed(comma);
  EXPECT_EQ(TCompassesMeta::RadiusText(48), "1,27厘米");
}

TEST_F(Compasses, APieWithScaleValuesShowsBothLabelsAnArcNone) {
  // Centre (100, 100), radius 80 to the right, swept a quarter down to (100, 180).
  const std::vector<gp::PointF> points{kCentre, At(0), At(30), At(60), At(90)};
  struct Row {
    const char* className;
    bool showScaleValue;
    bool labels;
  } rows[] = {{"TPieMeta", true, true}, {"TPieMeta", false, false}, {"TArcMeta", true, false}};
  DesignData().Formats()->BrushEx()->SetBrushType(zorv::BrushTypeNone);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.className) + (row.showScaleValue ? " with scale values" : ""));
    Page().Clear();
    TContainer& made = Create(row.className, {points[0], points[1], points[2], points[3], points[4]});
    made.Meta()->SetShowScaleValue(row.showScaleValue);
    const gp::Bitmap bitmap = Render(made, 220, 220);
    SavePicture(bitmap, std::string("compasses_labels_") + row.className + (row.showScaleValue ? "_shown" : ""));
    // The swept-angle sector of radius 32 round the centre, and its degrees on the bisector
    // beyond it.
    EXPECT_EQ(Ink(bitmap, 112, 112), row.labels);
    bool degrees = false;
    for (int d = 36; d < 60; ++d)
      for (int across = -4; across <= 4; ++across)
        degrees = degrees || Ink(bitmap, 100 + static_cast<int>(d * 0.7071f) - across, 100 + static_cast<int>(d * 0.7071f) + across);
    EXPECT_EQ(degrees, row.labels);
    // The radius text lies along the line to the last point (straight down).
    bool radius = false;
    for (int y = 104; y < 150; ++y)
      for (int x = 84; x < 97; ++x) radius = radius || Ink(bitmap, x, y);
    EXPECT_EQ(radius, row.labels);
    EXPECT_TRUE(Ink(bitmap, 180, 100)) << "the arc starts at the radius point";
  }
}

TEST_F(Compasses, TheArcKeepsTheLinePenThePieTheShapesRoundCaps) {
  DesignData().Formats()->ShapePenData()->NormalPenEx()->SetWidth(5);
  SetCommandType("TArcMeta", TToolKind::Line);
  TContainer& arc = Create("TArcMeta", {kCentre, At(0), At(45), At(90)});
  SetCommandType("TPieMeta", TToolKind::Shape);
  TContainer& pie = Create("TPieMeta", {kCentre, At(0), At(45), At(90)});
  const zorv::TZorvPenEx& current = *DesignData().CurrentPenData->NormalPenEx();
  EXPECT_EQ(arc.Meta()->GetPenEx()->GetStartCap(), current.GetStartCap());
  EXPECT_EQ(pie.Meta()->GetPenEx()->GetStartCap(), gp::LineCapRound);
  EXPECT_EQ(arc.Meta()->GetBrushEx(), nullptr) << "an arc is never filled";
  EXPECT_TRUE(arc.Meta()->IsCompassesMeta());
  EXPECT_TRUE(pie.Meta()->IsCompassesMeta());

  pie.Meta()->SetShowScaleValue(true);
  const std::string saved = SavePageXml(Page());
  LoadPageXml(SecondPage(), saved);
  ASSERT_EQ(SecondPage().Count(), 2);
  EXPECT_EQ(SecondPage().GetCont(1)->Meta()->PaintPoints()->GetPointArray(),
            pie.Meta()->PaintPoints()->GetPointArray());
  EXPECT_EQ(SavePageXml(SecondPage()), saved);
}

TEST_F(Compasses, ARadiusOfZeroBuildsAnEmptyPath) {
  for (const char* name : {"TPieMeta", "TArcMeta"}) {
    SCOPED_TRACE(name);
    TContainer& flat = Create(name, {kCentre, kCentre, At(10), At(20)});
    EXPECT_EQ(flat.Meta()->GetPath()->pointCount(), 0);
    flat.Meta()->SetShowScaleValue(true);
    Render(flat, 200, 200);  // nothing to draw, no labels, no failure
  }
}

TEST_F(Compasses, ThePictureAndThePreview) {
  gp::Bitmap bitmap(300, 400);
  {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    TCompassesMeta::DrawCompassesTool(graphics, {100, 300}, {200, 300});
  }
  SavePicture(bitmap, "compasses_tool");
  constexpr gp::ARGB kBlue = 0xFF33B1FF;
  EXPECT_EQ(bitmap.pixel(150, 84), kBlue) << "the hinge";
  EXPECT_EQ(bitmap.pixel(150, 45), kBlue) << "the handle";
  EXPECT_FALSE(Ink(bitmap, 158, 45)) << "the handle is 10 pixels wide";
  EXPECT_EQ(bitmap.pixel(125, 200), kBlue) << "the needle's leg";
  EXPECT_EQ(bitmap.pixel(175, 200), kBlue) << "the pencil's leg";
  EXPECT_FALSE(Ink(bitmap, 150, 250)) << "between the legs";
  EXPECT_FALSE(Ink(bitmap, 100, 305)) << "the needle ends in a point";

  // Before the radius is set the compasses stand on the mouse.
  SetCommandType("TArcMeta", TToolKind::Line);
  Mouse().Press({100, 300});
  Mouse().Release({100, 300});
  Mouse().Move({200, 300});
  gp::Bitmap preview(300, 400);
  {
    gp::Graphics graphics(preview);
    graphics.clear(0xFFFFFFFF);
    DrawCreationPreview(graphics);
  }
  EXPECT_EQ(preview.pixel(150, 84), kBlue);
  EXPECT_EQ(preview.pixel(175, 200), kBlue);
}

}  // namespace
}  // namespace boardctrl
