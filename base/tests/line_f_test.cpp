#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/line_f.h"
#include "base/point_f_list.h"
#include "base/segment_f.h"

namespace zorv {
namespace {

void expectPoint(PointF actual, PointF expected, double tolerance = 1e-4) {
  EXPECT_NEAR(actual.X, expected.X, tolerance);
  EXPECT_NEAR(actual.Y, expected.Y, tolerance);
}

TEST(BaseLineF, NewLineIsZeroAndCleanUntilAPointMoves) {
  TZorvLineF line;
  EXPECT_EQ(line.GetA(), 0);
  EXPECT_EQ(line.GetB(), 0);
  EXPECT_EQ(line.GetC(), 0);
  EXPECT_EQ(line.GetOriginDistance(), 0);
  line.SetDirectionX(10);  // the cache follows the move
  EXPECT_EQ(line.GetOriginDistance(), 10);
  EXPECT_NEAR(line.GetDirectionAngle(), 0, 1e-9);
  line.SetDirectionPoint({0, 10});
  EXPECT_NEAR(line.GetDirectionAngle(), std::numbers::pi / 2, 1e-6);
}

TEST(BaseLineF, EquationIsNormalisedToTheLargestCoefficient) {
  const TZorvLineF line({0, 10}, {20, 30});  // y = x + 10
  EXPECT_NEAR(line.GetA(), 0.1, 1e-9);
  EXPECT_NEAR(line.GetB(), -0.1, 1e-9);
  EXPECT_NEAR(line.GetC(), 1, 1e-9);
  EXPECT_NEAR(line.GetOriginDistance(), std::sqrt(800.0), 1e-6);
  EXPECT_TRUE(line.ContainsPoint({-10, 0}));
  EXPECT_FALSE(line.ContainsPoint({-10, 0.1f}));

  const TZorvLineF degenerate({5, 5}, {5, 5});
  EXPECT_EQ(degenerate.GetA(), 0);
  EXPECT_EQ(degenerate.GetOriginDistance(), 0);
  expectPoint(degenerate.PointAtDistance(3), {5, 5});
}

TEST(BaseLineF, SettersIgnoreTolerableMovesAndNotifyOnce) {
  TZorvLineF line({1000, 0}, {2000, 0});
  int changes = 0;
  line.OnChange = [&](platform::TObject*) { ++changes; };
  line.SetOriginX(1000.05f);
  line.SetOriginPoint({1000.05f, 0});
  EXPECT_EQ(changes, 0);
  line.SetOriginY(5);
  line.SetDirectionPoint({2000, 5});
  EXPECT_EQ(changes, 2);
  EXPECT_NEAR(line.GetA(), 0, 1e-12);
}

TEST(BaseLineF, Intersections) {
  const TZorvLineF horizontal({0, 5}, {10, 5});
  const struct { PointF p1, p2; bool meets; PointF expected; } cases[] = {
      {{3, -10}, {3, 20}, true, {3, 5}},
      {{0, 0}, {10, 10}, true, {5, 5}},
      {{0, 8}, {10, 8}, false, {-TZorvLineF::M, -TZorvLineF::M}},  // parallel, distinct
      {{20, 5}, {30, 5}, false, {TZorvLineF::M, TZorvLineF::M}},   // the same line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p1.X << "," << c.p1.Y << " - " << c.p2.X << "," << c.p2.Y);
    PointF p;
    EXPECT_EQ(horizontal.IntersectPoints(c.p1, c.p2, p), c.meets);
    EXPECT_EQ(p.X, c.expected.X);
    EXPECT_EQ(p.Y, c.expected.Y);
  }
}

TEST(BaseLineF, PerpendicularFootPointAtDistanceAndTranslate) {
  const struct { PointF o, d, p, foot; } feet[] = {
      {{0, 5}, {10, 5}, {3, -4}, {3, 5}},        // horizontal
      {{7, 0}, {7, 10}, {-2, 4}, {7, 4}},        // vertical
      {{0, 0}, {10, 10}, {10, 0}, {5, 5}},       // diagonal
      {{0, 10}, {20, 30}, {0, 0}, {-5, 5}},
  };
  for (const auto& c : feet) {
    const TZorvLineF line(c.o, c.d);
    expectPoint(line.PerpendicularFoot(c.p), c.foot);
  }
  const TZorvLineF line({1, 1}, {4, 5});  // length 5
  expectPoint(line.PointAtDistance(10), {7, 9});
  expectPoint(line.PointAtDistance(-5), {-2, -3});
  expectPoint(line.PointAtDistance(0), {1, 1});
  expectPoint(line.Translate({10, 10}), {13, 14});
}

TEST(BaseLineF, DivisionRatio) {
  const TZorvLineF line({0, 0}, {10, 0});
  const TZorvLineF vertical({0, 0}, {0, 10});
  const struct { const TZorvLineF* line; PointF p; double ratio; } cases[] = {
      {&line, {10, 0}, -1},         // the direction point
      {&line, {5, 0}, 1.0005},      // the midpoint
      {&line, {0, 0}, 0},           // the origin
      {&line, {2, 0}, 0.25},        // between: positive
      {&line, {20, 0}, -2},         // beyond the direction point: below -1
      {&line, {-10, 0}, -0.5},      // before the origin: between -1 and 0
      {&vertical, {0, 2.5f}, 1.0 / 3},  // vertical: works on Y
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
    EXPECT_NEAR(c.line->DivisionRatio(c.p), c.ratio, 1e-9);
  }
}

TEST(BaseLineF, IntersectCircle) {
  TZorvPointFList list;
  list.AddXY(99, 99);  // cleared first

  const TZorvLineF secant({0, 0}, {10, 0});
  EXPECT_TRUE(secant.IntersectCircle({5, 3}, list, 5, 0.01f));
  ASSERT_EQ(list.GetCount(), 2);
  expectPoint(list.GetPointAt(0), {9, 0});  // the direction point's side first
  expectPoint(list.GetPointAt(1), {1, 0});

  EXPECT_TRUE(secant.IntersectCircle({5, 5}, list, 5, 0.01f));  // tangent
  ASSERT_EQ(list.GetCount(), 1);
  expectPoint(list.GetPointAt(0), {5, 0});

  EXPECT_FALSE(secant.IntersectCircle({5, 8}, list, 5, 0.01f));  // miss
  EXPECT_EQ(list.GetCount(), 0);

  EXPECT_TRUE(secant.IntersectCircle({4, 0}, list, 2, 0));  // through the centre
  ASSERT_EQ(list.GetCount(), 2);
  expectPoint(list.GetPointAt(0), {6, 0});
  expectPoint(list.GetPointAt(1), {2, 0});

  // A foot beyond the direction point: the first point is still on the direction point's side.
  EXPECT_TRUE(secant.IntersectCircle({20, 3}, list, 5, 0.01f));
  ASSERT_EQ(list.GetCount(), 2);
  expectPoint(list.GetPointAt(0), {16, 0});
  expectPoint(list.GetPointAt(1), {24, 0});

  // The foot is the direction point itself: two distinct points, the first beyond it.
  EXPECT_TRUE(secant.IntersectCircle({10, 0}, list, 3, 0));
  ASSERT_EQ(list.GetCount(), 2);
  expectPoint(list.GetPointAt(0), {13, 0});
  expectPoint(list.GetPointAt(1), {7, 0});
}

TEST(BaseSegmentF, ContainsPointAndIntersection) {
  const TZorvSegmentF segment({0, 0}, {10, 10});
  const struct { PointF p; bool inside; } cases[] = {
      {{0, 0}, false},    // the origin does not count
      {{10, 10}, true},   // the direction point does
      {{5, 5}, true},     // the midpoint
      {{2, 2}, true},
      {{12, 12}, false},
      {{-1, -1}, false},
      {{5, 6}, false},    // off the line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
    EXPECT_EQ(segment.ContainsPoint(c.p), c.inside);
  }
  expectPoint(segment.GetMidPoint(), {5, 5});

  PointF p;
  EXPECT_TRUE(segment.IntersectWith(TZorvLineF({0, 4}, {1, 4}), p));
  expectPoint(p, {4, 4});
  EXPECT_FALSE(segment.IntersectWith(TZorvLineF({0, 14}, {1, 14}), p));  // beyond the end
  expectPoint(p, {14, 14});  // the lines still meet there
}

}  // namespace
}  // namespace zorv
