#include "boardctrl/testing/test_metas.h"

#include <cmath>

#include "boardctrl/model/meta_class_list.h"

namespace boardctrl::testing {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TTestPathMeta)
BOARD_META_CLASS(TTestPathMeta, TTestPathMetaClass)
ZORV_PUBLISHED(TTestLineMeta)
BOARD_META_CLASS(TTestLineMeta, TTestLineMetaClass)
ZORV_PUBLISHED(TTestPointMeta)
BOARD_META_CLASS(TTestPointMeta, TTestPointMetaClass)
ZORV_PUBLISHED(TTestTableMeta)
BOARD_META_CLASS(TTestTableMeta, TTestPathMetaClass)
ZORV_PUBLISHED(TTestCompassesMeta)
BOARD_META_CLASS(TTestCompassesMeta, TTestPathMetaClass)
ZORV_PUBLISHED(TTestFrameMeta)
BOARD_META_CLASS(TTestFrameMeta, TTestPathMetaClass)
ZORV_PUBLISHED(TTestBeelineMeta)
BOARD_META_CLASS(TTestBeelineMeta, TTestLineMetaClass)

void TTestPathMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  if (points.Count() >= 3)
    path.addPolygon(points.GetPointArray());
  else if (points.Count() == 2)
    path.addLines(points.GetPointArray());
}

void TTestPathMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                         const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() == 0) return;
  paintPoints.SetRectCorners(creationPoints.FirstPoint(), creationPoints.LastPoint());
}

bool TTestPathMeta::HitAdjustPoint(float x, float y) {
  DragMode = 0;
  DragIndex = -1;
  for (int i = PaintPoints()->Count() - 1; i >= 0; --i) {
    const gp::PointF p = PaintPoints()->GetPointAt(i);
    if (std::fabs(x - p.X) <= 16 && std::fabs(y - p.Y) <= 16) {
      DragMode = 2;
      DragIndex = i;
      return true;
    }
  }
  return false;
}

bool TTestTableMeta::HitAdjustPoint(float x, float y) {
  constexpr float kReach = 4;
  DragMode = 0;
  DragIndex = -1;
  DragPart = 0;
  const gp::RectF box = PaintPoints()->GetBounds(-1);
  if (x < box.X - kReach || y < box.Y - kReach || x > box.X + box.Width + kReach || y > box.Y + box.Height + kReach)
    return false;
  if (std::fabs(x - box.X) <= kReach && std::fabs(y - box.Y) <= kReach) {
    DragPart = 1;
    return true;
  }
  for (int row = 1; row < Rows; ++row) {
    if (std::fabs(y - (box.Y + box.Height * static_cast<float>(row) / static_cast<float>(Rows))) > kReach) continue;
    DragPart = 4;
    DragIndex = row;
    return true;
  }
  for (int column = 1; column < Columns; ++column) {
    const float lineX = box.X + box.Width * static_cast<float>(column) / static_cast<float>(Columns);
    if (std::fabs(x - lineX) > kReach) continue;
    DragPart = 4;
    DragIndex = Rows + column;
    return true;
  }
  DragPart = 3;
  return true;
}

void TTestLineMetaClass::CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const {
  points.Clear();
  points.AddXY(static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
}

void TTestLineMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() == 0) return;
  points.AddXY(static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
}

void TTestLineMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  if (points.Count() >= 2) path.addLines(points.GetPointArray());
}

void TTestLineMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                         const TRuvoDesignData& design) const {
  paintPoints.Assign(&creationPoints);
}

void TTestPointMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  if (points.Count() == 0) return;
  const gp::PointF p = points.FirstPoint();
  path.addEllipse({p.X - 1, p.Y - 1, 2, 2});
}

void TTestPointMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                          const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() > 0) paintPoints.AddPoint(creationPoints.FirstPoint());
}

void RegisterTestMetas() {
  TMetaClassList& list = GetMetaClassList();
  list.Register(TTestPathMeta::MetaClassInfo());
  list.Register(TTestLineMeta::MetaClassInfo());
  list.Register(TTestPointMeta::MetaClassInfo());
  list.Register(TTestTableMeta::MetaClassInfo());
  list.Register(TTestCompassesMeta::MetaClassInfo());
  list.Register(TTestFrameMeta::MetaClassInfo());
  list.Register(TTestBeelineMeta::MetaClassInfo());
}

}  // namespace boardctrl::testing
