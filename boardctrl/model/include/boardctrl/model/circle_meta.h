#pragma once
// TCircleMeta: the circle of the shape tool, dragged from its centre outwards; it stays a
// true circle. Its two paint points are the corners of its square box. Two handles on the
// rim (from documents) make it a sector, or an open arc drawn without fill once a handle was
// pulled outside the rim. Four constructions make it touch another circle from outside or
// inside (sliding around it when moved) or make it the circumcircle or incircle of a
// triangle; they follow their owners through construction_links.h.

#include <cstdint>
#include <string>

#include "boardctrl/model/path_metas.h"

namespace boardctrl {

ZORV_ENUM(TCircleTypeEnum, ccteNormal, ccteCircleOuter, ccteCircleInner, ccteTriangleOuter, ccteTriangleInner)

class TCircleMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  // The last point follows the mouse (no snapping).
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // Finished only when centre and rim point are more than 8 pixels apart on an axis.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // The circle, its centre dot, and with ShowRuler the ruler along the radius.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // One ellipse in the bounds of the points.
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // The box of the circle centred on the first point through the last.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TCircleMeta : public TBaseShapePathMeta {
  BOARD_META(TCircleMeta, TBaseShapePathMeta)
 public:
  explicit TCircleMeta(TContainer* owner) : TBaseShapePathMeta(owner) {}

  TCircleTypeEnum CircleType = ccteNormal;
  bool IsArc = false;
  std::string TangentOwnerContGUID;
  float TangentRadian = 0;  // direction of the centre from the owner's centre
  std::string TriangleOwnerContGUID;

  // Fills the circle of diameter the pen's width around the point with the pen's brush.
  static void DrawCentreDot(platform::gdiplus::Graphics& graphics, const platform::gdiplus::Pen& pen,
                            platform::gdiplus::PointF point);

  bool IsConstruction() const override { return CircleType != ccteNormal; }
  // The normal load, then the older link names.
  void LoadFromXmlNode(platform::XmlNode node) override;
  // The rule of the type, the shape branch, the dependants.
  platform::gdiplus::RectF CalcShape() override;
  // A sector or arc between two handles at least 2 degrees apart, else the full circle.
  void RebuildPath() override;
  // Without fill when an arc (the brush's kind restored after), then the centre dot.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The shape's, and the centre dot's: an arc's centre lies outside its path.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  // About its own centre, square again (the larger side when the first rate grows it), the
  // handles on the new rim.
  void Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
            bool backup) override;
  // A touching circle slides around its owner towards the requested place.
  void Offset(float dx, float dy) override;
  // A grabbed handle stays on the rim; pulled outside it the circle becomes an arc.
  void AdjustingMouseMove(std::uint8_t shift, float x, float y) override;

 private:
  void ApplyConstruction();
};

}  // namespace boardctrl
