#include "base/pic_fn.h"

#include <ostream>

#include "base/dib.h"

namespace zorv {
namespace {

constexpr std::uint32_t kIconHeaderSize = 22;  // ICONDIR (6) + one ICONDIRENTRY (16)

void write16(std::ostream& out, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
void write32(std::ostream& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
  out.write(b, 4);
}
void writeBytes(std::ostream& out, const std::vector<std::uint8_t>& bytes) {
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The icon's mask as a bitmap: white where transparent, black where the colour shows.
platform::gdiplus::Bitmap maskOf(const platform::gdiplus::Bitmap& icon) {
  platform::gdiplus::Bitmap mask(icon.width(), icon.height());
  auto src = icon.lockBits(platform::gdiplus::Bitmap::LockRead);
  auto dst = mask.lockBits(platform::gdiplus::Bitmap::LockWrite);
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) dst.at(x, y) = (src.at(x, y) >> 24) < 128 ? 0xFFFFFFFFu : 0xFF000000u;
  return mask;
}

}  // namespace

void TZorvPicfn::SaveIconToStream(const platform::gdiplus::Bitmap& icon, std::ostream& stream, bool withLength) {
  TDIB colour = GetDIB(icon, 256);
  const TDIB mask = GetDIB(maskOf(icon), 2);
  // The colour header describes colour and mask together: twice the height.
  TBitmapInfoHeader header = colour.Sizes.Header;
  header.biHeight *= 2;
  const std::vector<std::uint8_t> headerBytes = header.Bytes();
  std::copy(headerBytes.begin(), headerBytes.end(), colour.Header.begin());

  const std::uint32_t dataSize = colour.Sizes.HeaderSize + colour.Sizes.ImageSize + mask.Sizes.ImageSize;
  if (withLength) write32(stream, dataSize + kIconHeaderSize);
  write16(stream, 0);  // reserved
  write16(stream, 1);  // icon
  write16(stream, 1);  // one image
  stream.put(static_cast<char>(icon.width() & 0xFF));
  stream.put(static_cast<char>(icon.height() & 0xFF));
  // Where readers expect the colour count and a reserved byte, the entry holds planes x bits
  // of the colour image (8) as one 16-bit value; planes and bit count stay 0.
  write16(stream, static_cast<std::uint16_t>(header.biPlanes * header.biBitCount));
  write16(stream, 0);
  write16(stream, 0);
  write32(stream, dataSize);
  write32(stream, kIconHeaderSize);
  writeBytes(stream, colour.Header);
  writeBytes(stream, colour.Bits);
  writeBytes(stream, mask.Bits);
}

}  // namespace zorv
