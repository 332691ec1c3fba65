// Dragging a handle of the one selected object: an adjust point of its meta (17; a line's end
// snaps onto link points) or an inner-operation handle of the container (18, moving or
// resizing its content). Each drag is one "all" undo record: a copy of the container before
// the press and one after the release.
#include <array>
#include <cmath>
#include <memory>

#include "base/gdip_fn.h"
#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/model/zoomer.h"
#include "platform/vcl/screen_object.h"
#include "platform/win/caret.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// The caret of a table cell being typed into is this high.
constexpr int kCellCaretHeight = 13;

// One pen's handle drag.
struct THandleDrag {
  TContainer* container = nullptr;  // the selected container (also for an inner operation)
  TContReUndoAll* record = nullptr;
  // The adjust points live in the container's unturned frame: the turn of the press, kept
  // for the whole drag so that the frame does not wander while the object changes.
  gp::PointF centre{0, 0};
  float angle = 0;

  gp::PointF unturned(gp::PointF page) const {
    return angle == 0 ? page : zorv::TZorvGDIPfn::RotatePointAbout(centre, page, -angle);
  }
};
using THandleDrags = std::array<THandleDrag, kMaxPenId + 1>;

THandleDrag& dragOf(THandleDrags& drags, const TMouseData& mouse) {
  return drags[static_cast<std::size_t>(std::clamp(mouse.PenId, 0, kMaxPenId))];
}

// The "all" record of the drag, holding a copy of the container before it (none under NoUndo).
TContReUndoAll* startRecord(TRuvoGraphic& document, const TContainer& container) {
  if (document.NoUndo) return nullptr;
  TReUndoChain& chain = *document.ReUndoChain();
  auto* record = chain.Add(std::make_unique<TContReUndoAll>(&chain));
  record->StoreSelsBefore();
  record->OldContList()->Add(container.Clone());
  record->StoreSelsAfter();
  return record;
}

// The copy after the drag, when the drag's record is still the chain's newest.
void finishRecord(TRuvoGraphic& document, THandleDrag& drag) {
  if (drag.record && drag.container && document.ReUndoChain()->Current() == drag.record &&
      drag.record->NewContList()->Count() == 0)
    drag.record->NewContList()->Add(drag.container->Clone());
  drag = {};
}

void endDrag(TRuvoCustomImage& canvas) {
  canvas.CancelCreating();
  canvas.SetCursor(vcl::crDefault);
  canvas.ShowLinkPoints = false;
  canvas.HotLinkPoint = nullptr;
  canvas.Graphic()->Selection().UpdateFrame(TFrameRotation::Keep);
  canvas.Invalidate();
}

// --- Adjust point (17)

void setupAdjust(TRuvoCustomImage& canvas, TMouseData& mouse, THandleDrag& drag) {
  TRuvoGraphic& document = *canvas.Graphic();
  TSelectContList& selection = document.Selection();
  drag = {};
  if (selection.Count() == 0 || !selection.GetCont(0)->Meta()) return;
  TContainer& container = *selection.GetCont(0);
  drag.container = &container;
  drag.centre = container.BoundsQuad().GetBounds().GetCenter();
  drag.angle = container.Prop()->Degree()->GetRadian();
  drag.record = startRecord(document, container);
  TBaseMeta& meta = *container.Meta();
  const gp::PointF at = drag.unturned({float(mouse.X), float(mouse.Y)});
  meta.AdjustingMouseDown(static_cast<std::uint8_t>(mouse.Button), ModelShift(mouse.Shift), at.X, at.Y);
  // A line's end is being dragged: show where it can be attached.
  canvas.ShowLinkPoints = meta.DragMode == 3;
}

void adjustMove(TRuvoCustomImage& canvas, TMouseData& mouse, THandleDrag& drag) {
  if (!mouse.Pressed) {
    // The release went elsewhere: the drag ends as it stands.
    finishRecord(*canvas.Graphic(), drag);
    canvas.CancelCreating();
    return;
  }
  if (!drag.container || !drag.container->Meta()) return;
  TRuvoGraphic& document = *canvas.Graphic();
  TBaseMeta& meta = *drag.container->Meta();
  gp::PointF page{float(mouse.X), float(mouse.Y)};
  if (meta.IsLineMeta()) {
    canvas.HotLinkPoint = document.CurrentConts()->FindLinkPointAt(page);
    if (canvas.HotLinkPoint)
      page = {std::nearbyint(canvas.HotLinkPoint->GetX()), std::nearbyint(canvas.HotLinkPoint->GetY())};
  }
  const gp::PointF at = drag.unturned(page);
  meta.AdjustingMouseMove(ModelShift(mouse.Shift), at.X, at.Y);
  drag.container->UpdateBounds();
  document.Selection().UpdateFrame(TFrameRotation::Keep);
  document.DoChange(gcfContent);
  canvas.Invalidate();
}

void adjustRelease(TRuvoCustomImage& canvas, TMouseData& mouse, THandleDrag& drag) {
  TRuvoGraphic& document = *canvas.Graphic();
  if (drag.container && drag.container->Meta()) {
    TBaseMeta& meta = *drag.container->Meta();
    if (auto* line = dynamic_cast<TBaseLineMeta*>(&meta))
      document.BindLineEnds(*line, false);
    else
      document.RebindLines(false);
    const gp::PointF at = drag.unturned({float(mouse.X), float(mouse.Y)});
    meta.AdjustingMouseUp(static_cast<std::uint8_t>(mouse.Button), ModelShift(mouse.Shift), at.X, at.Y);
    drag.container->UpdateBounds();
  }
  finishRecord(document, drag);
  endDrag(canvas);
}

// --- Inner operation (18)

void setupInnerOp(TRuvoCustomImage& canvas, TMouseData& mouse, THandleDrag& drag) {
  TRuvoGraphic& document = *canvas.Graphic();
  TSelectContList& selection = document.Selection();
  drag = {};
  if (selection.Count() == 0 || !canvas.InnerOpContainer) return;
  drag.container = selection.GetCont(0);
  drag.record = startRecord(document, *drag.container);
  canvas.InnerOpContainer->InnerOpMouseDown(static_cast<std::uint8_t>(mouse.Button), ModelShift(mouse.Shift),
                                            canvas.InnerOpCode, float(mouse.X), float(mouse.Y));
}

void innerOpMove(TRuvoCustomImage& canvas, TMouseData& mouse, THandleDrag& drag) {
  if (!mouse.Pressed || !drag.container || !canvas.InnerOpContainer) return;
  canvas.InnerOpContainer->InnerOpMouseMove(ModelShift(mouse.Shift), canvas.InnerOpCode, float(mouse.X),
                                            float(mouse.Y));
  canvas.InnerOpContainer->UpdateBounds();
  if (drag.container != canvas.InnerOpContainer) drag.container->UpdateBounds();
  canvas.Invalidate();
}

void innerOpRelease(TRuvoCustomImage& canvas, TMouseData&, THandleDrag& drag) {
  TRuvoGraphic& document = *canvas.Graphic();
  if (canvas.InnerOpContainer) canvas.InnerOpContainer->InnerOpMouseUp();
  const bool changed = drag.container != nullptr;
  finishRecord(document, drag);
  canvas.InnerOpContainer = nullptr;
  canvas.InnerOpCode = -1;
  endDrag(canvas);
  if (changed) document.DoChange(gcfContent);
}

// The document changed: a drag whose container left the page (deleted, cut, undone) drops it;
// when that ends the gesture in progress, the canvas goes back to selecting.
void dropDragsOffPage(TRuvoCustomImage& canvas, THandleDrags& drags) {
  bool dropped = false;
  for (THandleDrag& drag : drags)
    if (drag.container && !canvas.OnPage(drag.container)) {
      drag = {};
      dropped = true;
    }
  const std::uint8_t type = canvas.CommandType();
  if (!dropped || (type != cmd::AdjustPoint && type != cmd::InnerOp)) return;
  canvas.InnerOpContainer = nullptr;
  canvas.InnerOpCode = -1;
  endDrag(canvas);
}

}  // namespace

void HitSelectionHandles(TRuvoCustomImage& canvas, TMouseData& mouse) {
  const std::uint8_t type = canvas.CommandType();
  if (type != cmd::Select && type != cmd::Selected) return;
  TSelectContList& selection = canvas.Graphic()->Selection();
  if (selection.Count() == 0) return;
  TStretchRotatePoints& frame = *selection.Frame();
  frame.SetZoomRate(canvas.GetZoomer().Factor());
  const gp::PointF page{float(mouse.X), float(mouse.Y)};
  if (selection.Count() == 1 && !selection.GetCont(0)->Prop()->Locked) {
    TContainer& container = *selection.GetCont(0);
    // Handles live in the container's unturned frame.
    const gp::PointF turned = zorv::TZorvGDIPfn::RotatePointAbout(container.BoundsQuad().GetBounds().GetCenter(), page,
                                                                  -container.Prop()->Degree()->GetRadian());
    int code = -1;
    TContainer* inner = nullptr;
    container.HitInnerOpPoint(turned.X, turned.Y, code, inner);
    if (inner) {
      canvas.ChangeCommandType(cmd::InnerOp);
      canvas.InnerOpContainer = inner;
      canvas.InnerOpCode = code;
      return;
    }
    if (TBaseMeta* meta = container.Meta()) {
      // Points and lines are dragged by their points: a line shows its points and no frame
      // handles (the frame's stretch corner is often a line's end). Other objects only where
      // the frame offers no handle.
      const bool byPoints =
          meta->IsLineMeta() || (frame.MouseDown(selection.FrameState(), page.X, page.Y), !frame.HandleHit);
      auto* table = dynamic_cast<TTableMeta*>(meta);
      if (byPoints && meta->HitAdjustPoint(turned.X, turned.Y)) {
        canvas.ChangeCommandType(cmd::AdjustPoint);
        if (table && table->EditingCell()) platform::win::CreateCaret(canvas.Handle(), 0, kCellCaretHeight);
        return;
      }
      if (table && table->EditingCellIndex == -1) {
        table->CellEditing = false;
        platform::win::CaretInfo caret;
        if (platform::win::GetCaretInfo(caret) && caret.window == canvas.Handle()) platform::win::DestroyCaret();
      }
    }
  }
  // The frame records the handle under the point: the press of type 4 acts on it.
  frame.MouseDown(selection.FrameState(), page.X, page.Y);
}

void InstallHandleCommands(TRuvoCustomImage& canvas) {
  auto drags = std::make_shared<THandleDrags>();
  TCanvasCommand& adjust = canvas.Command(cmd::AdjustPoint);
  adjust.Setup = [drags](TRuvoCustomImage& c, TMouseData& mouse) { setupAdjust(c, mouse, dragOf(*drags, mouse)); };
  adjust.Move = [drags](TRuvoCustomImage& c, TMouseData& mouse, int, int) {
    adjustMove(c, mouse, dragOf(*drags, mouse));
  };
  adjust.Release = [drags](TRuvoCustomImage& c, TMouseData& mouse) { adjustRelease(c, mouse, dragOf(*drags, mouse)); };

  TCanvasCommand& innerOp = canvas.Command(cmd::InnerOp);
  innerOp.Setup = [drags](TRuvoCustomImage& c, TMouseData& mouse) { setupInnerOp(c, mouse, dragOf(*drags, mouse)); };
  innerOp.Move = [drags](TRuvoCustomImage& c, TMouseData& mouse, int, int) {
    innerOpMove(c, mouse, dragOf(*drags, mouse));
  };
  innerOp.Release = [drags](TRuvoCustomImage& c, TMouseData& mouse) {
    innerOpRelease(c, mouse, dragOf(*drags, mouse));
  };
  // One check serves both types: they share the drags.
  innerOp.PageChanged = [drags](TRuvoCustomImage& c) { dropDragsOffPage(c, *drags); };
}

}  // namespace boardctrl
