#include "base/gdip_fn.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/float_compare.h"
#include "base/math_fn.h"

namespace zorv {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kThreeHalfPi = 4.712389f;
constexpr Extended kTwoPi = 2 * std::numbers::pi_v<Extended>;

}  // namespace

float TZorvGDIPfn::LineAngle(PointF P1, PointF P2) {
  const Extended dx = Extended(P1.X) - P2.X;
  const Extended dy = Extended(P1.Y) - P2.Y;
  if (SameSingle(P1.X, P2.X)) {
    if (dy > 0) return kHalfPi;
    if (dy < 0) return kThreeHalfPi;
    return 0;
  }
  const float d = static_cast<float>(std::atan(std::fabs(dy) / std::fabs(dx)));
  if (dx > 0 && dy == 0) return 0;
  if (dx > 0 && dy < 0) return static_cast<float>(kTwoPi - d);
  if (dx < 0 && dy < 0) return static_cast<float>(std::numbers::pi_v<Extended> + d);
  if (dx < 0 && dy == 0) return kPi;
  if (dx < 0 && dy > 0) return static_cast<float>(std::numbers::pi_v<Extended> - d);
  if (dx > 0 && dy > 0) return d;
  return 0;  // NaN coordinates
}

float TZorvGDIPfn::LineAngleDeg(PointF P1, PointF P2) {
  return static_cast<float>(Extended(LineAngle(P1, P2)) * 180 / std::numbers::pi_v<Extended>);
}

float TZorvGDIPfn::Distance(PointF P1, PointF P2) {
  const Extended dx = Extended(P1.X) - P2.X;
  const Extended dy = Extended(P1.Y) - P2.Y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

PointF TZorvGDIPfn::RotateVector(PointF V, float Angle) {
  const Extended c = std::cos(Extended(Angle));
  const Extended s = std::sin(Extended(Angle));
  return {static_cast<float>(c * V.X - s * V.Y), static_cast<float>(s * V.X + c * V.Y)};
}

PointF TZorvGDIPfn::RotatePointAbout(PointF Centre, PointF P, float Angle) {
  const Extended c = std::cos(Extended(Angle));
  const Extended s = std::sin(Extended(Angle));
  const Extended dx = Extended(P.X) - Centre.X;
  const Extended dy = Extended(P.Y) - Centre.Y;
  return {static_cast<float>(Centre.X + c * dx - s * dy), static_cast<float>(Centre.Y + s * dx + c * dy)};
}

bool TZorvGDIPfn::SamePoint(PointF P1, PointF P2, float Tolerance) {
  if (SameSingle(Tolerance, 0)) return SameSingle(P1.X, P2.X) && SameSingle(P1.Y, P2.Y);
  const Extended t = std::fabs(Extended(Tolerance));
  return std::fabs(Extended(P1.X) - P2.X) <= t && std::fabs(Extended(P1.Y) - P2.Y) <= t;
}

Point TZorvGDIPfn::RoundPoint(float X, float Y) {
  return {static_cast<int>(std::clamp<std::int64_t>(RoundHalfEven(X), INT32_MIN, INT32_MAX)),
          static_cast<int>(std::clamp<std::int64_t>(RoundHalfEven(Y), INT32_MIN, INT32_MAX))};
}

bool TZorvGDIPfn::PtInRectF(const RectF& R, float X, float Y) {
  return R.X <= X && X <= R.X + R.Width && R.Y <= Y && Y <= R.Y + R.Height;
}

bool TZorvGDIPfn::RectsTouch(const RectF& A, const RectF& B) {
  return A.X <= B.X + B.Width && B.X <= A.X + A.Width && A.Y <= B.Y + B.Height && B.Y <= A.Y + A.Height;
}

bool TZorvGDIPfn::RectContains(const RectF& Outer, const RectF& Inner) {
  return Inner.X >= Outer.X && Inner.Y >= Outer.Y && Inner.X + Inner.Width <= Outer.X + Outer.Width &&
         Inner.Y + Inner.Height <= Outer.Y + Outer.Height;
}

bool TZorvGDIPfn::RectInRectF(const RectF& Inner, const RectF& Outer) {
  return PtInRectF(Outer, Inner.X, Inner.Y);
}

float TZorvGDIPfn::SnapToStep(float Value, float Origin, float Max, float Step) {
  if (SameExtended(Step, 0)) return 0;
  const Extended offset = Extended(Value) - Origin;
  const std::int64_t n = Trunc((Extended(Max) - Origin) / Step);
  std::int64_t k = Trunc(offset / Step);
  const Extended r = offset - k * Extended(Step);
  if (r >= Extended(Step) / 2) k = k == n ? 0 : k + 1;
  return static_cast<float>(Origin + k * Extended(Step));
}

RectF TZorvGDIPfn::PointsBounds(std::span<const PointF> Points) {
  if (Points.empty()) return {};
  float minX = Points[0].X, maxX = Points[0].X, minY = Points[0].Y, maxY = Points[0].Y;
  for (const PointF& p : Points.subspan(1)) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

SizeF TZorvGDIPfn::FitSizeF(SizeF Size, SizeF Box) {
  if (IsZeroSingle(Size.Width) || IsZeroSingle(Size.Height) || IsZeroSingle(Box.Height)) return {};
  if (Extended(Box.Width) * Size.Height < Extended(Size.Width) * Box.Height)
    return {Box.Width, static_cast<float>(RoundHalfEven(Extended(Size.Height) * Box.Width / Size.Width))};
  return {static_cast<float>(RoundHalfEven(Extended(Size.Width) * Box.Height / Size.Height)), Box.Height};
}

Rect TZorvGDIPfn::CenterFitRect(const Rect& Source, const Rect& Target) {
  if (Source.Width == 0 || Source.Height == 0 || Target.Height == 0) return {};
  const TZorvSize size = TZorvMathfn::FitSize({Source.Width, Source.Height}, {Target.Width, Target.Height});
  // Integer division truncates towards zero, like the original's div.
  return {Target.X + (Target.Width - size.cx) / 2, Target.Y + (Target.Height - size.cy) / 2, size.cx, size.cy};
}

RectF TZorvGDIPfn::CenterFitRectF(const RectF& Source, const RectF& Target) {
  if (IsZeroSingle(Source.Width) || IsZeroSingle(Source.Height) || IsZeroSingle(Target.Height)) return {};
  const SizeF size = FitSizeF({Source.Width, Source.Height}, {Target.Width, Target.Height});
  return {Target.X + (Target.Width - size.Width) / 2, Target.Y + (Target.Height - size.Height) / 2,
          size.Width, size.Height};
}

std::uint32_t TZorvGDIPfn::InvertColor(std::uint32_t Argb) {
  return (Argb & 0xFF000000u) | (~Argb & 0x00FFFFFFu);
}

}  // namespace zorv
