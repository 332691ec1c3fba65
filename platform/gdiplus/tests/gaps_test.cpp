// What libgdiplus 6.1 leaves out or gets wrong, one row per gap: each row shows the gap on
// the flat API and that the layer fills it. A row failing on its first half means libgdiplus
// changed: check the filler and platform/gdiplus/README.md.

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cairo_context.h"
#include "gdiplus_test_support.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/region.h"
#include "platform/gdiplus/status.h"

namespace platform::gdiplus {
namespace {

using namespace flat;
using testing::inked;

// These rows call the flat API directly, so GDI+ must be started first.
class GdiplusGaps : public ::testing::Test {
 protected:
  void SetUp() override { ensureStarted(); }
};

TEST_F(GdiplusGaps, WidenPathLeavesThePathUnchanged) {
  Path line;
  line.addLine(0, 0, 100, 0);
  Pen pen(0xFF000000, 10);
  Path native(line);
  ASSERT_EQ(GdipWidenPath(native.native(), pen.native(), nullptr, 0.25f), Ok);
  EXPECT_EQ(native.pointCount(), 2);  // the gap
  Path ours(line);
  ours.widen(pen);
  EXPECT_TRUE(Region(ours).isVisible({50, 4}));
}

TEST_F(GdiplusGaps, IsVisiblePathPointAnswersWronglyNearEdges) {
  Path rect;
  rect.addRectangle({1, 1, 2, 1});
  BOOL native = 0;
  ASSERT_EQ(GdipIsVisiblePathPoint(rect.native(), 0.5f, 0.5f, nullptr, &native), Ok);
  EXPECT_TRUE(native);  // the gap
  struct Case {
    PointF point;
    bool inside;
  } cases[] = {
      {{0.5f, 0.5f}, false}, {{1, 1}, true},   {{2.9f, 1.9f}, true}, {{3, 1.5f}, false},
      {{2, 2}, false},       {{0.9f, 1.5f}, false}, {{1.5f, 0.9f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(rect.isVisible(c.point), c.inside) << c.point.X << "," << c.point.Y;
}

TEST_F(GdiplusGaps, WindingModeOutlineIsNotImplemented) {
  Path p(FillModeWinding);
  p.addRectangle({0, 0, 10, 10});
  Path native(p);
  EXPECT_EQ(GdipWindingModeOutline(native.native(), nullptr, 0.25f), NotImplemented);
  p.windingModeOutline();
  EXPECT_EQ(p.pointCount(), 4);
}

// libgdiplus reads past the arrays when a figure ends in a lone start point (GdipAddPathPath
// of such a path crashed in a plain build); the crash depends on the heap, so this row only
// checks the layer's refusal.
TEST_F(GdiplusGaps, MalformedPointTypesNeverReachLibgdiplus) {
  const PointF pts[] = {{0, 0}, {10, 0}, {10, 10}};
  const std::uint8_t types[] = {0, 1, 0};
  EXPECT_THROW(Path(pts, types), Error);
}

TEST_F(GdiplusGaps, EndCapIsIgnoredAndDashedRoundCapsLoseTheirGaps) {
  Bitmap b(200, 60);
  Graphics g(b);
  g.setSmoothingMode(SmoothingModeNone);
  Pen pen(0xFF000000, 10);
  pen.setEndCap(LineCapRound);
  ASSERT_EQ(GdipDrawLine(g.native(), pen.native(), 20, 10, 100, 10), Ok);
  EXPECT_FALSE(inked(b, 103, 10));  // the gap: no round end
  g.drawLine(pen, {20, 30}, {100, 30});
  EXPECT_TRUE(inked(b, 103, 30));

  Pen dashed(0xFF000000, 4);
  dashed.setDashStyle(DashStyleDash);
  dashed.setLineCap(LineCapRound, LineCapRound, DashCapFlat);
  ASSERT_EQ(GdipDrawLine(g.native(), dashed.native(), 120, 10, 200, 10), Ok);
  EXPECT_TRUE(inked(b, 134, 10));  // the gap: the first gap (132..136) is filled
  g.drawLine(dashed, {120, 30}, {200, 30});
  EXPECT_FALSE(inked(b, 134, 30));
}

TEST_F(GdiplusGaps, TransformPointsDoesNothing) {
  Bitmap b(10, 10);
  Graphics g(b);
  g.translateTransform(5, 7);
  PointF p[] = {{1, 1}};
  ASSERT_EQ(GdipTransformPoints(g.native(), CoordinateSpaceDevice, CoordinateSpaceWorld, p, 1), Ok);
  EXPECT_EQ(p[0].X, 1);  // the gap
  g.transformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, p);
  EXPECT_EQ(p[0].X, 6);
  EXPECT_EQ(p[0].Y, 8);
}

TEST_F(GdiplusGaps, UnknownFontFamilyIsSubstitutedSilently) {
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"No Such Family", nullptr, &family), Ok);  // the gap
  GdipDeleteFontFamily(family);
  EXPECT_THROW(FontFamily::find(u"No Such Family"), Error);
  EXPECT_FALSE(FontFamily::resolve(u"No Such Family").exact);
}

TEST_F(GdiplusGaps, TextIsMeasuredWithoutPadding) {
  const Font font(FontFamily::find(u"DejaVu Sans"), 24, FontStyleRegular, UnitPixel);
  const StringFormat typographic = StringFormat::genericTypographic();
  Bitmap b(1, 1);
  Graphics g(b);
  const RectF unlimited{0, 0, 0, 0};
  RectF padded{}, exact{};
  ASSERT_EQ(GdipMeasureString(g.native(), u"good", 4, font.native(), &unlimited, nullptr, &padded, nullptr, nullptr),
            Ok);
  ASSERT_EQ(GdipMeasureString(g.native(), u"good", 4, font.native(), &unlimited, typographic.native(), &exact,
                              nullptr, nullptr),
            Ok);
  EXPECT_FLOAT_EQ(padded.Width, exact.Width);  // the gap: no padding for the default format
  EXPECT_NEAR(g.measureString(u"good", font, unlimited, nullptr).bounds.Width, exact.Width + 8, 0.01);
  EXPECT_FLOAT_EQ(g.measureString(u"good", font, unlimited, &typographic).bounds.Width, exact.Width);
}

TEST_F(GdiplusGaps, StreamsAreNotImplementedButMemoryDecodingWorks) {
  GpImage* image = nullptr;
  int notAStream = 0;  // never read: the entry point gives up before touching the stream
  EXPECT_EQ(GdipLoadImageFromStream(&notAStream, &image), NotImplemented);
  Bitmap b(3, 3);
  b.setPixel(1, 1, 0xFF123456);
  EXPECT_EQ(Bitmap::decode(b.encode(ImageFormat::Png)).pixel(1, 1), 0xFF123456u);
}

TEST_F(GdiplusGaps, PartialLockIsWrittenBackAtTheOrigin) {
  Bitmap b(8, 8);
  b.setPixel(4, 4, 0xFF00FF00);
  const Rect part{4, 4, 2, 2};
  BitmapData data{};
  ASSERT_EQ(GdipBitmapLockBits(b.native(), &part, 1, PixelFormat32bppARGB, &data), Ok);
  GdipBitmapUnlockBits(b.native(), &data);
  EXPECT_EQ(b.pixel(0, 0), 0xFF00FF00u);  // the gap: the part landed at (0, 0)
  Bitmap c(8, 8);
  c.setPixel(4, 4, 0xFF00FF00);
  { BitmapLock lock = c.lockBits(part, Bitmap::LockRead); EXPECT_EQ(lock.at(0, 0), 0xFF00FF00u); }
  EXPECT_EQ(c.pixel(0, 0), 0u);
}

TEST_F(GdiplusGaps, AClipPathBeyondTheFixedPointRangeClipsAwayEverything) {
  // The infinite region's rectangle is just inside the range at the identity; a zoom takes it
  // beyond, so excluding a hole from the infinite clip must not hand that rectangle over.
  {
    Bitmap b(40, 40);
    Graphics g(b);
    g.scaleTransform(2, 2);
    Path everywhere;
    everywhere.addRectangle({-4194304.0f, -4194304.0f, 8388608.0f, 8388608.0f});
    everywhere.addRectangle({15, 15, 2, 2});  // a hole: no plain rectangle
    ASSERT_EQ(GdipSetClipPath(g.native(), everywhere.native(), CombineModeReplace), Ok);
    g.fillRectangle(Brush::solid(0xFF000000), {0, 0, 20, 20});
    EXPECT_FALSE(inked(b, 5, 5));  // the gap
  }
  struct Case {
    const char* name;
    float scale, degrees;
    PointF shift;
  };
  const Case cases[] = {
      {"identity", 1, 0, {0, 0}},         {"150 %", 1.5f, 0, {0, 0}},
      {"150 % panned", 1.5f, 0, {-40, -25}}, {"200 %", 2, 0, {0, 0}},
      {"400 % turned", 4, 30, {10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap b(400, 400);
    Graphics g(b);
    g.translateTransform(c.shift.X, c.shift.Y);
    g.scaleTransform(c.scale, c.scale);
    g.rotateTransform(c.degrees);
    Path hole;
    hole.addRectangle({60, 40, 8, 8});
    g.setClip(Region(hole), CombineModeExclude);
    g.resetTransform();
    PointF centre{64, 44};
    Matrix world;
    world.translate(c.shift.X, c.shift.Y);
    world.scale(c.scale, c.scale);
    world.rotate(c.degrees);
    world.transformPoints(std::span(&centre, 1));
    g.fillRectangle(Brush::solid(0xFF000000), {0, 0, 400, 400});
    EXPECT_FALSE(inked(b, int(centre.X), int(centre.Y)));
    EXPECT_TRUE(inked(b, 2, 397));
    EXPECT_TRUE(inked(b, 397, 397));
  }
}

TEST_F(GdiplusGaps, ExcludingAPathFromTheInfiniteClipExcludesNothing) {
  Path hole;
  hole.addRectangle({10, 10, 10, 10});
  auto fill = [](Graphics& g, Bitmap& b) {
    g.fillRectangle(Brush::solid(0xFF000000), {0, 0, 40, 40});
    return std::pair{inked(b, 15, 15), inked(b, 5, 5)};
  };
  {
    Bitmap b(40, 40);
    Graphics g(b);
    ASSERT_EQ(GdipSetClipPath(g.native(), hole.native(), CombineModeExclude), Ok);
    EXPECT_EQ(fill(g, b), (std::pair{true, true}));  // the gap: the hole is drawn
  }
  for (bool asRegion : {false, true}) {
    SCOPED_TRACE(asRegion);
    Bitmap b(40, 40);
    Graphics g(b);
    if (asRegion)
      g.setClip(Region(hole), CombineModeExclude);
    else
      g.setClip(hole, CombineModeExclude);
    EXPECT_EQ(fill(g, b), (std::pair{false, true}));
  }
  {
    // Beyond the size of libgdiplus's path regions.
    Bitmap big(2000, 1600);
    Graphics g(big);
    Path far;
    far.addRectangle({1800, 1500, 50, 50});
    g.setClip(far, CombineModeExclude);
    g.fillRectangle(Brush::solid(0xFF000000), {0, 0, 2000, 1600});
    EXPECT_FALSE(inked(big, 1820, 1520));
    EXPECT_TRUE(inked(big, 1790, 1520));
    EXPECT_TRUE(inked(big, 10, 10));
  }
  // The other modes on a clip already set, and with a world transform.
  Bitmap b(40, 40);
  Graphics g(b);
  g.translateTransform(5, 0);
  g.setClip(RectF{-5, 0, 20, 40});  // device x 0 to 20
  g.setClip(Region(hole), CombineModeXor);  // device x 15 to 25 at y 10 to 20
  g.fillRectangle(Brush::solid(0xFF000000), {-5, 0, 40, 40});
  EXPECT_TRUE(inked(b, 5, 15));
  EXPECT_FALSE(inked(b, 17, 15));
  EXPECT_TRUE(inked(b, 22, 15));
  EXPECT_FALSE(inked(b, 22, 30));
}

TEST_F(GdiplusGaps, ExcludingFromARectangularClipLeavesTheClipWithoutTheRegion) {
  // A ring (a region with a hole) across the clip's edges, pixel rows of a disc partly outside
  // it, a region wholly outside; under a moved and scaled world. Each pixel is inked exactly
  // when its centre lies in the clip rectangle combined with the region by the layer's regions.
  Pen pen(0xFF000000, 10);
  Path box;
  box.addRectangle({4.3f, 6.3f, 30, 24});
  Path widened(box);
  widened.widen(pen);
  Path disc;
  disc.addEllipse({26.2f, 18.1f, 21, 21});
  const std::vector<RectF> rows = Region(disc).scans();
  const Region ring(widened), pixels = Region::fromRects(rows), apart(RectF{60, 60, 5, 5});
  const RectF clip{8, 2, 30, 30};
  for (const Region* region : {&ring, &pixels, &apart}) {
    Bitmap b(100, 100);
    Graphics g(b);
    g.translateTransform(3, 4);
    g.scaleTransform(1.5f, 1.5f);
    g.setClip(clip);
    g.setClip(*region, CombineModeExclude);
    g.fillRectangle(Brush::solid(0xFF000000), {-10, -10, 100, 100});
    Region expected(clip);
    expected.exclude(*region);
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const PointF world{(x + 0.5f - 3) / 1.5f, (y + 0.5f - 4) / 1.5f};
        wrong += inked(b, x, y) != expected.isVisible(world);
      }
    EXPECT_EQ(wrong, 0);
  }
}

// A clip set first (a paint of a part), then a move and a zoom, then a turn about a point (a
// turned label on a zoomed, panned page): turned by the flat multiply, text and fills lose up
// to two pixels inside the clip's right edge; turned through the layer (which sets the
// transform whole, by any of its calls), they show within the clip exactly what they show
// unclipped.
TEST_F(GdiplusGaps, MultiplyingTheWorldTransformMisplacesTheClipUnderATurnAndAZoom) {
  const Font font(FontFamily::find(u"Tahoma"), 20, FontStyleRegular, UnitPoint);
  const Brush black = Brush::solid(0xFF000000);
  const RectF box{104, 94, 81, 27};
  const PointF pivot{85, 120};
  Matrix turn;
  turn.rotateAt(38, pivot);
  struct Turning {
    const char* name;
    std::function<void(Graphics&)> apply;
    bool flat;  // the gap
  };
  const Turning turnings[] = {
      {"flat multiply", [&](Graphics& g) { GdipMultiplyWorldTransform(g.native(), turn.native(), MatrixOrderPrepend); },
       true},
      {"multiplied", [&](Graphics& g) { g.multiplyTransform(turn); }, false},
      {"rotated between moves", [&](Graphics& g) {
         g.translateTransform(pivot.X, pivot.Y);
         g.rotateTransform(38);
         g.translateTransform(-pivot.X, -pivot.Y);
       }, false},
  };
  struct Drawing {
    const char* name;
    std::function<void(Graphics&)> draw;
  };
  const Drawing drawings[] = {
      {"text", [&](Graphics& g) { g.drawString(u"3.1cm", font, box, nullptr, black); }},
      {"fill", [&](Graphics& g) { g.fillEllipse(black, box); }},
  };
  for (const Turning& turning : turnings)
    for (const Drawing& drawing : drawings) {
      SCOPED_TRACE(std::string(turning.name) + ", " + drawing.name);
      const auto render = [&](const RectF* clip) {
        Bitmap b(300, 240);
        Graphics g(b);
        g.clear(0xFFFFFFFF);
        if (clip) g.setClip(*clip);
        g.translateTransform(-47.5f, -61.25f);
        g.scaleTransform(1.5f, 1.5f);
        turning.apply(g);
        drawing.draw(g);
        return b;
      };
      const Bitmap whole = render(nullptr);
      int differ = 0;
      for (int right = 115; right <= 165; right += 10) {
        const RectF clip{45, 45, float(right - 45), 121};
        const Bitmap part = render(&clip);
        for (int y = 45; y < 166; ++y)
          for (int x = 45; x < right; ++x) differ += part.pixel(x, y) != whole.pixel(x, y);
      }
      if (turning.flat)
        EXPECT_GT(differ, 0);
      else
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(GdiplusGaps, AntiAlias8x8DrawsWithoutAntiAliasing) {
  auto partlyInked = [](const Bitmap& b) {
    return testing::countPixels(b, {0, 0, 40, 40}, [](ARGB c) { return (c >> 24) > 0 && (c >> 24) < 255; });
  };
  Pen pen(0xFF000000, 5);
  Bitmap b(40, 40);
  Graphics g(b);
  ASSERT_EQ(GdipSetSmoothingMode(g.native(), SmoothingModeAntiAlias8x8), Ok);
  ASSERT_EQ(GdipDrawLine(g.native(), pen.native(), 2, 3, 37, 30), Ok);
  EXPECT_EQ(partlyInked(b), 0);  // the gap
  Bitmap c(40, 40);
  Graphics h(c);
  h.setSmoothingMode(SmoothingModeAntiAlias8x8);
  h.drawLine(pen, {2, 3}, {37, 30});
  EXPECT_GT(partlyInked(c), 0);
  EXPECT_EQ(h.smoothingMode(), SmoothingModeAntiAlias8x8);
  {
    GraphicsStateGuard keep(h);
    h.setSmoothingMode(SmoothingModeAntiAlias);
    EXPECT_EQ(h.smoothingMode(), SmoothingModeAntiAlias);
  }
  EXPECT_EQ(h.smoothingMode(), SmoothingModeAntiAlias8x8);
}

// A fill strokes its outline a pixel wide with the join, caps and dashes the last pen left on
// the context: a staircase of whole pixels filled after a pen with round joins loses a little
// of every corner.
TEST_F(GdiplusGaps, AFillTakesTheJoinOfThePenDrawnBeforeIt) {
  Path stairs;
  stairs.addPolygon(std::vector<PointF>{{10, 10}, {20, 10}, {20, 20}, {30, 20}, {30, 30}, {10, 30}});
  const Brush red = Brush::solid(0xFFFF0000);
  Pen round(0xFF0000FF, 9);
  round.setLineJoin(LineJoinRound);
  // Pixels of the fill that differ from the same fill on a new graphics.
  const auto changedByThePen = [&](bool throughTheLayer) {
    Bitmap clean(80, 40), after(80, 40);
    for (Bitmap* b : {&clean, &after}) {
      Graphics g(*b);
      g.clear(0xFFFFFFFF);
      g.setSmoothingMode(SmoothingModeAntiAlias);
      if (b == &after) {
        EXPECT_EQ(GdipDrawLine(g.native(), round.native(), 65, 5, 70, 30), Ok);
      }
      if (throughTheLayer) {
        g.fillPath(red, stairs);
      } else {
        EXPECT_EQ(GdipFillPath(g.native(), red.native(), stairs.native()), Ok);
      }
    }
    int changed = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) changed += clean.pixel(x, y) != after.pixel(x, y);
    return changed;
  };
  EXPECT_GT(changedByThePen(false), 0);  // the gap
  EXPECT_EQ(changedByThePen(true), 0);
}

// libgdiplus sets a pen up again only when another pen comes: the pen drawn again after a fill
// keeps its caps and joins.
TEST_F(GdiplusGaps, APenDrawnAgainAfterAFillKeepsItsCapsAndJoins) {
  Pen round(0xFF0000FF, 9);
  round.setLineCap(LineCapRound, LineCapRound, DashCapRound);
  round.setLineJoin(LineJoinRound);
  const Brush red = Brush::solid(0xFFFF0000);
  Bitmap alone(80, 40), afterAFill(80, 40);
  for (Bitmap* b : {&alone, &afterAFill}) {
    Graphics g(*b);
    g.clear(0xFFFFFFFF);
    g.setSmoothingMode(SmoothingModeAntiAlias);
    g.drawLine(round, {10, 10}, {10, 30});
    if (b == &afterAFill) g.fillRectangle(red, {30, 5, 10, 10});
    const std::vector<PointF> bend{{50, 30}, {60, 10}, {70, 30}};
    g.drawLines(round, bend);
  }
  int changed = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 45; x < 80; ++x) changed += alone.pixel(x, y) != afterAFill.pixel(x, y);
  EXPECT_EQ(changed, 0);
}

TEST_F(GdiplusGaps, ImageStretchedOnOneSideOnlyIsDrawnUnstretched) {
  Bitmap square(100, 100);
  {
    Graphics paint(square);
    paint.clear(0xFF0000FF);
  }
  Bitmap b(240, 240);
  Graphics g(b);
  ASSERT_EQ(GdipDrawImageRectRect(g.native(), square.native(), 0, 0, 200, 100, 0, 0, 100, 100, UnitPixel, nullptr,
                                  nullptr, nullptr),
            Ok);
  EXPECT_EQ(b.pixel(150, 50), 0u);  // the gap: drawn 100 x 100
  struct Case {
    RectF destination, source;
    PointF inside, outside;
  };
  const Case cases[] = {
      {{0, 0, 200, 100}, {0, 0, 100, 100}, {195, 95}, {205, 50}},   // wider, whole image
      {{0, 0, 100, 200}, {0, 0, 100, 100}, {95, 195}, {50, 205}},   // taller, whole image
      {{0, 0, 200, 100}, {50, 0, 50, 100}, {195, 95}, {205, 50}},   // a part, wider
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination.Width);
    Bitmap ours(240, 240);
    Graphics h(ours);
    h.drawImage(square, c.destination, c.source);
    EXPECT_EQ(ours.pixel(static_cast<int>(c.inside.X), static_cast<int>(c.inside.Y)), 0xFF0000FFu);
    EXPECT_EQ(ours.pixel(static_cast<int>(c.outside.X), static_cast<int>(c.outside.Y)), 0u);
  }
}

// libgdiplus draws through a cairo context that no flat call hands out; the layer reads it from
// the graphics object (cairo_context.h) to fill alpha masks straight into the bitmap. Here the
// context read so must draw on the bitmap's own pixels, which GDI+ then reads back.
TEST_F(GdiplusGaps, NoFlatCallHandsOutTheCairoContext) {
  Bitmap b(7, 3);
  Graphics g(b);
  g.clear(0xFF102030);
  cairo_t* context = detail::cairoContextOf(g.native());
  ASSERT_NE(context, nullptr) << "built against a libgdiplus whose graphics layout the layer does not know";
  ASSERT_EQ(cairo_status(context), CAIRO_STATUS_SUCCESS);
  cairo_surface_t* surface = cairo_get_target(context);
  ASSERT_EQ(cairo_surface_get_type(surface), CAIRO_SURFACE_TYPE_IMAGE);
  EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(cairo_image_surface_get_width(surface), 7);
  EXPECT_EQ(cairo_image_surface_get_height(surface), 3);
  cairo_surface_flush(surface);
  auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                               cairo_image_surface_get_stride(surface));
  EXPECT_EQ(row[4], 0xFF102030u);
  row[4] = 0xFF800000;
  cairo_surface_mark_dirty(surface);
  EXPECT_EQ(b.pixel(4, 1), 0xFF800000u);
}

// The run-time check before the context is first read: only a reader that finds a healthy
// context drawing on the cleared 1x1 bitmap passes. The others stand for a libgdiplus whose
// graphics begin otherwise (a null, a context in error, one drawing elsewhere or on other pixels).
cairo_surface_t* probeStandIn(cairo_format_t format, int width, int height, std::uint32_t pixel) {
  cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
  cairo_surface_flush(surface);
  std::memcpy(cairo_image_surface_get_data(surface), &pixel, sizeof pixel);
  cairo_surface_mark_dirty(surface);
  return surface;
}

cairo_t* standInContext = nullptr;
cairo_t* readStandIn(flat::GpGraphics*) { return standInContext; }
cairo_t* readNothing(flat::GpGraphics*) { return nullptr; }

TEST_F(GdiplusGaps, TheContextLayoutIsProbedBeforeItIsRead) {
  EXPECT_TRUE(detail::cairoContextReaderWorks(&detail::readCairoContext));
  EXPECT_FALSE(detail::cairoContextReaderWorks(&readNothing));

  // The probe clears to one colour; the stand-ins hold it, or not, on surfaces of other shapes.
  Bitmap b(1, 1);
  Graphics g(b);
  g.clear(0xFF3A5C7E);
  const std::uint32_t cleared = b.pixel(0, 0);
  ASSERT_EQ(cleared, 0xFF3A5C7Eu);
  struct Case {
    const char* what;
    cairo_format_t format;
    int width, height;
    std::uint32_t pixel;
    bool broken;
  };
  const Case cases[] = {
      {"the probe's own picture", CAIRO_FORMAT_ARGB32, 1, 1, cleared, false},
      {"another pixel", CAIRO_FORMAT_ARGB32, 1, 1, 0xFF000000u, false},
      {"another size", CAIRO_FORMAT_ARGB32, 2, 1, cleared, false},
      {"another format", CAIRO_FORMAT_RGB24, 1, 1, cleared, false},
      {"a context in error", CAIRO_FORMAT_ARGB32, 1, 1, cleared, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cairo_surface_t* surface = probeStandIn(c.format, c.width, c.height, c.pixel);
    standInContext = cairo_create(surface);
    if (c.broken) cairo_restore(standInContext);  // unbalanced: the context goes into error
    const bool accepted = detail::cairoContextReaderWorks(&readStandIn);
    cairo_destroy(standInContext);
    standInContext = nullptr;
    cairo_surface_destroy(surface);
    EXPECT_EQ(accepted, &c == &cases[0]);
  }
}

}  // namespace
}  // namespace platform::gdiplus
