// The board document's editing operations that the undo records replay: the selection,
// line ends on link points and the stroke erasers.

#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/line_ends.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

void TRuvoGraphic::ClearSelection() {
  TSelectContList& selection = Selection();
  if (selection.Count() == 0) return;
  selection.Clear();
  DoChange(gcfSelection);
}

void TRuvoGraphic::BindLineEnds(TBaseLineMeta& line, bool markedEndOnly) {
  boardctrl::BindLineEnds(*CurrentConts(), line, markedEndOnly);
}

void TRuvoGraphic::RebindLines(bool skipSelected) { boardctrl::RebindLines(*CurrentConts(), skipSelected); }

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
