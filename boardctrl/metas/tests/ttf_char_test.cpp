#include "boardctrl/metas/ttf_char.h"

#include <gtest/gtest.h>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/pen.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

// The outline of a rectangle as one contour's segments.
void addBox(TStrokeCollection& strokes, int contour, int left, int bottom, int right, int top) {
  strokes.Add({contour, left, bottom, right, bottom});
  strokes.Add({contour, right, bottom, right, top});
  strokes.Add({contour, right, top, left, top});
  strokes.Add({contour, left, top, left, bottom});
}

std::vector<gp::PointF> pointsOf(const TTTFLine& line) { return line.Points.GetPointArray(); }

TEST(BoardTtfChar, GroupsSegmentsByContourInTheOrderMet) {
  TStrokeCollection strokes;
  strokes.Add({0, 0, 0, 1, 0});
  strokes.Add({1, 5, 5, 6, 5});
  strokes.Add({0, 1, 0, 1, 1});
  strokes.Add({2, 9, 9, 8, 9});
  strokes.Add({1, 6, 5, 6, 6});
  TTTFChar glyph;
  glyph.Build(strokes);
  ASSERT_EQ(glyph.LineCount(), 3);
  EXPECT_EQ(glyph.GetLine(0).ID, 0);
  EXPECT_EQ(glyph.GetLine(1).ID, 1);
  EXPECT_EQ(glyph.GetLine(2).ID, 2);
  // Both ends of every segment: consecutive segments repeat their shared point.
  EXPECT_EQ(pointsOf(glyph.GetLine(0)), (std::vector<gp::PointF>{{0, 0}, {1, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(pointsOf(glyph.GetLine(1)), (std::vector<gp::PointF>{{5, 5}, {6, 5}, {6, 5}, {6, 6}}));
  EXPECT_EQ(glyph.IndexOfID(2), 2);
  EXPECT_EQ(glyph.IndexOfID(3), -1);
  EXPECT_EQ(glyph.Bounds(), (zorv::TRect{0, 0, 9, 9}));
}

// A glyph 50 wide and 100 high in a 200 x 200 square: scaled by 2, the full height used, the
// width centred; glyph y (upward) becomes screen y (downward).
TEST(BoardTtfChar, TallGlyphIsCentredWithTheFullHeight) {
  TStrokeCollection strokes;
  addBox(strokes, 0, 10, 20, 60, 120);
  TTTFChar glyph;
  glyph.Build(strokes);
  const std::unique_ptr<TTTFLine> scaled = glyph.ScaledLine(0, {0, 0, 200, 200});
  ASSERT_TRUE(scaled);
  EXPECT_EQ(pointsOf(*scaled)[0], (gp::PointF{50, 200}));  // glyph (10, 20): bottom left
  EXPECT_EQ(scaled->Points.GetBounds(-1), (gp::RectF{50, 0, 100, 200}));

  // A wide one in a tall target: the full width, centred vertically.
  TStrokeCollection wide;
  addBox(wide, 0, 0, 0, 100, 50);
  glyph.Build(wide);
  EXPECT_EQ(glyph.ScaledLine(0, {10, 10, 110, 310})->Points.GetBounds(-1), (gp::RectF{10, 135, 100, 50}));
  EXPECT_EQ(glyph.ScaledLine(1, {0, 0, 100, 100}), nullptr);
  EXPECT_EQ(glyph.ScaledLine(-1, {0, 0, 100, 100}), nullptr);
}

// A glyph of one straight line has no width (or no height): its other side alone sets the
// scale; one with neither draws nothing.
TEST(BoardTtfChar, FlatGlyphsScaleByTheirOtherSide) {
  struct Case {
    const char* name;
    TStrokeSegment segment;
    gp::RectF scaledBounds;
  };
  const Case cases[] = {
      {"vertical", {0, 10, 0, 10, 100}, {50, 0, 0, 100}},
      {"horizontal", {0, 0, 10, 50, 10}, {0, 50, 100, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStrokeCollection strokes;
    strokes.Add(c.segment);
    TTTFChar glyph;
    glyph.Build(strokes);
    const std::unique_ptr<TTTFLine> scaled = glyph.ScaledLine(0, {0, 0, 100, 100});
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->Points.GetBounds(-1), c.scaledBounds);
    gp::Bitmap bitmap(100, 100);
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    glyph.DrawChar(graphics, gp::Pen(0xFF000000, 1), gp::Brush::solid(0xFF000000), {0, 0, 100, 100});
    glyph.DrawStroke(graphics, gp::Pen(0xFF000000, 1), gp::Brush::solid(0xFF000000), 0, {0, 0, 100, 100});
  }
  TStrokeCollection dot;
  dot.Add({0, 5, 5, 5, 5});
  TTTFChar glyph;
  glyph.Build(dot);
  EXPECT_EQ(glyph.ScaledLine(0, {0, 0, 100, 100}), nullptr);
}

TEST(BoardTtfChar, RebuildsFromTheFace) {
  TTTFChar glyph;
  glyph.SetFontName("楷体_GB2312");
  EXPECT_EQ(glyph.LineCount(), 0) << "character 0";
  glyph.SetChar(u'永');
  EXPECT_EQ(glyph.LineCount(), 3);
  const zorv::TRect bounds = glyph.Bounds();
  EXPECT_GT(bounds.Right - bounds.Left, 600);
  EXPECT_GT(bounds.Bottom - bounds.Top, 600);
  glyph.SetChar(0);
  EXPECT_EQ(glyph.LineCount(), 0);
  EXPECT_EQ(glyph.Bounds(), bounds) << "character 0 keeps the bounds";
  glyph.SetChar(u' ');
  EXPECT_EQ(glyph.LineCount(), 0);
  EXPECT_EQ(glyph.Bounds(), (zorv::TRect{}));
  glyph.SetChar(u'\u2FFF');  // no face has it: no lines, never a missing-glyph box
  EXPECT_EQ(glyph.LineCount(), 0);
}

}  // namespace
}  // namespace boardctrl
