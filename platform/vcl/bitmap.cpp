#include <algorithm>
#include <stdexcept>

#include "platform/gdiplus/graphics.h"
#include "platform/vcl/graphics.h"
#include "stream_bytes.h"

namespace vcl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TBitmap)

namespace {

constexpr gp::ARGB kOpaque = 0xFF000000;

int bytesPerPixel(TPixelFormat format) { return format == pf32bit ? 4 : 3; }
int scanStride(int width, TPixelFormat format) { return (width * bytesPerPixel(format) + 3) & ~3; }

void fillAll(gp::Bitmap& bitmap, gp::ARGB color) {
  if (bitmap.isEmpty()) return;
  gp::BitmapLock lock = bitmap.lockBits(gp::Bitmap::LockWrite);
  for (int y = 0; y < lock.height(); ++y) std::fill_n(lock.row(y), lock.width(), color);
}

void makeOpaque(gp::Bitmap& bitmap) {
  if (bitmap.isEmpty()) return;
  gp::BitmapLock lock = bitmap.lockBits();
  for (int y = 0; y < lock.height(); ++y) {
    std::uint32_t* row = lock.row(y);
    for (int x = 0; x < lock.width(); ++x) row[x] |= kOpaque;
  }
}

// ---- BMP reading: uncompressed and bit-field bitmaps of any depth, core and info headers.

struct Masks {
  std::uint32_t r = 0, g = 0, b = 0, a = 0;
};

int maskShift(std::uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}

std::uint8_t maskValue(std::uint32_t pixel, std::uint32_t mask) {
  if (!mask) return 0;
  const int shift = maskShift(mask);
  const std::uint64_t max = mask >> shift;
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>((pixel & mask) >> shift) * 255 / max);
}

[[noreturn]] void invalidBitmap() { throw EInvalidGraphic("Bitmap image is not valid"); }

struct DecodedBmp {
  std::unique_ptr<gp::Bitmap> pixels;
  bool hasAlpha = false;
  int bitCount = 24;
};

DecodedBmp decodeBmp(const std::vector<std::uint8_t>& d) {
  detail::LeReader b{std::span(d)};
  if (d.size() < 14 + 12 || d[0] != 'B' || d[1] != 'M') invalidBitmap();
  const std::uint32_t offBits = b.u32(10);
  const std::uint32_t headerSize = b.u32(14);
  if (headerSize < 12 || headerSize > d.size() - 14) invalidBitmap();
  std::int64_t width, height;
  int bitCount;
  std::uint32_t compression = 0, colorsUsed = 0;
  constexpr std::size_t h = 14;
  if (headerSize == 12) {
    width = b.u16(h + 4);
    height = b.i16(h + 6);
    bitCount = b.u16(h + 10);
  } else {
    if (headerSize < 40) invalidBitmap();
    width = b.i32(h + 4);
    height = b.i32(h + 8);
    bitCount = b.u16(h + 14);
    compression = b.u32(h + 16);
    colorsUsed = b.u32(h + 32);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxGraphicSide || height > kMaxGraphicSide) invalidBitmap();
  CheckGraphicSize(static_cast<int>(width), static_cast<int>(height), "Bitmap image");

  Masks masks;
  const std::size_t paletteStart = 14 + headerSize;
  std::size_t paletteEntry = headerSize == 12 ? 3 : 4;
  if (compression == 0) {
    if (bitCount == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (bitCount == 32) masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  } else if (compression == 3 || compression == 6) {  // BI_BITFIELDS, BI_ALPHABITFIELDS
    if (bitCount != 16 && bitCount != 32) invalidBitmap();
    const std::size_t at = 14 + 40;
    masks.r = b.u32(at);
    masks.g = b.u32(at + 4);
    masks.b = b.u32(at + 8);
    if (compression == 6 || headerSize >= 56) masks.a = b.u32(at + 12);
    if (b.bad()) invalidBitmap();
  } else {
    throw EInvalidGraphic("Bitmap image is not valid (compressed bitmaps are not supported)");
  }

  std::vector<gp::ARGB> palette;
  if (bitCount <= 8) {
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) invalidBitmap();
    std::size_t count = colorsUsed ? colorsUsed : (1u << bitCount);
    if (count > 256) invalidBitmap();
    if (paletteStart + count * paletteEntry > d.size()) invalidBitmap();
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t e = paletteStart + i * paletteEntry;
      palette.push_back(gp::makeArgb(255, b.u8(e + 2), b.u8(e + 1), b.u8(e)));
    }
  } else if (bitCount != 16 && bitCount != 24 && bitCount != 32) {
    invalidBitmap();
  }

  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
  if (offBits > d.size() || stride * static_cast<std::uint64_t>(height) > d.size() - offBits) invalidBitmap();

  DecodedBmp result;
  result.bitCount = bitCount;
  result.pixels = std::make_unique<gp::Bitmap>(static_cast<int>(width), static_cast<int>(height));
  bool anyAlpha = false;
  {
    gp::BitmapLock lock = result.pixels->lockBits(gp::Bitmap::LockWrite);
    for (std::int64_t y = 0; y < height; ++y) {
      detail::LeReader src(b.bytes(offBits + static_cast<std::uint64_t>(topDown ? y : height - 1 - y) * stride, stride));
      std::uint32_t* dst = lock.row(static_cast<int>(y));
      for (std::int64_t x = 0; x < width; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        gp::ARGB c;
        if (bitCount <= 8) {
          const int perByte = 8 / bitCount;
          const int shift = 8 - bitCount * (1 + static_cast<int>(x % perByte));
          const unsigned index = (src.u8(ux / perByte) >> shift) & ((1u << bitCount) - 1);
          c = index < palette.size() ? palette[index] : kOpaque;
        } else if (bitCount == 24) {
          c = gp::makeArgb(255, src.u8(ux * 3 + 2), src.u8(ux * 3 + 1), src.u8(ux * 3));
        } else {
          const std::uint32_t v = bitCount == 16 ? src.u16(ux * 2) : src.u32(ux * 4);
          const std::uint8_t a = masks.a ? maskValue(v, masks.a) : 255;
          if (masks.a && a != 0) anyAlpha = true;
          c = gp::makeArgb(a, maskValue(v, masks.r), maskValue(v, masks.g), maskValue(v, masks.b));
        }
        dst[x] = c;
      }
    }
  }
  // A 32-bit bitmap whose alpha bytes are all zero is an opaque bitmap that leaves them unused.
  if (masks.a && !anyAlpha) makeOpaque(*result.pixels);
  result.hasAlpha = masks.a && anyAlpha;
  return result;
}

}  // namespace

TBitmap::TBitmap() : TBitmap(0, 0) {}

TBitmap::TBitmap(int width, int height)
    : bitmap_(std::make_unique<gp::Bitmap>(0, 0)), canvas_([this]() -> gp::Bitmap* { return &Native(); }) {
  SetSize(width, height);
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return bitmap_->width(); }
int TBitmap::Height() const { return bitmap_->height(); }

void TBitmap::SetSize(int width, int height) {
  flushScan();
  if (width < 0 || height < 0) throw std::invalid_argument("negative bitmap size");
  if (width == Width() && height == Height()) return;
  CheckGraphicSize(width, height, "Bitmap");
  auto next = std::make_unique<gp::Bitmap>(width, height);
  if (pixelFormat_ != pf32bit) fillAll(*next, 0xFFFFFFFF);
  next->copyPixelsFrom(*bitmap_);
  bitmap_ = std::move(next);
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  flushScan();
  if (format == pixelFormat_) return;
  if (format != pf32bit) makeOpaque(*bitmap_);
  pixelFormat_ = format;
  Changed();
}

std::uint8_t* TBitmap::ScanLine(int row) {
  if (row < 0 || row >= Height()) throw std::out_of_range("Scan line index out of range");
  const int stride = scanStride(Width(), pixelFormat_);
  if (!scanActive_) {
    scan_.assign(static_cast<std::size_t>(stride) * Height(), 0);
    gp::BitmapLock lock = bitmap_->lockBits(gp::Bitmap::LockRead);
    const int bpp = bytesPerPixel(pixelFormat_);
    for (int y = 0; y < Height(); ++y) {
      const std::uint32_t* src = lock.row(y);
      std::uint8_t* dst = &scan_[static_cast<std::size_t>(y) * stride];
      for (int x = 0; x < Width(); ++x) {
        const std::uint32_t c = src[x];
        dst[x * bpp] = c & 0xFF;
        dst[x * bpp + 1] = (c >> 8) & 0xFF;
        dst[x * bpp + 2] = (c >> 16) & 0xFF;
        if (bpp == 4) dst[x * bpp + 3] = c >> 24;
      }
    }
    scanActive_ = true;
  }
  return &scan_[static_cast<std::size_t>(row) * stride];
}

void TBitmap::flushScan() const {
  if (!scanActive_) return;
  scanActive_ = false;
  const int stride = scanStride(Width(), pixelFormat_);
  const int bpp = bytesPerPixel(pixelFormat_);
  gp::BitmapLock lock = bitmap_->lockBits(gp::Bitmap::LockWrite);
  for (int y = 0; y < Height(); ++y) {
    const std::uint8_t* src = &scan_[static_cast<std::size_t>(y) * stride];
    std::uint32_t* dst = lock.row(y);
    for (int x = 0; x < Width(); ++x) {
      const std::uint8_t* p = src + x * bpp;
      dst[x] = gp::makeArgb(bpp == 4 ? p[3] : 255, p[2], p[1], p[0]);
    }
  }
  scan_.clear();
}

TColor TBitmap::TransparentColor() const {
  if (transparentMode_ == tmFixed && transparentColor_ != clDefault) return static_cast<TColor>(ColorToRGB(transparentColor_));
  if (Empty()) return clDefault;
  flushScan();
  const gp::ARGB c = bitmap_->pixel(0, Height() - 1);
  return static_cast<TColor>(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
}

void TBitmap::SetTransparentColor(TColor color) {
  transparentColor_ = color;
  transparentMode_ = tmFixed;
  Changed();
}

const gp::Bitmap& TBitmap::Raster() const {
  flushScan();
  return *bitmap_;
}

gp::Bitmap& TBitmap::Native() {
  flushScan();
  return *bitmap_;
}

void TBitmap::SetRaster(const gp::Bitmap& pixels, TPixelFormat format) {
  flushScan();
  CheckGraphicSize(pixels.width(), pixels.height(), "Bitmap");
  bitmap_ = std::make_unique<gp::Bitmap>(pixels.isEmpty() ? gp::Bitmap(0, 0) : detail::CopyPixels(pixels));
  pixelFormat_ = format;
  if (format != pf32bit) makeOpaque(*bitmap_);
  Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const {
  if (!Transparent() || Empty()) return TGraphic::Draw(canvas, rect);
  // Pixels of the transparent colour are left out.
  gp::Bitmap keyed = detail::CopyPixels(Raster());
  const std::uint32_t key = ColorToRGB(TransparentColor());
  const gp::ARGB keyRgb = gp::makeArgb(0, GetRValue(key), GetGValue(key), GetBValue(key));
  {
    gp::BitmapLock lock = keyed.lockBits();
    for (int y = 0; y < lock.height(); ++y) {
      std::uint32_t* row = lock.row(y);
      for (int x = 0; x < lock.width(); ++x)
        if ((row[x] & 0x00FFFFFF) == keyRgb) row[x] = 0;
    }
  }
  canvas.DrawImage(keyed, rect);
}

void TBitmap::Assign(const platform::TPersistent* source) {
  if (!source) {
    SetSize(0, 0);
    return;
  }
  if (auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    if (bitmap == this) return;
    SetRaster(bitmap->Raster(), bitmap->PixelFormat());
    transparentMode_ = bitmap->transparentMode_;
    transparentColor_ = bitmap->transparentColor_;
    SetTransparent(bitmap->Transparent());
    return;
  }
  if (auto* graphic = dynamic_cast<const TGraphic*>(source)) {
    const gp::Bitmap& raster = graphic->Raster();
    bool alpha = false;
    if (!raster.isEmpty()) {
      gp::BitmapLock lock = raster.lockBits(gp::Bitmap::LockRead);
      for (int y = 0; y < lock.height() && !alpha; ++y)
        for (int x = 0; x < lock.width(); ++x)
          if ((lock.row(y)[x] >> 24) != 0xFF) {
            alpha = true;
            break;
          }
    }
    SetRaster(raster, alpha ? pf32bit : pf24bit);
    return;
  }
  TGraphic::Assign(source);
}

void TBitmap::LoadFromStream(std::istream& stream) {
  DecodedBmp bmp = decodeBmp(detail::ReadRest(stream));
  flushScan();
  bitmap_ = std::move(bmp.pixels);
  pixelFormat_ = bmp.bitCount == 32 ? pf32bit : pf24bit;
  Changed();
}

void TBitmap::SaveToStream(std::ostream& stream) const {
  flushScan();
  const int w = Width(), h = Height();
  const int bpp = pixelFormat_ == pf32bit ? 4 : 3;
  const std::uint32_t stride = static_cast<std::uint32_t>((w * bpp + 3) & ~3);
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(h);
  std::vector<std::uint8_t> out;
  out.reserve(54 + imageSize);
  out.push_back('B');
  out.push_back('M');
  detail::PutLe32(out, 54 + imageSize);
  detail::PutLe32(out, 0);
  detail::PutLe32(out, 54);
  detail::PutLe32(out, 40);
  detail::PutLe32(out, static_cast<std::uint32_t>(w));
  detail::PutLe32(out, static_cast<std::uint32_t>(h));
  detail::PutLe16(out, 1);
  detail::PutLe16(out, static_cast<std::uint32_t>(bpp * 8));
  detail::PutLe32(out, 0);
  detail::PutLe32(out, imageSize);
  detail::PutLe32(out, 3780);  // 96 dpi in pixels per metre
  detail::PutLe32(out, 3780);
  detail::PutLe32(out, 0);
  detail::PutLe32(out, 0);
  if (w > 0 && h > 0) {
    gp::BitmapLock lock = bitmap_->lockBits(gp::Bitmap::LockRead);
    for (int y = h - 1; y >= 0; --y) {
      const std::uint32_t* row = lock.row(y);
      const std::size_t start = out.size();
      for (int x = 0; x < w; ++x) {
        out.push_back(row[x] & 0xFF);
        out.push_back((row[x] >> 8) & 0xFF);
        out.push_back((row[x] >> 16) & 0xFF);
        if (bpp == 4) out.push_back(row[x] >> 24);
      }
      out.resize(start + stride, 0);
    }
  }
  detail::WriteAll(stream, out, "bitmap");
}

}  // namespace vcl
