#pragma once
// The line branch: every open line of the line tool descends from TBaseLineMeta, whose ends
// can be attached to link points of other containers (by GUID, found again at every
// recalculation) and whose points a selected line shows and lets the user drag one by one.
// Here also the two simplest lines: the freehand line and the parent line.
//
// Lines loaded from documents may break their class's point count; building and drawing
// them never asserts: a line of fewer than two points has an empty path and shows the glyphs
// of the points it has.

#include <string>

#include "boardctrl/model/path_metas.h"

namespace boardctrl {

// The open polyline through the points, when there are at least two (else the path stays
// empty).
void AddPolyline(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path);

class TBaseLineMeta : public TBasePenPathMeta {
  BOARD_META(TBaseLineMeta, TBasePenPathMeta)
 public:
  std::string EndLinkPtGUID;    // link point the last paint point is attached to
  std::string StartLinkPtGUID;  // link point the first paint point is attached to

  // The ends onto their link points (one that is not found leaves its end), then the pen
  // branch's recalculation.
  platform::gdiplus::RectF CalcShape() override;
  // The paint point whose 32 x 32 box holds the point, the last first: drag mode 3 for an
  // end, 2 for an inner point.
  bool HitAdjustPoint(float x, float y) override;
  // The glyphs of a selected line's points: 130 inside, 136 at a free end, 137 at an end on a
  // link point.
  virtual void DrawLinePoints(platform::gdiplus::Graphics& graphics);
  // Where DrawLinePoints paints, in the meta's unturned frame.
  virtual platform::gdiplus::RectF LinePointsBounds() const;
  bool IsLineMeta() const override { return true; }

 protected:
  explicit TBaseLineMeta(TContainer* owner) : TBasePenPathMeta(owner) {}
  // The glyph of the first or last point by its link.
  void DrawEndGlyphs(platform::gdiplus::Graphics& graphics);
  // Where DrawEndGlyphs paints.
  platform::gdiplus::RectF EndGlyphsBounds() const;
};

class TFreedomLineMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  bool IsLineClass() const override { return true; }
  bool IsFreehand() const override { return true; }
  // Every move appends the mouse position.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

// A freehand line (also the base of the polygon and pen erasers).
class TFreedomLineMeta : public TBaseLineMeta {
  BOARD_META(TFreedomLineMeta, TBaseLineMeta)
 public:
  explicit TFreedomLineMeta(TContainer* owner) : TBaseLineMeta(owner) {}
  // The path grown by the pen's reach, arrow ends included (PenDrawnReach).
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override { return PenPathDrawnBounds(); }
  bool MayDrawIn(const platform::gdiplus::RectF& part) const override { return PenPathDrawnIn(part); }
};

// The parent line is built as a plain two-point line: the first and the last creation point,
// one segment. Its two GUIDs are stored and read by nothing.
class TParentLineMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  bool IsLineClass() const override { return true; }
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TParentLineMeta : public TBaseLineMeta {
  BOARD_META(TParentLineMeta, TBaseLineMeta)
 public:
  explicit TParentLineMeta(TContainer* owner) : TBaseLineMeta(owner) {}
  std::string NodalDstContGUID;
  std::string NodalSrcContGUID;
  bool Valid = true;
  bool IsValid() const override { return Valid; }
  // The path grown by the pen's reach, arrow ends included (PenDrawnReach).
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override { return PenPathDrawnBounds(); }
};

}  // namespace boardctrl
