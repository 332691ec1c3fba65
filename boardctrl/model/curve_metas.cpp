#include "boardctrl/model/curve_metas.h"

#include <map>
#include <memory>
#include <vector>

#include "boardctrl/model/design_data.h"
#include "boardctrl/model/locus_pens.h"
#include "boardctrl/model/pen_states.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TCurveLineMeta)
BOARD_META_CLASS(TCurveLineMeta, TCurveLineMetaClass)
ZORV_PUBLISHED(TBezierLineMeta)
BOARD_META_CLASS(TBezierLineMeta, TBezierLineMetaClass)

namespace {

gp::PointF MousePoint(const TMouseRecord& mouse) { return {static_cast<float>(mouse.X), static_cast<float>(mouse.Y)}; }

void FinishWhenAny(const TShapePointList& points, bool& finished) { finished = points.Count() > 0; }

}  // namespace

// --- Curve

void TCurveLineMetaClass::CreatingFinish(TShapePointList& points, bool& finished) const {
  FinishWhenAny(points, finished);
}

void TCurveLineMetaClass::CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const {
  if (mouse.Button == mbRight) return;
  if (points.Count() == 0) points.AddPoint(MousePoint(mouse));
  points.AddPoint(MousePoint(mouse));
}

void TCurveLineMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() == 0) return;
  points.SetLastPoint(MousePoint(mouse));
}

void TCurveLineMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                          bool& finished) const {
  if (mouse.Button != mbRight) return;
  finished = points.Count() > 0;
  cancelled = points.Count() == 0;
}

void TCurveLineMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  if (points.Count() >= 2) path.addCurve(points.GetPointArray());
}

void TCurveLineMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                          const TRuvoDesignData& design) const {
  paintPoints.Assign(&creationPoints);
}

// --- Bezier

namespace {


// The handles attached to a creation point, when it has them.
zorv::TZorvPointFList* HandlesOf(const zorv::TZorvPointF& point) {
  return dynamic_cast<zorv::TZorvPointFList*>(point.GetAttachedObject().get());
}

void AttachHandles(zorv::TZorvPointF& point, gp::PointF at) {
  auto handles = std::make_shared<zorv::TZorvPointFList>();
  handles->AddPoint(at);
  handles->AddPoint(at);
  point.SetAttachedObject(std::move(handles));
}

bool IsBezierSequence(int count) { return count >= 4 && (count - 1) % 3 == 0; }

}  // namespace

bool TBezierLineMetaClass::DraggingHandle(const TPenStates& pens, int penId) {
  const TPenCreation* creation = pens.FindCreation(penId);
  return creation && creation->bezierHandleDrag;
}

void TBezierLineMetaClass::CreatingFinish(TShapePointList& points, bool& finished) const {
  FinishWhenAny(points, finished);
}

void TBezierLineMetaClass::CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const {
  if (mouse.Button == mbLeft) {
    if (points.Count() == 0) points.AddPoint(MousePoint(mouse));
    for (int i = 0; i < points.Count(); ++i)
      if (!HandlesOf(*points.GetItems(i))) AttachHandles(*points.GetItems(i), MousePoint(mouse));
  }
  TPenStates::Of(mouse).Creation(mouse.PenId).bezierHandleDrag = true;
}

void TBezierLineMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() == 0) return;
  const gp::PointF m = MousePoint(mouse);
  zorv::TZorvPointF& last = *points.GetItems(points.Count() - 1);
  if (!HandlesOf(last)) AttachHandles(last, last.GetPointF());
  zorv::TZorvPointFList& handles = *HandlesOf(last);
  if (!DraggingHandle(TPenStates::Of(mouse), mouse.PenId)) {
    last.SetPointF(m);
    handles.SetPointAt(0, m);
    handles.SetPointAt(1, m);
  } else {
    const gp::PointF l = last.GetPointF();
    handles.SetPointAt(0, m);
    handles.SetPointAt(1, {2 * l.X - m.X, 2 * l.Y - m.Y});
  }
}

void TBezierLineMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                           bool& finished) const {
  TPenStates::Of(mouse).Creation(mouse.PenId).bezierHandleDrag = false;
  if (mouse.Button == mbRight) {
    if (points.Count() > 0) points.Delete(points.Count() - 1);
    finished = points.Count() > 0;
    cancelled = points.Count() == 0;
    return;
  }
  const int added = points.AddPoint(MousePoint(mouse));
  AttachHandles(*points.GetItems(added), MousePoint(mouse));
}

void TBezierLineMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                        const gp::Brush& brush, const TRuvoDesignData& design) const {
  TBasePenPathMetaClass::DrawCreating(graphics, points, pen, brush, design);
  if (const zorv::TZorvPointFList* handles = shownHandles(TPenStates::Of(design), design.PenId(), points))
    graphics.drawLine(GetDefaultLocusPen(), handles->GetPointAt(0), handles->GetPointAt(1));
}

std::optional<gp::RectF> TBezierLineMetaClass::CreatingBounds(const TShapePointList& points, const gp::Pen& pen,
                                                              const TMouseRecord& mouse) const {
  std::optional<gp::RectF> bounds = TBasePenPathMetaClass::CreatingBounds(points, pen, mouse);
  const zorv::TZorvPointFList* handles = bounds ? shownHandles(TPenStates::Of(mouse), mouse.PenId, points) : nullptr;
  if (!handles) return bounds;
  return UniteRects(*bounds, GrowRect(handles->GetBounds(1), GetDefaultLocusPen().width() / 2 + 1));
}

const zorv::TZorvPointFList* TBezierLineMetaClass::shownHandles(const TPenStates& pens, int penId,
                                                                   const TShapePointList& points) {
  int anchor = -1;
  if (DraggingHandle(pens, penId))
    anchor = points.Count() - 1;
  else if (points.Count() >= 2)
    anchor = points.Count() - 2;
  if (anchor < 0) return nullptr;
  const zorv::TZorvPointFList* handles = HandlesOf(*points.GetItems(anchor));
  return handles && handles->Count() >= 2 ? handles : nullptr;
}

void TBezierLineMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  if (IsBezierSequence(points.Count()))
    path.addBeziers(points.GetPointArray());
  else
    AddPolyline(points, path);
}

void TBezierLineMetaClass::MakePaintPoints(const TShapePointList& creationPoints,
                                           TShapePointList& paintPoints, const TRuvoDesignData& design) const {
  paintPoints.Clear();
  std::vector<const zorv::TZorvPointF*> anchors;
  for (int i = 0; i < creationPoints.Count(); ++i) {
    const zorv::TZorvPointFList* handles = HandlesOf(*creationPoints.GetItems(i));
    if (handles && handles->Count() == 2) anchors.push_back(creationPoints.GetItems(i));
  }
  for (std::size_t i = 0; i < anchors.size(); ++i) {
    const zorv::TZorvPointFList& handles = *HandlesOf(*anchors[i]);
    if (i > 0) paintPoints.AddPoint(handles.GetPointAt(1));
    paintPoints.AddPoint(anchors[i]->GetPointF());
    if (i + 1 < anchors.size() || anchors.size() == 1) paintPoints.AddPoint(handles.GetPointAt(0));
  }
}

void TBezierLineMeta::DrawLinePoints(gp::Graphics& graphics) {
  TBaseLineMeta::DrawLinePoints(graphics);
  const TShapePointList& points = *PaintPoints();
  const int last = points.Count() - 1;
  for (int i = 0; i <= last; i += 3) {
    if (i > 0) graphics.drawLine(GetDefaultLocusPen(), points.GetPointAt(i - 1), points.GetPointAt(i));
    if (i < last) graphics.drawLine(GetDefaultLocusPen(), points.GetPointAt(i), points.GetPointAt(i + 1));
  }
}

gp::RectF TBezierLineMeta::LinePointsBounds() const {
  // The tangent lines join the points: half the locus pen and a pixel for its edge past them.
  const gp::RectF tangents = GrowRect(PaintPoints()->GetBounds(-1), GetDefaultLocusPen().width() / 2 + 1);
  return UniteRects(TBaseLineMeta::LinePointsBounds(), tangents);
}

}  // namespace boardctrl
