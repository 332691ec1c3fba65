#include "boardctrl/metas/ttf_vector_converter.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "boardctrl/metas/ttf_char.h"

namespace boardctrl {
namespace {

namespace fonts = platform::fonts;

constexpr std::int32_t fx(double v) { return static_cast<std::int32_t>(v * 65536); }
fonts::FixedPoint pt(double x, double y) { return {fx(x), fx(y)}; }

fonts::OutlineCurve lines(std::vector<fonts::FixedPoint> points) { return {fonts::kCurveLine, std::move(points)}; }
fonts::OutlineCurve spline(std::vector<fonts::FixedPoint> points) {
  return {fonts::kCurveQSpline, std::move(points)};
}

std::vector<TStrokeSegment> segmentsOf(const TStrokeCollection& strokes) {
  std::vector<TStrokeSegment> all;
  for (int i = 0; i < strokes.Count(); ++i) all.push_back(strokes.GetSegment(i));
  return all;
}

// A square, a triangle and a bar: three contours, closed back to their starts.
fonts::GlyphOutline threeContours() {
  fonts::GlyphOutline outline;
  outline.contours.push_back({fonts::kPolygonType, pt(0, 0), {lines({pt(10, 0), pt(10, 10), pt(0, 10)})}});
  outline.contours.push_back({fonts::kPolygonType, pt(20, 0), {lines({pt(30, 0), pt(25, 8)})}});
  outline.contours.push_back({fonts::kPolygonType, pt(40, 0), {lines({pt(41, 0), pt(41, 20), pt(40, 20)})}});
  return outline;
}

TEST(BoardTtfConverter, WalksContoursInOrderAndClosesThem) {
  TTTFToVectorConverter converter;
  const std::unique_ptr<TStrokeCollection> strokes = converter.WalkOutline(threeContours());
  ASSERT_TRUE(strokes);
  const std::vector<TStrokeSegment> expected{
      {0, 0, 0, 10, 0},   {0, 10, 0, 10, 10},  {0, 10, 10, 0, 10},  {0, 0, 10, 0, 0},
      {1, 20, 0, 30, 0},  {1, 30, 0, 25, 8},   {1, 25, 8, 20, 0},
      {2, 40, 0, 41, 0},  {2, 41, 0, 41, 20},  {2, 41, 20, 40, 20}, {2, 40, 20, 40, 0},
  };
  EXPECT_EQ(segmentsOf(*strokes), expected);
  EXPECT_EQ(strokes->GetBounds(), (zorv::TRect{0, 0, 41, 20}));
}

TEST(BoardTtfConverter, SplineArcsEndHalfwayBetweenControls) {
  TTTFToVectorConverter converter;
  converter.SetPrecision(1);
  fonts::GlyphOutline outline;
  // Controls (2, 4) and (4, 4), end (6, 0): the first arc ends at their midpoint (3, 4).
  outline.contours.push_back({fonts::kPolygonType, pt(0, 0), {spline({pt(2, 4), pt(4, 4), pt(6, 0)})}});
  std::unique_ptr<TStrokeCollection> strokes = converter.WalkOutline(outline);
  ASSERT_TRUE(strokes);
  EXPECT_EQ(segmentsOf(*strokes),
            (std::vector<TStrokeSegment>{{0, 0, 0, 3, 4}, {0, 3, 4, 6, 0}, {0, 6, 0, 0, 0}}));

  // Two steps: the arc's middle, A + (2B - 2A) / 2 + (A - 2B + C) / 4, then its end.
  converter.SetPrecision(2);
  outline.contours[0].curves = {spline({pt(0, 8), pt(8, 8)})};
  strokes = converter.WalkOutline(outline);
  ASSERT_TRUE(strokes);
  EXPECT_EQ(segmentsOf(*strokes),
            (std::vector<TStrokeSegment>{{0, 0, 0, 2, 6}, {0, 2, 6, 8, 8}, {0, 8, 8, 0, 0}}));
}

// However many steps, an arc's last one ends at its end point: Precision segments, then the
// contour's closing one.
TEST(BoardTtfConverter, SplineArcsReachTheirEndAtEveryPrecision) {
  fonts::GlyphOutline outline;
  outline.contours.push_back({fonts::kPolygonType, pt(0, 0), {spline({pt(500, 1000), pt(1000, 0)})}});
  TTTFToVectorConverter converter;
  for (int precision = 1; precision <= 100; ++precision) {
    SCOPED_TRACE(precision);
    converter.SetPrecision(precision);
    const std::unique_ptr<TStrokeCollection> strokes = converter.WalkOutline(outline);
    ASSERT_TRUE(strokes);
    ASSERT_EQ(strokes->Count(), precision + 1);
    const TStrokeSegment last = strokes->GetSegment(precision - 1);
    EXPECT_EQ(last.X2, 1000);
    EXPECT_EQ(last.Y2, 0);
  }
}

TEST(BoardTtfConverter, DropsEqualPointsRoundsHalfToEvenAndStepsOverCubics) {
  TTTFToVectorConverter converter;
  fonts::GlyphOutline outline;
  outline.contours.push_back(
      {fonts::kPolygonType,
       pt(0, 0),
       {lines({pt(0, 0), pt(2.5, 3.5)}),                       // the first point repeats the start
        {fonts::kCurveCSpline, {pt(9, 9), pt(9, 9), pt(9, 9)}},  // stepped over
        lines({pt(2.5, 3.5), pt(-1.5, 0.5), pt(0, 0)})}});       // the last point is the start
  const std::unique_ptr<TStrokeCollection> strokes = converter.WalkOutline(outline);
  ASSERT_TRUE(strokes);
  // 2.5 -> 2, 3.5 -> 4, -1.5 -> -2, 0.5 -> 0; no closing segment from the start to itself.
  EXPECT_EQ(segmentsOf(*strokes), (std::vector<TStrokeSegment>{{0, 0, 0, 2, 4}, {0, 2, 4, -2, 0}, {0, -2, 0, 0, 0}}));
}

TEST(BoardTtfConverter, OutlinesItDoesNotWalk) {
  TTTFToVectorConverter converter;
  EXPECT_EQ(converter.WalkOutline({}), nullptr);
  fonts::GlyphOutline other = threeContours();
  other.contours[0].type = 7;
  EXPECT_EQ(converter.WalkOutline(other), nullptr);
}

TEST(BoardTtfConverter, PrecisionStaysWithinOneToAHundred) {
  TTTFToVectorConverter converter;
  EXPECT_EQ(converter.GetPrecision(), 8);
  for (const int ignored : {0, -3, 101}) {
    converter.SetPrecision(ignored);
    EXPECT_EQ(converter.GetPrecision(), 8) << ignored;
  }
  converter.SetPrecision(100);
  EXPECT_EQ(converter.GetPrecision(), 100);
  converter.SetPrecision(1);
  EXPECT_EQ(converter.GetPrecision(), 1);
}

TEST(BoardStrokeCollection, EmptyBoundsAndTheListErrorOutOfRange) {
  TStrokeCollection strokes;
  EXPECT_EQ(strokes.GetBounds(), (zorv::TRect{0, 0, 0, 0}));
  strokes.Add({0, -5, 7, 3, -2});
  EXPECT_EQ(strokes.GetBounds(), (zorv::TRect{-5, -2, 3, 7}));
  for (const int index : {-1, 1}) {
    try {
      strokes.GetSegment(index);
      ADD_FAILURE() << index;
    } catch (const EListError& error) {
      EXPECT_STREQ(error.what(), "List   out   of   bounds.");
    }
  }
}

// Through the project's faces: the contours of real glyphs.
TEST(BoardTtfConverter, CharOutlinesOfInstalledFaces) {
  TTTFToVectorConverter converter;
  converter.FontName = "DejaVu Sans";
  std::unique_ptr<TStrokeCollection> strokes = converter.GetCharOutline(u'O');
  ASSERT_TRUE(strokes);
  std::set<int> contours;
  for (const TStrokeSegment& s : segmentsOf(*strokes)) contours.insert(s.ContourIndex);
  EXPECT_EQ(contours, (std::set<int>{0, 1}));
  EXPECT_EQ(converter.GetCharOutline(u' '), nullptr);
  EXPECT_EQ(converter.GetCharOutline(u'\U00002FFF'), nullptr) << "a code no face has";

  // An ANSI code of the Chinese code page: 0xD3C0 is 永.
  converter.FontName = "楷体_GB2312";
  converter.UseWideChar = false;
  strokes = converter.GetCharOutline(0xD3C0);
  ASSERT_TRUE(strokes);
  EXPECT_EQ(strokes->GetSegment(strokes->Count() - 1).ContourIndex, 2);
  converter.FontName.clear();
  EXPECT_EQ(converter.GetCharOutline(0xD3C0), nullptr) << "no face name";
}

}  // namespace
}  // namespace boardctrl
