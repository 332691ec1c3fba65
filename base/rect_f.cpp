#include "base/rect_f.h"

#include <algorithm>

#include "base/float_compare.h"

namespace zorv {

namespace {

int roundToInt(Extended v) { return static_cast<int>(std::clamp<std::int64_t>(RoundHalfEven(v), INT32_MIN, INT32_MAX)); }

}  // namespace

ZORV_PUBLISHED(TZorvRectF,
               prop("Height", &Self::GetHeight, &Self::SetHeight),
               prop("Width", &Self::GetWidth, &Self::SetWidth),
               prop("X", &Self::GetX, &Self::SetX),
               prop("Y", &Self::GetY, &Self::SetY),
               prop("TagStr", &Self::GetTagStr, &Self::SetTagStr))

TZorvRectF::TZorvRectF(const RectF& R) : x_(R.X), y_(R.Y), width_(R.Width), height_(R.Height) {}

void TZorvRectF::SetX(float value) {
  if (SameSingle(value, x_)) return;
  x_ = value;
  Changed();
}

void TZorvRectF::SetY(float value) {
  if (SameSingle(value, y_)) return;
  y_ = value;
  Changed();
}

void TZorvRectF::SetWidth(float value) {
  if (value == width_) return;
  width_ = value;
  Changed();
}

void TZorvRectF::SetHeight(float value) {
  if (value == height_) return;
  height_ = value;
  Changed();
}

float TZorvRectF::GetRight() const { return static_cast<float>(Extended(x_) + width_); }
float TZorvRectF::GetBottom() const { return static_cast<float>(Extended(y_) + height_); }

PointF TZorvRectF::GetCenter() const {
  return {static_cast<float>(x_ + width_ * 0.5L), static_cast<float>(y_ + height_ * 0.5L)};
}

TRect TZorvRectF::GetRect() const {
  return {roundToInt(x_), roundToInt(y_), roundToInt(Extended(x_) + width_), roundToInt(Extended(y_) + height_)};
}

bool TZorvRectF::IsEmpty() const {
  return SameSingle(x_, 0) && SameSingle(y_, 0) && SameSingle(width_, 0) && SameSingle(height_, 0);
}

void TZorvRectF::Intersect(const RectF& R) {
  if (IsEmpty()) return;
  const Extended nx = std::max(R.X, x_);
  const Extended ny = std::max(R.Y, y_);
  width_ = static_cast<float>(std::min(R.X + Extended(R.Width) - nx, x_ + Extended(width_) - nx));
  height_ = static_cast<float>(std::min(R.Y + Extended(R.Height) - ny, y_ + Extended(height_) - ny));
  x_ = static_cast<float>(nx);
  y_ = static_cast<float>(ny);
}

void TZorvRectF::Union(const RectF& R) {
  if (IsEmpty()) {
    SetBoundsSilently(R);
    return;
  }
  const Extended nx = std::min(R.X, x_);
  const Extended ny = std::min(R.Y, y_);
  width_ = static_cast<float>(std::max(R.X + Extended(R.Width) - nx, x_ + Extended(width_) - nx));
  height_ = static_cast<float>(std::max(R.Y + Extended(R.Height) - ny, y_ + Extended(height_) - ny));
  x_ = static_cast<float>(nx);
  y_ = static_cast<float>(ny);
}

void TZorvRectF::SetBoundsSilently(const RectF& R) {
  x_ = R.X;
  y_ = R.Y;
  width_ = R.Width;
  height_ = R.Height;
}

}  // namespace zorv
