#pragma once
// What the page tests share: two-coloured pictures, a control that counts its repaints (and
// is the surface a spotlight or a cover is bound to), and colour probes.

#include <cstdint>
#include <memory>

#include "base/image_ex.h"
#include "platform/gdiplus/brush.h"
#include "boardctrl/ui/control_surface.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/controls.h"

namespace boardctrl::testing {

inline constexpr platform::gdiplus::ARGB kRed = 0xFFFF0000;
inline constexpr platform::gdiplus::ARGB kBlue = 0xFF0000FF;

// A w x h picture, the left half red and the right half blue.
inline std::unique_ptr<zorv::TZorvImageEx> TwoColourPicture(int w, int h, float dpi = 96) {
  auto picture = std::make_unique<zorv::TZorvImageEx>();
  picture->SetSize(w, h);
  picture->GetBitmap()->setResolution(dpi, dpi);
  platform::gdiplus::Graphics g(*picture->GetBitmap());
  g.fillRectangle(platform::gdiplus::Brush::solid(kRed), {0, 0, w / 2.0f, static_cast<float>(h)});
  g.fillRectangle(platform::gdiplus::Brush::solid(kBlue), {w / 2.0f, 0, w / 2.0f, static_cast<float>(h)});
  return picture;
}

// A bound control of the size: Painted() says how often it painted since the last Reset(),
// Invalidated() whether it waits for a paint.
class CountingControl : public vcl::TWinControl {
 public:
  CountingControl(int width, int height) { SetBounds(0, 0, width, height); }
  // Paints what is pending, then counts from zero.
  void Reset() {
    Surface();
    paints_ = 0;
  }
  int Painted() const { return paints_; }
  bool Invalidated() const { return NeedsPaint(); }
  // The part the last paint painted.
  vcl::TRect LastPainted() const { return lastPainted_; }
  // The control as a spotlight's or a cover's surface.
  TControlSurface* CoverSurface() { return &surface_; }

 protected:
  void Paint(platform::gdiplus::Graphics&) override {
    ++paints_;
    lastPainted_ = PaintRect();
  }

 private:
  int paints_ = 0;
  vcl::TRect lastPainted_;
  TControlSurface surface_{*this};
};

// The colour channels of a pixel.
inline int RedOf(platform::gdiplus::ARGB c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int GreenOf(platform::gdiplus::ARGB c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int BlueOf(platform::gdiplus::ARGB c) { return static_cast<int>(c & 0xFF); }

}  // namespace boardctrl::testing
