// Editing the link points of the one selected object (command type 19): a left press on empty
// space adds one, on a link point drags it (the lines attached to it follow), a right press on
// one deletes it; a right press elsewhere marks the next right release to cancel the tool.
#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/link_points.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

TContainer* editedContainer(TRuvoCustomImage& canvas) {
  TSelectContList& selection = canvas.Graphic()->Selection();
  return selection.Count() == 1 ? selection.GetCont(0) : nullptr;
}

void pressLinkPoints(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TContainer* container = editedContainer(canvas);
  if (!container) return;
  canvas.DraggedLinkPoint = nullptr;
  TRuvoLinkPointList& links = *container->LinkPoints();
  const gp::PointF at{float(mouse.X), float(mouse.Y)};
  const int index = links.IndexAt(at);
  if (mouse.Button == vcl::mbLeft) {
    if (index < 0) {
      links.AddPoint(at);
      canvas.Graphic()->DoChange(gcfContent);
    } else {
      canvas.DraggedLinkPoint = links.GetPoint(index);
    }
  } else if (mouse.Button == vcl::mbRight) {
    if (index < 0) {
      canvas.DiscardRightClick = true;
    } else {
      if (canvas.HotLinkPoint == links.GetPoint(index)) canvas.HotLinkPoint = nullptr;
      links.Delete(index);
      canvas.Graphic()->DoChange(gcfContent);
    }
  }
  canvas.Invalidate();
}

void moveLinkPoint(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TRuvoLinkPoint* point = canvas.DraggedLinkPoint;
  if (!point) return;
  point->SetPointF({float(mouse.X), float(mouse.Y)});
  // The lines attached to it follow their link points when their shape is computed again.
  TRuvoDesignData& design = CurrentDesignData();
  const TGUIDObjList& lines = *point->LineContGUIDs();
  for (int i = 0; i < lines.Count(); ++i)
    if (TContainer* line = design.FindContByGUID(lines.GetItems(i)->GUID)) line->UpdateBounds();
  canvas.Invalidate();
}

void releaseLinkPoint(TRuvoCustomImage& canvas, TMouseData&) {
  if (!canvas.DraggedLinkPoint) return;
  canvas.DraggedLinkPoint = nullptr;
  canvas.Graphic()->DoChange(gcfContent);
}

}  // namespace

void InstallLinkPointCommand(TRuvoCustomImage& canvas) {
  TCanvasCommand& links = canvas.Command(cmd::LinkPoints);
  links.Press = pressLinkPoints;
  links.Move = [](TRuvoCustomImage& c, TMouseData& mouse, int, int) { moveLinkPoint(c, mouse); };
  links.Release = releaseLinkPoint;
}

}  // namespace boardctrl
