#pragma once
// TZoomer: a page's zoom state, the rate in per cent (5 to 3000) and the factor derived from
// it. The canvas changes the rate, steps it up through a fixed table and applies the factor to
// its graphics and texture brushes.

#include <cstdint>

#include "platform/persistent.h"

namespace platform::gdiplus {
class Brush;
class Graphics;
}  // namespace platform::gdiplus

namespace boardctrl {

class TZoomer : public platform::TObject {
  ZORV_CLASS(TZoomer, platform::TObject)

 public:
  TZoomer() = default;

  static constexpr std::uint16_t kMinZoomRate = 5;
  static constexpr std::uint16_t kMaxZoomRate = 3000;

  // Called with the zoomer after every change of the rate.
  platform::TNotifyEvent OnChange;

  std::uint16_t ZoomRate() const { return zoomRate_; }
  float Factor() const { return factor_; }
  float InverseFactor() const { return inverseFactor_; }

  // Clamped to 5 ... 3000; an equal rate changes nothing and fires nothing.
  void SetZoomRate(int rate);
  void ResetZoom();
  bool IsZoomed() const { return zoomRate_ != 100; }
  // The next rate of the step table above the current one; the current rate at the top.
  std::uint16_t NextZoomRate() const;

  // The graphics' transform translated by (x, y) (prepended), then scaled by the zoomer's
  // factor when one is given and zoomed.
  static void ApplyToGraphics(platform::gdiplus::Graphics& graphics, const TZoomer* zoomer, float x, float y);
  // The texture brush's transform reset, translated by (x, y), then scaled likewise.
  static void ApplyToBrush(platform::gdiplus::Brush& brush, const TZoomer* zoomer, float x, float y);

 private:
  void ZoomChanged();

  std::uint16_t zoomRate_ = 100;
  float factor_ = 1.0f;
  float inverseFactor_ = 1.0f;
};

}  // namespace boardctrl
