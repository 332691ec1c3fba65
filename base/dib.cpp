#include "base/dib.h"

#include <array>

#include "platform/little_endian.h"
#include "platform/vcl/graphics.h"

namespace zorv {
namespace {

using platform::gdiplus::ARGB;
using platform::PutLe16;
using platform::PutLe32;

constexpr std::array<std::uint32_t, 16> kVgaColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The colour table of a depth, as 0x00RRGGBB.
std::vector<std::uint32_t> colourTable(int bitCount) {
  if (bitCount == 1) return {0x000000, 0xFFFFFF};
  std::vector<std::uint32_t> table(kVgaColours.begin(), kVgaColours.end());
  if (bitCount == 4) return table;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) table.push_back(static_cast<std::uint32_t>((r * 51) << 16 | (g * 51) << 8 | b * 51));
  for (int i = 0; i < 24; ++i) {
    const std::uint32_t v = static_cast<std::uint32_t>(8 + i * 10);
    table.push_back(v << 16 | v << 8 | v);
  }
  return table;
}

int distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int x = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    d += x * x;
  }
  return d;
}

// Nearest entry of the table; the full 256-entry table is searched through its cube and grey
// ramp directly instead of entry by entry. A shorter table (fewer colours asked for) has lost
// part of the cube, so it is searched entry by entry: an index must never pass its end.
std::uint8_t nearestIndex(const std::vector<std::uint32_t>& table, std::uint32_t rgb) {
  std::size_t best = 0;
  int bestDistance = distance(table[0], rgb);
  auto consider = [&](std::size_t i) {
    const int d = distance(table[i], rgb);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  };
  if (table.size() != 256) {
    for (std::size_t i = 1; i < table.size(); ++i) consider(i);
    return static_cast<std::uint8_t>(best);
  }
  for (std::size_t i = 1; i < 16; ++i) consider(i);
  const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF),
            b = static_cast<int>(rgb & 0xFF);
  consider(16 + static_cast<std::size_t>(((r + 25) / 51) * 36 + ((g + 25) / 51) * 6 + (b + 25) / 51));
  const int grey = (r + g + b) / 3;
  const int step = grey <= 8 ? 0 : grey >= 238 ? 23 : (grey - 8 + 5) / 10;
  consider(232 + static_cast<std::size_t>(step));
  return static_cast<std::uint8_t>(best);
}

int bitCountFor(int colors) {
  if (colors == 2) return 1;
  if (colors >= 3 && colors <= 16) return 4;
  if (colors >= 17 && colors <= 256) return 8;
  return 32;
}

std::uint32_t rowBytes(int width, int bitCount) {
  return static_cast<std::uint32_t>(((static_cast<std::int64_t>(width) * bitCount + 31) / 32) * 4);
}

}  // namespace

std::vector<std::uint8_t> TBitmapInfoHeader::Bytes() const {
  std::vector<std::uint8_t> out;
  out.reserve(40);
  PutLe32(out, biSize);
  PutLe32(out, static_cast<std::uint32_t>(biWidth));
  PutLe32(out, static_cast<std::uint32_t>(biHeight));
  PutLe16(out, biPlanes);
  PutLe16(out, biBitCount);
  PutLe32(out, biCompression);
  PutLe32(out, biSizeImage);
  PutLe32(out, static_cast<std::uint32_t>(biXPelsPerMeter));
  PutLe32(out, static_cast<std::uint32_t>(biYPelsPerMeter));
  PutLe32(out, biClrUsed);
  PutLe32(out, biClrImportant);
  return out;
}

TDIBSizes GetDIBSizes(const platform::gdiplus::Bitmap& bitmap, int colors) {
  if (bitmap.isEmpty()) throw vcl::EInvalidGraphic("Bitmap image is not valid");
  TDIBSizes sizes;
  TBitmapInfoHeader& h = sizes.Header;
  h.biWidth = bitmap.width();
  h.biHeight = bitmap.height();
  h.biBitCount = static_cast<std::uint16_t>(bitCountFor(colors));
  if (h.biBitCount == 8) h.biClrUsed = static_cast<std::uint32_t>(colors);
  h.biSizeImage = rowBytes(h.biWidth, h.biBitCount) * static_cast<std::uint32_t>(h.biHeight);
  const std::uint32_t tableEntries = h.biBitCount > 8 ? 0 : (h.biClrUsed != 0 ? h.biClrUsed : 1u << h.biBitCount);
  sizes.HeaderSize = 40 + 4 * tableEntries;
  sizes.ImageSize = h.biSizeImage;
  return sizes;
}

TDIB GetDIB(const platform::gdiplus::Bitmap& bitmap, int colors) {
  TDIB dib;
  dib.Sizes = GetDIBSizes(bitmap, colors);
  const TBitmapInfoHeader& h = dib.Sizes.Header;
  dib.Header = h.Bytes();
  std::vector<std::uint32_t> table;
  if (h.biBitCount <= 8) {
    table = colourTable(h.biBitCount);
    table.resize((dib.Sizes.HeaderSize - 40) / 4, 0);
    for (std::uint32_t rgb : table) PutLe32(dib.Header, rgb);  // RGBQUAD: blue, green, red, 0
  }

  const int width = h.biWidth, height = h.biHeight, bits = h.biBitCount;
  const std::uint32_t stride = rowBytes(width, bits);
  dib.Bits.assign(dib.Sizes.ImageSize, 0);
  auto lock = bitmap.lockBits(platform::gdiplus::Bitmap::LockRead);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = lock.row(y);
    std::uint8_t* dst = dib.Bits.data() + static_cast<std::size_t>(height - 1 - y) * stride;  // bottom-up
    for (int x = 0; x < width; ++x) {
      const ARGB pixel = src[x];
      if (bits == 32) {
        for (int i = 0; i < 4; ++i) dst[x * 4 + i] = static_cast<std::uint8_t>(pixel >> (8 * i));
        continue;
      }
      const std::uint8_t index = nearestIndex(table, pixel & 0xFFFFFF);
      if (bits == 8) {
        dst[x] = index;
      } else if (bits == 4) {
        dst[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
      } else {
        dst[x / 8] |= static_cast<std::uint8_t>(index << (7 - x % 8));
      }
    }
  }
  return dib;
}

}  // namespace zorv
