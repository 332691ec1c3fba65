#include "annotation/app/screen_tools/camera_flash.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/sound/wave_out.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/image_control.h"
#include "platform/vcl/picture.h"

namespace annotation {
namespace {

namespace gp = platform::gdiplus;

gp::Bitmap drawCamera() {
  gp::Bitmap picture(kCameraWidth, kCameraHeight);
  gp::Graphics g(picture);
  g.setSmoothingMode(gp::SmoothingModeAntiAlias);
  g.clear(0xFFFFFFFF);
  const gp::Brush body = gp::Brush::solid(0xFF3C4048);
  // The viewfinder hump, the body with rounded corners, the flash window.
  g.fillRectangle(body, {32, 6, 30, 12});
  gp::Path outline;
  const float l = 6, t = 14, r = 91, b = 60, d = 12;
  outline.addArc({l, t, d, d}, 180, 90);
  outline.addArc({r - d, t, d, d}, 270, 90);
  outline.addArc({r - d, b - d, d, d}, 0, 90);
  outline.addArc({l, b - d, d, d}, 90, 90);
  outline.closeFigure();
  g.fillPath(body, outline);
  g.fillRectangle(gp::Brush::solid(0xFFFFE680), {73, 19, 12, 6});
  // The lens: a silver ring, dark glass, a highlight.
  g.fillEllipse(gp::Brush::solid(0xFFC8CCD4), {29, 18, 38, 38});
  g.fillEllipse(gp::Brush::solid(0xFF10141C), {35, 24, 26, 26});
  g.fillEllipse(gp::Brush::solid(0xFF2E5A8C), {40, 29, 16, 16});
  g.fillEllipse(gp::Brush::solid(0xE0FFFFFF), {42, 31, 5, 5});
  return picture;
}

// A shutter: two short clicks of decaying noise, the second softer, 16-bit mono.
std::vector<std::uint8_t> synthesiseShutter() {
  constexpr int kRate = 22050;
  constexpr int kLength = kRate * 150 / 1000;
  constexpr int kSecondClick = kRate * 70 / 1000;
  std::vector<std::int16_t> samples(kLength);
  std::uint32_t noise = 0x1234567u;
  for (int i = 0; i < kLength; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double white = static_cast<double>(static_cast<std::int32_t>(noise >> 8) - (1 << 23)) / (1 << 23);
    double level = 0.8 * std::exp(-i / (kRate * 0.008));
    if (i >= kSecondClick) level += 0.5 * std::exp(-(i - kSecondClick) / (kRate * 0.012));
    samples[i] = static_cast<std::int16_t>(std::lround(32767 * std::clamp(white * level, -1.0, 1.0)));
  }
  return platform::sound::MakeWave(kRate, samples);
}

}  // namespace

const gp::Bitmap& CameraPicture() {
  static const gp::Bitmap picture = drawCamera();
  return picture;
}

const std::vector<std::uint8_t>& ShutterSound() {
  static const std::vector<std::uint8_t> sound = synthesiseShutter();
  return sound;
}

void CameraFlash(const vcl::TRect& rect, bool playSound, const gp::Bitmap& picture) {
  if (playSound && platform::sound::HasWaveOut()) platform::sound::PlayWave(ShutterSound(), true);
  auto window = std::make_unique<vcl::TForm>();
  window->SetBorderStyle(vcl::bsNone);
  window->SetFormStyle(vcl::fsStayOnTop);
  window->SetBounds(rect.Left + (rect.Width() - picture.width()) / 2, rect.Top + (rect.Height() - picture.height()) / 2,
                    picture.width(), picture.height());
  auto* image = new vcl::TImage(window.get());
  image->SetParent(window.get());
  image->SetAlign(vcl::alClient);
  image->SetStretch(true);
  vcl::TBitmap shown;
  shown.SetRaster(picture, vcl::pf32bit);
  image->Picture()->Assign(&shown);
  window->Show();
  window->Repaint();
  vcl::PresentNow();
  platform::sleepMs(kCameraFlashMs);
}

}  // namespace annotation
