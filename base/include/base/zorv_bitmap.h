#pragma once
// TZorvBitmap: a GDI+ bitmap whose pixels can be locked once and read or written row by row as
// 32 bpp ARGB (bytes blue, green, red, alpha); transparency keys and alpha tests work on that
// memory. A bitmap of another pixel format is converted to 32 bpp ARGB in place when first
// locked and stays so.

#include <cstdint>
#include <memory>

#include "platform/gdiplus/image.h"

namespace zorv {

// The description of the current lock.
struct TZorvBitmapLock {
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  int PixelFormat = 0;
  std::uint8_t* Scan0 = nullptr;
};

class TZorvBitmap : public platform::gdiplus::Bitmap {
 public:
  // A blank (all $00000000) 32 bpp ARGB bitmap; 0 x 0 is empty.
  TZorvBitmap(int width = 0, int height = 0);
  // Takes over a bitmap of any pixel format.
  explicit TZorvBitmap(platform::gdiplus::Bitmap&& bitmap);
  TZorvBitmap(TZorvBitmap&&) noexcept;
  TZorvBitmap& operator=(TZorvBitmap&&) noexcept;
  ~TZorvBitmap() override;

  // The current lock when locked; null for an empty bitmap; otherwise converts to 32 bpp ARGB
  // when needed and locks the whole bitmap for reading and writing.
  const TZorvBitmapLock* LockBits();
  bool Locked() const { return lock_ != nullptr; }
  // Address of a row of the current lock. Not locked, or a row outside the bitmap, is a
  // programming error (assertion).
  std::uint8_t* ScanLine(int row) const;
  // Writes the pixels back; nothing when not locked.
  void UnlockBits();

  // Whether any pixel's alpha is below the threshold; false for an empty bitmap.
  bool HasAlphaBelow(std::uint8_t threshold);
  // SetAlpha: every alpha becomes Alpha. UseKey: pixels of exactly the key colour (a COLORREF,
  // red in the low byte) become fully transparent, the others keep their alpha. Both: first
  // the one, then the other. Nothing when neither is set or the bitmap is empty.
  void ApplyAlpha(bool setAlpha, std::uint8_t alpha, std::uint32_t keyColor, bool useKey);

 private:
  // Locks for the length of one operation unless a lock is already open.
  class ScopedLock;
  std::unique_ptr<platform::gdiplus::BitmapLock> native_lock_;
  std::unique_ptr<TZorvBitmapLock> lock_;
};

// A new 32 bpp ARGB bitmap of the image's size with the image's pixels (its alpha kept
// exactly); empty for an empty image.
TZorvBitmap CopyToZorvBitmap(const platform::gdiplus::Bitmap& image);
// Width or height of the image is 0 (a null image counts as empty).
bool IsImageEmpty(const platform::gdiplus::Image* image);

}  // namespace zorv
