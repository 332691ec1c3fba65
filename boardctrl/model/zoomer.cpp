#include "boardctrl/model/zoomer.h"

#include <algorithm>
#include <array>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

ZORV_PUBLISHED(TZoomer)

namespace {
constexpr std::array<std::uint16_t, 23> kZoomSteps = {20,  30,  40,  50,  60,  70,   80,   90,   100,  150,  200, 300,
                                                      400, 500, 600, 700, 800, 900, 1000, 1500, 2000, 2500, 3000};
}  // namespace

void TZoomer::SetZoomRate(int rate) {
  const auto clamped = static_cast<std::uint16_t>(std::clamp<int>(rate, kMinZoomRate, kMaxZoomRate));
  if (clamped == zoomRate_) return;
  zoomRate_ = clamped;
  ZoomChanged();
}

void TZoomer::ResetZoom() {
  if (zoomRate_ == 100) return;
  zoomRate_ = 100;
  ZoomChanged();
}

std::uint16_t TZoomer::NextZoomRate() const {
  for (std::uint16_t step : kZoomSteps)
    if (step > zoomRate_) return step;
  return zoomRate_;
}

void TZoomer::ZoomChanged() {
  factor_ = zoomRate_ * 0.01f;
  inverseFactor_ = 1.0f / factor_;
  if (OnChange) OnChange(this);
}

void TZoomer::ApplyToGraphics(platform::gdiplus::Graphics& graphics, const TZoomer* zoomer, float x, float y) {
  graphics.translateTransform(x, y, platform::gdiplus::MatrixOrderPrepend);
  if (zoomer && zoomer->IsZoomed())
    graphics.scaleTransform(zoomer->Factor(), zoomer->Factor(), platform::gdiplus::MatrixOrderPrepend);
}

void TZoomer::ApplyToBrush(platform::gdiplus::Brush& brush, const TZoomer* zoomer, float x, float y) {
  brush.resetTransform();
  brush.translateTransform(x, y, platform::gdiplus::MatrixOrderPrepend);
  if (zoomer && zoomer->IsZoomed())
    brush.scaleTransform(zoomer->Factor(), zoomer->Factor(), platform::gdiplus::MatrixOrderPrepend);
}

}  // namespace boardctrl
