#include <algorithm>
#include <cstdlib>

#include "platform/gdiplus/image.h"
#include "platform/x11_testing/display_harness.h"

namespace platform::x11::testing {

bool SameColour(Colour a, Colour b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

Colour Picture::at(int x, int y) const {
  if (!bounds_.contains(x, y) || pixels_.empty()) return 0;
  return pixels_[static_cast<std::size_t>(y - bounds_.top) * bounds_.width() + (x - bounds_.left)];
}

int Picture::count(const Rect& region, Colour colour, int tolerance) const {
  if (pixels_.empty()) return 0;
  int n = 0;
  for (int y = std::max(region.top, bounds_.top); y < std::min(region.bottom, bounds_.bottom); ++y)
    for (int x = std::max(region.left, bounds_.left); x < std::min(region.right, bounds_.right); ++x)
      n += SameColour(at(x, y), colour, tolerance);
  return n;
}

bool Picture::savePng(const std::filesystem::path& file) const {
  if (pixels_.empty()) return false;
  std::vector<std::uint32_t> opaque(pixels_.size());
  std::transform(pixels_.begin(), pixels_.end(), opaque.begin(), [](Colour c) { return 0xFF000000u | c; });
  try {
    std::filesystem::create_directories(file.parent_path());
    platform::gdiplus::Bitmap::premultipliedOver(opaque.data(), bounds_.width(), bounds_.height())
        .save(file, platform::gdiplus::ImageFormat::Png);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace platform::x11::testing
