#pragma once
// The canvas's gestures on existing objects and on the view, as the input handlers of their
// command types, one handler each: selecting by click and rubber band (0, 1, 2, 4), moving,
// stretching and rotating the selection (5, 6, 7), dragging an adjust point (17), a
// container's inner operation (18), panning (8) and editing link points (19).
//
// The document does the changes: every transform runs live while the pointer moves and makes
// one record call when it ends, so a gesture is one undo step.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "boardctrl/canvas/inner_op_handles.h"
#include "boardctrl/canvas/input_handler.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "platform/gdiplus/types.h"
#include "platform/vcl/controls.h"

namespace zorv {
class TZorvLineF;
}

namespace boardctrl {

class TRuvoCustomImage;
class TMouseData;
class TContainer;
class TContReUndoAll;
class TRuvoLinkPoint;

// A gesture's state kept for each pen id, found by the pen's mouse data (an id out of range
// counts as the nearest).
template <typename T>
class TPerPen {
 public:
  T& of(const TMouseData& mouse) { return items_[indexOf(mouse)]; }
  const T& of(const TMouseData& mouse) const { return items_[indexOf(mouse)]; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }

 private:
  static std::size_t indexOf(const TMouseData& mouse) {
    return static_cast<std::size_t>(std::clamp(mouse.PenId, 0, kMaxPenId));
  }
  std::array<T, kMaxPenId + 1> items_{};
};

// Dragging a handle of the one selected object, what the adjust point's drag (17) and the
// inner operation's (18) share: each pen's drag and where its release changed the view.
class THandleDragHandler : public TInputHandler {
 public:
  TTraits Traits() const override { return {.endsBeforeUndo = true}; }
  // Where the release changed the view (the selection before and after it); nullopt, all of
  // it, when the selection cannot tell.
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage& canvas, const TMouseData& mouse) const override;
  // Arrows move the cursor.
  bool Key(TRuvoCustomImage& canvas, std::uint16_t key, vcl::TShiftState shift) override;

  // One pen's handle drag.
  struct TDrag {
    TContainer* container = nullptr;  // the selected container (also for an inner operation)
    TContReUndoAll* record = nullptr;
    // The adjust points live in the container's unturned frame: the turn of the press, kept
    // for the whole drag so that the frame does not wander while the object changes.
    platform::gdiplus::PointF centre{0, 0};
    float angle = 0;
    platform::gdiplus::PointF unturned(platform::gdiplus::PointF page) const;
  };

 protected:
  TDrag& dragOf(const TMouseData& mouse);
  // The press's start of a drag: its release has changed nothing yet.
  void startDrag(const TMouseData& mouse);
  // Drops the drags whose container left the page; true when one was dropped while this
  // handler's type is current, so that its gesture must end.
  bool dropDragsOffPage(TRuvoCustomImage& canvas);
  // Back to the selection's tool once a handle's drag ended (its content change raised when
  // told): the release repaints where the selection showed before it and shows now.
  void releaseToSelection(TRuvoCustomImage& canvas, TMouseData& mouse, const std::optional<vcl::TRect>& before,
                          bool contentChanged);

 private:
  TPerPen<TDrag> drags_;
  TPerPen<std::optional<vcl::TRect>> released_;
};

// Dragging an adjust point of the selected object's meta (17); a line's end snaps onto link
// points.
class TAdjustPointHandler : public THandleDragHandler {
 public:
  void Setup(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  // An adjust point follows the left button only.
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void PageChanged(TRuvoCustomImage& canvas) override;
};

// A container's inner operation (18): moving or resizing its content by a handle.
class TInnerOpHandler : public THandleDragHandler {
 public:
  // The container and handle code of the inner operation: the press's hit test sets them
  // before the type's set-up runs.
  TContainer* InnerOpContainer() const { return innerOpContainer_; }
  int InnerOpCode() const { return innerOpCode_; }
  void BeginInnerOp(TContainer* container, int code);

  void Setup(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void PageChanged(TRuvoCustomImage& canvas) override;

 private:
  void endInnerOp();

  TContainer* innerOpContainer_ = nullptr;
  int innerOpCode_ = -1;
  std::optional<TInnerOpDrag> innerOpDrag_;  // from the set-up to the release
};

// Dragging the selection, what moving, stretching and turning it (5, 6, 7) share: each pen's
// press state and the release's end. A paint while a pen drags draws the cached page and the
// selected objects over it.
class TTransformHandler : public TInputHandler {
 public:
  TTraits Traits() const override { return {.endsBeforeUndo = true}; }
  // Arrows move the cursor, Enter clicks and Esc right-clicks there.
  bool Key(TRuvoCustomImage& canvas, std::uint16_t key, vcl::TShiftState shift) override;
  bool DrawPreview(TRuvoCustomImage& canvas, platform::gdiplus::Graphics& graphics) override;
  // Where the release changed the view: where the selection showed at the press, its last
  // outlines and where it shows now; nullopt (all of it) when one of them cannot tell.
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage& canvas, const TMouseData& mouse) const override;

 protected:
  // The drag starts (at its set-up, or at its first move when the select type's first move
  // made it a move): the page cached now shows the selection where it was.
  void start(TRuvoCustomImage& canvas, TMouseData& mouse);
  // A pressed move of a pen whose drag did not start yet starts it.
  void startAtFirstMove(TRuvoCustomImage& canvas, TMouseData& mouse);
  // The document's change of the release (its content changes repaint nothing themselves),
  // then back to the selection's tool; notes where the view changed.
  void finish(TRuvoCustomImage& canvas, TMouseData& mouse, const std::function<void()>& change);

  // Per pen: whether the drag started, where the selection shows in the page cached at the
  // press (the picture every paint of the drag starts from), and where the release changed the
  // view.
  struct TShownSelection {
    bool started = false;
    std::optional<vcl::TRect> atPress, released;
  };
  TShownSelection& shownOf(const TMouseData& mouse);

 private:
  TPerPen<TShownSelection> shown_;
};

// Moving the selection (5).
class TMoveSelectionHandler : public TTransformHandler {
 public:
  void Setup(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  // One record of the whole move; the host's OnAfterSelsOffset may take it back.
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  // A move of the select type's press made it a move of the selection that press picked: the
  // drag starts, and its release repaints where the selection showed before it was picked
  // too (the page cached at the press shows it so).
  void StartPicked(TRuvoCustomImage& canvas, TMouseData& mouse, const std::optional<vcl::TRect>& shownBefore);
};

// Stretching the selection by a frame handle (6): the last live step of each pen, so that the
// release records exactly what was shown, and the reference lines of the stretch.
class TStretchSelectionHandler : public TTransformHandler {
 public:
  TStretchSelectionHandler();
  ~TStretchSelectionHandler() override;
  void Setup(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  // The reference lines of the last stretch step, in page coordinates.
  zorv::TZorvLineF* RefLine1() const { return refLine1_.get(); }
  zorv::TZorvLineF* RefLine2() const { return refLine2_.get(); }

  struct TStretchStep {
    bool live = false;
    std::array<platform::gdiplus::PointF, 4> lines{};  // origin and direction of line 1, then of line 2
    float rate1 = 1, rate2 = 1;
  };

 private:
  bool calcStretch(TRuvoCustomImage& canvas, const TMouseData& mouse, float& rate1, float& rate2);

  std::unique_ptr<zorv::TZorvLineF> refLine1_, refLine2_;
  TPerPen<TStretchStep> steps_;
};

// Turning the selection by the frame's turn handle, about the frame's turn point (7).
class TRotateSelectionHandler : public TTransformHandler {
 public:
  void Setup(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override;
};

// Editing the link points of the one selected object (19).
class TLinkPointHandler : public TInputHandler {
 public:
  // The link point being moved; drawn highlighted.
  TRuvoLinkPoint* DraggedLinkPoint() const { return draggedLinkPoint_; }
  // A right press hit no link point: the next right-button release cancels the tool.
  bool DiscardRightClick() const { return discardRightClick_; }
  // True once after such a press: the release that asks takes it.
  bool TakeDiscardRightClick() { return std::exchange(discardRightClick_, false); }

  // Right presses add and delete too.
  TTraits Traits() const override { return {.anyButton = true, .contextMenu = false}; }
  void Entered(TRuvoCustomImage& canvas) override { canvas.SetCursor(vcl::crHandPoint); }
  void Press(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  // A release repaints what it changed itself (a press that added or deleted a point repainted
  // where the point, its lines and the object were and are).
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage&, const TMouseData&) const override {
    return vcl::TRect{};
  }
  // A dragged point stays where it was moved to; a right press that hit nothing cancels
  // nothing later.
  void Cancel(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void PageChanged(TRuvoCustomImage& canvas) override;
  // The selected object's link points, the dragged one highlighted.
  void DrawOverPage(TRuvoCustomImage& canvas, platform::gdiplus::Graphics& graphics) override;

 private:
  TRuvoLinkPoint* draggedLinkPoint_ = nullptr;
  bool discardRightClick_ = false;
};

// Adds the handlers of the gestures below to the canvas (its constructor calls it).
void InstallEditCommands(TRuvoCustomImage& canvas);
void InstallSelectCommands(TRuvoCustomImage& canvas);     // 0, 1, 2, 4
void InstallTransformCommands(TRuvoCustomImage& canvas);  // 5, 6, 7
void InstallHandleCommands(TRuvoCustomImage& canvas);     // 17, 18
void InstallPanCommand(TRuvoCustomImage& canvas);         // 8
void InstallLinkPointCommand(TRuvoCustomImage& canvas);   // 19

// The hit tests that the handlers of the select types (0, 4) run first at a left press, at the
// mouse data's page point (other types' presses never hit the handles): with
// one unlocked object selected, an inner-operation handle (-> type 18) or an adjust point (-> 17)
// of it; then the selection frame records the handle under the point for the press of type 4.
void HitSelectionHandles(TRuvoCustomImage& canvas, TMouseData& mouse);

// The model's shift bits (ssShift, ssAlt, ssCtrl of meta_class.h) of a shift state.
std::uint8_t ModelShift(vcl::TShiftState shift);
// Shift held, or the canvas's current formats' PressShift: creation and turns snap, stretches
// keep the aspect.
bool SnapRequested(const TRuvoCustomImage& canvas, const TMouseData& mouse);

}  // namespace boardctrl
