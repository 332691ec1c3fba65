#include "platform/vcl/icon.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/vcl/png_image.h"
#include "stream_bytes.h"

namespace vcl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TIcon)

namespace {

[[noreturn]] void invalidIcon(const char* why) { throw EInvalidGraphic(std::string("Icon image is not valid: ") + why); }

// One DIB image of an icon: header, colour table, XOR rows, AND mask rows (both bottom up).
std::unique_ptr<gp::Bitmap> decodeDib(std::span<const std::uint8_t> bytes) {
  detail::LeReader d(bytes);
  const std::size_t size = bytes.size();
  if (size < 40) invalidIcon("short image header");
  const std::uint32_t headerSize = d.u32(0);
  if (headerSize < 40 || headerSize > size) invalidIcon("bad image header");
  const std::int32_t width = d.i32(4);
  const std::int32_t doubleHeight = d.i32(8);
  const int bitCount = d.u16(14);
  const std::uint32_t compression = d.u32(16);
  std::uint32_t colorsUsed = d.u32(32);
  if (width <= 0 || width > 1024 || doubleHeight <= 0 || doubleHeight > 2048) invalidIcon("bad image size");
  if (compression != 0) invalidIcon("compressed image");
  const int height = doubleHeight / 2;
  if (height == 0) invalidIcon("bad image size");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) invalidIcon("bad depth");
  std::size_t at = headerSize;
  std::vector<gp::ARGB> palette;
  if (bitCount <= 8) {
    const std::size_t count = colorsUsed ? colorsUsed : (1u << bitCount);
    if (count > 256 || at + count * 4 > size) invalidIcon("bad colour table");
    for (std::size_t i = 0; i < count; ++i)
      palette.push_back(gp::makeArgb(255, d.u8(at + i * 4 + 2), d.u8(at + i * 4 + 1), d.u8(at + i * 4)));
    at += count * 4;
  }
  const std::size_t xorStride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
  const std::size_t andStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  if (at + xorStride * height > size) invalidIcon("short image data");
  const std::size_t andAt = at + xorStride * height;
  const bool hasMask = d.has(andAt, andStride * height);

  auto image = std::make_unique<gp::Bitmap>(width, height);
  bool anyAlpha = false;
  {
    gp::BitmapLock lock = image->lockBits();
    for (int y = 0; y < height; ++y) {
      detail::LeReader src(d.bytes(at + static_cast<std::size_t>(height - 1 - y) * xorStride, xorStride));
      std::uint32_t* dst = lock.row(y);
      for (int x = 0; x < width; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        gp::ARGB c;
        if (bitCount <= 8) {
          const int perByte = 8 / bitCount;
          const int shift = 8 - bitCount * (1 + x % perByte);
          const unsigned index = (src.u8(ux / perByte) >> shift) & ((1u << bitCount) - 1);
          c = index < palette.size() ? palette[index] : 0xFF000000;
        } else if (bitCount == 24) {
          c = gp::makeArgb(255, src.u8(ux * 3 + 2), src.u8(ux * 3 + 1), src.u8(ux * 3));
        } else {
          c = src.u32(ux * 4);
          if (c >> 24) anyAlpha = true;
        }
        dst[x] = c;
      }
    }
    // A 32-bit image without any alpha uses its mask, as do all shallower ones.
    const bool useMask = bitCount < 32 || !anyAlpha;
    for (int y = 0; y < height && useMask; ++y) {
      std::uint32_t* dst = lock.row(y);
      detail::LeReader mask(hasMask ? d.bytes(andAt + static_cast<std::size_t>(height - 1 - y) * andStride, andStride)
                                    : std::span<const std::uint8_t>());
      for (int x = 0; x < width; ++x) {
        const bool masked = hasMask && ((mask.u8(static_cast<std::size_t>(x) / 8) >> (7 - x % 8)) & 1);
        dst[x] = masked ? 0 : (dst[x] | 0xFF000000);
      }
    }
  }
  return image;
}

}  // namespace

TIcon::TIcon() : image_(std::make_unique<gp::Bitmap>(0, 0)) {}
TIcon::~TIcon() = default;

void TIcon::SetImage(const gp::Bitmap& pixels) {
  if (pixels.width() > 256 || pixels.height() > 256) throw EInvalidGraphic("Icon image is not valid: larger than 256 pixels");
  image_ = std::make_unique<gp::Bitmap>(pixels.isEmpty() ? gp::Bitmap(0, 0) : detail::CopyPixels(pixels));
  data_.clear();
  Changed();
}

void TIcon::LoadFromStream(std::istream& stream) {
  std::vector<std::uint8_t> d = detail::ReadRest(stream);
  detail::LeReader r{std::span(d)};
  if (d.size() < 6 || r.u16(0) != 0 || (r.u16(2) != 1 && r.u16(2) != 2)) invalidIcon("no icon header");
  const int count = r.u16(4);
  if (count == 0 || d.size() < 6 + static_cast<std::size_t>(count) * 16) invalidIcon("bad directory");
  // The best entry, as the platform's icon loader picks one for a large icon: the size nearest
  // 32 x 32, then the deepest, then (equally near from both sides) the larger.
  int best = -1;
  long bestDistance = 0, bestArea = 0;
  int bestDepth = 0;
  for (int i = 0; i < count; ++i) {
    const std::size_t e = 6 + static_cast<std::size_t>(i) * 16;
    const long w = r.u8(e) ? r.u8(e) : 256, h = r.u8(e + 1) ? r.u8(e + 1) : 256;
    const int depth = r.u16(e + 6);
    const std::uint32_t bytes = r.u32(e + 8), offset = r.u32(e + 12);
    if (bytes == 0 || !r.has(offset, bytes)) continue;
    const long distance = std::labs(w - kLargeIconSize) + std::labs(h - kLargeIconSize);
    const bool better = best < 0 || distance < bestDistance ||
                        (distance == bestDistance && (depth > bestDepth || (depth == bestDepth && w * h > bestArea)));
    if (better) best = i, bestDistance = distance, bestArea = w * h, bestDepth = depth;
  }
  if (best < 0) invalidIcon("no readable image");
  const std::size_t e = 6 + static_cast<std::size_t>(best) * 16;
  const std::span<const std::uint8_t> image = r.bytes(r.u32(e + 12), r.u32(e + 8));
  std::unique_ptr<gp::Bitmap> pixels;
  static const std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (image.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, image.begin())) {
    TPngImage png;
    std::istringstream in(std::string(image.begin(), image.end()));
    png.LoadFromStream(in);
    if (png.Width() > 1024 || png.Height() > 1024) invalidIcon("bad image size");
    pixels = std::make_unique<gp::Bitmap>(detail::CopyPixels(png.Raster()));
  } else {
    pixels = decodeDib(image);
  }
  image_ = std::move(pixels);
  data_ = std::move(d);
  Changed();
}

void TIcon::SaveToStream(std::ostream& stream) const {
  if (!data_.empty()) return detail::WriteAll(stream, data_, "icon");
  const int w = image_->width(), h = image_->height();
  if (w == 0 || h == 0) throw EInvalidGraphic("cannot save an empty icon");
  const std::uint32_t xorSize = static_cast<std::uint32_t>(w) * h * 4;
  const std::uint32_t andStride = ((static_cast<std::uint32_t>(w) + 31) / 32) * 4;
  const std::uint32_t imageSize = 40 + xorSize + andStride * h;
  std::vector<std::uint8_t> out;
  detail::PutLe16(out, 0);
  detail::PutLe16(out, 1);
  detail::PutLe16(out, 1);
  out.push_back(static_cast<std::uint8_t>(w == 256 ? 0 : w));
  out.push_back(static_cast<std::uint8_t>(h == 256 ? 0 : h));
  out.push_back(0);
  out.push_back(0);
  detail::PutLe16(out, 1);
  detail::PutLe16(out, 32);
  detail::PutLe32(out, imageSize);
  detail::PutLe32(out, 22);
  detail::PutLe32(out, 40);
  detail::PutLe32(out, static_cast<std::uint32_t>(w));
  detail::PutLe32(out, static_cast<std::uint32_t>(h * 2));
  detail::PutLe16(out, 1);
  detail::PutLe16(out, 32);
  detail::PutLe32(out, 0);
  detail::PutLe32(out, xorSize + andStride * h);
  for (int i = 0; i < 4; ++i) detail::PutLe32(out, 0);
  gp::BitmapLock lock = image_->lockBits(gp::Bitmap::LockRead);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) detail::PutLe32(out, lock.row(y)[x]);
  for (int y = h - 1; y >= 0; --y) {
    std::vector<std::uint8_t> mask(andStride, 0);
    for (int x = 0; x < w; ++x)
      if ((lock.row(y)[x] >> 24) == 0) mask[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), mask.begin(), mask.end());
  }
  detail::WriteAll(stream, out, "icon");
}

void TIcon::Assign(const platform::TPersistent* source) {
  if (auto* icon = dynamic_cast<const TIcon*>(source)) {
    if (icon == this) return;
    image_ = std::make_unique<gp::Bitmap>(icon->image_->isEmpty() ? gp::Bitmap(0, 0) : detail::CopyPixels(*icon->image_));
    data_ = icon->data_;
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

}  // namespace vcl
