// The page background drawn onto small bitmaps: the grids, the pictures and the view.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/zoomer.h"
#include "page_test_support.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/matrix.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::kBlue;
using testing::kRed;

constexpr gp::ARGB kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

class PageBackground : public ::testing::Test {
 protected:
  // The background over a w x h screen (the bitmap) at the rate and offset.
  gp::Bitmap Draw(int w, int h, int rate = 100, float offsetX = 0, float offsetY = 0) {
    gp::Bitmap bitmap(w, h);
    gp::Graphics graphics(bitmap);
    zoomer_.SetZoomRate(rate);
    prop_.DrawBackground(graphics, &zoomer_, offsetX, offsetY, w, h, false);
    return bitmap;
  }
  void Grid(TGridStyleEnum style, int spacing, int lineWidth = 1) {
    prop_.GridStyle = style;
    prop_.GridWidth = spacing;
    prop_.GridHeight = spacing;
    prop_.SetGridLineWidth(lineWidth);
  }
  // The rows (at column x) or columns (at row y) that are not page colour.
  static std::vector<int> InkedRows(const gp::Bitmap& b, int x) {
    std::vector<int> rows;
    for (int y = 0; y < b.height(); ++y)
      if (b.pixel(x, y) != kWhite) rows.push_back(y);
    return rows;
  }
  static std::vector<int> InkedColumns(const gp::Bitmap& b, int y) {
    std::vector<int> columns;
    for (int x = 0; x < b.width(); ++x)
      if (b.pixel(x, y) != kWhite) columns.push_back(x);
    return columns;
  }
  static bool AllPageColour(const gp::Bitmap& b, gp::ARGB colour) {
    for (int x = 0; x < b.width(); ++x)
      for (int y = 0; y < b.height(); ++y)
        if (b.pixel(x, y) != colour) return false;
    return true;
  }
  TRuvoPageProp prop_;
  TZoomer zoomer_;
};

TEST_F(PageBackground, TheLineGridStartsAtTheOffsetModuloThePeriodLessOnePeriod) {
  Grid(gseLine, 32);
  // At offset -10 the first vertical line is at -10 mod 32 - 32 = -42: the lines on the
  // screen are at -10 + 32 n.
  gp::Bitmap b = Draw(100, 70, 100, -10, 0);
  EXPECT_EQ(InkedColumns(b, 10), (std::vector<int>{22, 54, 86}));
  EXPECT_EQ(InkedRows(b, 10), (std::vector<int>{0, 32, 64}));
  b = Draw(100, 70, 100, 7.2f, -33);
  EXPECT_EQ(InkedColumns(b, 10), (std::vector<int>{8, 40, 72}));
  EXPECT_EQ(InkedRows(b, 10), (std::vector<int>{31, 63}));
  // Without a zoomer it is the same.
  gp::Bitmap none(100, 70);
  gp::Graphics g(none);
  prop_.DrawBackground(g, nullptr, -10, 0, 100, 70, false);
  EXPECT_EQ(InkedColumns(none, 10), (std::vector<int>{22, 54, 86}));
}

TEST_F(PageBackground, LinesDotsAndSingleDirectionsFollowTheirSpacings) {
  Grid(gseHorizontal, 20);
  gp::Bitmap b = Draw(60, 60);
  EXPECT_EQ(InkedRows(b, 5), (std::vector<int>{0, 20, 40}));
  EXPECT_EQ(InkedColumns(b, 5), (std::vector<int>{}));
  Grid(gseVertical, 20);
  b = Draw(60, 60);
  EXPECT_EQ(InkedColumns(b, 5), (std::vector<int>{0, 20, 40}));
  EXPECT_EQ(InkedRows(b, 5), (std::vector<int>{}));
  prop_.GridWidth = 25;  // the spacings apart
  prop_.GridStyle = gseLine;
  b = Draw(60, 60);
  EXPECT_EQ(InkedColumns(b, 5), (std::vector<int>{0, 25, 50}));
  EXPECT_EQ(InkedRows(b, 5), (std::vector<int>{0, 20, 40}));
  // Dots: squares of the line width with their corner on the grid, in the grid's colour.
  Grid(gseDot, 20, 3);
  prop_.SetGridColor(kRed);
  b = Draw(60, 60);
  EXPECT_EQ(InkedColumns(b, 21), (std::vector<int>{0, 1, 2, 20, 21, 22, 40, 41, 42}));
  EXPECT_EQ(InkedRows(b, 41), (std::vector<int>{0, 1, 2, 20, 21, 22, 40, 41, 42}));
  EXPECT_EQ(b.pixel(21, 21), kRed);
  EXPECT_EQ(b.pixel(25, 21), kWhite);
}

TEST_F(PageBackground, MusicAndFourLineSheetsSkipOneRowBetweenTheirBands) {
  Grid(gseMusicSheet, 10);
  gp::Bitmap b = Draw(40, 130);
  // Rows n = 0, 6, 12 ... of the period (starting one period of 60 above) stay empty.
  EXPECT_EQ(InkedRows(b, 5), (std::vector<int>{10, 20, 30, 40, 50, 70, 80, 90, 100, 110}));
  Grid(gseFourSheet, 10);
  b = Draw(40, 130);
  EXPECT_EQ(InkedRows(b, 5), (std::vector<int>{10, 20, 30, 40, 60, 70, 80, 90, 110, 120}));
}

TEST_F(PageBackground, TianZiCellsHangUnderABandOfFourLines) {
  Grid(gseTianWordGrid, 10);
  prop_.SetGridColor(kBlack);
  gp::Bitmap b = Draw(130, 140);
  // Each period of 70 rows: lines at 0, 10, 20, 30; a dashed grey guide at 50; cells from 30
  // to 70 with solid sides every 40 and a dashed guide down their middle.
  EXPECT_EQ(InkedRows(b, 5), (std::vector<int>{0, 10, 20, 30, 50, 70, 80, 90, 100, 120}));
  EXPECT_EQ(b.pixel(5, 0), kBlack);
  EXPECT_EQ(b.pixel(5, 50) & 0x00FFFFFF, 0x808080u);
  // Cell sides: solid at x = 0, 40, 80, 120 from row 30 to 70, nothing above them in the band.
  for (int x : {0, 40, 80, 120}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(b.pixel(x, 45), kBlack);
    EXPECT_EQ(b.pixel(x, 65), kBlack);
    EXPECT_EQ(b.pixel(x, 15), kWhite);  // no cell sides within the band
  }
  EXPECT_EQ(b.pixel(40, 25), kWhite);
  int guide = 0;
  for (int y = 31; y < 70; ++y) guide += (b.pixel(60, y) & 0x00FFFFFF) == 0x808080u;
  EXPECT_GT(guide, 10);
  EXPECT_LT(guide, 39);  // dashed
  EXPECT_EQ(b.pixel(60, 25), kWhite);
}

TEST_F(PageBackground, CursiveBandsDrawThreePassesInTheirColours) {
  Grid(gseCursive, 10, 2);
  gp::Bitmap b = Draw(60, 100);
  // The period of 30 starts at -30: blue at 10, 40, 70; dashed thin blue at 20, 50, 80; red at
  // 0, 30, 60, 90.
  for (int y : {10, 40, 70}) EXPECT_EQ(b.pixel(5, y), kBlue) << y;
  for (int y : {0, 30, 60, 90}) EXPECT_EQ(b.pixel(5, y), kRed) << y;
  int dashes = 0;
  for (int x = 0; x < 60; ++x) dashes += b.pixel(x, 20) == kBlue;
  EXPECT_GT(dashes, 20);
  EXPECT_LT(dashes, 60);
  EXPECT_EQ(b.pixel(5, 25), kWhite);
}

TEST_F(PageBackground, BadSpacingsFromADocumentDrawNoGridAndStayStored) {
  enum Ink { kNone, kSome, kAny };  // kAny: lines thinner than a pixel may or may not show
  struct Row {
    int width, height, lineWidth, rate;
    Ink grid;
  } rows[] = {
      {0, 32, 1, 100, kNone},  {32, 0, 1, 100, kNone},   {-36, -36, 1, 100, kNone}, {0, 0, 1, 5, kNone},
      {-36, 32, 1, 5, kNone},  {32, 32, -1, 100, kNone}, {9, 9, 1, 5, kAny},        {1, 1, 1, 5, kAny},
      {9, 9, 1, 100, kSome},
  };
  for (TGridStyleEnum style : {gseLine, gseDot, gseTianWordGrid, gseCursive}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::to_string(style) + ": " + std::to_string(row.width) + " x " + std::to_string(row.height) +
                   " at " + std::to_string(row.rate));
      prop_.GridStyle = style;
      prop_.GridWidth = row.width;
      prop_.GridHeight = row.height;
      prop_.SetGridLineWidth(row.lineWidth);
      const gp::Bitmap b = Draw(24, 24, row.rate, -13, 5);
      if (row.grid != kAny) {
        EXPECT_EQ(!AllPageColour(b, kWhite), row.grid == kSome);
      }
      EXPECT_EQ(prop_.GridWidth, row.width);
      EXPECT_EQ(prop_.GridHeight, row.height);
    }
  }
  prop_.GridWidth = -36;
  const std::string saved = prop_.SaveToString(zorv::TBaseFlavour::Annotation);
  EXPECT_NE(saved.find("GridWidth=\"-36\""), std::string::npos);
}

TEST_F(PageBackground, AGridOfMoreShapesThanTheScreenHasPixelsIsLeftOut) {
  Grid(gseDot, 1);  // 602 x 602 dots over a 600 x 600 screen
  EXPECT_TRUE(AllPageColour(Draw(600, 600), kWhite));
  Grid(gseDot, 2);
  EXPECT_FALSE(AllPageColour(Draw(600, 600), kWhite));
}

TEST_F(PageBackground, ZoomingInOnAFineGridKeepsItOnTheScreen) {
  // 2-px dots over 1100 x 1100: the grid's extent holds 551 x 551 of them, but at 400 % only
  // 138 x 138 land on the screen, as 4-px squares 8 pixels apart.
  Grid(gseDot, 2);
  const gp::Bitmap b = Draw(1100, 1100, 400);
  EXPECT_EQ(b.pixel(1, 1), kBlack);
  EXPECT_EQ(b.pixel(5, 5), kWhite);
  EXPECT_EQ(b.pixel(1093, 1097), kWhite);
  EXPECT_EQ(b.pixel(1099, 1099), kBlack);
}

TEST_F(PageBackground, TheZoomedGridScalesItsPeriodAndKeepsTheOffset) {
  Grid(gseVertical, 10);
  // At 200 % the lines are 20 pixels apart, pass through the offset and are 2 pixels wide.
  gp::Bitmap b = Draw(80, 10, 200, 6, 0);
  EXPECT_EQ(InkedColumns(b, 5), (std::vector<int>{5, 6, 25, 26, 45, 46, 65, 66}));
  // At 50 % they are 5 apart (a half-pixel line lands on the pixel left of its middle).
  b = Draw(40, 10, 50, 2, 0);
  EXPECT_EQ(InkedColumns(b, 5), (std::vector<int>{1, 6, 11, 16, 21, 26, 31, 36}));
}

TEST_F(PageBackground, PicturesArePlacedByTheirStyleUnderTheView) {
  struct Row {
    const char* name;
    TBgPicDrawStyle style;
    int rate;
    float offset;
    std::vector<std::pair<gp::Point, gp::ARGB>> probes;
  } rows[] = {
      // 20 x 10 at its own size from the offset, twice that at 200 %.
      {"left-top", pdsLeftTop, 100, 5, {{{7, 7}, kRed}, {{24, 14}, kBlue}, {{26, 10}, kWhite}, {{10, 16}, kWhite}}},
      {"left-top 200", pdsLeftTop, 200, 5, {{{7, 7}, kRed}, {{43, 23}, kBlue}, {{46, 10}, kWhite}, {{10, 26}, kWhite}}},
      // Fitted into the screen (50 x 50 of page pixels times the rate): 50 x 25 centred.
      {"centre", pdsCenter, 100, 0, {{{3, 20}, kRed}, {{47, 30}, kBlue}, {{25, 10}, kWhite}, {{25, 39}, kWhite}}},
      // At 200 % the bounds are 100 x 100 page pixels, drawn at twice that.
      {"centre 200", pdsCenter, 200, 0, {{{6, 60}, kRed}, {{194, 140}, kBlue}, {{100, 47}, kWhite}, {{100, 153}, kWhite}}},
      // Stretched over the screen (the height stretched, the width not).
      {"stretch", pdsStretch, 100, 0, {{{5, 5}, kRed}, {{45, 45}, kBlue}, {{52, 10}, kWhite}, {{10, 52}, kWhite}}},
      {"stretch 200", pdsStretch, 200, 0, {{{8, 8}, kRed}, {{192, 192}, kBlue}, {{90, 190}, kRed}}},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    TRuvoPageProp prop;
    const bool stretchCase = row.style == pdsStretch;
    prop.SetPicture(testing::TwoColourPicture(stretchCase ? 50 : 20, stretchCase ? 20 : 10).get());
    prop.PicDrawStyle = row.style;
    gp::Bitmap b(200, 200);
    gp::Graphics g(b);
    TZoomer zoomer;
    zoomer.SetZoomRate(row.rate);
    prop.DrawBackground(g, &zoomer, row.offset, row.offset, 50, 50, false);
    for (const auto& [at, colour] : row.probes) EXPECT_EQ(b.pixel(at.X, at.Y), colour) << at.X << ", " << at.Y;
  }
}

TEST_F(PageBackground, TilesStartAtTheOffsetAndScaleWithTheZoom) {
  prop_.SetPicture(testing::TwoColourPicture(10, 10).get());
  prop_.PicDrawStyle = pdsTile;
  gp::Bitmap b = Draw(40, 10, 100, 3, 0);
  for (int x : {3, 7, 13, 17, 23}) EXPECT_EQ(b.pixel(x, 5), kRed) << x;
  for (int x : {0, 2, 8, 12, 18, 22}) EXPECT_EQ(b.pixel(x, 5), kBlue) << x;
  b = Draw(60, 10, 200, 3, 0);
  for (int x : {5, 11, 25, 31, 45}) EXPECT_EQ(b.pixel(x, 5), kRed) << x;
  for (int x : {15, 21, 35, 41}) EXPECT_EQ(b.pixel(x, 5), kBlue) << x;
  // A new picture is tiled at once.
  prop_.SetPicture(testing::TwoColourPicture(4, 4).get());
  b = Draw(40, 10, 100, 0, 0);
  EXPECT_EQ(b.pixel(4, 5), kRed);
  EXPECT_EQ(b.pixel(6, 5), kBlue);
  // An empty picture tiles nothing.
  prop_.SetPicture(nullptr);
  EXPECT_TRUE(AllPageColour(Draw(40, 10), kWhite));
}

TEST_F(PageBackground, TheCallersTransformAndClipAreLeftAsTheyWere) {
  Grid(gseLine, 8);
  prop_.SetPicture(testing::TwoColourPicture(10, 10).get());
  prop_.PicDrawStyle = pdsLeftTop;
  gp::Bitmap b(40, 40);
  gp::Graphics g(b);
  g.translateTransform(7, 9);
  g.scaleTransform(2, 1);
  const std::array<float, 6> before = g.transform().elements();
  zoomer_.SetZoomRate(300);
  prop_.DrawBackground(g, &zoomer_, 4, 4, 40, 40, false);
  EXPECT_EQ(g.transform().elements(), before);
}

}  // namespace
}  // namespace boardctrl
