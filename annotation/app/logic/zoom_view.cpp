#include "annotation/app/logic/zoom_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/gdiplus/image.h"

namespace annotation {
namespace {

namespace gp = platform::gdiplus;

// To the nearest whole number, halves to even (the rounding of the magnifier's arithmetic).
long roundHalfEven(double x) { return std::lrint(x); }

}  // namespace

// --- The view

bool TZoomView::SetZoom(double z) {
  if (z == Zoom) return false;
  Zoom = std::max(z, 1.0);
  VisibleWidth = static_cast<int>(roundHalfEven(PictureWidth / Zoom));
  VisibleHeight = static_cast<int>(roundHalfEven(PictureHeight / Zoom));
  ClampCentre();
  return true;
}

void TZoomView::ClampCentre() {
  CentreX = std::min(PictureWidth - VisibleWidth / 2, std::max(VisibleWidth / 2, CentreX));
  CentreY = std::min(PictureHeight - VisibleHeight / 2, std::max(VisibleHeight / 2, CentreY));
}

vcl::TRect TZoomView::VisibleRect() const {
  return vcl::Bounds(CentreX - VisibleWidth / 2, CentreY - VisibleHeight / 2, VisibleWidth, VisibleHeight);
}

// --- The band

void TForZoom::SetCurPoint(int x, int y) {
  CurPoint = {x, y};
  NormaliseRect();
}

void TForZoom::NormaliseRect() {
  Rect = vcl::Rect(std::min(StartPoint.X, CurPoint.X), std::min(StartPoint.Y, CurPoint.Y),
                   std::max(StartPoint.X, CurPoint.X), std::max(StartPoint.Y, CurPoint.Y));
}

void TForZoom::Finish(int x, int y, int screenWidth, int screenHeight) {
  SetCurPoint(x, y);
  if (std::abs(x - StartPoint.X) <= kClickSlop && std::abs(y - StartPoint.Y) <= kClickSlop)
    Rect = vcl::Rect(StartPoint.X, StartPoint.Y, StartPoint.X, StartPoint.Y);
  const int w = Rect.Width(), h = Rect.Height();
  const int centreX = Rect.Left + w / 2, centreY = Rect.Top + h / 2;
  const double zx = w != 0 ? double(screenWidth) / w : Zoom;
  const double zy = h != 0 ? double(screenHeight) / h : Zoom;
  Zoom = std::min(kMaxZoom, std::max(std::min(zx, zy), 1.0));
  const int gw = static_cast<int>(roundHalfEven(screenWidth / Zoom)) / 2;
  const int gh = static_cast<int>(roundHalfEven(screenHeight / Zoom)) / 2;
  Rect = vcl::Rect(centreX - gw, centreY - gh, centreX + gw, centreY + gh);
}

// --- The stretch

void StretchNearest(const gp::Bitmap& source, const vcl::TRect& part, gp::Bitmap& target) {
  const int sw = part.Width(), sh = part.Height(), tw = target.width(), th = target.height();
  if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0 || source.isEmpty()) return;
  // Each target pixel takes the source pixel under its centre; a part reaching past the
  // picture repeats its last row or column.
  auto sourceAt = [](int start, int size, int i, int count, int limit) {
    const long long at = start + (2LL * i + 1) * size / (2LL * count);
    return static_cast<int>(std::clamp<long long>(at, 0, limit - 1));
  };
  std::vector<int> columns(static_cast<std::size_t>(tw));
  for (int x = 0; x < tw; ++x) columns[x] = sourceAt(part.Left, sw, x, tw, source.width());
  const auto from = source.lockBits(gp::Bitmap::LockRead);
  const auto to = target.lockBits(gp::Bitmap::LockWrite);
  for (int y = 0; y < th; ++y) {
    const std::uint32_t* in = from.row(sourceAt(part.Top, sh, y, th, source.height()));
    std::uint32_t* out = to.row(y);
    for (int x = 0; x < tw; ++x) out[x] = in[columns[x]];
  }
}

// --- The animation

std::vector<TZoomStep> ZoomAnimation(const TZoomView& start, const TForZoom& band) {
  const double a = start.CentreX, b = start.CentreY, d = start.Zoom;
  const double target = std::max(start.Zoom, band.Zoom);
  const vcl::TRect& r = band.Rect;
  const double stepX = (a - (r.Left + r.Width() / 2)) / kZoomSteps;
  const double stepY = (b - (r.Top + r.Height() / 2)) / kZoomSteps;
  const platform::Millis sleep = std::max<platform::Millis>(0, roundHalfEven((9 - d) * 4));
  std::vector<TZoomStep> steps;
  TZoomView view = start;
  for (int i = 1; i <= kZoomSteps; ++i) {
    view.SetZoom(i * (target - 1) / kZoomSteps + 1);
    view.CentreX = static_cast<int>(roundHalfEven(a - i * stepX));
    view.CentreY = static_cast<int>(roundHalfEven(b - i * stepY));
    view.ClampCentre();
    steps.push_back({view, sleep});
  }
  return steps;
}

}  // namespace annotation
