#pragma once
// The owner of a gesture: one handler object per family of command types keeps what a press,
// its moves and its release share (the object dragged, the point held, the last live step), so
// no command type's state lives in the canvas. The canvas owns its handlers for its life; each
// fills the command table entries of its types with its own members when it is added.

namespace boardctrl {

class TRuvoCustomImage;

class TInputHandler {
 public:
  virtual ~TInputHandler() = default;
  // The document changed (content, selection or page), whatever the current command type: a
  // gesture whose object left the page drops it and ends.
  virtual void PageChanged(TRuvoCustomImage& canvas) {}
};

}  // namespace boardctrl
