#include "gdiplus_test_support.h"

#include <filesystem>

namespace platform::gdiplus::testing {

void savePicture(const Bitmap& bitmap, const std::string& name) {
  const std::filesystem::path folder = CT_PICTURES_DIR;
  std::filesystem::create_directories(folder);
  bitmap.save(folder / (name + ".png"), ImageFormat::Png);
}

int alphaAt(const Bitmap& bitmap, int x, int y) { return static_cast<int>(bitmap.pixel(x, y) >> 24); }

bool inked(const Bitmap& bitmap, int x, int y) { return alphaAt(bitmap, x, y) > 0; }

int countPixels(const Bitmap& bitmap, const Rect& rect, const std::function<bool(ARGB)>& pred) {
  BitmapLock lock = bitmap.lockBits(rect, Bitmap::LockRead);
  int n = 0;
  for (int y = 0; y < lock.height(); ++y)
    for (int x = 0; x < lock.width(); ++x) n += pred(lock.at(x, y)) ? 1 : 0;
  return n;
}

}  // namespace platform::gdiplus::testing
