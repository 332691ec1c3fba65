#include <gtest/gtest.h>

#include <numbers>

#include "base/quadrilateral_f.h"

namespace zorv {
namespace {

void expectRect(const TZorvRectF& r, RectF expected) {
  EXPECT_NEAR(r.GetX(), expected.X, 1e-3);
  EXPECT_NEAR(r.GetY(), expected.Y, 1e-3);
  EXPECT_NEAR(r.GetWidth(), expected.Width, 1e-3);
  EXPECT_NEAR(r.GetHeight(), expected.Height, 1e-3);
}

TEST(BaseQuadrilateral, SetRectGivesCornersSidesAndBounds) {
  TZorvQuadRightAngle q;
  expectRect(q.GetBounds(), {0, 0, 0, 0});
  q.SetRect({10, 20, 30, 40});
  const std::array<PointF, 4> corners{PointF{10, 20}, PointF{40, 20}, PointF{40, 60}, PointF{10, 60}};
  EXPECT_EQ(q.GetPoints(), corners);
  EXPECT_EQ(q.GetSideWidth(), 30);
  EXPECT_EQ(q.GetSideHeight(), 40);
  EXPECT_EQ(q.GetHalfDiagonal(), 25);
  EXPECT_EQ(q.GetHalfMinSide(), 15);
  expectRect(q.GetBounds(), {10, 20, 30, 40});

  PointF p{-1, -1};
  q.GetCorner(2, p);
  EXPECT_EQ(p, (PointF{40, 60}));
  q.GetCorner(4, p);
  EXPECT_EQ(p, (PointF{40, 60}));
  q.GetCorner(-1, p);
  EXPECT_EQ(p, (PointF{40, 60}));
}

TEST(BaseQuadrilateral, RotationKeepsTheSidesAndMovesTheBounds) {
  TZorvQuadRightAngle q;
  q.SetRect({10, 20, 30, 40});
  q.RotateAboutPoint({25, 40}, std::numbers::pi_v<float> / 2);
  EXPECT_NEAR(q.GetSideWidth(), 30, 1e-4);
  EXPECT_NEAR(q.GetSideHeight(), 40, 1e-4);
  expectRect(q.GetBounds(), {5, 25, 40, 30});

  q.Rotate(-std::numbers::pi_v<float> / 2);  // about (0, 0)
  expectRect(q.GetBounds(), {25, -45, 30, 40});
}

TEST(BaseQuadrilateral, ScaleMultipliesAboutTheOrigin) {
  TZorvQuadRightAngle q;
  q.SetRect({10, 20, 30, 40});
  q.Scale(2);
  expectRect(q.GetBounds(), {20, 40, 60, 80});
  EXPECT_EQ(q.GetSideWidth(), 60);
  EXPECT_EQ(q.GetHalfMinSide(), 30);
}

TEST(BaseQuadrilateral, SetCornersTakesAnyShape) {
  TZorvQuadrilateralF q;
  q.SetCorners({0, 0}, {10, -5}, {12, 8}, {-3, 6});
  expectRect(q.GetBounds(), {-3, -5, 15, 13});
}

}  // namespace
}  // namespace zorv
