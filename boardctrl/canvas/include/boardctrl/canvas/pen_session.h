#pragma once
// One pen on one canvas: made at the pen's first use there, so a pen another canvas uses, or a
// second pen on this one, never shares it. It names the pen's records (its pointer state, its
// design data in the canvas's pen states, its selection in the canvas's document) and holds its
// gesture as the view shows it while it is in progress (client pixels). The pen's creation
// data between a press and a release are the model's (TPenStates::Creation).

#include "boardctrl/canvas/ink_mask.h"
#include "boardctrl/canvas/stroke_trail.h"
#include "platform/vcl/types.h"

namespace boardctrl {

class TMouseData;
class TRuvoDesignData;
class TSelectContList;

// A pen eraser's width (page units) and its ring, drawn inverted on the control.
struct TEraserRing {
  float size = 0;
  bool shown = false;
  int x = 0, y = 0, diameter = 0;
  // The client pixels the ring at (x, y) covers.
  vcl::TRect Bounds() const { return {x - diameter / 2 - 1, y - diameter / 2 - 1, x + diameter / 2 + 2, y + diameter / 2 + 2}; }
};

struct TPenSession {
  TPenSession(TMouseData& mouse, TRuvoDesignData& design, TSelectContList& selection)
      : mouse(mouse), design(design), selection(selection) {}
  TPenSession(const TPenSession&) = delete;
  TPenSession& operator=(const TPenSession&) = delete;

  // The pen's records, which live as long as the canvas: its pointer state (the canvas's
  // TMouseDataList), its design data (the canvas's TPenStates), its selection (the document's).
  TMouseData& mouse;
  TRuvoDesignData& design;
  TSelectContList& selection;
  int PenId() const;
  // Several erasers held at once each show their own ring (rings that cross invert their
  // shared pixels twice, in a paint as on the screen).
  TEraserRing eraserRing;
  // What the translucent freehand stroke being drawn covers (canvas_ink.cpp); a paint lays
  // the ink through it over the page, a move the pixels its segment newly covers.
  TInkMask inkMask;
  // The freehand stroke being drawn, as its moves draw it (canvas_ink.cpp).
  TStrokeTrail strokeTrail;
  // The last paint drew the stroke in progress as its preview, so its translucent ink is on
  // the surface already and must not be laid again.
  bool strokePainted = false;
};

}  // namespace boardctrl
