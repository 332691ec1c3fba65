#pragma once
// TPolygonMeta: a regular polygon of the shape tool. It is dragged as a square and its n
// corners (the formats' PolygonSides) lie on the circle through the square's corners,
// symmetric about the vertical through the centre, with a horizontal bottom side. After
// creation the corners are ordinary paint points of a closed shape.

#include "boardctrl/model/path_metas.h"

namespace boardctrl {

class TPolygonMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  // The last point follows the mouse, always snapped to a square.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // Finished only when the corners are more than 8 pixels apart on an axis.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // The outline; with ShowRuler the centre dot and rulers along a side and a radius.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // The closed polygon through the points.
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // The regular polygon of the creation points' bounds.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TPolygonMeta : public TBaseShapePathMeta {
  BOARD_META(TPolygonMeta, TBaseShapePathMeta)
 public:
  explicit TPolygonMeta(TContainer* owner) : TBaseShapePathMeta(owner) {}

  // The list becomes the n corners on the circle through the rectangle's corners (none for
  // n below 1).
  static void MakeRegularPolygon(const platform::gdiplus::RectF& rect, int n, zorv::TZorvPointFList& points);
  // A disc of the pen's width around the point, in the pen's brush.
  static void DrawCentreDot(platform::gdiplus::Graphics& graphics, const platform::gdiplus::Pen& pen,
                            platform::gdiplus::PointF point);
};

}  // namespace boardctrl
