#pragma once
// THorzVertLineMeta: the elbow connector: from its start S horizontally to the corner K below
// or above its end E, then vertically to E. Its paint points are always the five points S,
// the middle of the horizontal leg, K, the middle of the vertical leg, E; dragging a middle
// point shifts its leg, the corner cannot be dragged. The canvas rebuilds the elbow with
// MakeElbowPoints after attaching an end to a link point.
//
// A loaded connector of another point count is rebuilt from its first and last point (with
// fewer than two it has no path).

#include "boardctrl/model/line_metas.h"

namespace boardctrl {

class THorzVertLineMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  bool IsLineClass() const override { return true; }
  // Nothing completes a connector but its release.
  void CreatingFinish(TShapePointList& points, bool& finished) const override;
  // Five points at the press.
  void CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const override;
  // The end follows the mouse and the elbow is rebuilt.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // Finished when the end is more than 8 pixels from the start on an axis.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class THorzVertLineMeta : public TBaseLineMeta {
  BOARD_META(THorzVertLineMeta, TBaseLineMeta)
 public:
  static constexpr int kPointCount = 5;
  static constexpr int kCornerIndex = 2;

  explicit THorzVertLineMeta(TContainer* owner) : TBaseLineMeta(owner) {}

  // The list becomes the five points of the elbow from start to end.
  static void MakeElbowPoints(platform::gdiplus::PointF start, platform::gdiplus::PointF end,
                              zorv::TZorvPointFList& points);

  // A connector of another count is rebuilt first.
  platform::gdiplus::RectF CalcShape() override;
  // The path grown by the pen's reach, arrow ends included (PenDrawnReach).
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override { return PenPathDrawnBounds(); }
  bool MayDrawIn(const platform::gdiplus::RectF& part) const override { return PenPathDrawnIn(part); }
  // The line base's test; the corner is hit but not grabbed.
  bool HitAdjustPoint(float x, float y) override;
  // An end moves alone, a middle point shifts its leg (with its end); the elbow is rebuilt.
  void AdjustingMouseMove(std::uint8_t shift, float x, float y) override;
  // The ends, and 130 at the two middle points; nothing at the corner.
  void DrawLinePoints(platform::gdiplus::Graphics& graphics) override;
  platform::gdiplus::RectF LinePointsBounds() const override;
};

}  // namespace boardctrl
