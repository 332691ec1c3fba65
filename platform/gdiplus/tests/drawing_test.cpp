#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>
#include <functional>
#include <optional>

#include "gdiplus_test_support.h"
#include "platform/gdiplus/alpha_mask.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/status.h"

namespace platform::gdiplus {
namespace {

using testing::inked;
using testing::savePicture;

// Runs of inked pixels along the row y between x0 and x1.
int inkRuns(const Bitmap& b, int y, int x0, int x1) {
  int runs = 0;
  bool in = false;
  for (int x = x0; x < x1; ++x) {
    const bool ink = inked(b, x, y);
    runs += ink && !in;
    in = ink;
  }
  return runs;
}

TEST(GdiplusDrawing, NewPenDrawsOnePixelSolidBlackLineWithFlatCaps) {
  Bitmap b(40, 20);
  Graphics g(b);
  g.setSmoothingMode(SmoothingModeNone);
  g.drawLine(Pen(0xFF000000), {10, 10}, {30, 10});
  EXPECT_EQ(b.pixel(20, 10), 0xFF000000u);
  EXPECT_FALSE(inked(b, 20, 8));
  EXPECT_FALSE(inked(b, 20, 12));
  EXPECT_FALSE(inked(b, 33, 10));
  EXPECT_FALSE(inked(b, 7, 10));
}

TEST(GdiplusDrawing, ImageOntoAParallelogramIsMirroredAndTurnedWithItsCorners) {
  Bitmap picture(20, 10);
  {
    Graphics g(picture);
    g.fillRectangle(Brush::solid(0xFFFF0000), {0, 0, 10, 10});
    g.fillRectangle(Brush::solid(0xFF0000FF), {10, 0, 10, 10});
  }
  Bitmap b(80, 60);
  Graphics g(b);
  g.clear(0xFFFFFFFF);
  const std::array<PointF, 3> mirrored{{{60, 5}, {40, 5}, {60, 15}}};
  g.drawImage(picture, mirrored, {0, 0, 20, 10});
  const std::array<PointF, 3> turned{{{30, 30}, {30, 50}, {20, 30}}};  // the image's x runs down the page
  g.drawImage(picture, turned, {0, 0, 20, 10});
  // Under a world transform (a turned container): moved down by 40 and mirrored back.
  g.translateTransform(0, 40);
  const std::array<PointF, 3> moved{{{40, 5}, {60, 5}, {40, 15}}};
  g.drawImage(picture, moved, {0, 0, 20, 10});
  g.resetTransform();
  savePicture(b, "image_parallelogram");
  EXPECT_EQ(b.pixel(44, 50), 0xFFFF0000u);
  EXPECT_EQ(b.pixel(56, 50), 0xFF0000FFu);
  EXPECT_EQ(b.pixel(44, 10), 0xFF0000FFu);
  EXPECT_EQ(b.pixel(56, 10), 0xFFFF0000u);
  EXPECT_EQ(b.pixel(25, 34), 0xFFFF0000u);
  EXPECT_EQ(b.pixel(25, 46), 0xFF0000FFu);
  EXPECT_EQ(b.pixel(35, 40), 0xFFFFFFFFu);
}

// Premultiplied pixels composed at a whole pixel are what drawing a bitmap of them there gives:
// over what lies below, within the clip; with a scaling transform or at half pixels nothing is
// drawn and the caller draws the bitmap.
TEST(GdiplusDrawing, PremultipliedPixelsAreComposedAsTheirBitmapWouldBeDrawn) {
  constexpr int kW = 13, kH = 7;
  std::vector<std::uint32_t> pixels(kW * kH), opaque(kW * kH);
  for (int i = 0; i < kW * kH; ++i) {
    const std::uint32_t a = i % 4 == 0 ? 0x40 : 0xFF, c = static_cast<std::uint32_t>(i * 5 % 256) * a / 255;
    pixels[static_cast<std::size_t>(i)] = a << 24 | c << 16 | (a - c / 2) << 8 | c / 3;
    opaque[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i * 7919);
  }
  struct Case {
    const char* name;
    const std::vector<std::uint32_t>* pixels;
    bool opaque;
    std::function<void(Graphics&)> setUp;
    PointF at;
    bool composed;
  } cases[] = {
      {"at a whole pixel", &pixels, false, [](Graphics&) {}, {5, 4}, true},
      {"moved and clipped", &pixels, false,
       [](Graphics& g) {
         g.translateTransform(3, 2);
         g.setClip(RectF{6, 5, 6, 20});
       },
       {5, 4}, true},
      {"opaque, partly off the surface", &opaque, true, [](Graphics&) {}, {-4, 25}, true},
      {"wholly off the surface", &pixels, false, [](Graphics&) {}, {40, 40}, true},
      {"at half a pixel", &pixels, false, [](Graphics&) {}, {5.5f, 4}, false},
      {"scaled", &pixels, false, [](Graphics& g) { g.scaleTransform(2, 2); }, {5, 4}, false},
      {"half-pixel offset", &pixels, false, [](Graphics& g) { g.setPixelOffsetMode(PixelOffsetModeHalf); }, {5, 4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap composed(30, 30), drawn(30, 30);
    std::vector<std::uint32_t> copy = *c.pixels;
    const Bitmap source = Bitmap::premultipliedOver(copy.data(), kW, kH);
    for (Bitmap* target : {&composed, &drawn}) {
      Graphics g(*target);
      g.clear(0xFF306090);
      g.fillRectangle(Brush::solid(0x80FFFF00), {0, 0, 15, 30});
      c.setUp(g);
      if (target == &composed) {
        EXPECT_EQ(g.drawPremultipliedAt(c.pixels->data(), kW, kH, c.at, c.opaque), c.composed);
      } else if (c.composed) {
        g.setInterpolationMode(InterpolationModeNearestNeighbor);
        g.drawImage(source, {c.at.X, c.at.Y, float(kW), float(kH)});
      }
    }
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) ASSERT_EQ(composed.pixel(x, y), drawn.pixel(x, y)) << x << ", " << y;
  }
}

// A part of a larger picture (rows `stride` apart) is composed in place as the same part copied
// out would be.
TEST(GdiplusDrawing, APartOfPremultipliedPixelsIsComposedInPlace) {
  constexpr int kW = 13, kH = 7, kPartW = 5, kPartH = 3, kLeft = 2, kTop = 1;
  std::vector<std::uint32_t> pixels(kW * kH), part;
  for (int i = 0; i < kW * kH; ++i) pixels[static_cast<std::size_t>(i)] = i % 3 ? 0xFF2080C0u + i : 0x80400020u;
  for (int y = 0; y < kPartH; ++y)
    for (int x = 0; x < kPartW; ++x) part.push_back(pixels[(kTop + y) * kW + kLeft + x]);
  Bitmap inPlace(20, 20), copied(20, 20);
  for (Bitmap* target : {&inPlace, &copied}) {
    Graphics g(*target);
    g.clear(0xFF306090);
    const std::uint32_t* from = target == &inPlace ? pixels.data() + kTop * kW + kLeft : part.data();
    EXPECT_TRUE(g.drawPremultipliedAt(from, kPartW, kPartH, {4, 6}, false, target == &inPlace ? kW : 0));
  }
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(inPlace.pixel(x, y), copied.pixel(x, y)) << x << ", " << y;
  EXPECT_NE(inPlace.pixel(5, 7), 0xFF306090u);
}

// Pixels copied from a bitmap are the bitmap's as they are, translucent ones too, wherever the
// areas, the whole-pixel move and the clip of whole pixels let them land; what a copy drawn
// there shows. Under a transform or offset that would sample them nothing is copied. Copied
// through a graphics that draws on the bitmap, they are the same whatever that graphics'
// transform and clip.
TEST(GdiplusDrawing, PixelsCopiedFromABitmapAreItsOwnWithinTheAreasAndTheClip) {
  constexpr int kW = 24, kH = 20;
  Bitmap source(kW, kH);
  {
    Graphics g(source);
    g.clear(0xFF2080C0);
    g.fillRectangle(Brush::solid(0x80FF4000), {3, 2, 9, 14});
    g.fillEllipse(Brush::solid(0x30008000), RectF{8, 6, 12, 10});
  }
  const Rect areas[] = {{2, 1, 5, 3}, {10, 4, 8, 9}, {-3, 15, 6, 9}};
  struct Case {
    const char* name;
    std::function<void(Graphics&)> setUp;
    Point move;                // where the source's origin lands
    std::vector<Rect> clip;    // in the target's pixels; none: no clip
    bool copied;
  } cases[] = {
      {"in place", [](Graphics&) {}, {0, 0}, {}, true},
      {"moved and clipped", [](Graphics& g) {
         g.translateTransform(3, -2);
         g.setClip(RectF{6, 0, 9, 30});
       }, {3, -2}, {{9, -2, 9, 30}}, true},
      {"a clip of two rectangles", [](Graphics& g) {
         g.setClip(RectF{0, 0, 30, 5});
         g.setClip(RectF{12, 8, 4, 4}, CombineModeUnion);
       }, {0, 0}, {{0, 0, 30, 5}, {12, 8, 4, 4}}, true},
      {"at half a pixel", [](Graphics& g) { g.translateTransform(0.5f, 0); }, {0, 0}, {}, false},
      {"scaled", [](Graphics& g) { g.scaleTransform(2, 2); }, {0, 0}, {}, false},
      {"half-pixel offset", [](Graphics& g) { g.setPixelOffsetMode(PixelOffsetModeHalf); }, {0, 0}, {}, false},
  };
  Graphics sourceGraphics(source);
  sourceGraphics.translateTransform(5, 7);
  sourceGraphics.setClip(RectF{0, 0, 2, 2});
  for (const Case& c : cases) {
    for (const bool throughGraphics : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (throughGraphics ? ", through a graphics" : ""));
      Bitmap copied(30, 30);
      {
        Graphics g(copied);
        g.clear(0xFF306090);
        c.setUp(g);
        EXPECT_EQ(throughGraphics ? g.copyPixelsFrom(sourceGraphics, areas) : g.copyPixelsFrom(source, areas), c.copied);
      }
      // The source's pixels, read one by one, where an area and the clip hold.
      Bitmap expected(30, 30);
      Graphics(expected).clear(0xFF306090);
      const auto inClip = [&](int x, int y) {
        if (c.clip.empty()) return true;
        for (const Rect& r : c.clip)
          if (x >= r.X && y >= r.Y && x < r.X + r.Width && y < r.Y + r.Height) return true;
        return false;
      };
      if (c.copied)
        for (const Rect& a : areas)
          for (int y = std::max(a.Y, 0); y < std::min(a.Y + a.Height, kH); ++y)
            for (int x = std::max(a.X, 0); x < std::min(a.X + a.Width, kW); ++x) {
              const int tx = x + c.move.X, ty = y + c.move.Y;
              if (tx >= 0 && ty >= 0 && tx < 30 && ty < 30 && inClip(tx, ty)) expected.setPixel(tx, ty, source.pixel(x, y));
            }
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(copied.pixel(x, y), expected.pixel(x, y)) << x << ", " << y;
    }
  }
}

// Premultiplied pixels scaled by nearest pixels: each pixel of the destination takes the
// source pixel under its centre, composed as the picture scaled so beforehand would be composed
// there (over what lies below, within the clip); with a scaling transform or at half pixels
// nothing is drawn.
TEST(GdiplusDrawing, PixelsScaledByNearestPixelsTakeThePixelUnderEachCentre) {
  constexpr int kW = 13, kH = 7;
  std::vector<std::uint32_t> pixels(kW * kH), opaque(kW * kH);
  for (int i = 0; i < kW * kH; ++i) {
    const std::uint32_t a = i % 4 == 0 ? 0x40 : 0xFF, c = static_cast<std::uint32_t>(i * 5 % 256) * a / 255;
    pixels[static_cast<std::size_t>(i)] = a << 24 | c << 16 | (a - c / 2) << 8 | c / 3;
    opaque[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i * 7919);
  }
  struct Case {
    const char* name;
    const std::vector<std::uint32_t>* pixels;
    bool opaque;
    std::function<void(Graphics&)> setUp;
    Rect destination;
    bool composed;
  } cases[] = {
      {"larger", &pixels, false, [](Graphics&) {}, {2, 3, 26, 22}, true},
      {"smaller", &pixels, false, [](Graphics&) {}, {5, 4, 5, 3}, true},
      {"moved and clipped", &pixels, false,
       [](Graphics& g) {
         g.translateTransform(3, 2);
         g.setClip(RectF{6, 5, 6, 20});
       },
       {1, 1, 20, 9}, true},
      {"opaque, partly off the surface", &opaque, true, [](Graphics&) {}, {-4, 20, 30, 17}, true},
      {"opaque, enlarged within a clip of three rectangles", &opaque, true,
       [](Graphics& g) {
         g.setClip(RectF{0, 0, 30, 9});
         g.setClip(RectF{4, 9, 9, 7}, CombineModeUnion);
         g.setClip(RectF{13, 12, 9, 9}, CombineModeUnion);
       },
       {1, 2, 27, 25}, true},
      {"wholly off the surface", &pixels, false, [](Graphics&) {}, {40, 40, 5, 5}, true},
      {"scaled", &pixels, false, [](Graphics& g) { g.scaleTransform(2, 2); }, {5, 4, 9, 9}, false},
      {"half-pixel offset", &pixels, false, [](Graphics& g) { g.setPixelOffsetMode(PixelOffsetModeHalf); },
       {5, 4, 9, 9}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = c.destination.Width, h = c.destination.Height;
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        scaled[static_cast<std::size_t>(y) * w + x] = (*c.pixels)[((2 * y + 1) * kH / (2 * h)) * kW + (2 * x + 1) * kW / (2 * w)];
    Bitmap composed(30, 30), drawn(30, 30);
    for (Bitmap* target : {&composed, &drawn}) {
      Graphics g(*target);
      g.clear(0xFF306090);
      g.fillRectangle(Brush::solid(0x80FFFF00), {0, 0, 15, 30});
      c.setUp(g);
      if (target == &composed) {
        EXPECT_EQ(g.drawNearestScaled(c.pixels->data(), kW, kH, c.destination, c.opaque), c.composed);
      } else if (c.composed) {
        ASSERT_TRUE(g.drawPremultipliedAt(scaled.data(), w, h, {float(c.destination.X), float(c.destination.Y)}));
      }
    }
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) ASSERT_EQ(composed.pixel(x, y), drawn.pixel(x, y)) << x << ", " << y;
  }
}

TEST(GdiplusDrawing, DashesKeepTheirGapsWithEveryCap) {
  Bitmap b(200, 120);
  Graphics g(b);
  g.setSmoothingMode(SmoothingModeNone);
  struct Case {
    LineCap lineCap;
    DashCap dashCap;
  };
  const Case cases[] = {{LineCapFlat, DashCapFlat},
                        {LineCapRound, DashCapFlat},
                        {LineCapSquare, DashCapFlat},
                        {LineCapFlat, DashCapRound},
                        {LineCapRound, DashCapTriangle}};
  int y = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(y);
    Pen pen(0xFF0000C0, 4);
    pen.setDashStyle(DashStyleDash);  // 12 on, 4 off
    pen.setLineCap(c.lineCap, c.lineCap, c.dashCap);
    g.drawLine(pen, {20, float(y)}, {180, float(y)});
    // 160 px hold ten 16 px periods: ten dashes, separated by gaps.
    EXPECT_EQ(inkRuns(b, y, 0, 200), 10);
    y += 20;
  }
  savePicture(b, "dashes_and_caps");
}

TEST(GdiplusDrawing, StartAndEndCapsDifferAndCustomArrowIsDrawn) {
  Bitmap b(200, 100);
  Graphics g(b);
  g.setSmoothingMode(SmoothingModeNone);
  Pen pen(0xFF000000, 10);
  pen.setStartCap(LineCapFlat);
  pen.setEndCap(LineCapRound);
  g.drawLine(pen, {40, 20}, {160, 20});
  EXPECT_FALSE(inked(b, 37, 20));  // flat start
  EXPECT_TRUE(inked(b, 163, 20));  // round end reaches width/2 beyond
  EXPECT_FALSE(inked(b, 164, 16));  // ... and is round

  // The arrow of a thick pen: one triangle (0,0) (1,-2) (-1,-2) in pen widths, stroked.
  Path arrow;
  const PointF tri[] = {{0, 0}, {1, -2}, {-1, -2}, {0, 0}};
  arrow.addPolygon(tri);
  CustomLineCap cap(nullptr, &arrow, LineCapFlat, 0);
  Pen arrowPen(0xFF000000, 6);
  arrowPen.setCustomEndCap(cap);
  EXPECT_TRUE(arrowPen.usesOwnStroking());
  g.drawLine(arrowPen, {40, 60}, {160, 60});
  // The arrow's wings sit 12 px back from the end, 6 px to each side plus the stroke.
  EXPECT_TRUE(inked(b, 148, 60 - 7));
  EXPECT_TRUE(inked(b, 148, 60 + 7));
  EXPECT_FALSE(inked(b, 100, 60 - 7));
  savePicture(b, "caps_and_arrow");
}

TEST(GdiplusDrawing, JoinsShapeTheCorners) {
  Bitmap b(300, 100);
  Graphics g(b);
  g.setSmoothingMode(SmoothingModeNone);
  const LineJoin joins[] = {LineJoinMiter, LineJoinBevel, LineJoinRound};
  for (int i = 0; i < 3; ++i) {
    Pen pen(0xFF008000, 16);
    pen.setLineJoin(joins[i]);
    const float x = 20.0f + 100 * i;
    const PointF pts[] = {{x, 80}, {x + 60, 80}, {x + 60, 20}};
    g.drawLines(pen, pts);
  }
  // The outer corner (x + 60 + 7, 80 + 7): only the miter fills it.
  EXPECT_TRUE(inked(b, 87, 87));
  EXPECT_FALSE(inked(b, 187, 87));
  EXPECT_FALSE(inked(b, 287, 87));
  EXPECT_TRUE(inked(b, 285, 85));  // the round join covers its arc
  savePicture(b, "joins");
}

TEST(GdiplusDrawing, HatchAndTextureBrushesFillWithTheirPatterns) {
  Bitmap b(160, 80);
  Graphics g(b);
  g.fillRectangle(Brush::hatch(HatchStyleCross, 0xFFFF0000, 0xFFFFFFFF), {0, 0, 80, 80});
  const int red = testing::countPixels(b, {0, 0, 80, 80}, [](ARGB c) { return c == 0xFFFF0000; });
  const int white = testing::countPixels(b, {0, 0, 80, 80}, [](ARGB c) { return c == 0xFFFFFFFF; });
  EXPECT_GT(red, 80 * 80 / 10);
  EXPECT_GT(white, 80 * 80 / 2);
  EXPECT_EQ(red + white, 80 * 80);

  Bitmap tile(4, 4);
  tile.setPixel(0, 0, 0xFF0000FF);
  g.fillRectangle(Brush::texture(tile), {80, 0, 80, 80});
  // The tile repeats every 4 pixels from the origin of the surface.
  EXPECT_EQ(b.pixel(80, 0), 0xFF0000FFu);
  EXPECT_EQ(b.pixel(84, 4), 0xFF0000FFu);
  EXPECT_EQ(b.pixel(85, 4), 0u);
  EXPECT_THROW(Brush::texture(Bitmap(0, 0)), Error);
  EXPECT_EQ(Brush::hatch(HatchStyleWeave, 0xFF000000, 0).type(), BrushTypeHatchFill);
  savePicture(b, "hatch_and_texture");
}

TEST(GdiplusDrawing, TextureBrushTransformsMoveAndScaleTheTiles) {
  // A 4 x 4 tile whose top-left pixel alone is blue; where blue lands shows the transform.
  // A scaled tile is filtered (bilinear, as GDI+ does), so blue means mostly blue.
  Bitmap tile(4, 4);
  tile.setPixel(0, 0, 0xFF0000FF);
  auto blueAt = [&](Brush& brush, int x, int y) {
    Bitmap b(16, 16);
    Graphics g(b);
    g.fillRectangle(brush, {0, 0, 16, 16});
    const ARGB p = b.pixel(x, y);
    return (p >> 24) >= 0x80 && (p & 0xFF) >= 0x80;
  };
  Brush brush = Brush::texture(tile);
  EXPECT_TRUE(brush.transform().isIdentity());
  brush.translateTransform(1, 2);
  EXPECT_TRUE(blueAt(brush, 1, 2));
  EXPECT_FALSE(blueAt(brush, 0, 0));
  // Prepended, as GDI+ orders it: the scale applies before the translation.
  brush.scaleTransform(2, 2);
  EXPECT_EQ(brush.transform().elements(), (std::array<float, 6>{2, 0, 0, 2, 1, 2}));
  EXPECT_TRUE(blueAt(brush, 2, 3));
  EXPECT_FALSE(blueAt(brush, 5, 6));
  EXPECT_TRUE(blueAt(brush, 9, 10));
  brush.resetTransform();
  EXPECT_TRUE(blueAt(brush, 0, 0));
  EXPECT_TRUE(blueAt(brush, 4, 4));
  brush.setTransform(Matrix(1, 0, 0, 1, 3, 3));
  EXPECT_TRUE(blueAt(brush, 3, 3));

  Brush solid = Brush::solid(0xFF000000);
  EXPECT_THROW(solid.resetTransform(), Error);
  EXPECT_THROW(solid.translateTransform(1, 1), Error);
}

TEST(GdiplusDrawing, TransformsClipsAndStateApplyToOwnStrokingToo) {
  Bitmap b(200, 100);
  Graphics g(b);
  g.setSmoothingMode(SmoothingModeNone);
  Pen pen(0xFF000000, 4);
  pen.setEndCap(LineCapRound);  // stroked by the layer
  {
    GraphicsStateGuard state(g);
    g.setClip(RectF{100, 0, 50, 100});  // in world units, so before the translation
    g.translateTransform(100, 0);
    g.drawLine(pen, {10, 50}, {90, 50});
  }
  EXPECT_TRUE(inked(b, 120, 50));
  EXPECT_FALSE(inked(b, 160, 50));  // clipped
  EXPECT_FALSE(inked(b, 20, 50));   // translated away
  g.drawLine(pen, {10, 80}, {90, 80});  // state restored: no clip, no transform
  EXPECT_TRUE(inked(b, 20, 80));

  PointF pts[] = {{1, 2}};
  g.translateTransform(10, 20);
  g.scaleTransform(2, 2);
  g.transformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, pts);
  EXPECT_FLOAT_EQ(pts[0].X, 12);
  EXPECT_FLOAT_EQ(pts[0].Y, 24);
  g.transformPoints(CoordinateSpaceWorld, CoordinateSpaceDevice, pts);
  EXPECT_FLOAT_EQ(pts[0].X, 1);
  EXPECT_FLOAT_EQ(pts[0].Y, 2);
}

// Graphics on a part of a larger surface draw there what graphics on the whole would: every
// way of setting the transform keeps the part's origin, and transform() leaves it out.
TEST(GdiplusDrawing, APartOfALargerSurfaceDrawsWhatTheWholeWould) {
  Bitmap picture(20, 10);
  {
    Graphics g(picture);
    g.fillRectangle(Brush::solid(0xFFFF0000), {0, 0, 10, 10});
    g.fillRectangle(Brush::solid(0xFF0000FF), {10, 0, 10, 10});
  }
  struct Case {
    const char* name;
    void (*draw)(Graphics& g, const Bitmap& picture);
    std::array<float, 6> transform;  // what transform() answers afterwards
  };
  const Case cases[] = {
      {"plain", [](Graphics& g, const Bitmap&) { g.fillRectangle(Brush::solid(0xFF00FF00), {20, 15, 40, 30}); },
       {1, 0, 0, 1, 0, 0}},
      {"moved, then reset", [](Graphics& g, const Bitmap&) {
         g.translateTransform(500, 500);
         g.resetTransform();
         g.fillEllipse(Brush::solid(0xFF00FF00), {25, 20, 40, 30});
       }, {1, 0, 0, 1, 0, 0}},
      {"set, then scaled after", [](Graphics& g, const Bitmap&) {
         g.setTransform(Matrix(1, 0, 0, 1, 5, 3));
         g.scaleTransform(2, 2, MatrixOrderAppend);
         g.fillRectangle(Brush::solid(0xFF00FF00), {10, 8, 15, 12});
       }, {2, 0, 0, 2, 10, 6}},
      {"turned, moved after, clipped", [](Graphics& g, const Bitmap&) {
         g.setClip(RectF{30, 0, 25, 80});
         g.rotateTransform(30);
         g.translateTransform(40, 10, MatrixOrderAppend);
         g.fillRectangle(Brush::solid(0xFF00FF00), {0, 0, 40, 30});
       }, {0.8660254f, 0.5f, -0.5f, 0.8660254f, 40, 10}},
      {"one colour through its mask, moved by whole pixels", [](Graphics& g, const Bitmap& picture) {
         g.translateTransform(20, 10);
         const std::optional<OneColourMask> red = AlphaMask::ofOneColour(picture, Rect{0, 0, 10, 10});
         ASSERT_TRUE(red);
         EXPECT_TRUE(g.fillAlphaMask(red->colour, red->mask, {15, 20}));
       }, {1, 0, 0, 1, 20, 10}},
      {"premultiplied pixels moved by whole pixels", [](Graphics& g, const Bitmap&) {
         g.translateTransform(20, 10);
         std::vector<std::uint32_t> pixels(12 * 9);
         for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 3 ? 0xFF2080C0u : 0x80400020u;
         EXPECT_TRUE(g.drawPremultipliedAt(pixels.data(), 12, 9, {15, 20}));
       }, {1, 0, 0, 1, 20, 10}},
      {"a picture onto a parallelogram under a move", [](Graphics& g, const Bitmap& picture) {
         g.translateTransform(10, 5);
         const std::array<PointF, 3> corners{{{50, 20}, {30, 20}, {50, 40}}};
         g.drawImage(picture, corners, {0, 0, 20, 10});
       }, {1, 0, 0, 1, 10, 5}},
  };
  const PointF origin{30, 25};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap whole(100, 80), part(40, 30);
    {
      Graphics g(whole);
      g.setSmoothingMode(SmoothingModeNone);
      c.draw(g, picture);
    }
    Graphics g(part, origin);
    g.setSmoothingMode(SmoothingModeNone);
    c.draw(g, picture);
    const std::array<float, 6> m = g.transform().elements();
    for (std::size_t i = 0; i < m.size(); ++i) EXPECT_NEAR(m[i], c.transform[i], 1e-4f) << "element " << i;
    int inked = 0;
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x) {
        ASSERT_EQ(part.pixel(x, y), whole.pixel(int(origin.X) + x, int(origin.Y) + y)) << x << "," << y;
        inked += part.pixel(x, y) != 0;
      }
    EXPECT_GT(inked, 0) << "the part shows something";
  }
}

// What drawing can reach, in world coordinates: the bitmap within the clip, taken back through
// moves, scales and turns.
TEST(GdiplusDrawing, VisibleClipBoundsAreTheReachableSurfaceInWorldCoordinates) {
  Bitmap b(100, 80);
  Graphics g(b);
  auto expectRect = [](const RectF& r, RectF expected) {
    EXPECT_NEAR(r.X, expected.X, 0.01f);
    EXPECT_NEAR(r.Y, expected.Y, 0.01f);
    EXPECT_NEAR(r.Width, expected.Width, 0.01f);
    EXPECT_NEAR(r.Height, expected.Height, 0.01f);
  };
  expectRect(g.visibleClipBounds(), {0, 0, 100, 80});
  g.setClip(RectF{-50, 10, 1e7f, 30});
  g.translateTransform(1000, 0);
  expectRect(g.visibleClipBounds(), {-1000, 10, 100, 30});
  g.resetTransform();
  g.resetClip();
  g.scaleTransform(2, 4);
  expectRect(g.visibleClipBounds(), {0, 0, 50, 20});
  g.resetTransform();
  // Turned by 90 degrees: device x is world y.
  g.rotateTransform(90);
  expectRect(g.visibleClipBounds(), {0, -100, 80, 100});
  EXPECT_TRUE(g.transform().elements()[1] > 0.99f) << "the transform is kept";
}

}  // namespace
}  // namespace platform::gdiplus
