// The stroke being drawn: a point list that changed other than by growing is copied afresh.
#include <gtest/gtest.h>

#include <vector>

#include "boardctrl/canvas/stroke_trail.h"
#include "boardctrl/model/shape_point_list.h"

namespace boardctrl::testing {
namespace {

namespace gp = platform::gdiplus;

TEST(StrokeTrail, APointListThatChangedOtherThanByGrowingIsCopiedAfresh) {
  TShapePointList list;
  TStrokeTrail trail;
  const auto same = [&] {
    const std::vector<gp::PointF>& copied = trail.Points();
    if (copied.size() != static_cast<std::size_t>(list.Count())) return false;
    for (int i = 0; i < list.Count(); ++i)
      if (copied[static_cast<std::size_t>(i)].X != list.GetPointAt(i).X ||
          copied[static_cast<std::size_t>(i)].Y != list.GetPointAt(i).Y)
        return false;
    return true;
  };
  for (int i = 0; i < 3; ++i) {
    list.AddXY(float(i), 0);
    EXPECT_FALSE(trail.Update(list)) << "a point added";
  }
  EXPECT_TRUE(same());
  // The pen's press point replaced by the first move's.
  list.Delete(2);
  list.AddXY(50, 50);
  EXPECT_TRUE(trail.Update(list)) << "the copy started again";
  EXPECT_TRUE(same());
  // A new stroke, shorter than the last.
  list.Clear();
  list.AddXY(7, 7);
  EXPECT_TRUE(trail.Update(list));
  EXPECT_TRUE(same());
}

}  // namespace
}  // namespace boardctrl::testing
