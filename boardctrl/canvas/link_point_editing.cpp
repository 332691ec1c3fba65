// Editing the link points of the one selected object (command type 19): a left press on empty
// space adds one, on a link point drags it (the lines attached to it follow), a right press on
// one deletes it; a right press elsewhere marks the next right release to cancel the tool. A
// drag repaints where the point, its lines and the edited object were and are, when they can
// tell.
#include <memory>
#include <optional>
#include <utility>

#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/canvas/selection_repaint.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/link_points.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

TContainer* editedContainer(const TPenSession& pen) {
  const TSelectContList& selection = pen.selection;
  return selection.Count() == 1 ? selection.GetCont(0) : nullptr;
}

// Where the point, the lines attached to it and the edited object with its frame show (client
// pixels): a part that cut through the frame's handles or a line would smooth them a few levels
// off a whole paint's. Nullopt when one of them cannot tell where it draws.
std::optional<vcl::TRect> pointShownRect(TRuvoCustomImage& canvas, TPenSession& pen, const TRuvoLinkPoint& point) {
  const std::optional<vcl::TRect> edited = SelectionShownRect(canvas, pen.selection);
  if (!edited) return std::nullopt;
  vcl::TRect shown = vcl::UnionRect(*edited, canvas.linkPointRect(&point));
  TRuvoDesignData& design = pen.design;
  const TGUIDObjList& lines = *point.LineContGUIDs();
  for (int i = 0; i < lines.Count(); ++i) {
    const TContainer* line = design.FindContByGUID(lines.GetItems(i)->GUID);
    if (!line) continue;
    const std::optional<gp::RectF> drawn = line->DrawnBounds();
    if (!drawn) return std::nullopt;
    if (drawn->Width > 0 || drawn->Height > 0) shown = vcl::UnionRect(shown, canvas.PageToClientRect(*drawn));
  }
  return shown;
}

void repaintWhereShown(TRuvoCustomImage& canvas, TPenSession& pen, const TRuvoLinkPoint& point) {
  canvas.InvalidateShown(pointShownRect(canvas, pen, point));
}

}  // namespace

void TLinkPointHandler::Press(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TPenSession& pen = canvas.PenSession(mouse.PenId);
  TContainer* container = editedContainer(pen);
  if (!container) return;
  draggedLinkPoint_ = nullptr;
  TRuvoLinkPointList& links = *container->LinkPoints();
  const gp::PointF at{float(mouse.X), float(mouse.Y)};
  const int index = links.IndexAt(at);
  TRuvoGraphic& document = *canvas.Graphic();
  if (mouse.Button == vcl::mbLeft) {
    if (index < 0) {
      // The object shows it from now on.
      const std::optional<vcl::TRect> before = SelectionShownRect(canvas, pen.selection);
      TRuvoLinkPoint& added = *links.GetPoint(links.AddPoint(at));
      ChangeUnrepainted(canvas, [&] { document.DoChange(gcfContent); });
      canvas.InvalidateBeforeAndAfter(before, pointShownRect(canvas, pen, added));
      return;
    } else {
      // Drawn highlighted from now on.
      draggedLinkPoint_ = links.GetPoint(index);
      repaintWhereShown(canvas, pen, *draggedLinkPoint_);
      return;
    }
  } else if (mouse.Button == vcl::mbRight) {
    if (index < 0) {
      // Nothing changes yet: the release ends the tool.
      discardRightClick_ = true;
    } else {
      // It goes from the object and from the lines bound to it.
      const std::optional<vcl::TRect> before = pointShownRect(canvas, pen, *links.GetPoint(index));
      if (canvas.HotLinkPoint() == links.GetPoint(index)) canvas.SetHotLinkPoint(nullptr);
      links.Delete(index);
      ChangeUnrepainted(canvas, [&] { document.DoChange(gcfContent); });
      canvas.InvalidateBeforeAndAfter(before, SelectionShownRect(canvas, pen.selection));
    }
  }
  // (A press of another button changes nothing.)
}

void TLinkPointHandler::Move(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TRuvoLinkPoint* point = draggedLinkPoint_;
  if (!point) return;
  TPenSession& pen = canvas.PenSession(mouse.PenId);
  const std::optional<vcl::TRect> before = pointShownRect(canvas, pen, *point);
  point->SetPointF({float(mouse.X), float(mouse.Y)});
  // The lines attached to it follow their link points when their shape is computed again.
  TRuvoDesignData& design = pen.design;
  const TGUIDObjList& lines = *point->LineContGUIDs();
  for (int i = 0; i < lines.Count(); ++i)
    if (TContainer* line = design.FindContByGUID(lines.GetItems(i)->GUID)) line->UpdateBounds();
  canvas.InvalidateBeforeAndAfter(before, pointShownRect(canvas, pen, *point));
}

void TLinkPointHandler::Release(TRuvoCustomImage& canvas, TMouseData& mouse) {
  if (!draggedLinkPoint_) return;
  // The moves repainted the point and its lines: the point is drawn plain again.
  TRuvoLinkPoint* point = std::exchange(draggedLinkPoint_, nullptr);
  repaintWhereShown(canvas, canvas.PenSession(mouse.PenId), *point);
  ChangeUnrepainted(canvas, [&] { canvas.Graphic()->DoChange(gcfContent); });
}

void TLinkPointHandler::Cancel(TRuvoCustomImage& canvas, TMouseData& mouse) {
  Release(canvas, mouse);
  discardRightClick_ = false;
}

// A dragged link point whose container left the page is forgotten.
void TLinkPointHandler::PageChanged(TRuvoCustomImage& canvas) {
  if (draggedLinkPoint_ && !canvas.LinkPointOnPage(draggedLinkPoint_)) draggedLinkPoint_ = nullptr;
}

void TLinkPointHandler::DrawOverPage(TRuvoCustomImage& canvas, gp::Graphics& graphics) {
  // Drawn for the pen the paint shows.
  const TSelectContList& selection = canvas.CurrentPen().selection;
  if (selection.Count() != 1) return;
  gp::GraphicsStateGuard state(graphics);
  graphics.resetTransform();
  canvas.ApplyViewTransform(graphics);
  selection.GetCont(0)->DrawLinkPoints(graphics, draggedLinkPoint_);
}

void InstallLinkPointCommand(TRuvoCustomImage& canvas) {
  canvas.AddInputHandler(std::make_unique<TLinkPointHandler>(), {cmd::LinkPoints});
}

}  // namespace boardctrl
