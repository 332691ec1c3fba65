#include "boardctrl/model/line_ends.h"

#include <string>

#include "boardctrl/model/construction_links.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/horz_vert_line_meta.h"
#include "boardctrl/model/line_metas.h"

namespace boardctrl {

namespace {

// An elbow line's corner points follow its two ends.
void rebuildElbow(TBaseLineMeta& line) {
  TShapePointList& points = *line.PaintPoints();
  if (dynamic_cast<const THorzVertLineMeta*>(&line) && points.Count() >= 2)
    THorzVertLineMeta::MakeElbowPoints(points.FirstPoint(), points.LastPoint(), points);
}

}  // namespace

void BindLineEnds(const TContainerList& page, TBaseLineMeta& line, bool markedEndOnly) {
  TShapePointList& points = *line.PaintPoints();
  if (points.Count() == 0) return;
  const int last = points.Count() - 1;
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

void RebindLines(const TContainerList& page, bool skipSelected) {
  // Each line built on another looks its owner up by GUID: the page is indexed for the pass.
  TContainerList::TGUIDIndexScope guidIndex(page);
  // Lines built on other lines (extensions, parallels) would each recalculate the rest of
  // their chain: the changes are noted and every dependant is recalculated once at the end.
  TDeferredRecalc deferred;
  for (int i = 0; i < page.Count(); ++i) {
    TContainer& container = *page.GetCont(i);
    if (skipSelected && container.Selected) continue;
    auto* line = dynamic_cast<TBaseLineMeta*>(container.Meta());
    if (!line || line->PaintPoints()->Count() == 0) continue;
    TShapePointList& points = *line->PaintPoints();
    bool rebound = false;
    if (!line->StartLinkPtGUID.empty())
      if (TRuvoLinkPoint* link = page.FindLinkPointByGUID(line->StartLinkPtGUID)) {
        points.SetFirstPoint(link->GetPointF());
        rebuildElbow(*line);
        rebound = true;
      }
    if (!line->EndLinkPtGUID.empty())
      if (TRuvoLinkPoint* link = page.FindLinkPointByGUID(line->EndLinkPtGUID)) {
        points.SetLastPoint(link->GetPointF());
        rebuildElbow(*line);
        rebound = true;
      }
    // A line built on another follows its owner: when the owner changes, the deferred
    // recalculation takes the line once, after the owner. Recalculated here as well, every line
    // of a chain would be calculated twice.
    if (!rebound && line->IsConstruction()) continue;
    line->ShapeChanged();
    container.UpdateBounds();
  }
  deferred.Flush(page.Host());
}

}  // namespace boardctrl
