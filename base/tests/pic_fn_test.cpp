#include "base/pic_fn.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/dib.h"
#include "platform/core_testing/test_folder.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/screen.h"
#include "platform/win_testing/runtime_fixture.h"

namespace zorv {
namespace {

using platform::gdiplus::Bitmap;

std::uint32_t u32(const std::string& s, std::size_t at) {
  return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
         static_cast<std::uint8_t>(s[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}

// A 32 x 32 icon: opaque red left half, transparent right half.
const vcl::TIcon& halfRedIcon() {
  static vcl::TIcon icon;
  if (icon.Empty()) {
    Bitmap pixels(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 16; ++x) pixels.setPixel(x, y, 0xFFFF0000);
    icon.SetImage(pixels);
  }
  return icon;
}

std::string iconBytes(const vcl::TIcon& icon, bool withLength) {
  std::ostringstream out;
  TZorvPicfn::SaveIconToStream(icon, out, withLength);
  return out.str();
}

TEST(PicFn, IconLayoutOf32By32) {
  const std::string ico = iconBytes(halfRedIcon(), false);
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
  std::istringstream in(ico);
  vcl::TIcon back;
  back.LoadFromStream(in);
  EXPECT_EQ(back.Width(), 32);
  EXPECT_EQ(back.Raster().pixel(3, 3), 0xFFFF0000u);
  EXPECT_EQ(back.Raster().pixel(20, 3) >> 24, 0u);
  const std::vector<std::uint8_t> bytes(ico.begin(), ico.end());
  EXPECT_EQ(Bitmap::decode(bytes).pixel(3, 3), 0xFFFF0000u);
}

TEST(PicFn, LengthPrefixedIcon) {
  const std::string plain = iconBytes(halfRedIcon(), false);
  const std::string prefixed = iconBytes(halfRedIcon(), true);
  ASSERT_EQ(prefixed.size(), plain.size() + 4);
  EXPECT_EQ(u32(prefixed, 0), plain.size());  // data size + 22
  EXPECT_EQ(prefixed.substr(4), plain);
}

TEST(PicFn, SmallAndEmptyIcons) {
  vcl::TIcon small;
  small.SetImage(Bitmap(16, 16));
  const std::string ico = iconBytes(small, false);
  // 16 rows of 16 colour bytes, 16 mask rows padded from 2 to 4 bytes.
  EXPECT_EQ(ico.size(), 22u + 40 + 1024 + 256 + 64);
  EXPECT_EQ(ico[6], 16);
  std::ostringstream out;
  EXPECT_THROW(TZorvPicfn::SaveIconToStream(vcl::TIcon(), out, false), vcl::EInvalidGraphic);
}

TEST(PicFn, ZorvIconSavesTheLayoutToFilesInNewFolders) {
  platform::testing::TestFolder dir("picfn");
  TZorvIcon icon;
  icon.Assign(&halfRedIcon());
  const std::string file = (dir / "sub/folder/a.ico").string();
  icon.SaveToFile(file);
  std::ifstream in(file, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, iconBytes(halfRedIcon(), false));
  std::ostringstream streamed;
  icon.SaveToStream(streamed);
  EXPECT_EQ(streamed.str(), saved);

  TZorvPicfn::SaveIconToFile(icon, (dir / "other/b.ico").string(), true);
  EXPECT_EQ(std::filesystem::file_size(dir / "other/b.ico"), saved.size() + 4);

  // Saved through the graphic base (as a picture or an image list saves it) it still makes
  // its folder.
  const vcl::TGraphic& graphic = icon;
  graphic.SaveToFile((dir / "through/base/c.ico").string());
  EXPECT_EQ(std::filesystem::file_size(dir / "through/base/c.ico"), saved.size());
}

TEST(PicFn, FileIconsLargeAndSmall) {
  vcl::TIcon large, small;
  TZorvPicfn::GetFileIcon("/nowhere/lesson.pdf", true, large);
  TZorvPicfn::GetFileIcon("/nowhere/lesson.pdf", false, small);
  EXPECT_EQ(large.Width(), 32);
  EXPECT_EQ(large.Height(), 32);
  EXPECT_EQ(small.Width(), 16);
  EXPECT_EQ(large.Raster().pixel(0, 0) >> 24, 0u);     // transparent around the sheet
  EXPECT_EQ(large.Raster().pixel(16, 16) >> 24, 255u);  // the sheet
  // The icon survives the 256-colour writer: it is what images of shell icons keep.
  std::istringstream in(iconBytes(large, false));
  vcl::TIcon back;
  back.LoadFromStream(in);
  EXPECT_EQ(back.Raster().pixel(0, 0) >> 24, 0u);
  EXPECT_EQ(back.Raster().pixel(16, 16) >> 24, 255u);
}

TEST(PicFn, BitmapToIconMasksTheTransparentColour) {
  // 64 x 64: white background (the bottom-left pixel), a blue square in the middle.
  vcl::TBitmap bitmap(64, 64);
  bitmap.Canvas().Brush.Color = vcl::clWhite;
  bitmap.Canvas().FillRect(vcl::Rect(0, 0, 64, 64));
  bitmap.Canvas().Brush.Color = vcl::clBlue;
  bitmap.Canvas().FillRect(vcl::Rect(16, 16, 48, 48));
  vcl::TIcon icon;
  TZorvPicfn::BitmapToIcon(bitmap, icon, vcl::clRed);
  ASSERT_EQ(icon.Width(), 32);
  EXPECT_EQ(icon.Raster().pixel(16, 16), 0xFF0000FFu);  // blue, opaque
  EXPECT_EQ(icon.Raster().pixel(2, 2) >> 24, 0u);       // masked
  vcl::TIcon fromEmpty;
  TZorvPicfn::BitmapToIcon(vcl::TBitmap(), fromEmpty, vcl::clRed);
  EXPECT_EQ(fromEmpty.Width(), 32);
  EXPECT_EQ(fromEmpty.Raster().pixel(5, 5) >> 24, 0u);
}

class CaptureScreenTest : public platform::win::testing::FreshRuntime {};

TEST_F(CaptureScreenTest, TheBitmapTakesThePrimaryScreensSizeAndPixels) {
  Bitmap desktop(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) desktop.setPixel(x, y, 0xFF204080);
  vcl::SetDesktopPicture(&desktop);
  vcl::TBitmap bitmap(10, 10);
  TZorvPicfn::CaptureScreen(bitmap, true);
  vcl::SetDesktopPicture(nullptr);
  EXPECT_EQ(bitmap.Width(), platform::win::GetScreenWidth());
  EXPECT_EQ(bitmap.Height(), platform::win::GetScreenHeight());
  EXPECT_EQ(bitmap.Raster().pixel(5, 5), 0xFF204080u);
  EXPECT_EQ(bitmap.Raster().pixel(bitmap.Width() - 1, bitmap.Height() - 1), 0xFF204080u);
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
  EXPECT_THROW(GetDIBSizes(Bitmap(0, 0), 256), vcl::EInvalidGraphic);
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
  EXPECT_EQ(full.Bits[4], 0x10);  // bottom-right
}

// With fewer than 256 colours the table is cut short: every pixel must point inside it, and
// at the nearest colour the short table still holds.
TEST(DIB, ShortPaletteIndexesStayInsideTheTable) {
  Bitmap bitmap(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      bitmap.setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>((x * 36) << 16 | (y * 36) << 8 | ((x + y) * 18)));
  bitmap.setPixel(0, 0, 0xFFFFFFFF);  // white is entry 15 of every table
  for (int colours : {20, 100}) {
    const TDIB dib = GetDIB(bitmap, colours);
    ASSERT_EQ(dib.Header.size(), 40u + 4u * static_cast<unsigned>(colours));
    for (std::uint8_t index : dib.Bits) EXPECT_LT(index, colours) << colours;
    EXPECT_EQ(dib.Bits[7 * 8], 15) << colours;  // top-left, written last (bottom-up)
  }
}

}  // namespace
}  // namespace zorv
