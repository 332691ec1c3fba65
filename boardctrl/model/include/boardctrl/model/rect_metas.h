#pragma once
// The closed shapes dragged out with the shape tool: rectangle, rounded rectangle (its corner
// radius set with a handle on the top edge), ellipse and parallelogram (a handle at each
// corner). Outlined with the meta's pen, filled with its brush, from a path the class builds.
//
// A rectangle's two paint points are the corners where the drag started and ended, not
// normalised: every use takes their bounds.

#include <cstdint>

#include "boardctrl/model/path_metas.h"

namespace boardctrl {

class TRectangleMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  // The last point follows the mouse, snapped to a square with Shift or PressShift.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // Finished only when the corners are more than 8 pixels apart on an axis: a click creates
  // nothing.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // The outline, and with ShowRuler the rulers from the first to the last point.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // The first and the last creation point.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TRectangleMeta : public TBaseShapePathMeta {
  BOARD_META(TRectangleMeta, TBaseShapePathMeta)
 public:
  explicit TRectangleMeta(TContainer* owner) : TBaseShapePathMeta(owner) {}
  bool HasScaleValue() const override { return true; }
  // The lengths of the top (or bottom) side and of the side at the end's X.
  void DrawScaleValue(platform::gdiplus::Graphics& graphics) override;
  // The two length labels' boxes.
  std::optional<platform::gdiplus::RectF> ScaleValueBounds() const override;
};

class TRoundRectangleMetaClass : public TRectangleMetaClass {
 public:
  using TRectangleMetaClass::TRectangleMetaClass;
  // With the radius a third of the smaller side.
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
};

class TRoundRectangleMeta : public TRectangleMeta {
  BOARD_META(TRoundRectangleMeta, TRectangleMeta)
 public:
  explicit TRoundRectangleMeta(TContainer* owner) : TRectangleMeta(owner) {}

  float RoundRadius = 0;

  // The rounded rectangle of the points' bounds; the radius is clamped to half the smaller
  // side and one below 1 gives square corners.
  static void BuildRoundPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path, float radius);

  bool HasScaleValue() const override { return false; }
  // The radius kept within half the new smaller side, the handle moved with it.
  void Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
            bool backup) override;
  // Radius a third of the smaller side, its handle on the top edge.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  // The handle slides along the top edge, the radius between 0 and half the smaller side.
  void AdjustingMouseMove(std::uint8_t shift, float x, float y) override;
  // The radius from the handle (RoundRadius without one).
  void RebuildPath() override;
};

class TEllipseMetaClass : public TRectangleMetaClass {
 public:
  using TRectangleMetaClass::TRectangleMetaClass;
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
};

class TEllipseMeta : public TRectangleMeta {
  BOARD_META(TEllipseMeta, TRectangleMeta)
 public:
  explicit TEllipseMeta(TContainer* owner) : TRectangleMeta(owner) {}
};

class TParallelogramMetaClass : public TRectangleMetaClass {
 public:
  using TRectangleMetaClass::TRectangleMetaClass;
  // The last point follows the mouse, never snapped.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // The closed polygon through the points.
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // A parallelogram leaning right in the points' bounds, or a rhombus while the keyboard's
  // Shift is held (or PressShift is on).
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TParallelogramMeta : public TRectangleMeta {
  BOARD_META(TParallelogramMeta, TRectangleMeta)
 public:
  explicit TParallelogramMeta(TContainer* owner) : TRectangleMeta(owner) {}
  bool HasScaleValue() const override { return false; }
  // A handle at each corner.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  // The grabbed corner moves and the opposite corner follows, so the figure stays a
  // parallelogram.
  void AdjustingMouseMove(std::uint8_t shift, float x, float y) override;
};

}  // namespace boardctrl
