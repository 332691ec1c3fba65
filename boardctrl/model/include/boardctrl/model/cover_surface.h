#pragma once
// TCoverSurface: what a page's spotlight (page_spotlight.h) or reveal cover (page_reveal.h)
// sees of the surface it lies over (the canvas, or one of Annotation's cover windows): its
// client size, repaints of all or a part of it, and the cursor shown over it. boardctrl/ui's
// TControlSurface is one over a window-layer control.

#include "platform/win/windows.h"

namespace boardctrl {

class TCoverSurface {
 public:
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // All of the surface paints again.
  virtual void Invalidate() = 0;
  // The part (client pixels, right and bottom excluded) paints again.
  virtual void Invalidate(const platform::win::Rect& part) = 0;
  // What waits to paint paints now.
  virtual void Update() = 0;
  // The cursor shown over the surface (cursor_shapes.h).
  virtual int Cursor() const = 0;
  virtual void SetCursor(int cursor) = 0;

 protected:
  ~TCoverSurface() = default;
};

}  // namespace boardctrl
