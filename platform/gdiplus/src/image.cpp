#include "platform/gdiplus/image.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <utility>

#include "memory_stream.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/metafile.h"
#include "platform/gdiplus/status.h"
#include "platform/safe_save.h"

namespace platform::gdiplus {

using namespace flat;

namespace {

constexpr GUID encoderGuid(std::uint32_t first) {
  return GUID{first, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
}
constexpr GUID formatGuid(std::uint32_t first) {
  return GUID{first, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
}
constexpr GUID kEncoderQuality{0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};
constexpr UINT kEncoderParameterValueTypeLong = 4;
constexpr INT kImageTypeMetafile = 2;

const GUID& encoderFor(ImageFormat format) {
  static const GUID bmp = encoderGuid(0x557CF400), jpeg = encoderGuid(0x557CF401), gif = encoderGuid(0x557CF402),
                    tiff = encoderGuid(0x557CF405), png = encoderGuid(0x557CF406);
  switch (format) {
    case ImageFormat::Bmp: return bmp;
    case ImageFormat::Jpeg: return jpeg;
    case ImageFormat::Gif: return gif;
    case ImageFormat::Tiff: return tiff;
    case ImageFormat::Png: return png;
    default: throw Error(InvalidParameter, "no encoder for this image format");
  }
}

bool sameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

}  // namespace

int Image::width() const {
  if (!native_.get()) return 0;
  UINT w = 0;
  GDIP_CHECK(GdipGetImageWidth(native_.get(), &w));
  return static_cast<int>(w);
}

int Image::height() const {
  if (!native_.get()) return 0;
  UINT h = 0;
  GDIP_CHECK(GdipGetImageHeight(native_.get(), &h));
  return static_cast<int>(h);
}

int Image::pixelFormat() const {
  if (!native_.get()) return PixelFormat32bppARGB;
  flat::PixelFormat f = 0;
  GDIP_CHECK(GdipGetImagePixelFormat(native_.get(), &f));
  return f;
}

ImageFormat Image::rawFormat() const {
  if (!native_.get()) return ImageFormat::MemoryBmp;
  GUID g{};
  GDIP_CHECK(GdipGetImageRawFormat(native_.get(), &g));
  static const std::pair<std::uint32_t, ImageFormat> table[] = {
      {0xB96B3CAA, ImageFormat::MemoryBmp}, {0xB96B3CAB, ImageFormat::Bmp},  {0xB96B3CAC, ImageFormat::Emf},
      {0xB96B3CAD, ImageFormat::Wmf},       {0xB96B3CAE, ImageFormat::Jpeg}, {0xB96B3CAF, ImageFormat::Png},
      {0xB96B3CB0, ImageFormat::Gif},       {0xB96B3CB1, ImageFormat::Tiff}, {0xB96B3CB5, ImageFormat::Icon},
  };
  for (auto [first, format] : table)
    if (sameGuid(g, formatGuid(first))) return format;
  return ImageFormat::Unknown;
}

float Image::horizontalResolution() const {
  REAL r = 96;
  if (native_.get()) GDIP_CHECK(GdipGetImageHorizontalResolution(native_.get(), &r));
  return r;
}

float Image::verticalResolution() const {
  REAL r = 96;
  if (native_.get()) GDIP_CHECK(GdipGetImageVerticalResolution(native_.get(), &r));
  return r;
}

std::vector<std::uint8_t> Image::encode(ImageFormat format, int jpegQuality) const {
  if (!native_.get()) throw Error(InvalidParameter, "cannot encode an empty image");
  const GUID& encoder = encoderFor(format);
  EncoderParameters params{};
  UINT quality = static_cast<UINT>(std::clamp(jpegQuality, 0, 100));
  params.Count = 1;
  params.Parameter[0] = {kEncoderQuality, 1, kEncoderParameterValueTypeLong, &quality};
  detail::MemoryStream stream;
  detail::StreamScope scope(stream);
  GDIP_CHECK(GdipSaveImageToDelegate_linux(native_.get(), detail::streamGetBytes, detail::streamPutBytes, detail::streamSeek,
                                           detail::streamClose, detail::streamSize, &encoder,
                                           format == ImageFormat::Jpeg ? &params : nullptr));
  return std::move(stream.bytes);
}

void Image::save(const std::filesystem::path& file, ImageFormat format, int jpegQuality) const {
  const std::vector<std::uint8_t> bytes = encode(format, jpegQuality);
  try {
    platform::SaveFileSafely(file, [&](std::ostream& out) {
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    });
  } catch (const platform::ESaveError& e) {
    throw Error(Win32Error, e.what());
  }
}

BitmapLock::BitmapLock(GpImage* bitmap, const Rect& whole, const Rect& rect, unsigned flags)
    : bitmap_(bitmap), rect_(rect) {
  GDIP_CHECK(GdipBitmapLockBits(bitmap, &whole, flags, PixelFormat32bppARGB, &data_));
}

BitmapLock::~BitmapLock() { GdipBitmapUnlockBits(bitmap_, &data_); }

std::uint32_t* BitmapLock::row(int y) const {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(data_.Scan0) +
                                          static_cast<std::ptrdiff_t>(rect_.Y + y) * data_.Stride) +
         rect_.X;
}

Bitmap::Bitmap(int width, int height) : Image(nullptr) {
  ensureStarted();
  if (width < 0 || height < 0) throw Error(InvalidParameter, "negative bitmap size");
  if (width == 0 || height == 0) return;
  GDIP_CHECK(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, native_.out()));
}

Bitmap Bitmap::premultipliedOver(std::uint32_t* pixels, int width, int height) {
  ensureStarted();
  if (width <= 0 || height <= 0 || width > INT_MAX / 4) throw Error(InvalidParameter, "bitmap size of 0 or less");
  Bitmap made(nullptr);
  GDIP_CHECK(GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                       reinterpret_cast<BYTE*>(pixels), made.native_.out()));
  return made;
}

Bitmap Bitmap::empty() { return Bitmap(0, 0); }

Bitmap Bitmap::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error(FileNotFound, "cannot open " + file.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode(bytes);
}

Bitmap Bitmap::decode(std::span<const std::uint8_t> bytes) {
  ensureStarted();
  if (bytes.empty()) throw Error(UnknownImageFormat, "no image data");
  // libgdiplus would load metafiles but cannot draw them; Metafile rasterises them instead.
  if (Metafile::isMetafileData(bytes)) throw Error(UnknownImageFormat, "metafile data is not a raster image");
  detail::MemoryStream stream{std::vector<std::uint8_t>(bytes.begin(), bytes.end()), 0};
  GpImage* image = nullptr;
  {
    detail::StreamScope scope(stream);
    GDIP_CHECK(GdipLoadImageFromDelegate_linux(detail::streamGetHeader, detail::streamGetBytes, detail::streamPutBytes,
                                               detail::streamSeek, detail::streamClose, detail::streamSize, &image));
  }
  Bitmap result(image);
  INT type = 0;
  GDIP_CHECK(GdipGetImageType(image, &type));
  if (type == kImageTypeMetafile) throw Error(UnknownImageFormat, "metafile data is not a raster image");
  return result;
}

Bitmap Bitmap::copyOf(const Image& image) {
  Bitmap copy(image.width(), image.height());
  if (copy.isEmpty()) return copy;
  Graphics g(copy);
  g.drawImage(image, RectF{0, 0, static_cast<float>(image.width()), static_cast<float>(image.height())});
  return copy;
}

void Bitmap::copyPixelsFrom(const Bitmap& from) {
  const int w = std::min(from.width(), width()), h = std::min(from.height(), height());
  if (w <= 0 || h <= 0) return;
  const Rect area{0, 0, w, h};
  BitmapLock source = from.lockBits(area, LockRead);
  BitmapLock target = lockBits(area, LockWrite);
  for (int y = 0; y < h; ++y) std::memcpy(target.row(y), source.row(y), static_cast<std::size_t>(w) * 4);
}

BitmapLock Bitmap::lockBits(LockMode mode) const { return lockBits(Rect{0, 0, width(), height()}, mode); }

BitmapLock Bitmap::lockBits(const Rect& rect, LockMode mode) const {
  if (!native_.get()) throw Error(InvalidParameter, "cannot lock an empty bitmap");
  const int w = width(), h = height();
  if (rect.X < 0 || rect.Y < 0 || rect.Width <= 0 || rect.Height <= 0 || rect.X > w - rect.Width ||
      rect.Y > h - rect.Height)
    throw Error(InvalidParameter, "lock rectangle outside the bitmap");
  return BitmapLock(native_.get(), Rect{0, 0, w, h}, rect, mode);
}

ARGB Bitmap::pixel(int x, int y) const {
  ARGB c = 0;
  if (!native_.get()) throw Error(InvalidParameter, "empty bitmap has no pixels");
  GDIP_CHECK(GdipBitmapGetPixel(native_.get(), x, y, &c));
  return c;
}

void Bitmap::setPixel(int x, int y, ARGB color) {
  if (!native_.get()) throw Error(InvalidParameter, "empty bitmap has no pixels");
  GDIP_CHECK(GdipBitmapSetPixel(native_.get(), x, y, color));
}

void Bitmap::setResolution(float dpiX, float dpiY) {
  if (native_.get()) GDIP_CHECK(GdipBitmapSetResolution(native_.get(), dpiX, dpiY));
}

void Bitmap::convertToArgb32() {
  if (!native_.get() || pixelFormat() == PixelFormat32bppARGB) return;
  // libgdiplus's GdipCloneBitmapArea keeps the source format, so a copy is drawn instead.
  const float dpiX = horizontalResolution(), dpiY = verticalResolution();
  Bitmap converted = copyOf(*this);
  if (dpiX > 0 && dpiY > 0) converted.setResolution(dpiX, dpiY);
  std::swap(native_, converted.native_);
}

}  // namespace platform::gdiplus
