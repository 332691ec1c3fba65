#include "base/gdip_fn.h"
#include "platform/gdiplus/graphics.h"

namespace zorv {

namespace gp = platform::gdiplus;

std::uint32_t TZorvGDIPfn::MakeARGB(std::uint8_t Alpha, std::uint32_t ColorRef) {
  return gp::makeArgb(Alpha, ColorRef & 0xFF, (ColorRef >> 8) & 0xFF, (ColorRef >> 16) & 0xFF);
}

std::uint32_t TZorvGDIPfn::ColorRefOf(std::uint32_t Argb) {
  return ((Argb >> 16) & 0xFF) | (Argb & 0xFF00) | ((Argb & 0xFF) << 16);
}

void TZorvGDIPfn::SetInterpolation(gp::Graphics& Graphics, bool On) {
  Graphics.setInterpolationMode(On ? gp::InterpolationModeHighQualityBicubic : gp::InterpolationModeNearestNeighbor);
}

void TZorvGDIPfn::SetSmoothing(gp::Graphics& Graphics, bool On) {
  Graphics.setSmoothingMode(On ? gp::SmoothingModeAntiAlias : gp::SmoothingModeNone);
}

void TZorvGDIPfn::SetTextHint(gp::Graphics& Graphics, bool On) {
  Graphics.setTextRenderingHint(On ? gp::TextRenderingHintAntiAlias : gp::TextRenderingHintSystemDefault);
}

void TZorvGDIPfn::SetGraphicsQuality(gp::Graphics& Graphics, bool On) {
  SetInterpolation(Graphics, On);
  SetTextHint(Graphics, On);
  SetSmoothing(Graphics, On);
}

}  // namespace zorv
