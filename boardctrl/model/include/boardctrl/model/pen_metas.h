#pragma once
// The freehand pens of the board: a stroke is a path meta stroked with its pen, made from the
// pointer positions collected while the pen is down (each stamped with the tick count).
//
// - TNormalPenMeta: the base capture (a press without movement still draws a dot).
// - THighlightPenMeta: the pen's alpha forced to 128. TScreenMarkPenMeta: no anti-aliasing.
// - TPicIdentifyPenMeta, TTexturePenMeta, TGesturePenMeta: nothing of their own.
// - TLaserPenMeta: its alpha pulses on a 50 ms timer of its own; never registered, so a laser
//   stroke never comes back from a document.
// - TAirBrushPenMeta: random dots around every pointer position, stored with the stroke.
// - TColorPenMeta: three concentric pens (outer, middle and inner colour).
//
// Creation state is kept per pen id, so several pens draw at once: the synthetic dot point of
// a fresh press and the sprays of an air-brush stroke in progress.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/point_f_list.h"
#include "boardctrl/model/path_metas.h"
#include "boardctrl/model/simple_timer.h"

namespace boardctrl {

class TRuvoPenData;

class TNormalPenMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  bool IsFreehand() const override { return true; }
  bool PreviewRendersPage() const override { return true; }
  // Two points at the mouse on an empty list, plus a synthetic third one pixel right and down
  // so that a press without movement draws a dot.
  void CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const override;
  // The first move drops the synthetic point; every move appends the mouse position.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // One open figure of straight segments through the points (none with fewer than two).
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // A plain copy: no smoothing, no thinning.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
  // The creation points themselves, moved.
  void TakePaintPoints(TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TNormalPenMeta : public TBasePenPathMeta {
  BOARD_META(TNormalPenMeta, TBasePenPathMeta)
 public:
  explicit TNormalPenMeta(TContainer* owner) : TBasePenPathMeta(owner) {}
  // The current design data's hide-handwriting flag.
  bool IsHandWritingHidden() const override;
  bool IsPenStrokeMeta() const override { return true; }
  // The pen path's: the stroke drawn with its pen.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override { return PenPathDrawnBounds(); }
  // Near a segment of its path.
  bool MayDrawIn(const platform::gdiplus::RectF& part) const override { return PenPathDrawnIn(part); }
  // Its pen region is its path widened with its pen (dashes drawn solid): so is its ink, but for
  // a scale value.
  bool DrawsWithinHitArea() const override { return !GetShowScaleValue(); }
  // A point of its path (which its pen region holds).
  bool HitAreaPointWithin(const platform::gdiplus::RectF& area) const override { return PathPointWithin(area); }
  // Told by the path's distance from the area, for a round pen.
  std::optional<bool> HitAreaMeetsClearly(const platform::gdiplus::RectF& area) const override {
    return PenRegionMeetsClearly(area);
  }
  // A pen stroke's hit area is its pen region alone (fill or not): built of the segments near
  // the area (PenRegionNear), so a stroke of many points answers a hover without widening all
  // of it.
  std::optional<platform::gdiplus::Region> HitRegionNear(const platform::gdiplus::RectF& area,
                                                         bool includeFill) const override;
};

class TScreenMarkPenMeta : public TNormalPenMeta {
  BOARD_META(TScreenMarkPenMeta, TNormalPenMeta)
 public:
  explicit TScreenMarkPenMeta(TContainer* owner);
};

class TPicIdentifyPenMeta : public TNormalPenMeta {
  BOARD_META(TPicIdentifyPenMeta, TNormalPenMeta)
 public:
  using TNormalPenMeta::TNormalPenMeta;
};

class TTexturePenMeta : public TNormalPenMeta {
  BOARD_META(TTexturePenMeta, TNormalPenMeta)
 public:
  using TNormalPenMeta::TNormalPenMeta;
};

class TGesturePenMeta : public TNormalPenMeta {
  BOARD_META(TGesturePenMeta, TNormalPenMeta)
 public:
  using TNormalPenMeta::TNormalPenMeta;
};

class THighlightPenMeta : public TNormalPenMeta {
  BOARD_META(THighlightPenMeta, TNormalPenMeta)
 public:
  using TNormalPenMeta::TNormalPenMeta;
  // The pen of the design data's pen set with its alpha replaced by 128; design data without a
  // pen set is an assertion failure.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
};

class TLaserPenMeta : public TNormalPenMeta {
  BOARD_META(TLaserPenMeta, TNormalPenMeta)
 public:
  // Starts pulsing at once (when the thread runs the main loop; else the stroke stays as it is).
  explicit TLaserPenMeta(TContainer* owner);
  ~TLaserPenMeta() override;
  std::int32_t AlphaStep = -10;
  TSimpleTimer* Timer() const { return timer_.get(); }
  // One step of the pulse: down to 0 and back up to 255 by 10, then the board it lies on
  // repaints where it is drawn.
  void LaserTick();

 private:
  std::unique_ptr<TSimpleTimer> timer_;
};

// Uniform random numbers of the air brush: a value in [0, range) for a range of at least 1.
// Each board's pens have theirs (TPenStates::SprayRandom); an empty one is the default seeded
// generator.
using TSprayRandom = std::function<int(int range)>;

// The pens whose finished strokes the canvas treats apart (TCreationEnd).
template <TCreationEnd End>
class TPenMetaClassEnding : public TNormalPenMetaClass {
 public:
  using TNormalPenMetaClass::TNormalPenMetaClass;
  TCreationEnd CreationEnd() const override { return End; }
};

// The pens whose ink in progress is drawn plain (the screen-marking and gesture pens).
template <class Base>
class TPlainInkMetaClass : public Base {
 public:
  using Base::Base;
  bool SmoothsInk() const override { return false; }
};

class TAirBrushPenMetaClass : public TNormalPenMetaClass {
 public:
  using TNormalPenMetaClass::TNormalPenMetaClass;
  TCreationEnd CreationEnd() const override { return TCreationEnd::AddUnlessTap; }
  TCreationPreview CreationPreview() const override { return TCreationPreview::SprayedDots; }
  // The pen capture, then a new set of sprays for the pen id with one spray at the mouse.
  void CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const override;
  // The pen capture, then one more spray at the mouse.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
};

class TAirBrushPenMeta : public TNormalPenMeta {
  BOARD_META(TAirBrushPenMeta, TNormalPenMeta)
 public:
  explicit TAirBrushPenMeta(TContainer* owner);
  ~TAirBrushPenMeta() override;

  zorv::TZorvPointFListList* SprayedPointsList() const { return sprayed_.get(); }

  // Appends random dots within width / 2 (rounded, halves to even) of the centre: r + 1
  // candidates, each drawn as s1, dx, s2, dy (dx, dy in [0, r) negated when s1, s2 < 50), kept
  // when strictly inside the circle. The numbers come from `random` (the default generator when
  // empty).
  static void SprayAt(platform::gdiplus::PointF centre, zorv::TZorvPointFList& list, float width,
                      const TSprayRandom& random = {});
  // Every dot of every spray (or of the last spray only) as a 1 x 1 ellipse from its
  // top-left corner, drawn with a 1-pixel pen of the pen's colour.
  static void DrawSprayLists(platform::gdiplus::Graphics& graphics, const zorv::TZorvPenEx& pen,
                             const zorv::TZorvPointFListList& sprays, bool onlyLast);
  static void DrawSprayPoints(platform::gdiplus::Graphics& graphics, const zorv::TZorvPenEx& pen,
                              const zorv::TZorvPointFList& spray);
  // Where DrawSprayLists draws those sprays (empty without dots; nullopt for a point that is
  // no number).
  static std::optional<platform::gdiplus::RectF> SprayDrawnBounds(const zorv::TZorvPointFListList& sprays);

  // The sprays only: neither the centre line nor a scale value.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The sprays' dots (not the pen path).
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  // Its dots are not its path's: the bounds alone tell.
  bool MayDrawIn(const platform::gdiplus::RectF& /*part*/) const override { return true; }
  bool DrawsWithinHitArea() const override { return false; }
  void Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
            bool backup) override;
  // The pen stroke's, then a copy of the pen id's sprays in progress.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  void Offset(float dx, float dy) override;

 private:
  std::unique_ptr<zorv::TZorvPointFListList> sprayed_, sprayBackup_;
};

// The sprays of the air-brush stroke in progress of a pen id of the board's pens (empty for a
// pen id that has none).
zorv::TZorvPointFListList& GetSprayPointsList(TPenStates& pens, int penId);

class TColorPenMetaClass : public TNormalPenMetaClass {
 public:
  using TNormalPenMetaClass::TNormalPenMetaClass;
  // The canvas asks DrawCreating for the three-band preview.
  bool IsFreehand() const override { return false; }
  TCreationDraw CreationDraw() const override { return TCreationDraw::ColorPenStroke; }
  // The three bands from the inside out, each drawn where the narrower ones are not (the
  // inner and middle bands are excluded from the clip in turn), so translucent colours never
  // overlap. Nothing with fewer than 2 points; the brush is unused; leaves the clip set.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // DrawCreating with a pen description (whose width and alpha the bands take) and the pen set
  // whose colours the inner bands take (none: their defaults).
  void DrawBands(platform::gdiplus::Graphics& graphics, const TShapePointList& points,
                 const zorv::TZorvPenEx& pen, const TRuvoPenData* penSet) const;
};

class TColorPenMeta : public TNormalPenMeta {
  BOARD_META(TColorPenMeta, TNormalPenMeta)
 public:
  explicit TColorPenMeta(TContainer* owner);
  ~TColorPenMeta() override;

  zorv::TZorvPenEx* OuterPen() const { return outer_.get(); }
  zorv::TZorvPenEx* MiddlePen() const { return middle_.get(); }
  zorv::TZorvPenEx* InnerPen() const { return inner_.get(); }
  bool PensDirty = false;

  // outer: a copy of the source; middle and inner: the source's alpha with the middle and
  // inner colours of the pen set (a stroke takes its board's current one: they are not stored
  // with it; none: yellow and red), widths 4/6 and 2/6 of the source's.
  static void BuildColorPens(const zorv::TZorvPenEx& source, zorv::TZorvPenEx& outer, zorv::TZorvPenEx& middle,
                             zorv::TZorvPenEx& inner, const TRuvoPenData* penSet);
  // The three pens again when PenEx changed since they were built.
  void UpdatePens();
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The pen path's: the outer band is the stroke's own pen, the others lie within it.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override { return PenPathDrawnBounds(); }
  // Its bands are drawn along a smoothed curve, not its path.
  bool DrawsWithinHitArea() const override { return false; }
  // Playback up to n points: the preview of the first n points, or, from n = all points on,
  // the whole stroke as a smoothed curve with the three pens. The clip is reset afterwards.
  void DrawPoints(platform::gdiplus::Graphics& graphics, int n);

 private:
  std::unique_ptr<zorv::TZorvPenEx> outer_, middle_, inner_;
};

// Whether the pen's points are those of a press without a move: two equal points (with the
// synthetic dot point that a fresh press adds).
bool IsUnmovedPress(const TPenStates& pens, int penId, const TShapePointList& points);

// Registers the pen classes (the art pens of art_pen_metas.h included) in the registry's
// order; the laser is never registered. Later calls change nothing.
void RegisterPenMetas();

}  // namespace boardctrl
