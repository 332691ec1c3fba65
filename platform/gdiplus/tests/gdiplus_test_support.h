#pragma once
// Helpers of the GDI+ layer's tests: pictures saved under the build folder, pixel counts.

#include <functional>
#include <string>

#include "platform/gdiplus/image.h"

namespace platform::gdiplus::testing {

// Saves the bitmap as <build>/pictures/gdiplus/<name>.png so a person can look at it.
void savePicture(const Bitmap& bitmap, const std::string& name);

// Alpha of the pixel: drawings go onto transparent bitmaps, so ink is alpha > 0.
int alphaAt(const Bitmap& bitmap, int x, int y);
bool inked(const Bitmap& bitmap, int x, int y);

// Counts the pixels of the rectangle for which `pred(argb)` holds.
int countPixels(const Bitmap& bitmap, const Rect& rect, const std::function<bool(ARGB)>& pred);

}  // namespace platform::gdiplus::testing
