#pragma once
// TAngleLineMeta: an angle of the line tool: two rays from a common vertex (P0 the end of the
// first ray, P1 the vertex, P2 the end of the second), with an arc near the vertex (a square
// corner for a right angle) and on request the angle's size in degrees. DrawAngleMark also
// marks the angles of triangles.

#include <cstdint>
#include <memory>

#include "base/pen_ex.h"
#include "boardctrl/model/line_metas.h"

namespace boardctrl {

class TAngleLineMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  bool IsLineClass() const override { return true; }
  // The rays' bounds and the angle's mark around the vertex, which may reach beyond them.
  std::optional<platform::gdiplus::RectF> CreatingBounds(const TShapePointList& points,
                                                         const platform::gdiplus::Pen& pen,
                                                         const TMouseRecord& mouse) const override;
  // Finished only when the two points are more than 15 pixels apart on an axis.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // The red mark, the rays, and with ShowRuler the rulers of the creation box.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // The open polyline P0, P1, P2.
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // From the box of the creation points: P0 top middle, P1 bottom left, P2 bottom right.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TAngleLineMeta : public TBaseLineMeta {
  BOARD_META(TAngleLineMeta, TBaseLineMeta)
 public:
  explicit TAngleLineMeta(TContainer* owner);

  // Not persisted.
  zorv::TZorvPenEx* MarkPen() const { return markPen_.get(); }
  int MarkRadius = 16;

  // The mark of the angle at V swept clockwise from ray V->B to ray V->A: an arc of radius r,
  // or for a right angle (rounded) the square corner on the two rays. With labels the size
  // in degrees (the board's CompassesSweepAngleFmt, not for a right angle) at V along ray A,
  // and with the length also |VA| in centimetres below ray A.
  static void DrawAngleMark(platform::gdiplus::Graphics& graphics, const platform::gdiplus::Pen& pen, bool withLength,
                            bool withLabels, platform::gdiplus::PointF a, platform::gdiplus::PointF b,
                            platform::gdiplus::PointF v, float r);
  // Where DrawAngleMark's arc or corner lies, drawn with a pen reaching `penReach` from it.
  static platform::gdiplus::RectF AngleMarkBounds(float penReach, platform::gdiplus::PointF v, float r);
  // Where DrawAngleMark's labels lie (its text measured as a paint measures it): the degrees
  // unless the angle is right, and with the length |VA|.
  static platform::gdiplus::RectF AngleLabelsBounds(bool withLength, platform::gdiplus::PointF a,
                                                    platform::gdiplus::PointF b, platform::gdiplus::PointF v);
  // The angle swept clockwise on the screen from ray V->B to ray V->A, in [0, 360).
  static float SweepDegrees(platform::gdiplus::PointF a, platform::gdiplus::PointF b, platform::gdiplus::PointF v);
  // The degree label's text for a sweep in degrees.
  static std::string AngleLabel(float sweepDegrees);

  bool HasScaleValue() const override { return true; }
  // The mark (labels when ShowScaleValue is on), then the rays.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The rays grown by the pen's reach with the mark round the vertex and, while the scale
  // value shows, its label.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  // The degree label's box (none for a right angle).
  std::optional<platform::gdiplus::RectF> ScaleValueBounds() const override;

 private:
  std::unique_ptr<zorv::TZorvPenEx> markPen_;
};

}  // namespace boardctrl
