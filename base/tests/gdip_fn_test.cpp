#include "base/gdip_fn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "base/float_compare.h"

namespace zorv {
namespace {

TEST(BaseFloatCompare, TolerancesFollowTheMagnitude) {
  struct Case { long double a, b; bool single, dbl; };
  const Case cases[] = {
      {0, 0.0001L, true, false},         // absolute floor 1e-4
      {0, 0.00011L, false, false},
      {1000, 1000.05L, true, false},     // relative: 1e-4 * 1000 = 0.1
      {1000, 1000.2L, false, false},
      {1, 1 + 1e-13L, true, true},
      {-5, 5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << double(c.a) << " vs " << double(c.b));
    EXPECT_EQ(SameSingle(c.a, c.b), c.single);
    EXPECT_EQ(SameDouble(c.a, c.b), c.dbl);
  }
  EXPECT_TRUE(SameWithin(1, 1.5L, 0.5L));
  EXPECT_FALSE(SameWithin(1, 1.5L, 0.4L));
  EXPECT_FALSE(SameWithin(1, 1 + 1e-10L, 0));  // epsilon 0 is the extended rule
}

TEST(BaseFloatCompare, RoundsHalvesToEvenAndTruncatesTowardsZero) {
  const struct { long double x; std::int64_t round, trunc; } cases[] = {
      {0.5L, 0, 0}, {1.5L, 2, 1}, {2.5L, 2, 2}, {-0.5L, 0, 0}, {-1.5L, -2, -1}, {-2.7L, -3, -2},
      {NAN, 0, 0}, {1e30L, INT64_MAX, INT64_MAX}, {-1e30L, INT64_MIN, INT64_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(double(c.x));
    EXPECT_EQ(RoundHalfEven(c.x), c.round);
    EXPECT_EQ(Trunc(c.x), c.trunc);
  }
}

TEST(BaseGdipFn, LineAngleCoversEveryQuadrantAndTheVerticalTolerance) {
  constexpr double pi = std::numbers::pi;
  const double d = std::atan(0.5);
  const struct { PointF p1, p2; float expected; } cases[] = {
      {{3, 3}, {3, 3}, 0},                          // the same point
      {{0, 0}, {0, 10}, 4.712389f},                 // straight up from P2
      {{0, 10}, {0, 0}, 1.5707964f},                // straight down
      {{10, 0.00001f}, {10.0005f, 5}, 4.712389f},   // X single-equal: treated as vertical
      {{10, 0}, {0, 0}, 0},
      {{-10, 0}, {0, 0}, 3.1415927f},
      {{10, 5}, {0, 0}, float(d)},
      {{-10, 5}, {0, 0}, float(pi - d)},
      {{-10, -5}, {0, 0}, float(pi + d)},
      {{10, -5}, {0, 0}, float(2 * pi - d)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.p1.X << "," << c.p1.Y << ") from (" << c.p2.X << "," << c.p2.Y << ")");
    EXPECT_NEAR(TZorvGDIPfn::LineAngle(c.p1, c.p2), c.expected, 1e-6);
  }
  EXPECT_NEAR(TZorvGDIPfn::LineAngleDeg({0, 10}, {0, 0}), 90, 1e-4);
}

TEST(BaseGdipFn, SnapToStepRoundsWrapsAndNeverRoundsOutwardsBelowTheOrigin) {
  const struct { float value, origin, max, step, expected; } cases[] = {
      {3.5f, 0, 10, 1, 4},
      {3.4f, 0, 10, 1, 3},
      {10.6f, 0, 10, 1, 0},   // k = n wraps to the origin
      {-0.7f, 0, 10, 1, 0},   // truncates towards the origin
      {-1.7f, 0, 10, 1, -1},
      {7.2f, 2, 20, 2.5f, 7},
      {5, 0, 10, 0, 0},       // no step
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_FLOAT_EQ(TZorvGDIPfn::SnapToStep(c.value, c.origin, c.max, c.step), c.expected);
  }
}

TEST(BaseGdipFn, SmallRoutines) {
  EXPECT_FLOAT_EQ(TZorvGDIPfn::Distance({0, 0}, {3, 4}), 5);
  const PointF v = TZorvGDIPfn::RotateVector({10, 0}, float(std::numbers::pi / 2));
  EXPECT_NEAR(v.X, 0, 1e-5);
  EXPECT_NEAR(v.Y, 10, 1e-5);  // +pi/2 turns +X onto +Y (clockwise on screen)

  EXPECT_TRUE(TZorvGDIPfn::SamePoint({1000, 5}, {1000.05f, 5}, 0));
  EXPECT_FALSE(TZorvGDIPfn::SamePoint({0, 5}, {0.01f, 5}, 0));
  EXPECT_TRUE(TZorvGDIPfn::SamePoint({0, 5}, {2, 3}, -2));  // the tolerance's magnitude counts
  EXPECT_FALSE(TZorvGDIPfn::SamePoint({0, 5}, {2.5f, 3}, 2));

  EXPECT_EQ(TZorvGDIPfn::RoundPoint(2.5f, -1.5f), (Point{2, -2}));

  const RectF r{10, 10, 20, 20};
  EXPECT_TRUE(TZorvGDIPfn::PtInRectF(r, 10, 30));  // edges inside
  EXPECT_FALSE(TZorvGDIPfn::PtInRectF(r, 9.9f, 20));
  // Only the top-left corner of the inner rectangle is tested.
  EXPECT_TRUE(TZorvGDIPfn::RectInRectF({25, 25, 100, 100}, r));
  EXPECT_FALSE(TZorvGDIPfn::RectInRectF({5, 15, 1, 1}, r));
  // A rectangle within another, edges counting as inside; sticking out on any side is not.
  struct Within {
    RectF inner;
    bool within;
  };
  for (const Within& w : {Within{{10, 10, 20, 20}, true}, Within{{15, 15, 2, 2}, true}, Within{{25, 25, 5.1f, 2}, false},
                          Within{{25, 25, 2, 5.1f}, false}, Within{{9.9f, 15, 2, 2}, false}, Within{{15, 9.9f, 2, 2}, false}}) {
    EXPECT_EQ(TZorvGDIPfn::RectContains(r, w.inner), w.within) << w.inner.X << "," << w.inner.Y;
  }
  // Rectangles that share an edge or a corner touch; a gap, however small, parts them.
  struct Touch {
    RectF other;
    bool touches;
  };
  for (const Touch& t : {Touch{{15, 15, 2, 2}, true}, Touch{{30, 15, 5, 5}, true}, Touch{{30, 30, 5, 5}, true},
                         Touch{{0, 0, 10, 10}, true}, Touch{{30.1f, 15, 5, 5}, false}, Touch{{15, 0, 5, 9.9f}, false},
                         Touch{{0, 0, 100, 100}, true}}) {
    EXPECT_EQ(TZorvGDIPfn::RectsTouch(r, t.other), t.touches) << t.other.X << "," << t.other.Y;
    EXPECT_EQ(TZorvGDIPfn::RectsTouch(t.other, r), t.touches) << "either way round";
  }

  EXPECT_EQ(TZorvGDIPfn::InvertColor(0x80FF8000u), 0x80007FFFu);
  EXPECT_EQ(TZorvGDIPfn::InvertColor(0xFF000000u), 0xFFFFFFFFu);
}

TEST(BaseGdipFn, PointsBounds) {
  EXPECT_EQ(TZorvGDIPfn::PointsBounds({}), RectF{});
  const std::vector<PointF> one{{3, 4}};
  EXPECT_EQ(TZorvGDIPfn::PointsBounds(one), (RectF{3, 4, 0, 0}));
  const std::vector<PointF> many{{3, 4}, {-1, 10}, {5, 2}};
  EXPECT_EQ(TZorvGDIPfn::PointsBounds(many), (RectF{-1, 2, 6, 8}));
}

TEST(BaseGdipFn, FittingKeepsTheAspectRatioAndRoundsHalvesToEven) {
  const struct { SizeF size, box, expected; } fits[] = {
      {{400, 300}, {200, 200}, {200, 150}},
      {{300, 400}, {200, 200}, {150, 200}},
      {{400, 200}, {100, 100}, {100, 50}},
      {{3, 1}, {5, 5}, {5, 2}},          // 5/3 = 1.67 -> 2
      {{4, 1}, {10, 10}, {10, 2}},       // 2.5 -> 2 (half to even)
      {{4, 3}, {10, 10}, {10, 8}},       // 7.5 -> 8
      {{0, 300}, {200, 200}, {0, 0}},
      {{400, 0.00005f}, {200, 200}, {0, 0}},
      {{400, 300}, {200, 0}, {0, 0}},
  };
  for (const auto& c : fits) {
    SCOPED_TRACE(testing::Message() << c.size.Width << "x" << c.size.Height << " into " << c.box.Width << "x" << c.box.Height);
    EXPECT_EQ(TZorvGDIPfn::FitSizeF(c.size, c.box), c.expected);
  }
  EXPECT_EQ(TZorvGDIPfn::CenterFitRect({0, 0, 400, 300}, {0, 0, 200, 200}), (Rect{0, 25, 200, 150}));
  EXPECT_EQ(TZorvGDIPfn::CenterFitRect({5, 5, 3, 1}, {10, 10, 5, 5}), (Rect{10, 11, 5, 2}));  // (5 - 2) div 2 = 1
  EXPECT_EQ(TZorvGDIPfn::CenterFitRect({0, 0, 100, 0}, {0, 0, 200, 200}), Rect{});
  EXPECT_EQ(TZorvGDIPfn::CenterFitRect({0, 0, 100, 50}, {0, 0, 200, 0}), Rect{});
  EXPECT_EQ(TZorvGDIPfn::CenterFitRectF({0, 0, 400, 300}, {0, 0, 200, 200}), (RectF{0, 25, 200, 150}));
  EXPECT_EQ(TZorvGDIPfn::CenterFitRectF({0, 0, 300, 400}, {10, 20, 200, 200}), (RectF{35, 20, 150, 200}));
  EXPECT_EQ(TZorvGDIPfn::CenterFitRectF({0, 0, 100, 0}, {0, 0, 200, 200}), RectF{});
  // A zero-width target is not a zero rule: the fitted size is empty and sits at the target.
  EXPECT_EQ(TZorvGDIPfn::CenterFitRectF({0, 0, 100, 50}, {7, 8, 0, 200}), (RectF{7, 108, 0, 0}));
}

}  // namespace
}  // namespace zorv
