#pragma once
// The four-cornered outline of a container that can be turned, moved and scaled as a whole.
// Corners in order: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left of the unturned
// rectangle. The axis-aligned bounds follow the corners lazily.

#include <array>
#include <memory>

#include "base/gdip_types.h"
#include "base/rect_f.h"

namespace zorv {

class TZorvQuadrilateralF {
 public:
  static constexpr int CornerCount = 4;

  TZorvQuadrilateralF() = default;
  virtual ~TZorvQuadrilateralF() = default;
  TZorvQuadrilateralF(const TZorvQuadrilateralF&) = delete;
  TZorvQuadrilateralF& operator=(const TZorvQuadrilateralF&) = delete;

  void SetRect(const RectF& R);
  void SetCorners(PointF P0, PointF P1, PointF P2, PointF P3);
  // The four corners, for drawing a polygon.
  const std::array<PointF, CornerCount>& GetPoints() const { return corners_; }
  // Corner I for I in 0..3; any other I leaves P untouched.
  void GetCorner(int I, PointF& P) const;
  // Created on first request; refreshed through its setters when the corners moved.
  const TZorvRectF& GetBounds() const;
  // Every corner turned about P (radians, clockwise on screen).
  void RotateAboutPoint(PointF P, float Angle);
  // Every corner turned about (0, 0).
  void Rotate(float Angle);

 protected:
  // Every operation that moves corners ends here.
  virtual void CornersChanged() { boundsDirty_ = true; }
  std::array<PointF, CornerCount> corners_{};

 private:
  mutable std::unique_ptr<TZorvRectF> bounds_;
  mutable bool boundsDirty_ = false;
};

// The turnable rectangle: its side lengths follow the corners eagerly.
class TZorvQuadRightAngle : public TZorvQuadrilateralF {
 public:
  float GetSideWidth() const { return sideWidth_; }
  float GetSideHeight() const { return sideHeight_; }
  float GetHalfDiagonal() const { return halfDiagonal_; }
  float GetHalfMinSide() const { return halfMinSide_; }
  // Every corner multiplied by F (about (0, 0)).
  void Scale(float F);

 protected:
  void CornersChanged() override;

 private:
  float sideWidth_ = 0;
  float sideHeight_ = 0;
  float halfDiagonal_ = 0;
  float halfMinSide_ = 0;
};

}  // namespace zorv
