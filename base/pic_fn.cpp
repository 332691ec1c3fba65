#include "base/pic_fn.h"

#include <ostream>

#include "base/dib.h"
#include "base/sys_fn.h"
#include "platform/little_endian.h"
#include "platform/safe_save.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/shell_icons.h"

namespace zorv {
namespace {

namespace gp = platform::gdiplus;
using platform::PutLe16;
using platform::PutLe32;

constexpr std::uint32_t kIconHeaderSize = 22;  // ICONDIR (6) + one ICONDIRENTRY (16)
constexpr int kIconSize = 32;

void writeBytes(std::ostream& out, const std::vector<std::uint8_t>& bytes) {
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The icon's mask as a bitmap: white where transparent, black where the colour shows.
gp::Bitmap maskOf(const gp::Bitmap& icon) {
  gp::Bitmap mask(icon.width(), icon.height());
  auto src = icon.lockBits(gp::Bitmap::LockRead);
  auto dst = mask.lockBits(gp::Bitmap::LockWrite);
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) dst.at(x, y) = (src.at(x, y) >> 24) < 128 ? 0xFFFFFFFFu : 0xFF000000u;
  return mask;
}

}  // namespace

void TZorvPicfn::GetFileIcon(const std::string& fileName, bool large, vcl::TIcon& icon) {
  const platform::win::ShellIcon shell = platform::win::GetShellFileIcon(fileName, large);
  gp::Bitmap pixels(shell.width, shell.height);
  {
    auto lock = pixels.lockBits(gp::Bitmap::LockWrite);
    for (int y = 0; y < shell.height; ++y)
      std::copy_n(shell.pixels.begin() + static_cast<std::ptrdiff_t>(y) * shell.width, shell.width, lock.row(y));
  }
  icon.SetImage(pixels);
}

void TZorvPicfn::SaveIconToStream(const vcl::TIcon& icon, std::ostream& stream, bool withLength) {
  const gp::Bitmap& pixels = icon.Raster();
  TDIB colour = GetDIB(pixels, 256);
  const TDIB mask = GetDIB(maskOf(pixels), 2);
  // The colour header describes colour and mask together: twice the height.
  TBitmapInfoHeader header = colour.Sizes.Header;
  header.biHeight *= 2;
  const std::vector<std::uint8_t> headerBytes = header.Bytes();
  std::copy(headerBytes.begin(), headerBytes.end(), colour.Header.begin());

  const std::uint32_t dataSize = colour.Sizes.HeaderSize + colour.Sizes.ImageSize + mask.Sizes.ImageSize;
  std::vector<std::uint8_t> head;
  if (withLength) PutLe32(head, dataSize + kIconHeaderSize);
  PutLe16(head, 0);  // reserved
  PutLe16(head, 1);  // icon
  PutLe16(head, 1);  // one image
  head.push_back(static_cast<std::uint8_t>(pixels.width() & 0xFF));
  head.push_back(static_cast<std::uint8_t>(pixels.height() & 0xFF));
  // Where readers expect the colour count and a reserved byte, the entry holds planes x bits
  // of the colour image (8) as one 16-bit value; planes and bit count stay 0.
  PutLe16(head, static_cast<std::uint16_t>(header.biPlanes * header.biBitCount));
  PutLe16(head, 0);
  PutLe16(head, 0);
  PutLe32(head, dataSize);
  PutLe32(head, kIconHeaderSize);
  writeBytes(stream, head);
  writeBytes(stream, colour.Header);
  writeBytes(stream, colour.Bits);
  writeBytes(stream, mask.Bits);
}

void TZorvPicfn::SaveIconToFile(const vcl::TIcon& icon, const std::string& fileName, bool withLength) {
  TZorvSysfn::ForceFileDir(fileName);
  platform::SaveFileSafely(fileName, [&](std::ostream& out) { SaveIconToStream(icon, out, withLength); });
}

void TZorvPicfn::BitmapToIcon(const vcl::TBitmap& bitmap, vcl::TIcon& icon, vcl::TColor color) {
  const gp::ARGB replacement = vcl::ColorToArgb(color, 0);
  if (bitmap.Empty()) {
    gp::Bitmap pixels(kIconSize, kIconSize);
    {
      // Nothing to draw: the icon is all mask.
      auto lock = pixels.lockBits(gp::Bitmap::LockWrite);
      for (int y = 0; y < kIconSize; ++y) std::fill(lock.row(y), lock.row(y) + kIconSize, replacement);
    }
    icon.SetImage(pixels);
    return;
  }
  vcl::TBitmap stretched(kIconSize, kIconSize);
  stretched.Canvas().StretchDraw(vcl::Rect(0, 0, kIconSize, kIconSize), bitmap);
  const gp::ARGB keyRgb = vcl::ColorToArgb(bitmap.TransparentColor(), 0);
  gp::Bitmap pixels = gp::Bitmap::copyOf(stretched.Raster());
  {
    auto lock = pixels.lockBits(gp::Bitmap::LockReadWrite);
    for (int y = 0; y < kIconSize; ++y)
      for (int x = 0; x < kIconSize; ++x) {
        gp::ARGB& p = lock.at(x, y);
        p = (p & 0xFFFFFF) == keyRgb ? replacement : (p | 0xFF000000u);
      }
  }
  icon.SetImage(pixels);
}

void TZorvPicfn::CaptureScreen(vcl::TBitmap& bitmap, bool includeLayered) {
  bitmap.SetSize(0, 0);
  bitmap.SetRaster(vcl::CaptureScreen(includeLayered), vcl::pfDevice);
}

ZORV_PUBLISHED(TZorvIcon)

void TZorvIcon::SaveToStream(std::ostream& stream) const { TZorvPicfn::SaveIconToStream(*this, stream, false); }

void TZorvIcon::SaveToFile(const std::string& fileName) const { TZorvPicfn::SaveIconToFile(*this, fileName, false); }

}  // namespace zorv
