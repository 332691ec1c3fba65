#pragma once
// TPointMeta: a dot on the board, placed by a click with the line tool's point style. Besides
// a free point it is one of four constructed points that follow their owners (links by
// container GUID, construction_links.h): the intersection of two lines or circles, the
// midpoint of a straight line, evenly spaced dividing points of one, and a point on a
// circle. A construction without a solution makes the point invalid: it is neither drawn nor
// hit and its bounds are empty until it has one again.
//
// The dot's radius is its pen's width; its path (the hit outline) is a circle of the
// current pen's width, rebuilt after the construction placed the point, so a click finds a
// constructed point where it is drawn.

#include <cstdint>
#include <string>

#include "boardctrl/model/line_metas.h"

namespace boardctrl {

ZORV_ENUM(TPointTypeEnum, pteNormalPoint, pteNodalPoint, pteLineMidPoint, pteLineSplitter, pteCirclePoint)

class TPointMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  bool IsLineClass() const override { return true; }
  // Nothing: the point stays where the mouse was pressed.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // The dot, filled with the pen's brush.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // A circle of `diameter` around the first point.
  static void DotPath(const zorv::TZorvPointFList& points, float diameter, platform::gdiplus::Path& path);
  // The dot 3 wide: the class alone knows no pen (a point's own path and the dot being made
  // take their pen's width).
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // The first creation point.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TPointMeta : public TBaseLineMeta {
  BOARD_META(TPointMeta, TBaseLineMeta)
 public:
  explicit TPointMeta(TContainer* owner) : TBaseLineMeta(owner) {}

  std::string CirclePointContGUID;
  float CirclePointRadian = 0;  // clockwise on the screen from +X
  std::string LineMidContGUID;
  std::string LineSplitterContGUID;
  std::int32_t LineSplitterNum = 0;
  std::string NodalDstContGUID;
  std::int32_t NodalNum = 0;  // 0 or 1; another value has no solution
  std::string NodalSrcContGUID;
  TPointTypeEnum PointType = pteNormalPoint;
  // False while the construction has no solution.
  bool Valid = true;

  // The dot as wide as the point's own pen.
  void RebuildPath() override;

  bool IsPointMeta() const override { return true; }
  bool IsValid() const override { return Valid; }
  bool IsConstruction() const override { return PointType != pteNormalPoint; }
  // The position, rebuilt from the owners for a construction.
  platform::gdiplus::PointF Position() const;

  // The normal load, then the older link names.
  void LoadFromXmlNode(platform::XmlNode node) override;
  // Link end, rule, path again when the rule moved the point, bounds (a square of half-side
  // the pen's width, empty while invalid), dependants.
  platform::gdiplus::RectF CalcShape() override;
  // The dot, and for an intersection the dashed extensions of straight owners up to it.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The pen branch's, then a pen at least 3 wide.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  // A valid point is grabbed anywhere within its bounds (drag mode 2, index 0).
  bool HitAdjustPoint(float x, float y) override;
  // A circle point turns to the mouse's direction from the centre; others follow the mouse
  // and are put back by their rule.
  void AdjustingMouseMove(std::uint8_t shift, float x, float y) override;
  // The bounds outlined with the default locus pen.
  void DrawLinePoints(platform::gdiplus::Graphics& graphics) override;
  platform::gdiplus::RectF LinePointsBounds() const override;

 private:
  // The rule of PointType: sets Valid and the position.
  void ApplyConstruction();
  void ApplyIntersection();
};

}  // namespace boardctrl
