#pragma once
// Helpers of the control layer's tests: a runtime folder per test (windows register there),
// pictures saved under the build folder, pixel colours.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/gdiplus/image.h"
#include "platform/gdiplus/types.h"
#include "platform/win_testing/runtime_fixture.h"

namespace vcl::testing {

// Saves the bitmap as <build>/pictures/vcl/<name>.png for a person to look at.
inline void SavePicture(const platform::gdiplus::Bitmap& bitmap, const std::string& name) {
  std::filesystem::create_directories(CT_PICTURES_DIR);
  bitmap.save(std::filesystem::path(CT_PICTURES_DIR) / (name + ".png"), platform::gdiplus::ImageFormat::Png);
}

// The pixel's red, green and blue as 0xRRGGBB.
inline std::uint32_t Rgb(const platform::gdiplus::Bitmap& bitmap, int x, int y) {
  return bitmap.pixel(x, y) & 0xFFFFFFu;
}

// Channels within a tolerance.
inline bool Near(std::uint32_t rgb, std::uint32_t expected, int tolerance = 2) {
  for (int shift : {0, 8, 16}) {
    const int a = int((rgb >> shift) & 0xFF), b = int((expected >> shift) & 0xFF);
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

}  // namespace vcl::testing
