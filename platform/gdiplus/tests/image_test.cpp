#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "gdiplus_test_support.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/status.h"

namespace platform::gdiplus {
namespace {

Bitmap sample() {
  Bitmap b(24, 16);
  BitmapLock lock = b.lockBits();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) lock.at(x, y) = makeArgb(static_cast<std::uint8_t>(x < 12 ? 255 : 128), 200, x * 10, y * 15);
  return b;
}

TEST(GdiplusImage, NewBitmapIsBlankArgbAndEmptySizesGiveEmptyBitmaps) {
  Bitmap b(5, 3);
  EXPECT_EQ(b.pixelFormat(), PixelFormat32bppARGB);
  EXPECT_EQ(testing::countPixels(b, {0, 0, 5, 3}, [](ARGB c) { return c == 0; }), 15);
  Bitmap none(0, 7);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(none.width(), 0);
  EXPECT_THROW(none.lockBits(), Error);
  Bitmap copy(none);
  EXPECT_TRUE(copy.isEmpty());
  EXPECT_THROW(Graphics{none}, Error);
}

TEST(GdiplusImage, LockedPixelsReachTheBitmapAndTheLockStaysInItsStruct) {
  Bitmap b = sample();
  EXPECT_EQ(b.pixel(3, 2), makeArgb(255, 200, 30, 30));
  {
    BitmapLock lock = b.lockBits({2, 2, 4, 4}, Bitmap::LockWrite);
    EXPECT_EQ(lock.width(), 4);
    lock.at(0, 0) = 0xFF010203;
  }
  EXPECT_EQ(b.pixel(2, 2), 0xFF010203u);
  EXPECT_EQ(b.pixel(0, 0), makeArgb(255, 200, 0, 0));  // nothing written back at the origin
  EXPECT_THROW(b.lockBits({20, 0, 5, 1}, Bitmap::LockRead), Error);

  // libgdiplus writes 88 bytes of lock data; guard bytes after them must stay untouched.
  struct Guarded {
    flat::BitmapData data;
    std::uint8_t guard[32];
  } g;
  std::memset(&g, 0xAB, sizeof g);
  const Rect all{0, 0, b.width(), b.height()};
  ASSERT_EQ(flat::GdipBitmapLockBits(b.native(), &all, 3, PixelFormat32bppARGB, &g.data), 0);
  flat::GdipBitmapUnlockBits(b.native(), &g.data);
  for (std::uint8_t byte : g.guard) EXPECT_EQ(byte, 0xAB);
}

// Pixels written through a lock while a graphics draws on the bitmap, or after one has, show
// in reads, in later drawing on the bitmap and when the bitmap is drawn elsewhere.
TEST(GdiplusImage, LockedWritesShowAfterDrawing) {
  for (unsigned mode : {Bitmap::LockWrite, Bitmap::LockReadWrite}) {
    Bitmap b(8, 8);
    Graphics g(b);
    g.fillRectangle(Brush::solid(0x80FF0000), RectF{0, 0, 8, 8});
    {
      BitmapLock lock = b.lockBits({0, 0, 8, 8}, static_cast<Bitmap::LockMode>(mode));
      lock.at(1, 1) = 0x400000FF;
    }
    EXPECT_EQ(b.pixel(1, 1), 0x400000FFu);
    g.fillRectangle(Brush::solid(0xFF00FF00), RectF{5, 5, 1, 1});
    EXPECT_EQ(b.pixel(1, 1), 0x400000FFu) << "later drawing keeps them";
    Bitmap copy = Bitmap::copyOf(b);
    EXPECT_EQ(copy.pixel(1, 1) >> 24, 0x40u);
    EXPECT_EQ(copy.pixel(5, 5), 0xFF00FF00u);
  }
}

// Drawing lands in the caller's pixels at once, premultiplied; a size of 0 is refused.
TEST(GdiplusImage, APremultipliedBitmapDrawsIntoTheCallersPixels) {
  std::vector<std::uint32_t> pixels(4 * 3, 0x12345678);
  Bitmap bitmap = Bitmap::premultipliedOver(pixels.data(), 4, 3);
  EXPECT_EQ(bitmap.width(), 4);
  EXPECT_EQ(bitmap.height(), 3);
  {
    Graphics graphics(bitmap);
    graphics.clear(0x80FF0000);
    EXPECT_EQ(pixels[0], 0x80800000u) << std::hex << pixels[0];
    EXPECT_EQ(pixels[11], 0x80800000u) << std::hex << pixels[11];
  }
  EXPECT_THROW(Bitmap::premultipliedOver(pixels.data(), 0, 3), Error);
}

TEST(GdiplusImage, CodecsRoundTrip) {
  const Bitmap b = sample();
  const Bitmap png = Bitmap::decode(b.encode(ImageFormat::Png));
  EXPECT_EQ(png.rawFormat(), ImageFormat::Png);
  for (auto [x, y] : {std::pair{0, 0}, {5, 9}, {20, 15}}) EXPECT_EQ(png.pixel(x, y), b.pixel(x, y));

  for (ImageFormat f : {ImageFormat::Bmp, ImageFormat::Gif, ImageFormat::Tiff, ImageFormat::Jpeg}) {
    SCOPED_TRACE(static_cast<int>(f));
    const Bitmap back = Bitmap::decode(b.encode(f));
    EXPECT_EQ(back.rawFormat(), f);
    EXPECT_EQ(back.width(), 24);
    EXPECT_EQ(back.height(), 16);
  }
  Bitmap noisy(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) noisy.setPixel(x, y, 0xFF000000u | ((x * 2654435761u + y * 40503u) & 0xFFFFFF));
  EXPECT_LT(noisy.encode(ImageFormat::Jpeg, 10).size(), noisy.encode(ImageFormat::Jpeg, 95).size() / 2);
  EXPECT_THROW(b.encode(ImageFormat::Emf), Error);

  const auto file = std::filesystem::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
                    ("gdiplus-image-" + std::to_string(::getpid()) + ".png");
  b.save(file, ImageFormat::Png);
  EXPECT_EQ(Bitmap::load(file).pixel(20, 15), b.pixel(20, 15));
  std::filesystem::remove(file);
  EXPECT_THROW(Bitmap::load(file), Error);
}

TEST(GdiplusImage, BadImageDataIsAnErrorNotACrash) {
  const std::vector<std::uint8_t> png = sample().encode(ImageFormat::Png);
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      {0x00, 0x01, 0x02},
      std::vector<std::uint8_t>(png.begin(), png.begin() + 40),
      std::vector<std::uint8_t>(300, 0x42),
  };
  for (const auto& bytes : bad) EXPECT_THROW(Bitmap::decode(bytes), Error);
}

TEST(GdiplusImage, OtherFormatsConvertToArgbAndCopiesDrawTheImage) {
  Bitmap jpeg = Bitmap::decode(sample().encode(ImageFormat::Jpeg));
  EXPECT_NE(jpeg.pixelFormat(), PixelFormat32bppARGB);
  jpeg.convertToArgb32();
  EXPECT_EQ(jpeg.pixelFormat(), PixelFormat32bppARGB);
  EXPECT_EQ(jpeg.width(), 24);

  const Bitmap original = sample();
  const Bitmap copy = Bitmap::copyOf(original);
  EXPECT_EQ(copy.pixel(1, 1), original.pixel(1, 1));
  EXPECT_EQ(copy.pixelFormat(), PixelFormat32bppARGB);
  Bitmap target(48, 32);
  Graphics g(target);
  g.setInterpolationMode(InterpolationModeNearestNeighbor);
  g.drawImage(original, {0, 0, 48, 32}, {0, 0, 24, 16});
  const ARGB drawn = target.pixel(31, 21), source = original.pixel(15, 10);
  for (int shift : {0, 8, 16, 24})
    EXPECT_NEAR(static_cast<int>((drawn >> shift) & 0xFF), static_cast<int>((source >> shift) & 0xFF), 8);
}

}  // namespace
}  // namespace platform::gdiplus
