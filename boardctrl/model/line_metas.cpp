#include "boardctrl/model/line_metas.h"

#include <cmath>

#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/link_points.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

void AddPolyline(const zorv::TZorvPointFList& points, gp::Path& path) {
  if (points.Count() >= 2) path.addLines(points.GetPointArray());
}

// --- TBaseLineMeta

ZORV_PUBLISHED(TBaseLineMeta, prop("EndLinkPtGUID", &Self::EndLinkPtGUID),
               prop("StartLinkPtGUID", &Self::StartLinkPtGUID))
BOARD_META_BASE_CLASS(TBaseLineMeta, TBasePenPathMetaClass)

gp::RectF TBaseLineMeta::CalcShape() {
  TShapePointList& points = *PaintPoints();
  // The link points lie on the board's page: off a board the ends stay where they are.
  if (TRuvoDesignData* designData = BoardDesignData(); designData && points.Count() > 0) {
    if (!StartLinkPtGUID.empty())
      if (const TRuvoLinkPoint* link = designData->FindLinkPointByGUID(StartLinkPtGUID))
        points.SetFirstPoint(link->GetPointF());
    if (!EndLinkPtGUID.empty())
      if (const TRuvoLinkPoint* link = designData->FindLinkPointByGUID(EndLinkPtGUID))
        points.SetLastPoint(link->GetPointF());
  }
  return TBasePenPathMeta::CalcShape();
}

bool TBaseLineMeta::HitAdjustPoint(float x, float y) {
  DragIndex = -1;
  DragMode = 0;
  const TShapePointList& points = *PaintPoints();
  const int last = points.Count() - 1;
  for (int i = last; i >= 0; --i) {
    const gp::PointF p = points.GetPointAt(i);
    if (std::fabs(x - p.X) <= 16 && std::fabs(y - p.Y) <= 16) {
      DragIndex = i;
      DragMode = (i == 0 || i == last) ? 3 : 2;
      return true;
    }
  }
  return false;
}

void TBaseLineMeta::DrawEndGlyphs(gp::Graphics& graphics) {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() == 0) return;
  TRuvoControlPointImage& images = GetControlPointImage();
  images.Draw(graphics, StartLinkPtGUID.empty() ? 136 : 137, points.FirstPoint());
  if (points.Count() > 1) images.Draw(graphics, EndLinkPtGUID.empty() ? 136 : 137, points.LastPoint());
}

void TBaseLineMeta::DrawLinePoints(gp::Graphics& graphics) {
  const TShapePointList& points = *PaintPoints();
  TRuvoControlPointImage& images = GetControlPointImage();
  for (int i = 1; i < points.Count() - 1; ++i) images.Draw(graphics, 130, points.GetPointAt(i));
  DrawEndGlyphs(graphics);
}

gp::RectF TBaseLineMeta::LinePointsBounds() const {
  const TShapePointList& points = *PaintPoints();
  const TRuvoControlPointImage& images = GetControlPointImage();
  gp::RectF all = EndGlyphsBounds();
  for (int i = 1; i < points.Count() - 1; ++i) all = UniteRects(all, images.DrawnBounds(130, points.GetPointAt(i)));
  return all;
}

gp::RectF TBaseLineMeta::EndGlyphsBounds() const {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() == 0) return {};
  const TRuvoControlPointImage& images = GetControlPointImage();
  gp::RectF all = images.DrawnBounds(StartLinkPtGUID.empty() ? 136 : 137, points.FirstPoint());
  if (points.Count() > 1)
    all = UniteRects(all, images.DrawnBounds(EndLinkPtGUID.empty() ? 136 : 137, points.LastPoint()));
  return all;
}

// --- TFreedomLineMeta

ZORV_PUBLISHED(TFreedomLineMeta)
BOARD_META_CLASS(TFreedomLineMeta, TFreedomLineMetaClass)

void TFreedomLineMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() == 0) return;
  points.AddXY(static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
}

void TFreedomLineMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  AddPolyline(points, path);
}

void TFreedomLineMetaClass::MakePaintPoints(const TShapePointList& creationPoints,
                                            TShapePointList& paintPoints, const TRuvoDesignData& design) const {
  paintPoints.Assign(&creationPoints);
}

// --- TParentLineMeta

ZORV_PUBLISHED(TParentLineMeta, prop("NodalDstContGUID", &Self::NodalDstContGUID),
               prop("NodalSrcContGUID", &Self::NodalSrcContGUID))
BOARD_META_CLASS(TParentLineMeta, TParentLineMetaClass)

void TParentLineMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  if (points.Count() < 2) return;
  const gp::PointF a = points.FirstPoint(), b = points.LastPoint();
  path.addLine(a.X, a.Y, b.X, b.Y);
}

void TParentLineMetaClass::MakePaintPoints(const TShapePointList& creationPoints,
                                           TShapePointList& paintPoints, const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() == 0) return;
  paintPoints.AddPoint(creationPoints.FirstPoint());
  paintPoints.AddPoint(creationPoints.LastPoint());
}

}  // namespace boardctrl
