#pragma once
// GDI+ images, owned; copies clone them. Bitmap adds pixel access. Images are decoded from
// files or from memory (through libgdiplus's delegate entry point, since the IStream one is
// not implemented) and encoded to PNG, JPEG, BMP, GIF or TIFF.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/gdiplus/handle.h"
#include "platform/gdiplus/types.h"

namespace platform::gdiplus {

enum class ImageFormat { Unknown, MemoryBmp, Bmp, Png, Jpeg, Gif, Tiff, Icon, Emf, Wmf };

class Image {
 public:
  Image(const Image&) = default;
  Image& operator=(const Image&) = default;
  Image(Image&&) noexcept = default;
  Image& operator=(Image&&) noexcept = default;
  virtual ~Image() = default;

  int width() const;
  int height() const;
  bool isEmpty() const { return width() == 0 || height() == 0; }
  int pixelFormat() const;
  ImageFormat rawFormat() const;
  float horizontalResolution() const;
  float verticalResolution() const;

  // Encodes the image. Throws Error for formats libgdiplus cannot write (Emf, Wmf, Icon...).
  // `jpegQuality` (0..100) is used for JPEG only.
  std::vector<std::uint8_t> encode(ImageFormat format, int jpegQuality = 90) const;
  // Encodes and replaces the file safely (platform/safe_save.h); a failure throws Error and
  // leaves the old file as it was.
  void save(const std::filesystem::path& file, ImageFormat format, int jpegQuality = 90) const;

  flat::GpImage* native() const { return native_.get(); }

 protected:
  explicit Image(flat::GpImage* native) : native_(native) {}
  detail::Handle<flat::GpImage, flat::GdipCloneImage, flat::GdipDisposeImage> native_;
};

// A locked rectangle of 32 bpp ARGB pixels (blue, green, red, alpha in memory). Writes reach
// the bitmap when the lock ends. libgdiplus writes a partly locked rectangle back at the
// bitmap's origin on unlock, so the whole bitmap is always locked and the rectangle is a view.
class BitmapLock {
 public:
  BitmapLock(const BitmapLock&) = delete;
  BitmapLock& operator=(const BitmapLock&) = delete;
  ~BitmapLock();

  int width() const { return rect_.Width; }
  int height() const { return rect_.Height; }
  int stride() const { return data_.Stride; }
  std::uint32_t* row(int y) const;
  std::uint32_t& at(int x, int y) const { return row(y)[x]; }

 private:
  friend class Bitmap;
  BitmapLock(flat::GpImage* bitmap, const Rect& whole, const Rect& rect, unsigned flags);
  flat::GpImage* bitmap_;
  Rect rect_;
  flat::BitmapData data_{};
};

// The largest width or height of a bitmap that can be drawn on (cairo's largest image surface),
// and of one that can itself be drawn onto another (a source one pixel wider draws nothing).
inline constexpr int kMaxBitmapSide = 32767;
inline constexpr int kMaxDrawnBitmapSide = kMaxBitmapSide - 1;

class Bitmap : public Image {
 public:
  // A blank (all 0x00000000) 32 bpp ARGB bitmap; 0 x 0 gives an empty bitmap.
  Bitmap(int width, int height);
  // A 32 bpp premultiplied ARGB bitmap drawn straight into the caller's pixels (rows of
  // `width` pixels, `height` rows), which must outlive it: no copy and no conversion, so what
  // is drawn is read from `pixels` at once. Throws Error for a size of 0 or less.
  static Bitmap premultipliedOver(std::uint32_t* pixels, int width, int height);
  // Decodes a raster image (BMP, PNG, JPEG, GIF, TIFF, ICO). Throws Error on other data,
  // metafiles included (see Metafile).
  static Bitmap load(const std::filesystem::path& file);
  static Bitmap decode(std::span<const std::uint8_t> bytes);
  // A 32 bpp ARGB copy of any image, drawn at (0, 0) on transparent black.
  static Bitmap copyOf(const Image& image);

  enum LockMode : unsigned { LockRead = 1, LockWrite = 2, LockReadWrite = 3 };
  // Locks the whole bitmap (or `rect`) as 32 bpp ARGB. Throws Error for an empty bitmap.
  BitmapLock lockBits(LockMode mode = LockReadWrite) const;
  BitmapLock lockBits(const Rect& rect, LockMode mode) const;
  ARGB pixel(int x, int y) const;
  void setPixel(int x, int y, ARGB color);
  // Copies the pixels this bitmap shares with `from`, both from their top-left corners, as they
  // are (a BitBlt: no drawing, so low alphas are not rounded). Nothing for an empty overlap.
  void copyPixelsFrom(const Bitmap& from);
  void setResolution(float dpiX, float dpiY);
  // Converts the bitmap in place to 32 bpp ARGB when it has another format.
  void convertToArgb32();

 private:
  explicit Bitmap(flat::GpImage* native) : Image(native) {}
  static Bitmap empty();
};

}  // namespace platform::gdiplus
