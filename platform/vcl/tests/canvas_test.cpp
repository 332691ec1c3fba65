#include <gtest/gtest.h>

#include <limits>

#include "platform/gdiplus/image.h"
#include "platform/vcl/graphics.h"

namespace vcl {
namespace {

TEST(Canvas, FillRectLeavesOutRightAndBottomEdges) {
  TBitmap bitmap(10, 10);
  bitmap.Canvas().Brush.Color = clWhite;
  bitmap.Canvas().FillRect(Rect(0, 0, 10, 10));
  bitmap.Canvas().Brush.Color = clRed;
  bitmap.Canvas().FillRect(Rect(2, 3, 5, 7));
  EXPECT_EQ(bitmap.Canvas().Pixels(2, 3), clRed);
  EXPECT_EQ(bitmap.Canvas().Pixels(4, 6), clRed);
  EXPECT_EQ(bitmap.Canvas().Pixels(5, 6), clWhite);
  EXPECT_EQ(bitmap.Canvas().Pixels(4, 7), clWhite);
  EXPECT_EQ(bitmap.Canvas().Pixels(1, 3), clWhite);
  EXPECT_EQ(bitmap.Canvas().Pixels(10, 0), -1);
}

TEST(Canvas, RectangleOutlinesInsideItsEdgesAndFillsWithTheBrush) {
  for (int width : {1, 3}) {
    TBitmap bitmap(20, 20);
    TCanvas& c = bitmap.Canvas();
    c.Brush.Color = clWhite;
    c.FillRect(Rect(0, 0, 20, 20));
    c.Pen.Color = clBlue;
    c.Pen.Width = width;
    c.Brush.Color = clLime;
    c.Rectangle(2, 2, 12, 12);
    SCOPED_TRACE(width);
    EXPECT_EQ(c.Pixels(2, 2), clBlue);
    EXPECT_EQ(c.Pixels(11, 11), clBlue);
    EXPECT_EQ(c.Pixels(2 + width - 1, 6), clBlue);
    EXPECT_EQ(c.Pixels(2 + width, 6), clLime);
    EXPECT_EQ(c.Pixels(12, 6), clWhite);
    EXPECT_EQ(c.Pixels(6, 12), clWhite);
    EXPECT_EQ(c.Pixels(1, 6), clWhite);
  }
}

TEST(Canvas, LineToLeavesOutTheEndPointAndMovesThePen) {
  TBitmap bitmap(10, 10);
  TCanvas& c = bitmap.Canvas();
  c.Brush.Color = clWhite;
  c.FillRect(Rect(0, 0, 10, 10));
  c.Pen.Color = clRed;
  c.MoveTo(1, 5);
  c.LineTo(8, 5);
  EXPECT_EQ(c.Pixels(1, 5), clRed);
  EXPECT_EQ(c.Pixels(7, 5), clRed);
  EXPECT_EQ(c.Pixels(8, 5), clWhite);
  EXPECT_EQ(c.Pixels(4, 4), clWhite);
  EXPECT_EQ(c.PenPos, Point(8, 5));
}

TEST(Canvas, NotPenInvertsItsOutlineAndASecondDrawRestoresTheSurface) {
  TBitmap bitmap(40, 40);
  TCanvas& c = bitmap.Canvas();
  // A surface of many colours, so an inversion cannot pass for a fill.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) c.SetPixels(x, y, RGB(x * 6, y * 6, (x + y) * 3));
  const platform::gdiplus::Bitmap before = bitmap.Native();
  c.Pen.Mode = pmNot;
  c.Pen.Color = clRed;  // the colour does not matter to an inverting pen
  c.Brush.Style = bsClear;
  c.Ellipse(5, 5, 35, 35);
  EXPECT_EQ(c.Pixels(20, 5), TColor(~RGB(20 * 6, 5 * 6, 25 * 3) & 0xFFFFFF));  // top of the ring
  EXPECT_EQ(c.Pixels(20, 20), RGB(20 * 6, 20 * 6, 40 * 3));                       // the inside stays
  EXPECT_EQ(c.Pixels(2, 2), RGB(2 * 6, 2 * 6, 4 * 3));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) EXPECT_EQ(bitmap.Native().pixel(x, y) >> 24, before.pixel(x, y) >> 24);
  c.Ellipse(5, 5, 35, 35);
  c.MoveTo(0, 30);
  c.LineTo(39, 30);
  c.MoveTo(0, 30);
  c.LineTo(39, 30);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(bitmap.Native().pixel(x, y), before.pixel(x, y)) << x << "," << y;
}

TEST(Canvas, ClearPenAndBrushDrawNothing) {
  TBitmap bitmap(8, 8);
  TCanvas& c = bitmap.Canvas();
  c.Brush.Color = clWhite;
  c.FillRect(Rect(0, 0, 8, 8));
  c.Pen.Style = psClear;
  c.Brush.Style = bsClear;
  c.Rectangle(0, 0, 8, 8);
  c.MoveTo(0, 0);
  c.LineTo(7, 7);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(c.Pixels(x, y), clWhite);
}

TEST(Canvas, DrawAndStretchDrawPlaceAGraphic) {
  TBitmap source(2, 2);
  source.Canvas().SetPixels(0, 0, clRed);
  source.Canvas().SetPixels(1, 0, clLime);
  source.Canvas().SetPixels(0, 1, clBlue);
  source.Canvas().SetPixels(1, 1, clYellow);
  TBitmap target(10, 10);
  target.Canvas().Brush.Color = clWhite;
  target.Canvas().FillRect(Rect(0, 0, 10, 10));
  target.Canvas().Draw(3, 4, source);
  EXPECT_EQ(target.Canvas().Pixels(3, 4), clRed);
  EXPECT_EQ(target.Canvas().Pixels(4, 5), clYellow);
  EXPECT_EQ(target.Canvas().Pixels(5, 5), clWhite);
  target.Canvas().StretchDraw(Rect(0, 0, 4, 4), source);
  EXPECT_EQ(target.Canvas().Pixels(0, 0), clRed);
  EXPECT_EQ(target.Canvas().Pixels(1, 1), clRed);
  EXPECT_EQ(target.Canvas().Pixels(3, 0), clLime);
  EXPECT_EQ(target.Canvas().Pixels(3, 3), clYellow);
}

TEST(Canvas, TransparentBitmapLeavesOutItsTransparentColour) {
  TBitmap source(2, 1);
  source.Canvas().SetPixels(0, 0, clFuchsia);
  source.Canvas().SetPixels(1, 0, clBlue);
  source.SetTransparent(true);
  source.SetTransparentColor(clFuchsia);
  TBitmap target(2, 1);
  target.Canvas().Brush.Color = clWhite;
  target.Canvas().FillRect(Rect(0, 0, 2, 1));
  target.Canvas().Draw(0, 0, source);
  EXPECT_EQ(target.Canvas().Pixels(0, 0), clWhite);
  EXPECT_EQ(target.Canvas().Pixels(1, 0), clBlue);
}

}  // namespace
}  // namespace vcl

namespace vcl {
namespace {

TEST(Canvas, TextOutDrawsInsideItsExtentOverTheBrush) {
  TBitmap bitmap(120, 40);
  TCanvas& c = bitmap.Canvas();
  c.Brush.Color = clWhite;
  c.FillRect(Rect(0, 0, 120, 40));
  c.Font.SetColor(clBlack);
  c.Font.SetSize(12);
  EXPECT_GT(c.TextWidth("WWW"), c.TextWidth("W"));
  const TPoint extent = c.TextExtent("Hi W");
  ASSERT_GT(extent.X, 10);
  ASSERT_GT(extent.Y, 10);
  c.Brush.Color = clYellow;
  c.TextOut(5, 5, "Hi W");
  EXPECT_EQ(c.PenPos, Point(5 + extent.X, 5));
  int dark = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool inside = x >= 5 && y >= 5 && x < 5 + extent.X && y < 5 + extent.Y;
      const TColor p = c.Pixels(x, y);
      if (!inside) {
        ASSERT_EQ(p, clWhite) << x << "," << y;
      }
      if (inside && (p & 0xFF) < 0x40) ++dark;
    }
  EXPECT_GT(dark, 10);
  EXPECT_EQ(c.Pixels(5, 5), clYellow);
}

TEST(Canvas, TextRectBreaksAtWordsAndMeasuresWhatItDraws) {
  TBitmap bitmap(200, 120);
  TCanvas& c = bitmap.Canvas();
  c.Brush.Color = clWhite;
  c.FillRect(Rect(0, 0, 200, 120));
  c.Font.SetColor(clBlack);
  c.Font.SetSize(10);
  const std::string text = "several words that need more than one line";
  TRect one = Rect(10, 10, 0, 10);
  c.TextRect(one, text, {tfCalcRect});
  TRect wrapped = Rect(10, 10, 90, 10);
  c.TextRect(wrapped, text, {tfWordBreak, tfCalcRect});
  EXPECT_EQ(one.Left, 10);
  EXPECT_GT(one.Right, 90);
  EXPECT_EQ(wrapped.Right, 90);
  EXPECT_GT(wrapped.Height(), 2 * one.Height());
  TRect empty = Rect(10, 10, 90, 50);
  c.TextRect(empty, "", {tfWordBreak, tfCalcRect});
  EXPECT_EQ(empty.Height(), 0);
  // Measuring draws nothing; drawing stays inside the measured rectangle.
  EXPECT_EQ(c.Pixels(12, 14), clWhite);
  c.TextRect(wrapped, text, {tfWordBreak});
  int inside = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool dark = (c.Pixels(x, y) & 0xFF) < 0x80;
      if (!wrapped.Contains(Point(x, y))) {
        ASSERT_FALSE(dark) << x << "," << y;
      } else if (dark && y >= wrapped.Top + one.Height()) {
        ++inside;
      }
    }
  EXPECT_GT(inside, 10) << "the second line is drawn";
}

// Heights read from a language file's font line can be anything an int holds.
TEST(Canvas, FontHeightsFromFilesAreKeptDrawable) {
  for (int height : {std::numeric_limits<int>::min(), -1000000, 0, 1000000, std::numeric_limits<int>::max()}) {
    TBitmap bitmap(40, 20);
    TCanvas& c = bitmap.Canvas();
    c.Font.SetHeight(height);
    EXPECT_NO_THROW(c.TextOut(0, 0, "W")) << height;
    const TPoint extent = c.TextExtent("W");
    EXPECT_GT(extent.Y, 0) << height;
    EXPECT_LE(extent.Y, 4 * 2184) << height;
  }
}

}  // namespace
}  // namespace vcl
