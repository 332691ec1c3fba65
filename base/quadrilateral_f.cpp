#include "base/quadrilateral_f.h"

#include <algorithm>

#include "base/float_compare.h"
#include "base/gdip_fn.h"

namespace zorv {

void TZorvQuadrilateralF::SetRect(const RectF& R) {
  const float right = static_cast<float>(Extended(R.X) + R.Width);
  const float bottom = static_cast<float>(Extended(R.Y) + R.Height);
  corners_ = {PointF{R.X, R.Y}, PointF{right, R.Y}, PointF{right, bottom}, PointF{R.X, bottom}};
  CornersChanged();
}

void TZorvQuadrilateralF::SetCorners(PointF P0, PointF P1, PointF P2, PointF P3) {
  corners_ = {P0, P1, P2, P3};
  CornersChanged();
}

void TZorvQuadrilateralF::GetCorner(int I, PointF& P) const {
  if (I >= 0 && I < CornerCount) P = corners_[static_cast<std::size_t>(I)];
}

const TZorvRectF& TZorvQuadrilateralF::GetBounds() const {
  if (!bounds_) bounds_ = std::make_unique<TZorvRectF>();
  if (boundsDirty_) {
    const RectF r = TZorvGDIPfn::PointsBounds(corners_);
    bounds_->SetX(r.X);
    bounds_->SetY(r.Y);
    bounds_->SetWidth(r.Width);
    bounds_->SetHeight(r.Height);
    boundsDirty_ = false;
  }
  return *bounds_;
}

void TZorvQuadrilateralF::RotateAboutPoint(PointF P, float Angle) {
  for (PointF& corner : corners_) corner = TZorvGDIPfn::RotatePointAbout(P, corner, Angle);
  CornersChanged();
}

void TZorvQuadrilateralF::Rotate(float Angle) {
  for (PointF& corner : corners_) corner = TZorvGDIPfn::RotateVector(corner, Angle);
  CornersChanged();
}

void TZorvQuadRightAngle::Scale(float F) {
  for (PointF& corner : corners_) corner = {corner.X * F, corner.Y * F};
  CornersChanged();
}

void TZorvQuadRightAngle::CornersChanged() {
  TZorvQuadrilateralF::CornersChanged();
  sideWidth_ = TZorvGDIPfn::Distance(corners_[0], corners_[1]);
  sideHeight_ = TZorvGDIPfn::Distance(corners_[0], corners_[3]);
  halfDiagonal_ = TZorvGDIPfn::Distance(corners_[0], corners_[2]) / 2;
  halfMinSide_ = std::min(sideHeight_, sideWidth_) / 2;
}

}  // namespace zorv
