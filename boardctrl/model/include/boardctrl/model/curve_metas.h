#pragma once
// The two lines of the line tool that are built click by click and end with a right click:
// TCurveLineMeta, a smooth curve (cardinal spline) through every clicked point, and
// TBezierLineMeta, a chain of cubic Bezier segments whose tangent handles are pulled out by
// dragging at each anchor, as in a pen tool.
//
// A Bezier's paint points are the GDI+ sequence A0, c(A0 out), c(A1 in), A1, ..., An (3n + 1
// points). While it is created, each creation point carries its two handles (outgoing where
// the mouse was dragged, incoming mirrored through the anchor) as its attached point list.
// Whether the button is down at an anchor is kept per pen id, so pens creating Beziers at
// the same time keep their own handles. A sequence of another length (one anchor, or a
// loaded document) is drawn as the polyline through its points.

#include "boardctrl/model/line_metas.h"

namespace boardctrl {

class TCurveLineMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  bool PreviewRendersPage() const override { return true; }
  bool IsLineClass() const override { return true; }
  // Complete as soon as one point was clicked.
  void CreatingFinish(TShapePointList& points, bool& finished) const override;
  // A left press adds the clicked point (two on the first click: one follows the mouse).
  void CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const override;
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // A right release ends the curve where the mouse is (cancelled without points).
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TCurveLineMeta : public TBaseLineMeta {
  BOARD_META(TCurveLineMeta, TBaseLineMeta)
 public:
  explicit TCurveLineMeta(TContainer* owner) : TBaseLineMeta(owner) {}
  // The path grown by the pen's reach, arrow ends included (PenDrawnReach).
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override { return PenPathDrawnBounds(); }
  bool MayDrawIn(const platform::gdiplus::RectF& part) const override { return PenPathDrawnIn(part); }
};

class TBezierLineMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  bool PreviewRendersPage() const override { return true; }
  bool IsLineClass() const override { return true; }
  // The path's bounds and the handle line of the current anchor, which may reach beyond it.
  std::optional<platform::gdiplus::RectF> CreatingBounds(const TShapePointList& points,
                                                         const platform::gdiplus::Pen& pen,
                                                         const TMouseRecord& mouse) const override;
  void CreatingFinish(TShapePointList& points, bool& finished) const override;
  void CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const override;
  // Button up: the next anchor follows the mouse; button down: the anchor's handles follow.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // Left: a new anchor; right: the anchor following the mouse is dropped and the line ends.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // The chain, and the handle line of the current anchor.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // The Bezier sequence of the anchors that carry handles.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;

  // Whether the button of the board's pen is down at an anchor.
  static bool DraggingHandle(const TPenStates& pens, int penId);

 private:
  // The handles whose line the preview of the pen's points shows (of the anchor the pen drags,
  // else of the last placed one), when it has two.
  static const zorv::TZorvPointFList* shownHandles(const TPenStates& pens, int penId, const TShapePointList& points);
};

class TBezierLineMeta : public TBaseLineMeta {
  BOARD_META(TBezierLineMeta, TBaseLineMeta)
 public:
  explicit TBezierLineMeta(TContainer* owner) : TBaseLineMeta(owner) {}
  // The path grown by the pen's reach, arrow ends included (PenDrawnReach); the tangent lines
  // are drawn with the selection.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override { return PenPathDrawnBounds(); }
  bool MayDrawIn(const platform::gdiplus::RectF& part) const override { return PenPathDrawnIn(part); }
  // The line base's glyphs, then the tangent lines from each anchor to its control points.
  void DrawLinePoints(platform::gdiplus::Graphics& graphics) override;
  platform::gdiplus::RectF LinePointsBounds() const override;
};

}  // namespace boardctrl
