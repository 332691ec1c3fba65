#pragma once
// What the content of a document's pages reaches of the board that shows it: that board's
// pens and its repaint. The canvas implements it and hands it to its document; a meta finds it
// through its container, the container's list, the page and the page list
// (TBaseMeta::Host). Content on no board's page (a copy held by an undo record or a clipboard,
// a document without a canvas, a test of the model) has none.

#include <optional>

#include "platform/gdiplus/types.h"

namespace boardctrl {

class TPenStates;

class TBoardHost {
 public:
  // The pens of the board: its design data (formats, the canvas media frames lie over) and
  // what its pen classes keep per pen.
  virtual TPenStates& Pens() = 0;
  // Part of the shown page changed its pixels without a change of the document (a laser
  // stroke pulsing): the board repaints there, or all of its view when none is told.
  virtual void RepaintPageRect(const std::optional<platform::gdiplus::RectF>& pageRect) = 0;

 protected:
  ~TBoardHost() = default;
};

}  // namespace boardctrl
