#pragma once
// Device-independent bitmaps as GDI describes them (GetDIBSizes, GetDIB): an information
// header, a colour table for depths up to 8 bits, and the pixel rows bottom-up, each padded to
// 4 bytes. Used by the icon writer and for bitmaps on the clipboard.

#include <cstdint>
#include <vector>

#include "platform/gdiplus/image.h"

namespace zorv {

// BITMAPINFOHEADER, little-endian on write.
struct TBitmapInfoHeader {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 0;
  std::uint32_t biCompression = 0;  // BI_RGB
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;

  // The 40 bytes as written to a file.
  std::vector<std::uint8_t> Bytes() const;
};

struct TDIBSizes {
  TBitmapInfoHeader Header;
  std::uint32_t HeaderSize = 0;  // information header plus colour table
  std::uint32_t ImageSize = 0;   // the rows
};

// The description of the bitmap as a DIB with `colors` colours: 2 give 1 bit per pixel, 3 to 16
// give 4 bits, 17 to 256 give 8 bits (the count recorded as colours used); any other count keeps
// the bitmap's own depth (32 bits here). The header size is 40 plus 4 bytes per colour-table
// entry for depths up to 8 bits, 40 otherwise; the image size is the padded row length times
// the height. Throws vcl::EInvalidGraphic ("Bitmap image is not valid") for an empty bitmap.
TDIBSizes GetDIBSizes(const platform::gdiplus::Bitmap& bitmap, int colors);

// A bitmap as a DIB of the depth GetDIBSizes picks: `Header` holds the information header and
// its colour table (HeaderSize bytes), `Bits` the rows (ImageSize bytes). Pixels are matched to
// the nearest colour of the fixed table of their depth (black and white; the 16 VGA colours;
// the 16 VGA colours, a 6 x 6 x 6 colour cube and 24 greys); 32-bit rows keep the alpha bytes.
struct TDIB {
  TDIBSizes Sizes;
  std::vector<std::uint8_t> Header;
  std::vector<std::uint8_t> Bits;
};
TDIB GetDIB(const platform::gdiplus::Bitmap& bitmap, int colors);

}  // namespace zorv
