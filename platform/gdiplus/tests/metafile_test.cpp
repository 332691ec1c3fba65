#include <gtest/gtest.h>

#include <cstring>

#include "gdiplus_test_support.h"
#include "metafile_builder.h"
#include "platform/gdiplus/metafile.h"
#include "platform/gdiplus/status.h"

namespace platform::gdiplus {
namespace {

using testing::EmfBuilder;
using testing::WmfBuilder;

TEST(GdiplusMetafile, EnhancedMetafileIsRasterisedAndKeepsItsBytes) {
  EmfBuilder emf(200, 100);
  emf.brush(1, 0x000000FF);  // red (COLORREF)
  emf.select(1);
  emf.select(0x80000008);  // NULL_PEN
  emf.rectangle(10, 10, 90, 60);
  emf.pen(2, 0, 4, 0x00FF0000);  // blue, 4 units wide
  emf.select(2);
  emf.polyline16({{100, 80}, {190, 80}});
  emf.font(3, -20, u"DejaVu Sans");
  emf.select(3);
  emf.text(110, 10, u"EMF");
  emf.dib(120, 50, 20, 10);  // a 2 x 2 green picture stretched
  const std::vector<std::uint8_t> bytes = emf.finish();

  ASSERT_TRUE(Metafile::isMetafileData(bytes));
  const Metafile m = Metafile::decode(bytes);
  EXPECT_EQ(m.format(), ImageFormat::Emf);
  EXPECT_EQ(m.bytes(), bytes);
  EXPECT_EQ(m.width(), 200);
  EXPECT_EQ(m.height(), 100);
  EXPECT_EQ(m.raster().pixel(50, 35), 0xFFFF0000u);
  EXPECT_EQ(m.raster().pixel(5, 5), 0u);
  EXPECT_EQ(m.raster().pixel(140, 80), 0xFF0000FFu);
  EXPECT_EQ(m.raster().pixel(130, 55), 0xFF00FF00u);
  EXPECT_GT(testing::countPixels(m.raster(), {110, 10, 50, 30}, [](ARGB p) { return (p >> 24) > 128; }), 20);
  EXPECT_THROW(Bitmap::decode(bytes), Error);  // not a raster image
  testing::savePicture(m.raster(), "metafile_emf");
}

TEST(GdiplusMetafile, PlaceableWindowsMetafileMapsItsWindowOntoThePicture) {
  WmfBuilder wmf(0, 0, 1000, 500, 1000);  // 1000 units per inch: 96 x 48 pixels
  wmf.brush(0x0000FF00);  // object 0, green
  wmf.select(0);
  wmf.rectangle(0, 0, 500, 500);
  wmf.brush(0x000000FF);  // object 1, red
  wmf.select(1);
  wmf.deleteObject(0);
  wmf.brush(0x00FF0000);  // takes the free slot 0: blue
  wmf.select(0);
  wmf.polygon({{600, 100}, {900, 100}, {900, 400}, {600, 400}});
  const Metafile m = Metafile::decode(wmf.finish());
  EXPECT_EQ(m.format(), ImageFormat::Wmf);
  EXPECT_EQ(m.width(), 96);
  EXPECT_EQ(m.height(), 48);
  EXPECT_EQ(m.raster().pixel(20, 24) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(m.raster().pixel(72, 24) & 0xFFFFFF, 0x0000FFu);
  testing::savePicture(m.raster(), "metafile_wmf");
}

// Pictures placed billions of pixels away or stretched to nothing must not wreck the drawing
// surface for the records after them, and a picture reaching in from far away shows its part.
TEST(GdiplusMetafile, PicturesFarOffOrFlatDoNotStopThePlayback) {
  EmfBuilder emf(100, 40);
  emf.dib(1'600'000'000, -83'886'080, 20, 10);      // far off: nothing to see
  emf.dib(10, 10, 0, 10);                            // no width
  emf.dib(0, 0, 11'525, 3, 16'777'216, -23'296, 16'777'210, 3);  // its source far outside the picture
  emf.dib(1'629'487'104, -83'886'080, 11'525, 3, 255, 23'296, 5, 3);
  emf.dib(30, 0, 10, -2'000'000'000);                // flipped, reaching far up
  emf.dib(-2'000'000'000, 30, 2'000'000'020, 10);    // reaching in from the far left up to x = 20
  emf.dib(-980, 20, 1000, 10);                       // half off the left edge, up to x = 20
  emf.dib(60, 0, 10, 10);                            // an ordinary picture after them all
  const Metafile m = Metafile::decode(emf.finish());
  EXPECT_EQ(m.raster().pixel(65, 5), 0xFF00FF00u);
  const ARGB faded = m.raster().pixel(5, 25);  // stretched: its edge fades
  EXPECT_TRUE((faded >> 24) > 0x40 && ((faded >> 8) & 0xFF) > 0xF0 && (faded & 0xFF00FF) == 0) << std::hex << faded;
  EXPECT_EQ(m.raster().pixel(25, 25), 0u);
  EXPECT_EQ(m.raster().pixel(25, 36), 0u);
  EXPECT_EQ(m.raster().pixel(12, 15), 0u);
  EXPECT_EQ(m.raster().pixel(80, 5), 0u);
}

TEST(GdiplusMetafile, DamagedMetafilesAreRefusedOrCutShortWithoutACrash) {
  EmfBuilder emf(50, 50);
  emf.brush(1, 0x000000FF);
  emf.select(1);
  emf.polygon16({{1, 1}, {40, 1}, {40, 40}});
  emf.dib(0, 0, 10, 10);
  const std::vector<std::uint8_t> good = emf.finish();
  EXPECT_THROW(Metafile::decode(std::span(good).first(60)), Error);  // header cut
  EXPECT_FALSE(Metafile::isMetafileData(std::vector<std::uint8_t>(100, 0x42)));
  EXPECT_THROW(Metafile::decode(std::vector<std::uint8_t>(100, 0x42)), Error);
  // Every truncation and every byte set to 0xFF in turn: refused or played, never a crash.
  for (std::size_t n = 88; n < good.size(); n += 4) {
    try {
      Metafile::decode(std::span(good).first(n));
    } catch (const Error&) {
    }
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::vector<std::uint8_t> bad = good;
    bad[i] = 0xFF;
    try {
      Metafile::decode(bad);
    } catch (const Error&) {
    }
  }
}

}  // namespace
}  // namespace platform::gdiplus
