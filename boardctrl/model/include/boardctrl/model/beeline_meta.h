#pragma once
// TBeelineMeta: the straight segment of the line tool, dragged from one end to the other
// (snapped to multiples of 45 degrees with Shift or the formats' PressShift), optionally
// labelled with its length in centimetres. The same class carries thirteen geometric
// constructions (BeelineType other than bteNormalLine): its ends are computed from the
// points, lines, circles and triangles it names by container GUID (construction_links.h),
// some ends can be dragged to change a stored angle or length, and perpendiculars and
// altitudes draw a right-angle mark and a dashed extension of the side their foot lies
// beyond. Selectors from documents outside their range leave the line where it is.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "boardctrl/model/line_metas.h"

namespace zorv {
class TZorvFontEx;
}

namespace boardctrl {

ZORV_ENUM(TBeelineTypeEnum, bteNormalLine, btePointJoinLine, btePointRayLine, bteLineExtLine, bteLinePlumbLine,
          bteLineParallelLine, bteCircleTangentLine, bteCircleRadiusLine, bteCircleDiameterLine,
          bteCircleSubtenseLine, bteTriangleMidLine, bteTriangleAngleBisector, bteTriangleHeightLine,
          bteTriangleMedianLine)

// Which tangent a tangent construction takes; base/circle_f.h takes it as its ordinal.
ZORV_ENUM(TTangentModeEnum, tmeInner, tmeOuter)

class TBeelineMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  bool IsLineClass() const override { return true; }
  // The last point follows the mouse, snapped to 45 degrees with Shift or PressShift.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // Finished only when the two points are more than 2 pixels apart on an axis.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // The line, and with ShowRuler the ruler along it with its angle.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // One segment from the first to the last point.
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // The first and the last creation point.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TBeelineMeta : public TBaseLineMeta {
  BOARD_META(TBeelineMeta, TBaseLineMeta)
 public:
  explicit TBeelineMeta(TContainer* owner) : TBaseLineMeta(owner) {}

  TBeelineTypeEnum BeelineType = bteNormalLine;
  std::string DiameterOwnerContGUID;
  float DiameterRadian = 0;
  std::string ExtLineOwnerContGUID;
  std::string JoinPointEndContGUID;
  std::string JoinPointStartContGUID;
  std::string ParallelOwnerLineContGUID;
  std::string ParallelOwnerPointCountGUID;  // the stored name keeps its spelling
  std::string PlumbOwnerLineContGUID;
  std::string PlumbOwnerPointContGUID;
  std::string RadiusContGUID;
  float RadiusRadian = 0;
  std::string RayLinePointContGUID;
  float Subtense0Radian = 0;
  float Subtense1Radian = 0;
  std::string SubtenseContGUID;
  std::string TangentEndContGUID;
  TTangentModeEnum TangentMode = tmeInner;
  std::int32_t TangentNum = 0;
  std::string TangentStartContGUID;
  std::string TriangleContGUID;
  std::int32_t TriangleLineNum = 0;
  // False while a construction has no solution: the line is not drawn.
  bool Valid = true;

  // The font of the length labels (and of the angle marks' labels), made once per thread;
  // nothing changes it after.
  static const zorv::TZorvFontEx& LengthLabelFont();
  // A length in page pixels as centimetres of the screen: "%.1fcm".
  static std::string LengthText(float pixels);
  // The length of the segment from a to b in centimetres of the screen ("%.1fcm"), centred
  // just above it in its own direction.
  static void DrawLengthLabel(platform::gdiplus::Graphics& graphics, platform::gdiplus::PointF a,
                              platform::gdiplus::PointF b);
  // Where DrawLengthLabel draws for the segment: its text's box, turned with the segment and
  // grown by the glyphs' smoothed edges.
  static platform::gdiplus::RectF LengthLabelBounds(platform::gdiplus::PointF a, platform::gdiplus::PointF b);
  // When x lies beyond the segment (b, c): from the nearer end through x to twice its
  // distance, dashed with round caps in a copy of the pen.
  static void DrawSideExtension(platform::gdiplus::Graphics& graphics, const platform::gdiplus::Pen& pen,
                                platform::gdiplus::PointF b, platform::gdiplus::PointF c, platform::gdiplus::PointF x);

  bool IsBeelineMeta() const override { return true; }
  bool IsValid() const override { return Valid; }
  bool IsConstruction() const override { return BeelineType != bteNormalLine; }
  bool HasScaleValue() const override { return BeelineType != btePointRayLine && BeelineType != bteLineExtLine; }
  // The pen branch's, then no length label.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  // The normal load, then the older link names.
  void LoadFromXmlNode(platform::XmlNode node) override;
  // The construction rule of the type, the line base, then the dependants.
  platform::gdiplus::RectF CalcShape() override;
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The path grown by the pen's reach, arrow ends included; nothing while invalid; with the
  // foot mark and the owner's side extension of perpendiculars and altitudes, and the length
  // label while the scale value shows.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  void DrawScaleValue(platform::gdiplus::Graphics& graphics) override;
  // The length label's box (LengthLabelBounds).
  std::optional<platform::gdiplus::RectF> ScaleValueBounds() const override;
  void AdjustingMouseMove(std::uint8_t shift, float x, float y) override;

 private:
  // The rule of BeelineType (beeline_constructions.cpp): the ends from the owners, nothing
  // when an owner is missing or of another class.
  void ApplyConstruction();
  void ApplyExtension();
  void ApplyPerpendicular();
  void ApplyTangent();
  void ApplyTriangleLine();
  // The drag rule of a construction type; false when the base move applies.
  bool AdjustConstruction(float x, float y);
  // What perpendiculars and altitudes draw at their foot: the right-angle mark, and when the
  // foot lies beyond the owner's side, that side's extension in a copy of the owner's pen.
  struct TFootMarks {
    std::array<platform::gdiplus::PointF, 3> mark;
    std::optional<std::pair<platform::gdiplus::PointF, platform::gdiplus::PointF>> extension;
    const zorv::TZorvPenEx* extensionPen = nullptr;
  };
  // Nullopt without two points.
  std::optional<TFootMarks> FootMarks() const;
  platform::gdiplus::Pen FootMarkPen() const;
  void DrawFootMarks(platform::gdiplus::Graphics& graphics);
  // Where DrawFootMarks inks, pens included.
  std::optional<platform::gdiplus::RectF> FootMarksDrawnBounds() const;
  // The extension DrawSideExtension draws, and its pen.
  static std::optional<std::pair<platform::gdiplus::PointF, platform::gdiplus::PointF>> SideExtension(
      platform::gdiplus::PointF b, platform::gdiplus::PointF c, platform::gdiplus::PointF x);
  static platform::gdiplus::Pen SideExtensionPen(const platform::gdiplus::Pen& pen);
};

}  // namespace boardctrl
