#pragma once
// The inner-operation handles of the one selected container on the canvas: drawn in its
// unturned frame (the corners resize its content about the centre keeping the aspect, the
// centre moves it, as its TContainerInnerOp allows; its meta's adjust points beside them; its
// children's handles too), where they show, and the drag of one. The container's hit test
// (TContainer::HitInnerOpPoint) names the handle under the pointer.

#include "platform/gdiplus/types.h"

namespace platform::gdiplus {
class Graphics;
}

namespace boardctrl {

class TContainer;

// Draws the handles in page coordinates of the unturned frame: the caller turns the graphics
// with the container (about the centre of its bounds).
void DrawInnerOpHandles(platform::gdiplus::Graphics& graphics, const TContainer& container, bool withAdjustPoints);
// Where DrawInnerOpHandles paints, in page coordinates, the container's turn included.
platform::gdiplus::RectF InnerOpHandleBounds(const TContainer& container, bool withAdjustPoints);

// One drag of an inner-operation handle (a code of HitInnerOpPoint), from the press to the
// release, in the coordinates of the container's unturned frame.
class TInnerOpDrag {
 public:
  TInnerOpDrag(TContainer& container, int handleCode, float x, float y);
  // The move handle follows the pointer step by step, on the axes the container allows; a
  // corner resizes the content symmetrically about its centre, fitted to the aspect it had at
  // the press (a box turned inside out changes nothing).
  void MoveTo(float x, float y);

 private:
  TContainer& container_;
  int handleCode_;
  // The pointer, and the container's left, top, width and height, at the press (for the move
  // handle, at the previous step).
  float x_, y_, left_, top_, width_, height_;
};

}  // namespace boardctrl
