#pragma once
// The branch bases every concrete meta derives from:
// - TBaseRectMeta: created by dragging a box (the shift key or the formats' PressShift snaps
//   it to a square);
// - TBasePathMeta: geometry kept as a GDI+ path built by the class from PaintPoints
//   (BuildPath) after the creation points were turned into paint points (MakePaintPoints);
// - TBaseBrushPathMeta: a filled path; TBasePenPathMeta: a stroked path, hit within the path
//   widened by its pen; TBaseShapePathMeta: stroked and filled.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "base/brush_ex.h"
#include "base/pen_ex.h"
#include "boardctrl/model/base_meta.h"
#include "platform/gdiplus/path.h"

namespace boardctrl {

// The last creation point follows the mouse; with `square` it is then moved so that the last
// two points span a square (each delta keeping its sign).
void MoveLastCreationPoint(const TMouseRecord& mouse, TShapePointList& points, bool square);

// Preview bounds: `r` grown by `by` on every side, and the rectangle holding both (one with
// neither width nor height holds nothing, as CreatingBounds tells no preview).
platform::gdiplus::RectF GrowRect(const platform::gdiplus::RectF& r, float by);
platform::gdiplus::RectF UniteRects(const platform::gdiplus::RectF& a, const platform::gdiplus::RectF& b);
// Where a label drawn into `box` under a turn of `degrees` about `about` inks: the turned box's
// bounds, grown by a pixel for the glyphs' smoothed edges and another for a turned box's
// rounding.
platform::gdiplus::RectF TurnedLabelBounds(const platform::gdiplus::RectF& box, float degrees,
                                           platform::gdiplus::PointF about);
// How far the outline of `pen` stroking or widening a path can reach from the path; nullopt
// for custom caps, whose shapes are the cap's own.
std::optional<float> PenOutlineReach(const platform::gdiplus::Pen& pen);
// The same for `pen` drawn `width` wide.
std::optional<float> PenOutlineReach(const platform::gdiplus::Pen& pen, float width);
// How far what `pen` draws along a path can reach from it, custom caps (arrow heads) included:
// a cap's outline scaled by the width, with the cap's own stroke out to its miter limit;
// nullopt when that is no number.
std::optional<float> PenDrawnReach(const platform::gdiplus::Pen& pen);
// A copy of `pen` with round start and end caps, for marks and live ink that keep the caps the
// user chose off their pieces.
platform::gdiplus::Pen RoundCapped(const platform::gdiplus::Pen& pen);

class TBaseRectMetaClass : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // The bounds of the creation points with the default locus pen; pen and brush unused.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // The points' bounds grown by the locus pen's reach (a picture frame's picture fills them).
  std::optional<platform::gdiplus::RectF> CreatingBounds(const TShapePointList& points,
                                                         const platform::gdiplus::Pen& pen,
                                                         const TMouseRecord& mouse) const override;
};

class TBaseRectMeta : public TBaseMeta {
  BOARD_META(TBaseRectMeta, TBaseMeta)
 protected:
  using TBaseMeta::TBaseMeta;
};

// Every path class provides both operations; the base's are programming errors (assertion).
class TBasePathMetaClass : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const;
  virtual void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                               const TRuvoDesignData& design) const;
  // The paint points of creation points that are dropped after: MakePaintPoints here; a class
  // whose paint points are its creation points takes them instead of copying them.
  virtual void TakePaintPoints(TShapePointList& creationPoints, TShapePointList& paintPoints,
                               const TRuvoDesignData& design) const;
};

class TBasePathMeta : public TBaseMeta {
  BOARD_META(TBasePathMeta, TBaseMeta)
 public:
  const TBasePathMetaClass& PathClass() const;
  // BuildPath of the meta's own class from PaintPoints into the cached path.
  virtual void RebuildPath();
  // RebuildPath; the bounds of the path's points.
  platform::gdiplus::RectF CalcShape() override;
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The creation points become the class's paint points first.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  const platform::gdiplus::Path* GetPath() const override { return &path_; }

 protected:
  using TBaseMeta::TBaseMeta;
  platform::gdiplus::Path& CachedPath() { return path_; }

 private:
  platform::gdiplus::Path path_;
};

class TBaseBrushPathMetaClass : public TBasePathMetaClass {
 public:
  using TBasePathMetaClass::TBasePathMetaClass;
  // The class's path of the points, filled with the brush.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
};

class TBaseBrushPathMeta : public TBasePathMeta {
  BOARD_META(TBaseBrushPathMeta, TBasePathMeta)
 public:
  zorv::TZorvBrushEx* BrushEx() const { return brushEx_.get(); }
  zorv::TZorvBrushEx* GetBrushEx() const override { return brushEx_.get(); }
  platform::gdiplus::RectF CalcShape() override;
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The path's bounds grown by the pixel a fill reaches past them, with the labels' box while
  // the scale value shows.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  void GetHitRegion(platform::gdiplus::Region& region, bool includeFill) override;
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;

 protected:
  explicit TBaseBrushPathMeta(TContainer* owner);

 private:
  std::unique_ptr<zorv::TZorvBrushEx> brushEx_;
  // The path's area, built on the first read after the shape changed.
  mutable platform::gdiplus::Region fillRegion_ = platform::gdiplus::Region::empty();
  mutable bool fillRegionStale_ = true;
};

class TBasePenPathMetaClass : public TBasePathMetaClass {
 public:
  using TBasePathMetaClass::TBasePathMetaClass;
  // The class's path of the points, stroked with the pen.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  bool CreatesWithPenCursor() const override { return true; }
  // The path's bounds grown by the pen's reach, arrow heads included (an empty rectangle when
  // there is no path); nullopt with the rulers shown, which lie beside the shape.
  // Classes whose previews draw more than the path say so themselves.
  std::optional<platform::gdiplus::RectF> CreatingBounds(const TShapePointList& points,
                                                         const platform::gdiplus::Pen& pen,
                                                         const TMouseRecord& mouse) const override;
};

class TBasePenPathMeta : public TBasePathMeta {
  BOARD_META(TBasePenPathMeta, TBasePathMeta)
 public:
  zorv::TZorvPenEx* PenEx() const { return penEx_.get(); }
  zorv::TZorvPenEx* GetPenEx() const override { return penEx_.get(); }
  // The path branch's; the pen region follows on its next read.
  platform::gdiplus::RectF CalcShape() override;
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  void GetHitRegion(platform::gdiplus::Region& region, bool includeFill) override;
  // The path branch's, then the pen of the current style of the design data's pen set.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;

 protected:
  explicit TBasePenPathMeta(TContainer* owner);
  // The path widened by the pen (drawn solid), built on the first read after the shape
  // changed: widening is the dear part of a shape, and an interactive zoom changes the shape
  // on every move but is hit only after.
  const platform::gdiplus::Region& PenRegion() const;
  // Pixels added to the pen's width for the pen region (outlines made easier to hit).
  virtual float HitPenExtraWidth() const { return 0; }
  // The pen region where it meets `area` (a point is an area without size): the path's
  // segments near the area alone, widened; the same as PenRegion() within the area, at a cost
  // that follows the segments near it rather than the whole path. Nullopt for pens with
  // custom caps, whose reach is not known.
  std::optional<platform::gdiplus::Region> PenRegionNear(const platform::gdiplus::RectF& area) const;
  // The path's bounds grown by the pen's reach, arrow heads included, with the labels' box
  // (ScaleValueBounds) while the scale value shows: what the pen path branch's Draw can touch.
  std::optional<platform::gdiplus::RectF> PenPathDrawnBounds() const;
  // The same, the scale value left out (a meta that bounds its labels adds them).
  std::optional<platform::gdiplus::RectF> PenPathInkBounds() const;
  // Whether a segment of the flattened path comes within the pen's reach of `area`, or the
  // labels shown meet it (true where PenPathDrawnBounds cannot tell).
  bool PenPathDrawnIn(const platform::gdiplus::RectF& area) const;
  // Whether a point of the flattened path lies inside `area` by more than Clipper's grid.
  bool PathPointWithin(const platform::gdiplus::RectF& area) const;
  // Whether PenRegionNear(area) meets `area`, when the path's distance from it tells without
  // widening: a round pen's outline holds what lies within its half width less the widening's
  // flatness of the path, and nothing farther than the half width. Nullopt near the outline,
  // and for other pens.
  std::optional<bool> PenRegionMeetsClearly(const platform::gdiplus::RectF& area) const;

 public:
  // How many segments PenRegionNear has looked at so far: a hover away from the stroke looks
  // at none.
  std::size_t SegmentsLookedAt() const { return segmentsLookedAt_; }

 private:
  // The pen region's pen: the meta's pen drawn solid, widened by HitPenExtraWidth.
  platform::gdiplus::Pen hitPen() const;
  // How far the hit pen's outline reaches, told without making it.
  std::optional<float> hitPenReach() const;
  // The path flattened into polylines as the widening takes it (read by PenRegionNear), built
  // on the first read after the shape changed.
  const std::vector<platform::gdiplus::PathFigure>& flatFigures() const;
  // The pen's drawn reach from the flat figures (a curve's stray from them added).
  static std::optional<float> flatPathReach(const platform::gdiplus::Pen& pen);
  // The box of the flat figures' points (built with them; a point that is no number is left
  // out, as the segment tests never take it).
  struct TFlatBox {
    float left, top, right, bottom;
  };

  std::unique_ptr<zorv::TZorvPenEx> penEx_;
  mutable platform::gdiplus::Region penRegion_ = platform::gdiplus::Region::empty();
  mutable bool penRegionStale_ = true;
  mutable std::vector<platform::gdiplus::PathFigure> figures_;
  mutable TFlatBox figuresBox_{};
  mutable bool figuresStale_ = true;
  mutable std::size_t segmentsLookedAt_ = 0;
};

class TBaseShapePathMeta : public TBasePenPathMeta {
  BOARD_META(TBaseShapePathMeta, TBasePenPathMeta)
 public:
  zorv::TZorvBrushEx* BrushEx() const { return brushEx_.get(); }
  zorv::TZorvBrushEx* GetBrushEx() const override { return brushEx_.get(); }
  platform::gdiplus::RectF CalcShape() override;
  // Filled first (a brush of kind none fills transparent), then stroked.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The pen path's (the fill lies inside the path), grown for the marks some shapes draw on
  // their outline with a pen 2 pixels wider.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  // The pen region, and the fill when asked for or when the brush fills.
  void GetHitRegion(platform::gdiplus::Region& region, bool includeFill) override;
  // The pen branch's, then the formats' brush and round pen caps.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;

 protected:
  explicit TBaseShapePathMeta(TContainer* owner);

 private:
  std::unique_ptr<zorv::TZorvBrushEx> brushEx_;
  // The path's area, built on the first read after the shape changed.
  mutable platform::gdiplus::Region fillRegion_ = platform::gdiplus::Region::empty();
  mutable bool fillRegionStale_ = true;
};

}  // namespace boardctrl
