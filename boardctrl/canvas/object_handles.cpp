// Dragging a handle of the one selected object: an adjust point of its meta (17; a line's end
// snaps onto link points) or an inner-operation handle of the container (18, moving or
// resizing its content). Each drag is one "all" undo record: a copy of the container before
// the press and one after the release. Each step and the release repaint where the selection
// showed and shows (with its frame and handles), when it can tell.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "base/gdip_fn.h"
#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/canvas/selection_repaint.h"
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
void finishRecord(TRuvoGraphic& document, THandleDragHandler::TDrag& drag) {
  if (drag.record && drag.container && document.ReUndoChain()->Current() == drag.record &&
      drag.record->NewContList()->Count() == 0)
    drag.record->NewContList()->Add(drag.container->Clone());
  drag = {};
}

void endDrag(TRuvoCustomImage& canvas) {
  canvas.CancelCreating();
  canvas.SetCursor(vcl::crDefault);
  canvas.ShowLinkPoints = false;
  canvas.SetHotLinkPoint(nullptr);
  canvas.CurrentPen().selection.UpdateFrame(TFrameRotation::Keep);
  canvas.Invalidate();
}

}  // namespace

gp::PointF THandleDragHandler::TDrag::unturned(gp::PointF page) const {
  return angle == 0 ? page : zorv::TZorvGDIPfn::RotatePointAbout(centre, page, -angle);
}

THandleDragHandler::TDrag& THandleDragHandler::dragOf(const TMouseData& mouse) {
  return drags_.of(mouse);
}

void THandleDragHandler::startDrag(const TMouseData& mouse) { released_.of(mouse).reset(); }

bool THandleDragHandler::dropDragsOffPage(TRuvoCustomImage& canvas) {
  bool dropped = false;
  for (TDrag& drag : drags_)
    if (drag.container && !canvas.OnPage(drag.container)) {
      drag = {};
      dropped = true;
    }
  return dropped && &canvas.InputHandlerOf(canvas.CommandType()) == this;
}

void THandleDragHandler::releaseToSelection(TRuvoCustomImage& canvas, TMouseData& mouse,
                                            const std::optional<vcl::TRect>& before, bool contentChanged) {
  // Back to the selection's tool, which shows the view as the handles' does, without the link
  // points a line's end showed (the hot one among them).
  const vcl::TRect linkPoints = ShownLinkPointsRect(canvas);
  EndToSelection(canvas);
  canvas.SetCursor(vcl::crDefault);
  canvas.SetHotLinkPoint(nullptr);
  TRuvoGraphic& document = *canvas.Graphic();
  TSelectContList& selection = canvas.PenSession(mouse.PenId).selection;
  selection.UpdateFrame(TFrameRotation::Keep);
  if (contentChanged) ChangeUnrepainted(canvas, [&] { document.DoChange(gcfContent); });
  const std::optional<vcl::TRect> after = SelectionAndFollowersShownRect(canvas, selection);
  std::optional<vcl::TRect>& released = released_.of(mouse);
  if (before && after)
    released = vcl::UnionRect(vcl::UnionRect(*before, *after), linkPoints);
  else
    canvas.Invalidate();
}

std::optional<vcl::TRect> THandleDragHandler::DirtyBounds(const TRuvoCustomImage&, const TMouseData& mouse) const {
  return released_.of(mouse);
}

bool THandleDragHandler::Key(TRuvoCustomImage& canvas, std::uint16_t key, vcl::TShiftState shift) {
  return PointerKey(canvas, key, shift, false);
}

// --- Adjust point (17)

void TAdjustPointHandler::Setup(TRuvoCustomImage& canvas, TMouseData& mouse) {
  startDrag(mouse);
  TDrag& drag = dragOf(mouse);
  TRuvoGraphic& document = *canvas.Graphic();
  TSelectContList& selection = canvas.PenSession(mouse.PenId).selection;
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
  // A line's end is being dragged: show where it can be attached, from the press on.
  canvas.ShowLinkPoints = meta.DragMode == 3;
  const vcl::TRect linkPoints = ShownLinkPointsRect(canvas);
  if (!linkPoints.IsEmpty()) canvas.Invalidate(linkPoints);
}

void TAdjustPointHandler::Move(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TDrag& drag = dragOf(mouse);
  if (!mouse.Pressed) {
    // The release went elsewhere: the drag ends as it stands.
    finishRecord(*canvas.Graphic(), drag);
    canvas.CancelCreating();
    return;
  }
  if (!drag.container || !drag.container->Meta()) return;
  TRuvoGraphic& document = *canvas.Graphic();
  TBaseMeta& meta = *drag.container->Meta();
  TSelectContList& selection = canvas.PenSession(mouse.PenId).selection;
  // A line's end snaps onto the link point under it, shown hot. The lines bound to the object
  // are painted whole: a part cut through them would smooth their edges a level off.
  const vcl::TRect wasHot = canvas.linkPointRect(canvas.HotLinkPoint());
  std::optional<vcl::TRect> before = SelectionAndFollowersShownRect(canvas, selection);
  gp::PointF page{float(mouse.X), float(mouse.Y)};
  if (meta.IsLineMeta()) {
    const TRuvoLinkPoint* hot = canvas.HotLinkPointAt(page);
    if (hot) page = {std::nearbyint(hot->GetX()), std::nearbyint(hot->GetY())};
  }
  const gp::PointF at = drag.unturned(page);
  meta.AdjustingMouseMove(ModelShift(mouse.Shift), at.X, at.Y);
  drag.container->UpdateBounds();
  selection.UpdateFrame(TFrameRotation::Keep);
  ChangeUnrepainted(canvas, [&] { document.DoChange(gcfContent); });
  std::optional<vcl::TRect> after = SelectionAndFollowersShownRect(canvas, selection);
  if (before) before = vcl::UnionRect(*before, wasHot);
  if (after) after = vcl::UnionRect(*after, canvas.linkPointRect(canvas.HotLinkPoint()));
  canvas.InvalidateBeforeAndAfter(before, after);
}

void TAdjustPointHandler::Release(TRuvoCustomImage& canvas, TMouseData& mouse) {
  if (mouse.Button != vcl::mbLeft) return;
  TDrag& drag = dragOf(mouse);
  TRuvoGraphic& document = *canvas.Graphic();
  // The lines bound to the object follow it here.
  const std::optional<vcl::TRect> before = SelectionAndFollowersShownRect(canvas, canvas.PenSession(mouse.PenId).selection);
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
  releaseToSelection(canvas, mouse, before, false);
}

// The document changed: a drag whose container left the page (deleted, cut, undone) drops it;
// when that ends the gesture in progress, the canvas goes back to selecting.
void TAdjustPointHandler::PageChanged(TRuvoCustomImage& canvas) {
  if (dropDragsOffPage(canvas)) endDrag(canvas);
}

// --- Inner operation (18)

void TInnerOpHandler::BeginInnerOp(TContainer* container, int code) {
  innerOpContainer_ = container;
  innerOpCode_ = code;
}

void TInnerOpHandler::endInnerOp() {
  innerOpDrag_.reset();
  innerOpContainer_ = nullptr;
  innerOpCode_ = -1;
}

void TInnerOpHandler::Setup(TRuvoCustomImage& canvas, TMouseData& mouse) {
  startDrag(mouse);
  TDrag& drag = dragOf(mouse);
  TRuvoGraphic& document = *canvas.Graphic();
  TSelectContList& selection = canvas.PenSession(mouse.PenId).selection;
  drag = {};
  if (selection.Count() == 0 || !innerOpContainer_) return;
  drag.container = selection.GetCont(0);
  drag.record = startRecord(document, *drag.container);
  innerOpDrag_.emplace(*innerOpContainer_, innerOpCode_, float(mouse.X), float(mouse.Y));
}

void TInnerOpHandler::Move(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TDrag& drag = dragOf(mouse);
  if (!mouse.Pressed || !drag.container || !innerOpContainer_) return;
  TSelectContList& selection = canvas.PenSession(mouse.PenId).selection;
  // (The lines bound to the object painted whole, as for an adjust point.)
  const std::optional<vcl::TRect> before = SelectionAndFollowersShownRect(canvas, selection);
  if (innerOpDrag_) innerOpDrag_->MoveTo(float(mouse.X), float(mouse.Y));
  innerOpContainer_->UpdateBounds();
  if (drag.container != innerOpContainer_) drag.container->UpdateBounds();
  canvas.InvalidateBeforeAndAfter(before, SelectionAndFollowersShownRect(canvas, selection));
}

void TInnerOpHandler::Release(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TDrag& drag = dragOf(mouse);
  TRuvoGraphic& document = *canvas.Graphic();
  const std::optional<vcl::TRect> before = SelectionAndFollowersShownRect(canvas, canvas.PenSession(mouse.PenId).selection);
  const bool changed = drag.container != nullptr;
  finishRecord(document, drag);
  endInnerOp();
  releaseToSelection(canvas, mouse, before, changed);
}

void TInnerOpHandler::PageChanged(TRuvoCustomImage& canvas) {
  if (!dropDragsOffPage(canvas)) return;
  endInnerOp();
  endDrag(canvas);
}

namespace {

TInnerOpHandler* innerOpsOf(TRuvoCustomImage& canvas) { return canvas.InputHandler<TInnerOpHandler>(); }

}  // namespace

void HitSelectionHandles(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TSelectContList& selection = canvas.PenSession(mouse.PenId).selection;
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
    TInnerOpHandler* innerOps = innerOpsOf(canvas);
    if (inner && innerOps) {
      canvas.ChangeCommandType(cmd::InnerOp);
      innerOps->BeginInnerOp(inner, code);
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
      // Lines other than straight ones show no frame, so no part of it answers a press.
      if (meta->IsLineMeta() && !meta->IsBeelineMeta()) {
        frame.HandleHit = false;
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
  canvas.AddInputHandler(std::make_unique<TAdjustPointHandler>(), {cmd::AdjustPoint});
  canvas.AddInputHandler(std::make_unique<TInnerOpHandler>(), {cmd::InnerOp});
}

}  // namespace boardctrl
