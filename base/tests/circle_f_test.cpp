#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/circle_f.h"
#include "base/point_f_list.h"

namespace zorv {
namespace {

std::vector<PointF> pointsOf(const TZorvPointFList& list) { return list.GetPointArray(); }

void expectPoints(const TZorvPointFList& list, const std::vector<PointF>& expected) {
  const auto actual = pointsOf(list);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(actual[i].X, expected[i].X, 1e-3);
    EXPECT_NEAR(actual[i].Y, expected[i].Y, 1e-3);
  }
}

TEST(BaseCircleF, RelationCodes) {
  const struct { PointF c2; float r1, r2, tolerance; int relation; } cases[] = {
      {{30, 0}, 10, 10, 1, crApart},
      {{20, 0}, 10, 10, 1, crTouchingOutside},
      {{20.5f, 0}, 10, 10, 1, crTouchingOutside},  // within the tolerance
      {{20.5f, 0}, 10, 10, 0, crApart},
      {{15, 0}, 10, 10, 1, crIntersecting},
      {{5, 0}, 10, 5, 1, crTouchingInside},
      {{0, 0}, 10, 10, 0, crTouchingInside},       // equal concentric circles
      {{2, 0}, 10, 5, 1, crOverlapping},           // one inside the other
      {{20, 0}, 10, 10, 0, crTouchingOutside},     // exactly touching, extended rule
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.c2.X << " r " << c.r1 << "/" << c.r2 << " tol " << c.tolerance);
    EXPECT_EQ(CircleRelation(TZorvCircleF({0, 0}, c.r1), TZorvCircleF(c.c2, c.r2), c.tolerance), c.relation);
  }
}

TEST(BaseCircleF, TangentPointsFromAPoint) {
  const TZorvCircleF circle({0, 0}, 5);
  TZorvPointFList list;
  EXPECT_TRUE(CircleTangentPoints(circle, {10, 0}, list));
  // a = acos(5/10) = 60 degrees either side of (5, 0); +a (clockwise on screen, y down) first.
  const double s = 5 * std::sqrt(3.0) / 2;
  expectPoints(list, {{2.5f, float(s)}, {2.5f, float(-s)}});

  EXPECT_TRUE(CircleTangentPoints(circle, {0, 5}, list));  // on the circle: itself
  expectPoints(list, {{0, 5}});
  EXPECT_FALSE(CircleTangentPoints(circle, {1, 1}, list));  // inside: nothing
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(BaseCircleF, CommonTangents) {
  struct Case {
    const char* name;
    TZorvCircleF c1, c2;
    int mode;
    bool found;
    std::vector<PointF> l1, l2;
  };
  const double r3 = std::sqrt(3.0);
  const double r15 = std::sqrt(15.0);
  const Case cases[] = {
      {"apart, equal radii, outer", {{0, 0}, 10}, {{30, 0}, 10}, 1, true, {{0, 10}, {30, 10}}, {{0, -10}, {30, -10}}},
      {"touching, inner", {{0, 0}, 10}, {{20, 0}, 10}, 0, true, {{10, 10}, {10, -10}}, {{10, 10}, {10, -10}}},
      {"touching, outer", {{0, 0}, 10}, {{20, 0}, 10}, 1, true, {{0, 10}, {20, 10}}, {{0, -10}, {20, -10}}},
      // Inner tangents cross at (20, 0); seen from there each circle is touched 60 degrees off.
      {"apart, inner", {{0, 0}, 10}, {{40, 0}, 10}, 0, true,
       {{5, float(5 * r3)}, {35, float(-5 * r3)}}, {{5, float(-5 * r3)}, {35, float(5 * r3)}}},
      // Outer tangents of radii 10 and 5 meet at (40, 0), touching at acos(1/4) off the axis.
      {"apart, different radii, outer", {{0, 0}, 10}, {{20, 0}, 5}, 1, true,
       {{2.5f, float(2.5 * r15)}, {21.25f, float(1.25 * r15)}},
       {{2.5f, float(-2.5 * r15)}, {21.25f, float(-1.25 * r15)}}},
      {"intersecting, inner", {{0, 0}, 10}, {{15, 0}, 10}, 0, false, {}, {}},
      {"intersecting, outer", {{0, 0}, 10}, {{15, 0}, 10}, 1, true, {{0, 10}, {15, 10}}, {{0, -10}, {15, -10}}},
      {"inside", {{0, 0}, 10}, {{2, 0}, 5}, 1, false, {}, {}},
      {"touching inside", {{0, 0}, 10}, {{5, 0}, 5}, 1, true, {{10, -10}, {10, 10}}, {{10, -10}, {10, 10}}},
      {"unknown mode", {{0, 0}, 10}, {{30, 0}, 10}, 2, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZorvPointFList l1, l2;
    EXPECT_EQ(CircleCommonTangents(c.c1, c.c2, l1, l2, c.mode, 1.0f), c.found);
    expectPoints(l1, c.l1);
    expectPoints(l2, c.l2);
  }
}

}  // namespace
}  // namespace zorv
