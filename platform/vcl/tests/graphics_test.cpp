#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/gdiplus/image.h"
#include "platform/vcl/gif_image.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/jpeg_image.h"
#include "platform/vcl/png_image.h"

namespace vcl {
namespace {

namespace gp = platform::gdiplus;

std::string saved(const TGraphic& graphic) {
  std::ostringstream out;
  graphic.SaveToStream(out);
  return out.str();
}

template <class G>
void load(G& graphic, const std::string& bytes) {
  std::istringstream in(bytes);
  graphic.LoadFromStream(in);
}

gp::ARGB pixel(const TGraphic& graphic, int x, int y) { return graphic.Raster().pixel(x, y); }

// A 4 x 3 picture with distinct colours, an opaque one per pixel.
void paintSample(TBitmap& bitmap) {
  bitmap.SetSize(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) bitmap.Canvas().SetPixels(x, y, RGB(x * 60, y * 100, 200 - x * 30));
}

TEST(Bitmap, NewBitmapIsOpaqueWhiteAndResizeKeepsTheTopLeft) {
  TBitmap bitmap(3, 2);
  EXPECT_EQ(pixel(bitmap, 2, 1), 0xFFFFFFFFu);
  bitmap.Canvas().SetPixels(1, 1, clRed);
  bitmap.SetSize(5, 5);
  EXPECT_EQ(bitmap.Canvas().Pixels(1, 1), clRed);
  EXPECT_EQ(pixel(bitmap, 4, 4), 0xFFFFFFFFu);
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(6, 6);
  EXPECT_EQ(pixel(bitmap, 5, 5), 0x00000000u);
  EXPECT_EQ(pixel(bitmap, 4, 4), 0xFFFFFFFFu);
}

TEST(Bitmap, ScanLineRowsFollowThePixelFormat) {
  TBitmap bitmap(3, 2);
  bitmap.SetPixelFormat(pf24bit);
  std::uint8_t* row = bitmap.ScanLine(1);
  row[3] = 10, row[4] = 20, row[5] = 30;  // pixel (1, 1): blue, green, red
  EXPECT_EQ(pixel(bitmap, 1, 1), 0xFF1E140Au);

  bitmap.SetPixelFormat(pf32bit);
  row = bitmap.ScanLine(0);
  EXPECT_EQ(bitmap.ScanLine(1) - row, 12);
  row[8] = 1, row[9] = 2, row[10] = 3, row[11] = 0x80;
  EXPECT_EQ(pixel(bitmap, 2, 0), 0x80030201u);
  EXPECT_THROW(bitmap.ScanLine(2), std::out_of_range);
  // Leaving pf32bit makes every pixel opaque.
  bitmap.SetPixelFormat(pf24bit);
  EXPECT_EQ(pixel(bitmap, 2, 0), 0xFF030201u);
}

TEST(Bitmap, BmpRoundTripsIn24And32Bits) {
  TBitmap bitmap;
  paintSample(bitmap);
  for (TPixelFormat format : {pf24bit, pf32bit}) {
    bitmap.SetPixelFormat(format);
    if (format == pf32bit) bitmap.ScanLine(0)[3] = 0x40;  // pixel (0, 0) half transparent
    const std::string bytes = saved(bitmap);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), format == pf32bit ? 32 : 24);
    TBitmap copy;
    load(copy, bytes);
    EXPECT_EQ(copy.PixelFormat(), format);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(copy, x, y), pixel(bitmap, x, y)) << x << "," << y;
  }
}

TEST(Bitmap, MalformedBmpDataIsRefusedAndLeavesTheBitmap) {
  TBitmap bitmap;
  paintSample(bitmap);
  bitmap.SetPixelFormat(pf24bit);
  const std::string good = saved(bitmap);
  std::string hugeWidth = good;
  hugeWidth[18] = '\xFF', hugeWidth[19] = '\xFF', hugeWidth[20] = '\xFF', hugeWidth[21] = '\x7F';
  std::string badDepth = good;
  badDepth[28] = 7;
  const std::string cases[] = {"", "BM", good.substr(0, 60), hugeWidth, badDepth, "PK\x03\x04 not a bitmap"};
  for (const std::string& data : cases) {
    TBitmap target(1, 1);
    EXPECT_THROW(load(target, data), EInvalidGraphic) << data.size();
    EXPECT_EQ(target.Width(), 1);
  }
}

TEST(PngImage, KeepsAlphaChannelAndSingleTransparentColour) {
  TBitmap bitmap;
  paintSample(bitmap);
  TPngImage png;
  png.Assign(&bitmap);
  EXPECT_EQ(png.TransparencyMode(), ptmNone);
  png.SetTransparentColor(RGB(60, 100, 170));  // pixel (1, 1)
  TPngImage keyed;
  load(keyed, saved(png));
  EXPECT_EQ(keyed.TransparencyMode(), ptmBit);
  EXPECT_EQ(keyed.TransparentColor(), static_cast<TColor>(RGB(60, 100, 170)));
  EXPECT_EQ(pixel(keyed, 1, 1) >> 24, 0u);
  EXPECT_EQ(pixel(keyed, 0, 0) >> 24, 255u);

  png.RemoveTransparency();
  png.CreateAlpha();
  png.AlphaScanline(2)[3] = 0x33;
  TPngImage alpha;
  load(alpha, saved(png));
  EXPECT_EQ(alpha.TransparencyMode(), ptmPartial);
  ASSERT_NE(alpha.AlphaScanline(2), nullptr);
  EXPECT_EQ(alpha.AlphaScanline(2)[3], 0x33);
  EXPECT_EQ(pixel(alpha, 3, 2), (pixel(bitmap, 3, 2) & 0xFFFFFF) | 0x33000000u);
}

TEST(PngImage, CompressionLevelChangesTheEncodingNotThePixels) {
  TBitmap bitmap(64, 64);
  for (int i = 0; i < 64; ++i) bitmap.Canvas().SetPixels(i, i, clRed);
  TPngImage png;
  png.Assign(&bitmap);
  png.SetCompressionLevel(0);
  const std::string stored = saved(png);
  png.SetCompressionLevel(9);
  const std::string packed = saved(png);
  EXPECT_GT(stored.size(), packed.size() * 4);
  TPngImage a, b;
  load(a, stored);
  load(b, packed);
  for (int y = 0; y < 64; y += 7)
    for (int x = 0; x < 64; x += 5) ASSERT_EQ(pixel(a, x, y), pixel(b, x, y));
}

TEST(PngImage, DamagedDataIsRefused) {
  TBitmap bitmap;
  paintSample(bitmap);
  TPngImage png;
  png.Assign(&bitmap);
  const std::string good = saved(png);
  std::string badCrc = good;
  badCrc[30] ^= 0x55;
  for (const std::string& data : {std::string(), good.substr(0, 8), good.substr(0, good.size() / 2), badCrc}) {
    TPngImage target;
    EXPECT_THROW(load(target, data), EInvalidGraphic) << data.size();
    EXPECT_TRUE(target.Empty());
  }
}

TEST(JpegImage, QualityTradesSizeForFidelity) {
  TBitmap bitmap(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) bitmap.Canvas().SetPixels(x, y, RGB(x * 8, y * 8, 128));
  TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  jpeg.SetCompressionQuality(20);
  const std::string low = saved(jpeg);
  jpeg.SetCompressionQuality(100);
  const std::string high = saved(jpeg);
  EXPECT_EQ(static_cast<unsigned char>(high[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(high[1]), 0xD8);
  EXPECT_LT(low.size(), high.size());
  TJPEGImage back;
  load(back, high);
  ASSERT_EQ(back.Width(), 32);
  const gp::ARGB c = pixel(back, 16, 16), want = pixel(bitmap, 16, 16);
  for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((c >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 6);
  TJPEGImage damaged;
  EXPECT_THROW(load(damaged, high.substr(0, 40)), EInvalidGraphic);
  EXPECT_THROW(load(damaged, "\xFF\xD8 junk"), EInvalidGraphic);
}

TEST(GifImage, FramesAndTransparencyRoundTrip) {
  TGIFImage gif;
  gif.GlobalColorMap() = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  TGIFFrame first;
  first.Width = 3, first.Height = 2;
  first.Pixels = {0, 1, 2, 3, 3, 0};
  first.HasGraphicControl = true;
  first.Transparent = true;
  first.TransparentIndex = 3;
  first.Delay = 50;
  TGIFFrame second;
  second.Left = 1, second.Width = 2, second.Height = 1, second.Interlaced = true;
  second.ColorMap = {{1, 2, 3}, {4, 5, 6}};
  second.Pixels = {1, 0};
  gif.Images() = {first, second};
  gif.SetLoopCount(0);
  // The logical screen comes from the frames when assigned directly: set it through a load.
  TGIFImage back;
  {
    TGIFImage sized;
    sized.Assign(&gif);
    load(back, saved(sized));
  }
  ASSERT_EQ(back.Images().size(), 2u);
  EXPECT_EQ(back.LoopCount(), 0);
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(back.Height(), 2);
  const TGIFFrame& f = back.Images()[0];
  EXPECT_TRUE(f.Transparent);
  EXPECT_EQ(f.TransparentIndex, 3);
  EXPECT_EQ(f.Delay, 50);
  EXPECT_EQ(f.Pixels, first.Pixels);
  EXPECT_EQ(back.Images()[1].Pixels, second.Pixels);
  EXPECT_EQ(back.Images()[1].ColorMap[1], (TGIFColor{4, 5, 6}));
  EXPECT_EQ(back.FrameTransparentColor(0), clWhite);
  EXPECT_EQ(pixel(back, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(pixel(back, 0, 1), 0x00000000u);  // the transparent index is not drawn
}

TEST(GifImage, BitmapsWithFewColoursKeepThemExactly) {
  TBitmap bitmap;
  paintSample(bitmap);
  TGIFImage gif;
  gif.Assign(&bitmap);
  ASSERT_EQ(gif.Images().size(), 1u);
  EXPECT_TRUE(gif.Images()[0].HasGraphicControl);
  EXPECT_FALSE(gif.Images()[0].Transparent);
  TGIFImage back;
  load(back, saved(gif));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(back, x, y), pixel(bitmap, x, y));
}

TEST(GifImage, ManyColoursAreQuantisedWithDithering) {
  TBitmap bitmap(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) bitmap.Canvas().SetPixels(x, y, RGB(x * 4, y * 4, (x + y) * 2));
  TGIFImage gif;
  gif.DitherMode = dmFloydSteinberg;
  gif.Assign(&bitmap);
  EXPECT_LE(gif.GlobalColorMap().size(), 256u);
  EXPECT_GT(gif.GlobalColorMap().size(), 64u);
  // The average colour of a block stays close to the original's.
  long sum[3] = {0, 0, 0}, want[3] = {0, 0, 0};
  for (int y = 16; y < 24; ++y)
    for (int x = 16; x < 24; ++x)
      for (int k = 0; k < 3; ++k) {
        sum[k] += (pixel(gif, x, y) >> (8 * k)) & 0xFF;
        want[k] += (pixel(bitmap, x, y) >> (8 * k)) & 0xFF;
      }
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(sum[k] / 64.0, want[k] / 64.0, 4.0);
}

TEST(GifImage, DamagedDataIsRefusedButWholeFramesBeforeDamageStay) {
  TBitmap bitmap;
  paintSample(bitmap);
  TGIFImage gif;
  gif.Assign(&bitmap);
  const std::string good = saved(gif);
  for (const std::string& data : {std::string(), std::string("GIF89a"), good.substr(0, 20), std::string("GIF87a\xFF\xFF\xFF\xFF")}) {
    TGIFImage target;
    EXPECT_THROW(load(target, data), EInvalidGraphic) << data.size();
  }
  TGIFImage truncated;
  load(truncated, good.substr(0, good.size() - 1));  // the trailer is missing
  EXPECT_EQ(truncated.Images().size(), 1u);
}

}  // namespace
}  // namespace vcl
