#include "base/pic_fn.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/dib.h"

namespace zorv {
namespace {

using platform::gdiplus::Bitmap;

std::uint32_t u32(const std::string& s, std::size_t at) {
  return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
         static_cast<std::uint8_t>(s[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}

// A 32 x 32 icon: opaque red left half, transparent right half.
Bitmap halfRedIcon() {
  Bitmap icon(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) icon.setPixel(x, y, 0xFFFF0000);
  return icon;
}

TEST(PicFn, IconLayoutOf32By32) {
  std::ostringstream out;
  TZorvPicfn::SaveIconToStream(halfRedIcon(), out, false);
  const std::string ico = out.str();
  const std::string head("\x00\x00\x01\x00\x01\x00\x20\x20\x08\x00\x00\x00\x00\x00", 14);
  EXPECT_EQ(ico.substr(0, 14), head);
  // 40-byte header + 256 colours, 32 rows of 32 bytes, 32 rows of 4 mask bytes.
  const std::uint32_t dataSize = 40 + 1024 + 1024 + 128;
  EXPECT_EQ(u32(ico, 14), dataSize);
  EXPECT_EQ(u32(ico, 18), 22u);
  EXPECT_EQ(ico.size(), 22u + dataSize);
  EXPECT_EQ(u32(ico, 22), 40u);   // biSize
  EXPECT_EQ(u32(ico, 26), 32u);   // biWidth
  EXPECT_EQ(u32(ico, 30), 64u);   // biHeight: colour and mask
  EXPECT_EQ(ico[36], 8);          // biBitCount
  EXPECT_EQ(u32(ico, 54), 256u);  // biClrUsed

  // First (bottom) colour row: red's index in the table, then the mask's first row: 0 bits for
  // the opaque half, 1 bits for the transparent half.
  const std::size_t bits = 22 + 40 + 1024;
  const std::uint8_t red = static_cast<std::uint8_t>(ico[bits]);
  EXPECT_EQ(u32(ico, 22 + 40 + 4 * red) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(ico.substr(bits + 1024, 4), std::string("\x00\x00\xFF\xFF", 4));

  // What the icon readers make of it.
  const std::vector<std::uint8_t> bytes(ico.begin(), ico.end());
  Bitmap back = Bitmap::decode(bytes);
  EXPECT_EQ(back.width(), 32);
  EXPECT_EQ(back.height(), 32);
  EXPECT_EQ(back.pixel(3, 3), 0xFFFF0000u);
  EXPECT_EQ(back.pixel(20, 3) >> 24, 0u);
}

TEST(PicFn, LengthPrefixedIcon) {
  std::ostringstream plain, prefixed;
  TZorvPicfn::SaveIconToStream(halfRedIcon(), plain, false);
  TZorvPicfn::SaveIconToStream(halfRedIcon(), prefixed, true);
  const std::string p = prefixed.str();
  ASSERT_EQ(p.size(), plain.str().size() + 4);
  EXPECT_EQ(u32(p, 0), plain.str().size());  // data size + 22
  EXPECT_EQ(p.substr(4), plain.str());
}

TEST(PicFn, SmallAndOddSizedIcons) {
  Bitmap icon(16, 16);
  std::ostringstream out;
  TZorvPicfn::SaveIconToStream(icon, out, false);
  // 16 rows of 16 colour bytes, 16 mask rows padded from 2 to 4 bytes.
  EXPECT_EQ(out.str().size(), 22u + 40 + 1024 + 256 + 64);
  EXPECT_EQ(out.str()[6], 16);
  Bitmap empty(0, 0);
  EXPECT_THROW(TZorvPicfn::SaveIconToStream(empty, out, false), std::runtime_error);
}

TEST(DIB, SizesByColourCount) {
  Bitmap bitmap(10, 3);
  struct Case {
    int colors;
    int bitCount;
    std::uint32_t headerSize, imageSize, clrUsed;
  } cases[] = {
      {2, 1, 48, 12, 0},        // 10 bits -> 4 bytes a row
      {16, 4, 104, 24, 0},      // 5 bytes -> 8
      {256, 8, 1064, 36, 256},  // 10 bytes -> 12
      {100, 8, 440, 36, 100},
      {0, 32, 40, 120, 0},
  };
  for (const Case& c : cases) {
    const TDIBSizes s = GetDIBSizes(bitmap, c.colors);
    EXPECT_EQ(s.Header.biBitCount, c.bitCount) << c.colors;
    EXPECT_EQ(s.HeaderSize, c.headerSize) << c.colors;
    EXPECT_EQ(s.ImageSize, c.imageSize) << c.colors;
    EXPECT_EQ(s.Header.biClrUsed, c.clrUsed) << c.colors;
  }
}

TEST(DIB, RowsBottomUpWithNearestColours) {
  Bitmap bitmap(2, 2);
  bitmap.setPixel(0, 0, 0xFFFFFFFF);  // top-left white
  bitmap.setPixel(1, 1, 0xFF101010);  // bottom-right near black
  const TDIB mono = GetDIB(bitmap, 2);
  ASSERT_EQ(mono.Bits.size(), 8u);
  EXPECT_EQ(mono.Bits[0], 0x00);  // bottom row: black, black
  EXPECT_EQ(mono.Bits[4], 0x80);  // top row: white, black
  const TDIB full = GetDIB(bitmap, 0);
  EXPECT_EQ(full.Bits[8], 0xFF);  // top-left blue byte (second row written)
  EXPECT_EQ(full.Bits[4], 0x10);   // bottom-right
}

}  // namespace
}  // namespace zorv
