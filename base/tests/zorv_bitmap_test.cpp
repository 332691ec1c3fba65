#include <gtest/gtest.h>

#include <sstream>

#include "base/gdip_fn.h"
#include "base/zorv_bitmap.h"
#include "platform/assert.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/graphics.h"

namespace zorv {
namespace {

namespace gp = platform::gdiplus;

TEST(ZorvBitmap, ApplyAlphaFollowsTheKeyAndAlphaRules) {
  struct Case {
    const char* name;
    bool setAlpha;
    std::uint8_t alpha;
    bool useKey;
    gp::ARGB pixel;
    gp::ARGB expected;
  };
  const std::uint32_t white = 0xFFFFFF;  // COLORREF
  const Case cases[] = {
      {"key colour becomes transparent", false, 0, true, 0xC8FFFFFF, 0x00FFFFFF},
      {"near the key keeps its alpha", false, 0, true, 0xC8FEFFFF, 0xC8FEFFFF},
      {"other colours keep their alpha", false, 0, true, 0x40102030, 0x40102030},
      {"set alpha only", true, 0x80, false, 0xFF102030, 0x80102030},
      {"set alpha then key", true, 0x80, true, 0x10FFFFFF, 0x00FFFFFF},
      {"set alpha then key, other colour", true, 0x80, true, 0x10FFFF00, 0x80FFFF00},
      {"neither: nothing", false, 0x80, false, 0x12345678, 0x12345678},
  };
  for (const Case& c : cases) {
    TZorvBitmap bitmap(2, 1);
    bitmap.setPixel(0, 0, c.pixel);
    bitmap.setPixel(1, 0, 0xFF000000);
    bitmap.ApplyAlpha(c.setAlpha, c.alpha, white, c.useKey);
    EXPECT_EQ(bitmap.pixel(0, 0), c.expected) << c.name;
    EXPECT_FALSE(bitmap.Locked()) << c.name;
  }
  // Key colours are COLORREFs: red in the low byte.
  TZorvBitmap red(1, 1);
  red.setPixel(0, 0, 0xFFFF0000);
  red.ApplyAlpha(false, 0, 0x0000FF, true);
  EXPECT_EQ(red.pixel(0, 0), 0x00FF0000u);
}

TEST(ZorvBitmap, HasAlphaBelowLooksAtEveryPixel) {
  TZorvBitmap empty;
  EXPECT_FALSE(empty.HasAlphaBelow(255));
  TZorvBitmap bitmap(3, 3);
  gp::Graphics(bitmap).clear(0xFF203040);
  EXPECT_FALSE(bitmap.HasAlphaBelow(255));
  bitmap.setPixel(2, 2, 0xFE203040);
  EXPECT_TRUE(bitmap.HasAlphaBelow(255));
  EXPECT_FALSE(bitmap.HasAlphaBelow(254));
}

TEST(ZorvBitmap, LockConvertsOtherFormatsAndHandsOutRows) {
  // A 24-bit picture decoded by GDI+ keeps its format until locked.
  vcl::TBitmap source(4, 2);
  source.SetPixelFormat(vcl::pf24bit);
  source.Canvas().SetPixels(3, 1, vcl::clRed);
  std::ostringstream bmp;
  source.SaveToStream(bmp);
  const std::string bytes = bmp.str();
  TZorvBitmap bitmap(gp::Bitmap::decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
  ASSERT_NE(bitmap.pixelFormat(), gp::PixelFormat32bppARGB);
  const TZorvBitmapLock* lock = bitmap.LockBits();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->PixelFormat, gp::PixelFormat32bppARGB);
  EXPECT_EQ(bitmap.LockBits(), lock);  // a second lock is the same lock
  std::uint8_t* row = bitmap.ScanLine(1);
  EXPECT_EQ(row[3 * 4 + 2], 0xFF);  // red
  row[0] = 0x11, row[1] = 0x22, row[2] = 0x33, row[3] = 0xFF;
  bitmap.UnlockBits();
  EXPECT_EQ(bitmap.pixelFormat(), gp::PixelFormat32bppARGB);
  EXPECT_EQ(bitmap.pixel(0, 1), 0xFF332211u);
  EXPECT_THROW(bitmap.ScanLine(0), platform::AssertionFailed);
  TZorvBitmap empty;
  EXPECT_EQ(empty.LockBits(), nullptr);
}

TEST(ZorvBitmap, CopyKeepsAlphaExactly) {
  gp::Bitmap source(2, 2);
  source.setPixel(0, 0, 0x01FF8040);
  source.setPixel(1, 1, 0x80102030);
  TZorvBitmap copy = CopyToZorvBitmap(source);
  EXPECT_EQ(copy.pixel(0, 0), 0x01FF8040u);
  EXPECT_EQ(copy.pixel(1, 1), 0x80102030u);
  EXPECT_EQ(copy.pixel(1, 0), 0u);
  const TZorvBitmap empty = CopyToZorvBitmap(gp::Bitmap(0, 0));
  EXPECT_TRUE(IsImageEmpty(&empty));
  EXPECT_TRUE(IsImageEmpty(nullptr));
  EXPECT_FALSE(IsImageEmpty(&copy));
}

TEST(GdipQuality, ColoursAndSwitches) {
  EXPECT_EQ(TZorvGDIPfn::MakeARGB(128, 0x000000FF), 0x80FF0000u);
  EXPECT_EQ(TZorvGDIPfn::MakeARGB(0, 0x00123456), 0x00563412u);
  EXPECT_EQ(TZorvGDIPfn::ColorRefOf(0x80563412), 0x00123456u);
  gp::Bitmap bitmap(1, 1);
  gp::Graphics g(bitmap);
  TZorvGDIPfn::SetGraphicsQuality(g, true);
  EXPECT_EQ(g.interpolationMode(), gp::InterpolationModeHighQualityBicubic);
  EXPECT_EQ(g.smoothingMode(), gp::SmoothingModeAntiAlias);
  EXPECT_EQ(g.textRenderingHint(), gp::TextRenderingHintAntiAlias);
  TZorvGDIPfn::SetGraphicsQuality(g, false);
  EXPECT_EQ(g.interpolationMode(), gp::InterpolationModeNearestNeighbor);
  EXPECT_EQ(g.smoothingMode(), gp::SmoothingModeNone);
  EXPECT_EQ(g.textRenderingHint(), gp::TextRenderingHintSystemDefault);
}

}  // namespace
}  // namespace zorv
