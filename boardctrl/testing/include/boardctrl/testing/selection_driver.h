#pragma once
// The canvas's use of the selections, for tests: picking containers into the current pen's
// selection, the frame drawn as the canvas draws it, the cursor asked on every move, and the
// drags of the frame's handles (stretch and rotate) carried out on the selected containers,
// with the operation codes of the frame's buttons reported.
//
//   Selection().Select({&a, &b});
//   Selection().Drag(Selection().Frame().Shown(4), {300, 220});   // the resize handle
//
// Points are page points; the driver follows the harness zoom (SetZoomRate), under which
// the frame is shown and hit.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "boardctrl/model/selection.h"
#include "platform/gdiplus/image.h"

namespace boardctrl::testing {

class BoardTest;

class SelectionDriver {
 public:
  explicit SelectionDriver(BoardTest& board) : board_(board) {}

  // The selection of the current pen and its frame.
  TSelectContList& Current();
  TStretchRotatePoints& Frame() { return *Current().Frame(); }
  // A new pick: the selection becomes the containers (the newest first, as the canvas puts
  // it) and the frame is fitted anew.
  void Select(std::initializer_list<TContainer*> containers);
  void Clear();

  // The zoom of the harness canvas (1 = 100 %): the page is drawn and the frame shown scaled.
  void SetZoomRate(float rate);
  float ZoomRate() const { return zoom_; }

  // The frame as the canvas draws it: the selection's FrameFlags within its HandleSet (no
  // rotate handle for a single straight line), its group state and whether all is locked.
  void DrawFrame(platform::gdiplus::Graphics& graphics, bool hatched = false);
  // The page (scaled by the zoom) and the frame on the background colour.
  platform::gdiplus::Bitmap Render(int width, int height, std::uint32_t background = 0xFFFFFFFF);

  // A mouse move without button: the cursor the canvas would show.
  int Hover(platform::gdiplus::PointF at);
  // A press: the hit test of the cursor, then the frame's operation code (0 when nothing was
  // hit), reported when not 0.
  int Press(platform::gdiplus::PointF at);
  // While a stretch is pressed: the reference lines and rates of the frame for the point,
  // and the selected unlocked containers zoomed from where they were at the press (false
  // when the frame refuses the point). While a rotate: the selection turned about the
  // frame's centre by the change of the mouse's direction.
  bool Move(platform::gdiplus::PointF to);
  // Ends the drag (the last stretch step kept for good) and fits the frame again keeping
  // its turn; returns the operation of the press.
  int Release(platform::gdiplus::PointF at);
  // Press, moves in `steps` even steps, release.
  int Drag(platform::gdiplus::PointF from, platform::gdiplus::PointF to, int steps = 4);
  // Every non-zero operation code a press reported, in order.
  const std::vector<int>& Reported() const { return reported_; }

  // A shown point of the frame in page coordinates (the resize handle is 4, the rotate
  // handle 9).
  platform::gdiplus::PointF PageOfShown(int index);

 private:
  platform::gdiplus::PointF Shown(platform::gdiplus::PointF page) const { return {page.X * zoom_, page.Y * zoom_}; }
  std::vector<TContainer*> Unlocked();
  // The frame drawn off screen, as the canvas paints it after every change.
  void Paint();

  BoardTest& board_;
  float zoom_ = 1.0f;
  int operation_ = kOpNone;
  platform::gdiplus::PointF press_{0, 0};
  platform::gdiplus::PointF last_{0, 0};
  platform::gdiplus::PointF centre_{0, 0};
  bool moved_ = false;
  std::vector<int> reported_;
};

}  // namespace boardctrl::testing
