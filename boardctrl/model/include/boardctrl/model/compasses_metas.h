#pragma once
// Drawing with a pair of compasses: the first press sets the needle (the centre C), the second
// the pencil (the radius point A, which fixes the radius), and dragging sweeps the pencil round;
// its positions become arcs of one circle. While drawing, the board shows a picture of the
// compasses with the radius in centimetres and the swept angle in degrees.
//
// TArcMeta keeps the result as an open arc (the line tool), TPieMeta as a closed, filled sector
// with its labels (the shape tool). TCompassesMeta is their common base and is never
// registered. Points, in the creation points and then in PaintPoints: 0 the centre, 1 the
// radius point, 2 on the pencil positions in drawing order.
//
// Angles are degrees in [0, 360) from +X towards +Y (clockwise on the screen), as
// TZorvGDIPfn::LineAngleDeg gives them and GDI+ arcs take them.

#include <string>

#include "boardctrl/model/path_metas.h"

namespace boardctrl {

class TCompassesMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  // The arc so far, the compasses' picture and their labels; until the radius point is set the
  // picture stands on the mouse.
  std::optional<platform::gdiplus::RectF> CreatingBounds(const TShapePointList& points,
                                                         const platform::gdiplus::Pen& pen,
                                                         const TMouseRecord& mouse) const override;
  TCreationPreview CreationPreview() const override { return TCreationPreview::CompassesArc; }
  // A touch finds the compasses where the pointer is.
  TCreationAnchor CreationAnchor() const override { return TCreationAnchor::Pointer; }
  // The first two presses give the centre and the radius point (a third press, after a
  // release that did not finish, appends its position; later ones add nothing).
  void CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const override;
  // The pencil tip follows the mouse on the circle: appended when it moved less than the
  // radius (a jump through the centre is not recorded), and pencil points beyond it are
  // dropped, so moving back shortens the arc.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // The right button cancels; otherwise finished with more than 3 points, so the release
  // after the centre keeps the creation going.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // A plain copy.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TCompassesMeta : public TBaseShapePathMeta {
  BOARD_META(TCompassesMeta, TBaseShapePathMeta)
 public:
  bool IsCompassesMeta() const override { return true; }

  // The arcs of the points' circle from each pencil point to the next (each taking the short
  // way round the 0-degree direction), closed through the centre when asked. Fewer than 3
  // points, or the centre on the radius point (radius 0), give an empty path; points that are
  // no numbers are left out.
  static void BuildArcPath(platform::gdiplus::Path& path, const zorv::TZorvPointFList& points, bool closed);
  // The arc path, filled when closed and a brush is given, then outlined with the pen.
  static void DrawArcShape(platform::gdiplus::Graphics& graphics, const zorv::TZorvPointFList& points, bool closed,
                           const platform::gdiplus::Brush* brush, const platform::gdiplus::Pen& pen);
  // The picture of the compasses standing with the needle on C and the pencil on P.
  static void DrawCompassesTool(platform::gdiplus::Graphics& graphics, platform::gdiplus::PointF c,
                                platform::gdiplus::PointF p);
  // The radius C-A in centimetres along C-B, and with A and B apart the swept angle (degrees
  // from A, SweptAngle) as a small sector round C with its degrees. Nothing when C and A
  // coincide.
  static void DrawCompassLabels(platform::gdiplus::Graphics& graphics, platform::gdiplus::PointF c,
                                platform::gdiplus::PointF a, platform::gdiplus::PointF b, float sweep);
  // Where DrawCompassLabels draws (its text measured as a paint measures it): the lines, and
  // round C as far as the labels' farthest corners.
  static platform::gdiplus::RectF CompassLabelsBounds(platform::gdiplus::PointF c, platform::gdiplus::PointF a,
                                                      platform::gdiplus::PointF b, float sweep);
  // The angle the arc sweeps from the radius point through the pencil points, as its path
  // draws it (each segment the short way round); negative anticlockwise, 0 for fewer than 3
  // points. The label shows it rather than the turn from A to the last point alone, which
  // reads a sweep across the 0-degree direction the wrong way round.
  static float SweptAngle(const zorv::TZorvPointFList& points);
  // end - start; with wrap the short way across 0 degrees (start above 270 and end below 90
  // sweeps forward through 360, the reverse backward).
  static float SweepBetween(bool wrap, float start, float end);
  // Whether a pencil point stays when the pencil tip is at T: it is dropped when it lies
  // beyond T in the direction of drawing from A. The directions (degrees from C) are followed
  // continuously along the pencil's path, so they may lie outside [0, 360).
  static bool ArcPointKept(float angleA, float angleT, float anglePoint);
  // The radius label's text for a length in pixels at the screen's resolution ("2.54厘米").
  static std::string RadiusText(float pixels);
  // The sweep label's text for an angle in degrees.
  static std::string SweepText(float degrees);

  // The creation previews the canvas draws for these classes with the pen of the creating pen
  // id: before the radius is set the compasses stand on the mouse; then the arc (never
  // filled), the compasses on the last pencil point and the labels.
  static void DrawCreatingArc(platform::gdiplus::Graphics& graphics, const zorv::TZorvPointFList& points,
                              const platform::gdiplus::Pen& pen, const TMouseRecord& mouse);
  static void DrawCreatingPie(platform::gdiplus::Graphics& graphics, const zorv::TZorvPointFList& points,
                              const platform::gdiplus::Pen& pen, const TMouseRecord& mouse);
  static void DrawCreatingCompass(platform::gdiplus::Graphics& graphics, const zorv::TZorvPointFList& points,
                                  const platform::gdiplus::Pen& pen, bool closed, const TMouseRecord& mouse);

 protected:
  explicit TCompassesMeta(TContainer* owner) : TBaseShapePathMeta(owner) {}
};

class TPieMetaClass : public TCompassesMetaClass {
 public:
  using TCompassesMetaClass::TCompassesMetaClass;
  bool PreviewRendersPage() const override { return true; }
  TCreationPreview CreationPreview() const override { return TCreationPreview::CompassesSector; }
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
};

// The closed sector, filled with its brush; with ShowScaleValue its radius and sweep labels.
class TPieMeta : public TCompassesMeta {
  BOARD_META(TPieMeta, TCompassesMeta)
 public:
  explicit TPieMeta(TContainer* owner) : TCompassesMeta(owner) {}
  bool HasScaleValue() const override { return true; }
  void DrawScaleValue(platform::gdiplus::Graphics& graphics) override;
  // The compasses' labels (CompassLabelsBounds).
  std::optional<platform::gdiplus::RectF> ScaleValueBounds() const override;
};

class TArcMetaClass : public TCompassesMetaClass {
 public:
  using TCompassesMetaClass::TCompassesMetaClass;
  bool PreviewRendersPage() const override { return true; }
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
};

// The open arc, drawn with the line pen and never filled; it shows no labels.
class TArcMeta : public TCompassesMeta {
  BOARD_META(TArcMeta, TCompassesMeta)
 public:
  explicit TArcMeta(TContainer* owner) : TCompassesMeta(owner) {}
  zorv::TZorvBrushEx* GetBrushEx() const override { return nullptr; }
  // Outlined only.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The pen's outline only: the chord's area is no part of an arc.
  void GetHitRegion(platform::gdiplus::Region& region, bool includeFill) override;
  // The shape's design data, then the pen of the current pen set as it is (the line pen,
  // without the shapes' round caps).
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
};

// Registers TPieMeta, then TArcMeta (once; later calls change nothing).
void RegisterCompassesMetas();

}  // namespace boardctrl
