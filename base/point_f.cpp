#include "base/point_f.h"

#include <cmath>
#include <numbers>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "platform/clock.h"

namespace zorv {

namespace {

// Milliseconds since start, wrapped to 32 bits like the system tick count.
std::uint32_t tickCount() { return static_cast<std::uint32_t>(platform::nowMs()); }

}  // namespace

ZORV_PUBLISHED(TZorvPointF,
               prop("Time", &Self::GetTime, &Self::SetTime),
               prop("X", &Self::GetX, &Self::SetX),
               prop("Y", &Self::GetY, &Self::SetY),
               prop("Tag", &Self::GetTag, &Self::SetTag),
               prop("IncludedNo", &Self::GetIncludedNo, &Self::SetIncludedNo),
               prop("Merge", &Self::GetMerge, &Self::SetMerge),
               prop("NeedMerge", &Self::GetNeedMerge, &Self::SetNeedMerge),
               prop("Columns", &Self::GetColumns, &Self::SetColumns),
               prop("Rows", &Self::GetRows, &Self::SetRows),
               prop("Width", &Self::GetWidth, &Self::SetWidth))

TZorvPointF::TZorvPointF() : time_(tickCount()) {}

void TZorvPointF::SetTime(std::uint32_t value) {
  if (value == time_) return;
  time_ = value;
  Changed();
}

void TZorvPointF::SetX(float value) {
  if (SameSingle(value, x_)) return;
  x_ = value;
  Changed();
}

void TZorvPointF::SetY(float value) {
  if (SameSingle(value, y_)) return;
  y_ = value;
  Changed();
}

void TZorvPointF::SetTag(std::int32_t value) {
  if (value == tag_) return;
  tag_ = value;
  Changed();
}

void TZorvPointF::SetIncludedNo(std::int32_t value) {
  if (value == includedNo_) return;
  includedNo_ = value;
  Changed();
}

void TZorvPointF::SetMerge(bool value) {
  merge_ = value;
  Changed();
}

void TZorvPointF::SetNeedMerge(bool value) {
  needMerge_ = value;
  Changed();
}

double TZorvPointF::DistanceTo(PointF P) const {
  const Extended dx = Extended(x_) - P.X;
  const Extended dy = Extended(y_) - P.Y;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

float TZorvPointF::AngleTo(PointF P) const { return TZorvGDIPfn::LineAngle(GetPointF(), P); }

void TZorvPointF::SetPoint(Point P) {
  SetX(static_cast<float>(P.X));
  SetY(static_cast<float>(P.Y));
}

void TZorvPointF::SetPointF(PointF P) {
  SetX(P.X);
  SetY(P.Y);
}

PointF TZorvPointF::SnapAngle45(PointF P) const {
  const float a = TZorvGDIPfn::SnapToStep(AngleTo(P), 0, 6.2831855f, 0.7853982f);
  return PolarOffset(static_cast<float>(DistanceTo(P)), static_cast<float>(a + std::numbers::pi_v<Extended>));
}

PointF TZorvPointF::SnapSquare(PointF P) const {
  Extended dx = Extended(P.X) - x_;
  Extended dy = Extended(P.Y) - y_;
  auto sign = [](Extended v) -> Extended { return (v > 0) - (v < 0); };
  if (std::fabs(dx) > std::fabs(dy))
    dy = sign(dy) * std::fabs(dx);
  else
    dx = sign(dx) * std::fabs(dy);
  return {static_cast<float>(x_ + dx), static_cast<float>(y_ + dy)};
}

PointF TZorvPointF::PolarOffset(float Radius, float Angle) const {
  return {static_cast<float>(x_ + Radius * std::cos(Extended(Angle))),
          static_cast<float>(y_ + Radius * std::sin(Extended(Angle)))};
}

PointF TZorvPointF::RotatePoint(PointF P, float Angle) const { return TZorvGDIPfn::RotatePointAbout(GetPointF(), P, Angle); }

void TZorvPointF::RotateAbout(PointF Centre, float Angle) { SetPointF(TZorvGDIPfn::RotatePointAbout(Centre, GetPointF(), Angle)); }

void TZorvPointF::Assign(const platform::TPersistent* Source) {
  TUpdateScope update(*this);
  const auto* source = dynamic_cast<const TZorvPointF*>(Source);
  if (source && &ClassType() == &TZorvPointF::ClassInfo()) {
    // A plain point publishes exactly these values: strokes copy thousands of points, so they
    // go straight through the setters (same rules) rather than through the property table.
    SetTime(source->time_);
    SetX(source->x_);
    SetY(source->y_);
    SetTag(source->tag_);
    SetIncludedNo(source->includedNo_);
    SetMerge(source->merge_);
    SetNeedMerge(source->needMerge_);
    columns_ = source->columns_;
    rows_ = source->rows_;
    width_ = source->width_;
  } else {
    TXmlPersistent::Assign(Source);
  }
  if (source) attached_ = source->attached_;
}

}  // namespace zorv
