#pragma once
// The owner of a gesture: what a command type does with the pointer, its keys and its paint.
// One handler object per command type keeps what a press, its moves and its release share (the
// object dragged, the point held, the last live step); types whose gestures are alike share a
// base class, not an object. Creating is the exception: a pen's creation state (its points and
// preview, its stroke trail, the ink drawn between paints and its masks, the eraser's rings and
// erased copy, the hot link point) is read by the paint as much as by the gesture, so it is the
// canvas's, and creating's handler runs the canvas's creation steps. The canvas owns its
// handlers for its life and hands each event of a type to that type's handler
// (TRuvoCustomImage::AddInputHandler); a type without one does nothing.
//
// Every call runs on the main thread with the pen of the event current. The mouse data is that
// pen's: Button, Shift and Pressed as the event left them; X, Y (and FX, FY) in page units, the
// client point in ClientX, ClientY, unless the handler works in client points (Traits).

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/vcl/controls.h"

namespace platform::gdiplus {
class Graphics;
}

namespace boardctrl {

class TRuvoCustomImage;
class TMouseData;

class TInputHandler {
 public:
  // How the canvas feeds the handler's types and paints while one is current.
  struct TTraits {
    // X, Y stay client points; every button presses, and a press neither hits the selection's
    // handles nor restarts the paste cascade (panning, the spotlight, the hand-writing pen).
    bool clientPoints = false;
    // With page points: presses of every button reach Press, not only the left one.
    bool anyButton = false;
    // A double press is a press too (else it does nothing, and a double click acts on the
    // object under it).
    bool doubleClicks = false;
    // A press gives the canvas the focus.
    bool focusAtPress = true;
    // A right release may open the canvas's context menu (not while drawing, panning, filling,
    // in the spotlight, with the hand-writing pen or editing link points).
    bool contextMenu = true;
    // The paint shows the pens' creation previews (not while the pens' points are this
    // gesture's own, as panning's are).
    bool creationPreviews = true;
    // The paint shows every pen's selection frame (false: not the frames of the pens whose
    // rubber band, drawn over the page, chooses their selection).
    bool selectionFrames = true;
    // The paint shows the page's reveal cover or spotlight over the view.
    bool pageExtension = true;
    // The gesture changes objects live and records them at its release: an undo in the middle
    // ends it as its release would first, so the undo takes back what it showed.
    bool endsBeforeUndo = false;
    // A board pen's move makes it the pending pen, as its left release does: current again at
    // the next paint and for a left release promoted from touch (the rubber band's moves).
    bool movesSetPendingPen = false;
  };

  virtual ~TInputHandler() = default;
  virtual TTraits Traits() const { return {}; }

  // The type became current (ChangeCommandType, CancelCreating; also when set again while
  // current), right after the type before it left: the handler shows its cursor and resets
  // what its gestures start from. Not while the canvas is read-only.
  virtual void Entered(TRuvoCustomImage& canvas) {}
  // The type stops being current, or is set again: before the next type's Entered.
  virtual void Left(TRuvoCustomImage& canvas) {}
  // A board pen's right release while the type is current: false drops it before the canvas
  // handles it (no Release, no context menu).
  virtual bool TakesRightRelease(const TRuvoCustomImage& canvas, int penId) const { return true; }

  // A press of the type current at the press.
  virtual void Press(TRuvoCustomImage& canvas, TMouseData& mouse) {}
  // The press made this type current (moving, stretching, turning, a handle's drag): its
  // start, at the press's point.
  virtual void Setup(TRuvoCustomImage& canvas, TMouseData& mouse) {}
  // A move, pressed or hovering (mouse.Pressed says which).
  virtual void Move(TRuvoCustomImage& canvas, TMouseData& mouse) {}
  // The pen lifted (any button the press allowed; mouse.Button says which).
  virtual void Release(TRuvoCustomImage& canvas, TMouseData& mouse) {}
  // Where the gesture's own drawing lies that must be painted again once the pen lifted
  // (client pixels): empty when the release repainted what it changed itself; nullopt, the
  // default, when not known, and the whole view is painted again.
  virtual std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage& canvas, const TMouseData& mouse) const {
    return std::nullopt;
  }
  // The gesture is cut short (Esc, the system taking the pointer away, a host choosing another
  // tool); mouse.Pressed is already false, and the moves and the release that still come are
  // hovers. By default it ends as its release would, where the pen was last.
  virtual void Cancel(TRuvoCustomImage& canvas, TMouseData& mouse);
  // A key while the type is current: true when taken (the canvas's own handling is skipped).
  virtual bool Key(TRuvoCustomImage& canvas, std::uint16_t key, vcl::TShiftState shift) { return false; }
  // The document changed (content, selection or page), whatever the current command type: a
  // gesture whose object left the page drops it and ends.
  virtual void PageChanged(TRuvoCustomImage& canvas) {}

  // A paint while a pen of the type is pressed and the page's cached picture fits the client:
  // true when the handler drew that picture (DrawCachedPage) and what its gesture changes over
  // it; false, the default, has the page rendered again, the creation previews within it.
  virtual bool DrawPreview(TRuvoCustomImage& canvas, platform::gdiplus::Graphics& graphics) { return false; }
  // What the type shows over the page at every paint (client coordinates), after the link
  // points and before the page-number line.
  virtual void DrawOverPage(TRuvoCustomImage& canvas, platform::gdiplus::Graphics& graphics) {}

 protected:
  // What handlers draw and do through the canvas.
  static void DrawCachedPage(TRuvoCustomImage& canvas, platform::gdiplus::Graphics& graphics);
  static void DrawLayers(TRuvoCustomImage& canvas, platform::gdiplus::Graphics& graphics, std::uint32_t flags);
  static void DrawSelections(TRuvoCustomImage& canvas, platform::gdiplus::Graphics& graphics);
  // A change of the document whose content and selection changes repaint nothing: the handler
  // repaints where it knows they show.
  static void ChangeUnrepainted(TRuvoCustomImage& canvas, const std::function<void()>& change);
  // Ends the gesture as CancelCreating does, without painting the view again for the tool it
  // goes back to: for a gesture whose tool shows the view as the selection's tools do. True
  // when link points were hidden, which changes the view where the handler cannot tell.
  static bool EndToSelection(TRuvoCustomImage& canvas);
  // The keys that act at the pointer while creating or dragging: arrows move the cursor by 1
  // (with Ctrl by the page's grid); with `clicks`, Enter clicks at the cursor (injected input)
  // and Esc right-clicks there.
  static bool PointerKey(TRuvoCustomImage& canvas, std::uint16_t key, vcl::TShiftState shift, bool clicks);
};

}  // namespace boardctrl
