// The board document's editing operations that the undo records replay: the selection,
// line ends on link points and the stroke erasers.

#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/horz_vert_line_meta.h"
#include "boardctrl/model/line_metas.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

bool isElbow(const TBaseLineMeta& line) { return dynamic_cast<const THorzVertLineMeta*>(&line) != nullptr; }

void rebuildElbow(TBaseLineMeta& line) {
  TShapePointList& points = *line.PaintPoints();
  if (isElbow(line) && points.Count() >= 2)
    THorzVertLineMeta::MakeElbowPoints(points.FirstPoint(), points.LastPoint(), points);
}

}  // namespace

void TRuvoGraphic::ClearSelection() {
  TSelectContList& selection = Selection();
  if (selection.Count() == 0) return;
  selection.Clear();
  DoChange(gcfSelection);
}

void TRuvoGraphic::BindLineEnds(TBaseLineMeta& line, bool markedEndOnly) {
  TShapePointList& points = *line.PaintPoints();
  if (points.Count() == 0) return;
  const int last = points.Count() - 1;
  const TContainerList& page = *CurrentConts();
  const std::string lineGUID = line.Owner() ? line.Owner()->Prop()->GUID : std::string();
  const auto bind = [&](int index, std::string& linkGUID) {
    TRuvoLinkPoint* link = page.FindLinkPointAt(points.GetPointAt(index));
    if (!link) {
      linkGUID.clear();
      return;
    }
    linkGUID = link->GUID;
    if (!lineGUID.empty()) link->LineContGUIDs()->AddGUID(lineGUID);
    points.SetPointAt(index, link->GetPointF());
    rebuildElbow(line);
    line.ShapeChanged();
  };
  // The marked point index is the end being dragged (DragIndex, link state DragMode 3).
  if (!markedEndOnly || line.DragIndex == 0) bind(0, line.StartLinkPtGUID);
  if (!markedEndOnly || line.DragIndex == last) bind(points.Count() - 1, line.EndLinkPtGUID);
}

void TRuvoGraphic::RebindLines(bool skipSelected) {
  const TContainerList& page = *CurrentConts();
  for (int i = 0; i < page.Count(); ++i) {
    TContainer& container = *page.GetCont(i);
    if (skipSelected && container.Selected) continue;
    auto* line = dynamic_cast<TBaseLineMeta*>(container.Meta());
    if (!line || line->PaintPoints()->Count() == 0) continue;
    TShapePointList& points = *line->PaintPoints();
    if (!line->StartLinkPtGUID.empty())
      if (TRuvoLinkPoint* link = page.FindLinkPointByGUID(line->StartLinkPtGUID)) {
        points.SetFirstPoint(link->GetPointF());
        rebuildElbow(*line);
      }
    if (!line->EndLinkPtGUID.empty())
      if (TRuvoLinkPoint* link = page.FindLinkPointByGUID(line->EndLinkPtGUID)) {
        points.SetLastPoint(link->GetPointF());
        rebuildElbow(*line);
      }
    line->ShapeChanged();
    container.UpdateBounds();
  }
}

void TRuvoGraphic::eraseWith(const zorv::TZorvPointFList& points, const gp::RectF& bounds, std::uint8_t mode,
                             float width) {
  eraseTargets_->Clear();
  const TContainerList& page = *CurrentConts();
  for (int i = 0; i < page.Count(); ++i) {
    TContainer* container = page.GetCont(i);
    if (!container->IsPenStroke(&bounds)) continue;
    container->Meta()->CancelTempErase();
    container->Meta()->AddEraseStroke(points, mode, width);
    NameCont(*eraseTargets_, container);
  }
}

void TRuvoGraphic::restoreErased(const gp::RectF& bounds) {
  const TContainerList& page = *CurrentConts();
  for (int i = 0; i < page.Count(); ++i) {
    TContainer* container = page.GetCont(i);
    if (container->IsPenStroke(&bounds)) container->Meta()->PopEraseStroke();
  }
}

// The pen eraser erases and restores under the same bounds, its points widened by its pen:
// restoring under other bounds than erasing would take strokes off containers it never
// touched.
void TRuvoGraphic::EraseByPenStroke(TBasePenEraserMeta& eraser) {
  eraseWith(*eraser.PaintPoints(), eraser.WidenedBounds(), emPen, eraser.PenEx()->GetWidth());
}

void TRuvoGraphic::EraseByRect(TRectangleEraserMeta& eraser) {
  eraseWith(*eraser.PaintPoints(), eraser.PaintPoints()->GetBounds(-1), emRectangle, 0);
}

void TRuvoGraphic::EraseByPolygon(TPolygonEraserMeta& eraser) {
  eraseWith(*eraser.PaintPoints(), eraser.PaintPoints()->GetBounds(-1), emPolygon, 0);
}

void TRuvoGraphic::RestoreErased(TBasePenEraserMeta& eraser) { restoreErased(eraser.WidenedBounds()); }

void TRuvoGraphic::RestoreErased(TRectangleEraserMeta& eraser) {
  restoreErased(eraser.PaintPoints()->GetBounds(-1));
}

void TRuvoGraphic::RestoreErased(TPolygonEraserMeta& eraser) { restoreErased(eraser.PaintPoints()->GetBounds(-1)); }

}  // namespace boardctrl
