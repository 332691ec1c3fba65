#include <gtest/gtest.h>

#include <vector>

#include "base/point_f_list.h"
#include "boardctrl/canvas/gestures.h"
#include "boardctrl/foundation/pen_data.h"

namespace boardctrl {
namespace {

using zorv::PointF;

struct StrokeCase {
  const char* name;
  std::vector<PointF> points;
  float width;
  TGestureTypeEnum expected;
};

TEST(Gestures, FlicksByLengthStraightnessAndDirection) {
  const StrokeCase cases[] = {
      {"one point", {{5, 5}}, 20, gteUnknown},
      {"199 units is below 10 w", {{0, 0}, {199, 0}}, 20, gteUnknown},
      {"200 units to the right", {{0, 0}, {200, 0}}, 20, gteLeftToRight},
      {"two points are straight however they lie", {{0, 0}, {0, 400}}, 1, gteTopToBottom},
      {"to the left", {{300, 0}, {0, 0}}, 20, gteRightToLeft},
      {"up the screen", {{0, 300}, {0, 0}}, 20, gteBottomToTop},
      {"down-right", {{0, 0}, {300, 300}}, 20, gteLeftTopToRightBottom},
      {"down-left", {{300, 0}, {0, 300}}, 20, gteRightTopToLeftBottom},
      {"up-right", {{0, 300}, {300, 0}}, 20, gteLeftBottomToRightTop},
      {"up-left", {{300, 300}, {0, 0}}, 20, gteRightBottomToLeftTop},
      {"an inner point 120 off the chord", {{0, 0}, {150, 120}, {300, 0}}, 20, gteUnknown},
      {"an inner point 100 off the chord", {{0, 0}, {150, 100}, {300, 0}}, 20, gteLeftToRight},
      {"overshooting 90 past the end stays in the round cap", {{0, 0}, {390, 0}, {300, 0}}, 20, gteLeftToRight},
      {"overshooting 120 past the end", {{0, 0}, {420, 0}, {300, 0}}, 20, gteUnknown},
      {"20 degrees falls in a gap", {{0, 0}, {281.9078f, 102.6060f}}, 20, gteUnknown},
      {"the end points are not tested", {{0, 0}, {100, 0}, {200, 0}, {300, 0}}, 20, gteLeftToRight},
  };
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    zorv::TZorvPointFList points;
    for (PointF p : c.points) points.AddPoint(p);
    TBoardPenEx pen;
    pen.SetWidth(c.width);
    EXPECT_EQ(GetGestureType(points, pen), c.expected);
    EXPECT_EQ(GetGestureType(c.points, c.width), c.expected);
  }

  // The sectors' bounds belong to them; just past them are the gaps.
  const std::pair<float, TGestureTypeEnum> angles[] = {
      {0, gteLeftToRight},         {10, gteLeftToRight},           {10.01f, gteUnknown},
      {350, gteLeftToRight},       {349.99f, gteUnknown},          {360, gteLeftToRight},
      {25, gteLeftTopToRightBottom}, {24.99f, gteUnknown},         {65, gteLeftTopToRightBottom},
      {65.01f, gteUnknown},        {90, gteTopToBottom},           {135, gteRightTopToLeftBottom},
      {180, gteRightToLeft},       {225, gteRightBottomToLeftTop}, {270, gteBottomToTop},
      {315, gteLeftBottomToRightTop}, {290, gteUnknown},
  };
  for (auto [degrees, expected] : angles) EXPECT_EQ(GestureOfAngle(degrees), expected) << degrees;
}

TEST(Gestures, StraightnessIsDistanceFromTheChord) {
  const std::vector<PointF> bent = {{0, 0}, {150, 100.5f}, {300, 0}};
  EXPECT_FALSE(IsStraightStroke(bent.front(), bent.back(), bent, 20));
  EXPECT_TRUE(IsStraightStroke(bent.front(), bent.back(), bent, 20.1f));
  const std::vector<PointF> two = {{0, 0}, {1, 1}};
  EXPECT_TRUE(IsStraightStroke({0, 0}, {1, 1}, two, 0));
}

}  // namespace
}  // namespace boardctrl
