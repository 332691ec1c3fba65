#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "boardctrl/model/beeline_meta.h"
#include "construction_test_fixture.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::ConstructionTest;

class BeelineConstructions : public ConstructionTest {};

TEST_F(BeelineConstructions, APerpendicularMarksItsFootAndExtendsTheSideItMissed) {
  struct Row {
    const char* name;
    gp::PointF q;  // the point over the horizontal line (200, 250) - (300, 250)
    float pen;
    float side;  // of the right-angle mark: max(2 x pen, length / 20)
    bool extended;
  } rows[] = {
      {"over the line, pen 4", {250, 200}, 4, 8, false},
      {"long, pen 1", {250, 10}, 1, 12, false},
      {"beyond the line's end", {350, 200}, 1, 2.5f, true},  // dashes of the line's pen, 2 wide
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LoadPageXml(Page(),
                PageXml({{"{Q}", "TPointMeta", {row.q}, "", {{"{PERP}", "omePointJoinLine"}}, 3},
                         {"{L}", "TBeelineMeta", {{200, 250}, {300, 250}}, "", {{"{PERP}", "omeLinePlumb"}}, 2},
                         {"{PERP}", "TBeelineMeta", {{0, 0}, {1, 1}},
                          R"(BeelineType="bteLinePlumbLine" PlumbOwnerPointContGUID="{Q}" PlumbOwnerLineContGUID="{L}")",
                          {}, row.pen}}));
    ExpectPoints(*Line("{PERP}").PaintPoints(), {row.q, {row.q.X, 250}});
    const gp::Bitmap drawn = Render(Cont("{PERP}"), 420, 300);
    const int x = static_cast<int>(row.q.X);
    // The mark's far side runs down from the corner (x + side, 250 - side) to the line.
    if (row.side > 4) {
      EXPECT_TRUE(Ink(drawn, x + static_cast<int>(std::lround(row.side)), 250 - static_cast<int>(row.side / 2)));
      EXPECT_FALSE(Ink(drawn, x + static_cast<int>(row.side) + 4, 250 - static_cast<int>(row.side / 2)));
    }
    // The foot beyond the end: dashed from (300, 250) through it to twice the distance.
    int inked = 0;
    for (int px = 305; px < 395; ++px) inked += Ink(drawn, px, 250);
    if (row.extended) {
      EXPECT_GT(inked, 20);
      EXPECT_LT(inked, 90);
      EXPECT_FALSE(Ink(drawn, 406, 250));
    } else {
      EXPECT_EQ(inked, 0);
    }
  }
}

TEST_F(BeelineConstructions, ATangentFromAPointInsideVanishesAndComesBack) {
  LoadFixture("figure.xml");
  TBeelineMeta& tangent = Line("{TANGENT}");
  Offset({&Cont("{Q1}")}, 0, 60);  // (300, 80): inside the circle of radius 40 about (300, 100)
  EXPECT_FALSE(tangent.Valid);
  EXPECT_FALSE(tangent.IsValid());
  EXPECT_FALSE(Ink(Render(Cont("{TANGENT}"), 400, 200), 300, 80));
  Offset({&Cont("{Q1}")}, 0, -60);
  EXPECT_TRUE(tangent.Valid);
  ExpectPoints(*tangent.PaintPoints(), {{300, 20}, {334.641f, 80}}, 0.01f);
}

TEST_F(BeelineConstructions, APointOnTheCircleTakesItsOneTangentPointInBothModes) {
  LoadFixture("point_on_circle.xml");
  for (const char* guid : {"{INNER}", "{OUTER}"}) {
    SCOPED_TRACE(guid);
    EXPECT_TRUE(Line(guid).Valid);
    ExpectPoints(*Line(guid).PaintPoints(), {{140.003f, 100}, {140.003f, 100}}, 0.01f);
  }
}

TEST_F(BeelineConstructions, SelectorsOutOfRangeLeaveTheLineUnchanged) {
  LoadFixture("bad_selectors.xml");
  for (const char* guid : {"{MEDIAN}", "{COMMON}"}) {
    SCOPED_TRACE(guid);
    ExpectPoints(*Line(guid).PaintPoints(), {{5, 6}, {7, 8}});
  }
  Offset({&Cont("{TRIANGLE}")}, 10, 0);
  ExpectPoints(*Line("{MEDIAN}").PaintPoints(), {{5, 6}, {7, 8}});
}

TEST_F(BeelineConstructions, DraggingAnEndChangesWhatTheConstructionStores) {
  struct Row {
    const char* guid;
    gp::PointF from, to;
    gp::PointF p0, p1;  // afterwards
  } rows[] = {
      // The radius turns to the mouse and stays the circle's radius long.
      {"{RADIUS}", {340, 100}, {300, 200}, {300, 100}, {300, 140}},
      // The diameter's start turns away from the mouse through the centre: 45 degrees.
      {"{DIAMETER}", {300, 60}, {200, 0}, {271.716f, 71.716f}, {328.284f, 128.284f}},
      // A chord's end goes onto the rim towards the mouse.
      {"{CHORD}", {340, 100}, {300, 0}, {300, 60}, {260, 100}},
      // The extension's end slides along the line: a new length, kept.
      {"{EXTENSION}", {330, 250}, {360, 270}, {300, 250}, {360, 250}},
      // A perpendicular's start is put back on its point; parallels do not move.
      {"{PERPENDICULAR}", {250, 200}, {230, 150}, {250, 200}, {250, 250}},
      {"{PARALLEL}", {350, 200}, {380, 150}, {250, 200}, {350, 200}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.guid);
    LoadFixture("figure.xml");
    ASSERT_TRUE(DragAdjustPoint(Cont(row.guid), row.from, row.to));
    ExpectPoints(*Line(row.guid).PaintPoints(), {row.p0, row.p1}, 0.01f);
  }
  EXPECT_NEAR(Line("{PARALLEL}").RadiusRadian, 0, 1e-6);
  LoadFixture("figure.xml");
  ASSERT_TRUE(DragAdjustPoint(Cont("{RADIUS}"), {340, 100}, {300, 200}));
  EXPECT_NEAR(Line("{RADIUS}").RadiusRadian, std::numbers::pi / 2, 1e-4);
  EXPECT_NEAR(Line("{CHORD}").Subtense0Radian, 0, 1e-6);
}

}  // namespace
}  // namespace boardctrl
