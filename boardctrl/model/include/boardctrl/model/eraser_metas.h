#pragma once
// The eraser tools' metas. They draw nothing themselves: they collect the eraser's points
// while the pointer moves, draw a dashed preview (black, then white one pixel further, so it
// shows on any background) and hand the finished points to the document, which applies them
// to the metas underneath:
// - TSmallPenEraserMeta, TLargePenEraserMeta: a freehand stroke with the formats' eraser pen
//   (width SmallEraserSize, BigEraserSize); its widened area is cut out of what it touches.
// - TObjectEraserMeta: a straight line; the document deletes the objects it crosses and keeps
//   no eraser meta.
// - TRectangleEraserMeta, TPolygonEraserMeta: the dragged rectangle, the freehand outline's
//   enclosed area, cut out.

#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/rect_metas.h"

namespace boardctrl {

// The shared dashed pens of the previews (made on first use).
const platform::gdiplus::Pen& EraserDashBlackPen();
const platform::gdiplus::Pen& EraserDashWhitePen();

class TBasePenEraserMeta : public TFreedomLineMeta {
  BOARD_META(TBasePenEraserMeta, TFreedomLineMeta)
 public:
  // Draws nothing: its effect is the exclusion it leaves in the metas it touched.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  void SetBackColor(platform::gdiplus::ARGB color) override;
  // The freehand line's, then the formats' eraser pen (whose width the formats set from the
  // small or big eraser size).
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  // The bounds of the polyline through the points widened by the pen (flatness 0.25); an
  // empty rectangle for fewer than two points.
  static platform::gdiplus::RectF StrokeBounds(const zorv::TZorvPointFList& points, const platform::gdiplus::Pen& pen);
  // The same for the meta's own points and pen.
  platform::gdiplus::RectF WidenedBounds() const;
  // The strokes it erases change within its points widened by its width (nullopt for fewer
  // than two).
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;

 protected:
  explicit TBasePenEraserMeta(TContainer* owner) : TFreedomLineMeta(owner) {}
};

// The pen erasers' class-level operations: freehand lines that erase while they are drawn.
class TPenEraserMetaClass : public TFreedomLineMetaClass {
 public:
  using TFreedomLineMetaClass::TFreedomLineMetaClass;
  TCreationDraw CreationDraw() const override { return TCreationDraw::PenEraser; }
  // The ring shows where it erases; the stroke itself shows nothing.
  TCreationPreview CreationPreview() const override { return TCreationPreview::None; }
  bool PreviewRendersPage() const override { return true; }
};

class TSmallPenEraserMeta : public TBasePenEraserMeta {
  BOARD_META(TSmallPenEraserMeta, TBasePenEraserMeta)
 public:
  explicit TSmallPenEraserMeta(TContainer* owner) : TBasePenEraserMeta(owner) {}
};

class TLargePenEraserMeta : public TBasePenEraserMeta {
  BOARD_META(TLargePenEraserMeta, TBasePenEraserMeta)
 public:
  explicit TLargePenEraserMeta(TContainer* owner) : TBasePenEraserMeta(owner) {}
};

class TObjectEraserMetaClass : public TBeelineMetaClass {
 public:
  using TBeelineMetaClass::TBeelineMetaClass;
  TCreationDraw CreationDraw() const override { return TCreationDraw::PaintPreview; }
  TCreationEnd CreationEnd() const override { return TCreationEnd::EraseAlongSegment; }
  // The dashed line from the first to the last point; the pen and brush are not used.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // The points' bounds, grown by what the dashed lines reach past them.
  std::optional<platform::gdiplus::RectF> CreatingBounds(const TShapePointList& points, const platform::gdiplus::Pen& pen,
                                                         const TMouseRecord& mouse) const override;
};

class TObjectEraserMeta : public TBeelineMeta {
  BOARD_META(TObjectEraserMeta, TBeelineMeta)
 public:
  explicit TObjectEraserMeta(TContainer* owner) : TBeelineMeta(owner) {}
  // What it erases changes the page: not told.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override { return std::nullopt; }
};

class TRectangleEraserMetaClass : public TRectangleMetaClass {
 public:
  using TRectangleMetaClass::TRectangleMetaClass;
  TCreationDraw CreationDraw() const override { return TCreationDraw::PaintPreview; }
  // The dashed box of the first two points; nothing with fewer.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // The points' bounds, grown by what the dashed lines reach past them.
  std::optional<platform::gdiplus::RectF> CreatingBounds(const TShapePointList& points, const platform::gdiplus::Pen& pen,
                                                         const TMouseRecord& mouse) const override;
};

class TRectangleEraserMeta : public TRectangleMeta {
  BOARD_META(TRectangleEraserMeta, TRectangleMeta)
 public:
  explicit TRectangleEraserMeta(TContainer* owner) : TRectangleMeta(owner) {}
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
};

class TPolygonEraserMetaClass : public TFreedomLineMetaClass {
 public:
  using TFreedomLineMetaClass::TFreedomLineMetaClass;
  TCreationDraw CreationDraw() const override { return TCreationDraw::PaintPreview; }
  // Its outline, not the freehand polyline its family draws.
  TCreationPreview CreationPreview() const override { return TCreationPreview::ClassDrawn; }
  // The dashed closed polygon of the points.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // The points' bounds, grown by what the dashed lines or, drawn as a freehand design, the pen
  // reach past them (none for a pen that cannot tell).
  std::optional<platform::gdiplus::RectF> CreatingBounds(const TShapePointList& points, const platform::gdiplus::Pen& pen,
                                                         const TMouseRecord& mouse) const override;
};

class TPolygonEraserMeta : public TFreedomLineMeta {
  BOARD_META(TPolygonEraserMeta, TFreedomLineMeta)
 public:
  explicit TPolygonEraserMeta(TContainer* owner) : TFreedomLineMeta(owner) {}
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The strokes it erases change within its outline's box, grown for the pixel rows of the
  // erased area and the smoothed edges of its clip; nothing for fewer than three points.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  void SetBackColor(platform::gdiplus::ARGB color) override;
};

// Registers the five eraser classes in the registry's order (later calls change nothing).
void RegisterEraserMetas();

}  // namespace boardctrl
