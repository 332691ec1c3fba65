#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gdiplus_test_support.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/region.h"
#include "platform/gdiplus/status.h"

namespace platform::gdiplus {
namespace {

Region widenedRegion(const Path& path, const Pen& pen) {
  Path widened(path);
  widened.widen(pen);
  return Region(widened);
}

TEST(GdiplusWiden, PointsWithinHalfWidthAreInsideAndBeyondAreOutside) {
  for (float width : {4.0f, 10.0f, 24.0f}) {
    SCOPED_TRACE(width);
    Path line;
    line.addLine(100, 100, 300, 100);
    Pen pen(0xFF000000, width);
    const Region r = widenedRegion(line, pen);
    const float h = width / 2;
    EXPECT_TRUE(r.isVisible({200, 100 + h - 1}));
    EXPECT_TRUE(r.isVisible({200, 100 - h + 1}));
    EXPECT_FALSE(r.isVisible({200, 100 + h + 1}));
    EXPECT_FALSE(r.isVisible({200, 100 - h - 1}));
    // Flat caps end at the end points.
    EXPECT_FALSE(r.isVisible({300 + 1, 100}));
    EXPECT_FALSE(r.isVisible({100 - 1, 100}));
  }
}

// The widened path's bounds, found without uniting its outline, are those of the united one,
// also where the path crosses itself again and again (a long eraser stroke).
TEST(GdiplusWiden, WidenedBoundsAreThoseOfTheWidenedRegion) {
  struct Line {
    const char* name;
    std::vector<PointF> points;
  };
  std::vector<Line> lines = {
      {"a segment", {{10, 10}, {50, 10}}},
      {"an L", {{10, 10}, {50, 10}, {50, 40}}},
      {"a single point", {{10, 10}}},
      {"a point repeated", {{10, 10}, {10, 10}}},
      {"a figure eight", {{100, 100}, {200, 200}, {200, 100}, {100, 200}, {100, 100}}},
      {"a hairpin", {{100, 100}, {300, 101}, {100, 102}}},
      {"fractional points", {{10.3f, 20.7f}, {33.1f, 18.2f}, {12.9f, 44.4f}, {40.05f, 40.45f}}},
  };
  Line zigzag{"a zigzag back and forth 8 times", {}};
  for (int i = 0; i < 640; ++i)
    zigzag.points.push_back({100.0f + static_cast<float>(i % 160 < 80 ? i % 80 : 79 - i % 80) * 7.5f,
                             200.0f + static_cast<float>(i) * 0.013f + 4 * std::sin(static_cast<float>(i) * 0.3f)});
  lines.push_back(zigzag);
  Line spiral{"a spiral crossing itself", {}};
  for (int i = 0; i < 600; ++i) {
    const float a = static_cast<float>(i) * 0.21f, r = 20 + static_cast<float>(i % 97);
    spiral.points.push_back({300 + r * std::cos(a), 300 + r * std::sin(a)});
  }
  lines.push_back(spiral);
  struct PenCase {
    const char* name;
    float width;
    LineCap cap;
    LineJoin join;
    DashStyle dash;
  };
  const PenCase pens[] = {
      {"the eraser's round pen", 24, LineCapRound, LineJoinRound, DashStyleSolid},
      {"a thin round pen", 3, LineCapRound, LineJoinRound, DashStyleSolid},
      {"flat caps, mitred joins", 10, LineCapFlat, LineJoinMiter, DashStyleSolid},
      {"square caps, bevelled joins", 15, LineCapSquare, LineJoinBevel, DashStyleSolid},
      {"dashed", 8, LineCapRound, LineJoinRound, DashStyleDash},
  };
  for (const PenCase& pc : pens) {
    Pen pen(0xFF000000, pc.width);
    pen.setStartCap(pc.cap);
    pen.setEndCap(pc.cap);
    pen.setLineJoin(pc.join);
    pen.setDashStyle(pc.dash);
    for (const Line& line : lines) {
      SCOPED_TRACE(std::string(pc.name) + ", " + line.name);
      Path path;
      if (line.points.size() > 1)
        path.addLines(line.points);
      else
        path.addLine(line.points[0].X, line.points[0].Y, line.points[0].X, line.points[0].Y);
      const RectF expected = widenedRegion(path, pen).bounds(), found = path.widenedBounds(pen);
      EXPECT_EQ(found.X, expected.X);
      EXPECT_EQ(found.Y, expected.Y);
      EXPECT_EQ(found.Width, expected.Width);
      EXPECT_EQ(found.Height, expected.Height);
    }
  }
}

TEST(GdiplusWiden, CapsAndJoinsShapeTheArea) {
  Path corner;
  const PointF pts[] = {{50, 150}, {150, 150}, {150, 50}};
  corner.addLines(pts);
  struct Case {
    const char* name;
    LineCap start, end;
    LineJoin join;
    PointF point;
    bool inside;
  };
  const Case cases[] = {
      {"round start cap reaches back", LineCapRound, LineCapFlat, LineJoinMiter, {45, 150}, true},
      {"flat end cap stops", LineCapRound, LineCapFlat, LineJoinMiter, {150, 45}, false},
      {"square end cap reaches on", LineCapFlat, LineCapSquare, LineJoinMiter, {150, 45}, true},
      {"triangle end cap tip", LineCapFlat, LineCapTriangle, LineJoinMiter, {150, 46}, true},
      {"triangle end cap corner is empty", LineCapFlat, LineCapTriangle, LineJoinMiter, {158, 46}, false},
      {"miter fills the outer corner", LineCapFlat, LineCapFlat, LineJoinMiter, {158, 158}, true},
      {"bevel cuts the outer corner", LineCapFlat, LineCapFlat, LineJoinBevel, {158, 158}, false},
      {"round join stays within the width", LineCapFlat, LineCapFlat, LineJoinRound, {158, 158}, false},
      {"round join covers its arc", LineCapFlat, LineCapFlat, LineJoinRound, {156, 156}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pen pen(0xFF000000, 20);
    pen.setStartCap(c.start);
    pen.setEndCap(c.end);
    pen.setLineJoin(c.join);
    EXPECT_EQ(widenedRegion(corner, pen).isVisible(c.point), c.inside);
  }
}

TEST(GdiplusWiden, ClosedFiguresKeepTheirHoleAndDashesTheirGaps) {
  Path box;
  box.addRectangle({50, 50, 100, 100});
  Pen pen(0xFF000000, 10);
  const Region ring = widenedRegion(box, pen);
  EXPECT_TRUE(ring.isVisible({50, 100}));
  EXPECT_TRUE(ring.isVisible({46, 46}));  // mitred corner
  EXPECT_FALSE(ring.isVisible({100, 100}));

  Path line;
  line.addLine(0, 20, 200, 20);
  Pen dashed(0xFF000000, 4);
  dashed.setDashStyle(DashStyleDash);  // 12 on, 4 off
  const Region dashes = widenedRegion(line, dashed);
  EXPECT_TRUE(dashes.isVisible({6, 20}));
  EXPECT_FALSE(dashes.isVisible({14, 20}));
  EXPECT_TRUE(dashes.isVisible({22, 20}));
}

TEST(GdiplusWiden, OutlineVisibilityFollowsThePenAndTheMatrix) {
  Path line;
  line.addLine(0, 0, 100, 0);
  Pen pen(0xFF000000, 32);
  EXPECT_TRUE(line.isOutlineVisible({50, 15}, pen));
  EXPECT_FALSE(line.isOutlineVisible({50, 17}, pen));

  Matrix shift(1, 0, 0, 1, 0, 100);
  Path moved(line);
  moved.widen(pen, &shift);
  EXPECT_TRUE(Region(moved).isVisible({50, 110}));
  EXPECT_FALSE(Region(moved).isVisible({50, 10}));
}

TEST(GdiplusOutline, WindingOutlineMergesOverlapsIntoOneFigure) {
  Path path(FillModeWinding);
  path.addRectangle({0, 0, 60, 60});
  path.addRectangle({30, 30, 60, 60});
  path.windingModeOutline();
  EXPECT_EQ(path.fillMode(), FillModeAlternate);
  const PathData d = path.data();
  int figures = 0;
  for (auto t : d.types) figures += (t & PathPointTypePathTypeMask) == PathPointTypeStart;
  EXPECT_EQ(figures, 1);
  EXPECT_TRUE(path.isVisible({45, 45}));  // the overlap stays filled under the alternate rule
  EXPECT_FALSE(path.isVisible({75, 15}));
}

TEST(GdiplusPath, MalformedPointTypesAreRefusedWithoutACrash) {
  const PointF p[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> types;
  };
  const Case bad[] = {
      {"first point is not a start", {1, 1, 1, 1}},
      {"lone start point at the end", {0, 1, 1, 0}},
      {"lone start point inside", {0, 0, 1, 1}},
      {"Bezier points not in threes", {0, 3, 3, 1}},
      {"unknown point kind", {0, 2, 1, 1}},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(isValidPathTypes(c.types));
    try {
      Path path(std::span<const PointF>(p, 4), c.types);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.status(), InvalidParameter);
    }
  }
  const std::uint8_t good[] = {0, 1, 1, 0x81};
  EXPECT_EQ(Path(std::span<const PointF>(p, 4), good).pointCount(), 4);
  const std::uint8_t bezier[] = {0, 3, 3, 3};
  EXPECT_EQ(Path(std::span<const PointF>(p, 4), bezier).pointCount(), 4);
  const PointF nan[] = {{0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  const std::uint8_t two[] = {0, 1};
  EXPECT_THROW(Path(nan, two), Error);
  EXPECT_THROW(Path(std::span<const PointF>(p, 3), good), Error);  // counts differ
  Path target;
  target.addPath(Path(), false);  // an empty path adds nothing (libgdiplus would crash)
  EXPECT_EQ(target.pointCount(), 0);
}

TEST(GdiplusRegion, CombineModesAndTransforms) {
  struct Case {
    CombineMode mode;
    bool onlyFirst, both, onlySecond;
  };
  const Case cases[] = {
      {CombineModeUnion, true, true, true},      {CombineModeIntersect, false, true, false},
      {CombineModeXor, true, false, true},       {CombineModeExclude, true, false, false},
      {CombineModeComplement, false, false, true},
  };
  Path circle;
  circle.addEllipse({0, 0, 100, 100});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Region r(circle);
    r.combine(RectF{50, 40, 100, 20}, c.mode);
    EXPECT_EQ(r.isVisible({20, 50}), c.onlyFirst);
    EXPECT_EQ(r.isVisible({70, 50}), c.both);
    EXPECT_EQ(r.isVisible({130, 50}), c.onlySecond);
  }

  Region r(circle);
  r.translate(10, 20);
  RectF b = r.bounds();
  EXPECT_NEAR(b.X, 10, 1);
  EXPECT_NEAR(b.Y, 20, 1);
  Matrix m;
  m.scale(2, 0.5f);
  r.transform(m);
  b = r.bounds();
  EXPECT_NEAR(b.X, 20, 1);
  EXPECT_NEAR(b.Width, 200, 1);
  EXPECT_NEAR(b.Height, 50, 1);
  EXPECT_TRUE(r.isVisible({120, 35}));
  EXPECT_FALSE(Region::empty().isVisible({0, 0}));
  EXPECT_TRUE(Region().isInfinite());
  EXPECT_TRUE(Region::empty().isEmpty());
}

TEST(GdiplusRegion, DataRoundTripKeepsBytesAndArea) {
  Path stroke;
  const PointF pts[] = {{10, 10}, {60, 40}, {120, 15}};
  stroke.addLines(pts);
  Pen pen(0xFF000000, 12);
  pen.setLineJoin(LineJoinRound);
  Region combined = widenedRegion(stroke, pen);
  combined.combine(RectF{100, 50, 30, 30}, CombineModeUnion);
  combined.combine(RectF{0, 0, 20, 20}, CombineModeExclude);

  for (const Region* r : {&combined, new Region(RectF{1, 2, 3, 4}), new Region(), new Region(Region::empty())}) {
    const std::vector<std::uint8_t> bytes = r->data();
    ASSERT_TRUE(isValidRegionData(bytes));
    const Region back = Region::fromData(bytes);
    EXPECT_EQ(back.data(), bytes);
    EXPECT_TRUE(back.equals(*r));
    if (r != &combined) delete r;
  }
  const Region back = Region::fromData(combined.data());
  EXPECT_TRUE(back.isVisible({60, 40}));
  EXPECT_TRUE(back.isVisible({115, 65}));
  EXPECT_FALSE(back.isVisible({12, 12}));
}

TEST(GdiplusRegion, DamagedDataIsRefusedWithoutACrash) {
  Path p;
  p.addEllipse({0, 0, 40, 30});
  Region r(p);
  r.combine(RectF{20, 20, 40, 40}, CombineModeXor);
  const std::vector<std::uint8_t> good = r.data();
  EXPECT_THROW(Region::fromData({}), Error);
  EXPECT_THROW(Region::fromData(std::span(good).first(good.size() - 1)), Error);
  // Every single-bit change is either refused or read back as some region; never a crash.
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<std::uint8_t> bad = good;
      bad[i] ^= static_cast<std::uint8_t>(1 << bit);
      try {
        Region::fromData(bad);
      } catch (const Error&) {
      }
    }
  }
  // Structure checks that do not rely on the checksum.
  std::vector<std::uint8_t> hugeCount = good;
  hugeCount[28] = 0xFF;  // first branch's left size
  EXPECT_FALSE(isValidRegionData(hugeCount));
}

TEST(GdiplusRegion, PixelSnappedRegionHasWholePixelEdges) {
  Path p;
  p.addEllipse({10.3f, 10.6f, 50.2f, 30.1f});
  const Region snapped = Region(p).pixelSnapped();
  for (const RectF& s : snapped.scans()) {
    EXPECT_EQ(s.X, std::floor(s.X));
    EXPECT_EQ(s.Y, std::floor(s.Y));
    EXPECT_EQ(s.Width, std::floor(s.Width));
  }
  const RectF b = snapped.bounds();
  // libgdiplus may differ from Windows by a pixel at region edges.
  EXPECT_NEAR(b.X, 10, 1);
  EXPECT_NEAR(b.Width, 51, 1);
  EXPECT_TRUE(snapped.isVisible({35, 25}));
}

TEST(GdiplusRegion, FromRectsIsTheUnionOfTheRectangles) {
  // Overlapping, nested, touching and apart; given upside down; pixel rows of a disc; with
  // no area or not finite (adding nothing).
  Path disc;
  disc.addEllipse({40.3f, 20.2f, 30, 30});
  std::vector<RectF> rects = Region(disc).scans();
  const float inf = std::numeric_limits<float>::infinity();
  const RectF more[] = {{10, 10, 30, 20}, {20, 15, 40, 5},  {12, 12, 5, 5},     {40, 10, 10, 20},
                        {0, 60, 10, -10}, {90, 0, 0, 30},   {5.5f, 70, 3, 2.5f}, {inf, 0, 5, 5}};
  rects.insert(rects.end(), std::begin(more), std::end(more));
  Region oneByOne = Region::empty();
  for (const RectF& r : rects)
    if (std::isfinite(r.X)) oneByOne.unite(Region(r));
  const Region united = Region::fromRects(rects);
  EXPECT_TRUE(united.equals(oneByOne));
  for (PointF p : {PointF{15, 25}, PointF{55, 17}, PointF{45, 35}, PointF{5, 55}, PointF{7, 71}})
    EXPECT_TRUE(united.isVisible(p)) << p.X << "," << p.Y;
  for (PointF p : {PointF{65, 12}, PointF{90, 10}, PointF{5, 45}, PointF{7, 73}})
    EXPECT_FALSE(united.isVisible(p)) << p.X << "," << p.Y;
  // Disjoint rectangles: a union, an exclusion and a clip read them as one area.
  Region rest(RectF{0, 0, 100, 100});
  rest.exclude(united);
  EXPECT_NEAR(rest.bounds().Width, 100, 1e-3);
  EXPECT_FALSE(rest.isVisible({15, 25}));
  EXPECT_TRUE(rest.isVisible({65, 12}));
  EXPECT_TRUE(Region::fromRects({}).isEmpty());
}

TEST(GdiplusRegion, TransformedScansOfAScannedRegion) {
  // A path region scanned once, then scanned through a matrix: the rectangles move with the
  // matrix, and nothing leaks (the sanitizer build checks).
  Path p;
  p.addEllipse({0, 0, 10, 10});
  const Region region(p);
  const std::vector<RectF> plain = region.scans();
  const Matrix shift(1, 0, 0, 1, 100, 200);
  const std::vector<RectF> moved = region.scans(&shift);
  ASSERT_EQ(moved.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(moved[i].X, plain[i].X + 100);
    EXPECT_EQ(moved[i].Y, plain[i].Y + 200);
    EXPECT_EQ(moved[i].Width, plain[i].Width);
  }
}

TEST(GdiplusRegion, ARegionMeetsARectangleWhereTheyShareArea) {
  Path ring;
  ring.addEllipse({0, 0, 40, 40});
  ring.addEllipse({10, 10, 20, 20});  // alternate fill: a hole
  const struct {
    Region region;
    RectF rect;
    bool meets;
  } cases[] = {
      {Region::empty(), {0, 0, 100, 100}, false},
      {Region(RectF{10, 10, 20, 20}), {30, 10, 5, 5}, false},  // touching its right side
      {Region(RectF{10, 10, 20, 20}), {10, 30, 5, 5}, false},  // touching its bottom
      {Region(RectF{10, 10, 20, 20}), {29, 29, 5, 5}, true},
      {Region(RectF{10, 10, 20, 20}), {40, 40, -15, -15}, true},  // given from the other corner
      {Region(RectF{10, 10, 20, 20}), {200, -50, 5, 5}, false},
      {Region(ring), {38, 38, 2, 2}, false},  // within the bounds, outside the circle
      {Region(ring), {18, 18, 4, 4}, false},  // in the hole
      {Region(ring), {0, 18, 4, 4}, true},
      {Region(), {1e6f, 1e6f, 1, 1}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rect.X) + "," + std::to_string(c.rect.Y));
    EXPECT_EQ(c.region.intersects(c.rect), c.meets);
  }
}

TEST(GdiplusRegion, LargeRegionsHitTestFillAndClip) {
  // libgdiplus aborts on hit tests of path regions beyond about 1448 x 1448 pixels.
  Path big;
  big.addEllipse({-1000, -1000, 4000, 3000});
  Region r(big);
  Path hole;
  hole.addEllipse({20, 20, 40, 40});
  r.exclude(Region(hole));
  EXPECT_TRUE(r.isVisible({10, 10}));
  EXPECT_FALSE(r.isVisible({40, 40}));
  EXPECT_FALSE(r.intersects({32, 32, 16, 16}));  // inside the hole
  EXPECT_TRUE(r.intersects({10, 10, 20, 20}));
  EXPECT_FALSE(r.equals(Region(big)));
  EXPECT_TRUE(Region(r).equals(r));
  EXPECT_GT(r.scans().size(), 1000u);

  Bitmap b(100, 100);
  Graphics g(b);
  g.fillRegion(Brush::solid(0xFF000000), r);
  EXPECT_EQ(b.pixel(10, 10), 0xFF000000u);
  EXPECT_EQ(b.pixel(40, 40), 0u);
  Bitmap c(100, 100);
  Graphics h(c);
  h.setClip(r);
  h.fillRectangle(Brush::solid(0xFF0000FF), {0, 0, 100, 100});
  EXPECT_EQ(c.pixel(10, 10), 0xFF0000FFu);
  EXPECT_EQ(c.pixel(40, 40), 0u);
  EXPECT_FALSE(h.clip().isVisible({40, 40}));
  EXPECT_TRUE(h.clip().isVisible({10, 10}));
}

TEST(GdiplusRegion, EdgesCountAsGdiplusCountsThem) {
  const Region r(RectF{0, 0, 10, 10});
  EXPECT_TRUE(r.isVisible({0, 5}));
  EXPECT_TRUE(r.isVisible({5, 0}));
  EXPECT_FALSE(r.isVisible({10, 5}));
  EXPECT_FALSE(r.isVisible({5, 10}));
  const std::vector<RectF> s = r.scans();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].Width, 10);
  EXPECT_EQ(s[0].Height, 10);
}

TEST(GdiplusMatrix, TransformsAndInverts) {
  Matrix m;
  m.translate(10, 20);
  m.rotateAt(90, {5, 5});
  PointF p = m.transform({6, 5});
  EXPECT_NEAR(p.X, 15, 1e-4);
  EXPECT_NEAR(p.Y, 26, 1e-4);
  Matrix inverse(m);
  inverse.invert();
  p = inverse.transform(p);
  EXPECT_NEAR(p.X, 6, 1e-4);
  EXPECT_NEAR(p.Y, 5, 1e-4);
  EXPECT_THROW(Matrix(0, 0, 0, 0, 0, 0).invert(), Error);
}

}  // namespace
}  // namespace platform::gdiplus
