#pragma once
// The magnifier's arithmetic, plain: TZoomView (which part of the picture shows at which
// factor), TForZoom (the band and the factor it asks for), ZoomAnimation (the 16 views on the
// way) and the nearest-pixel stretch that shows a view.

#include <vector>

#include "platform/clock.h"
#include "platform/vcl/types.h"

namespace platform::gdiplus {
class Bitmap;
}

namespace annotation {

// The part of the picture the window shows, stretched over the whole window.
struct TZoomView {
  int PictureWidth = 0, PictureHeight = 0;
  int CentreX = 0, CentreY = 0;              // picture pixels
  int VisibleWidth = 0, VisibleHeight = 0;  // picture pixels
  double Zoom = 0;                           // never below 1 once set

  // Nothing when z is the current factor; else the factor becomes max(z, 1), the visible size
  // the picture's divided by it (rounded), and the centre is clamped. False when z was the
  // current factor.
  bool SetZoom(double z);
  // Keeps the visible part inside the picture.
  void ClampCentre();
  // The picture's rectangle that shows.
  vcl::TRect VisibleRect() const;
};

// The rubber band of a drag, in screen pixels, and the zoom it asks for.
class TForZoom {
 public:
  // A click: the release within this many pixels of the press on both axes.
  static constexpr int kClickSlop = 10;
  static constexpr double kMaxZoom = 10;

  TForZoom(int x, int y) : StartPoint{x, y}, CurPoint{x, y} { NormaliseRect(); }

  void SetCurPoint(int x, int y);
  // Finishes the band released at (x, y) on a screen of that size: a click shrinks it to the
  // press point; the factor is the screen over the band on the tighter axis (the band's own
  // factor, 1, on an axis of no size), clamped to 1..10; Rect becomes the screen-shaped
  // rectangle of that factor around the band's centre.
  void Finish(int x, int y, int screenWidth, int screenHeight);

  vcl::TPoint StartPoint, CurPoint;
  vcl::TRect Rect;
  double Zoom = 1.0;

 private:
  void NormaliseRect();
};

// One view of the animation and the pause after it.
struct TZoomStep {
  TZoomView View;
  platform::Millis SleepMs = 0;
};

// The 16 views from `start` to the band's finished rectangle: the factor rises in equal steps
// from near 1 to max(start factor, band factor), the centre moves in equal steps to the
// rectangle's centre (clamped at the picture's edges); each is followed by round((9 - d) * 4)
// ms when positive, d the start factor.
std::vector<TZoomStep> ZoomAnimation(const TZoomView& start, const TForZoom& band);
inline constexpr int kZoomSteps = 16;

// The part of the source stretched over the whole target, nearest pixel (a plain copy, as a
// screen copy stretches without smoothing).
void StretchNearest(const platform::gdiplus::Bitmap& source, const vcl::TRect& part, platform::gdiplus::Bitmap& target);

}  // namespace annotation
