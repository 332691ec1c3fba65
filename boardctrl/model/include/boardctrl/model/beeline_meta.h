#pragma once
// TBeelineMeta: the straight segment of the line tool, dragged from one end to the other
// (snapped to multiples of 45 degrees with Shift or the formats' PressShift), optionally
// labelled with its length in centimetres. The same class carries the geometric
// constructions (BeelineType other than bteNormalLine) whose owners it names by GUID; only
// the plain line's rule is here, and CalcShape / AdjustingMouseMove dispatch on the type so
// the construction rules have their place.

#include <cstdint>
#include <string>

#include "boardctrl/model/line_metas.h"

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
  // The last point follows the mouse, snapped to 45 degrees with Shift or PressShift.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // Finished only when the two points are more than 2 pixels apart on an axis.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // The line, and with ShowRuler the ruler along it with its angle.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush) const override;
  // One segment from the first to the last point.
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // The first and the last creation point.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints) const override;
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

  // The length of the segment from a to b in centimetres of the screen ("%.1fcm"), centred
  // just above it in its own direction.
  // A length in page pixels as centimetres of the screen: "%.1fcm".
  static std::string LengthText(float pixels);
  static void DrawLengthLabel(platform::gdiplus::Graphics& graphics, platform::gdiplus::PointF a,
                              platform::gdiplus::PointF b);

  bool IsBeelineMeta() const override { return true; }
  bool IsConstruction() const override { return BeelineType != bteNormalLine; }
  bool HasScaleValue() const override { return BeelineType != btePointRayLine && BeelineType != bteLineExtLine; }
  // The pen branch's, then no length label.
  void AssignDesignData(TRuvoDesignData& designData) override;
  // The construction rule of the type, the line base, then the dependants.
  platform::gdiplus::RectF CalcShape() override;
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  void DrawScaleValue(platform::gdiplus::Graphics& graphics) override;
  void AdjustingMouseMove(std::uint8_t shift, float x, float y) override;

 private:
  // Dependants that depend back on this line (a loaded document may say so) are not
  // recalculated again while this line is.
  bool recalculating_ = false;
};

}  // namespace boardctrl
