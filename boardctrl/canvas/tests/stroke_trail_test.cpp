// The stroke being drawn, filed by grid cell: the segments found near a box are the ones a
// walk over the whole stroke finds, however the stroke runs; and a point list that changed
// other than by growing is copied afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "boardctrl/canvas/stroke_trail.h"
#include "boardctrl/model/shape_point_list.h"

namespace boardctrl::testing {
namespace {

namespace gp = platform::gdiplus;

// The segments (i, i + 1), i < before, whose box meets the box grown by margin, by walking.
std::vector<std::size_t> WalkedSegments(const std::vector<gp::PointF>& points, const gp::RectF& box, float margin,
                                        std::size_t before) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i + 1 < points.size() && i < before; ++i) {
    const gp::PointF p = points[i], q = points[i + 1];
    if (std::max(p.X, q.X) >= box.X - margin && std::min(p.X, q.X) <= box.X + box.Width + margin &&
        std::max(p.Y, q.Y) >= box.Y - margin && std::min(p.Y, q.Y) <= box.Y + box.Height + margin)
      found.push_back(i);
  }
  return found;
}

TEST(StrokeTrail, FindsTheSegmentsNearABoxThatAWalkOverTheWholeStrokeFinds) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // A loop a few pixels per move, passing its start again and again.
  std::vector<gp::PointF> loop;
  for (int i = 0; i < 3000; ++i) loop.push_back({200 + 150 * std::sin(i * 0.013f), 150 + 100 * std::sin(i * 0.021f)});
  // Rows of handwriting 20 pixels apart, back and forth.
  std::vector<gp::PointF> rows;
  for (int i = 0; i < 2000; ++i) rows.push_back({float(i % 400 < 200 ? i % 200 : 199 - i % 200), float(20 * (i / 200))});
  struct Case {
    const char* name;
    std::vector<gp::PointF> points;
    gp::RectF box;
    float margin;
  };
  const std::vector<Case> cases{
      {"a loop over its start", loop, {195, 145, 10, 10}, 9},
      {"a loop, a box without size", loop, {200, 150, 0, 0}, 1},
      {"a box on no cell's edge", loop, {63.5f, 31.9f, 0.2f, 64.3f}, 0},
      {"rows: the box's margin reaches the row above, not two", rows, {50, 100, 4, 0}, 21},
      {"negative coordinates", {{-100, -40}, {-70, -33}, {-65, -64}, {-90, -90}, {-20, -5}}, {-70, -40, 5, 5}, 3},
      {"a jump across the page and back",
       {{10, 10}, {12, 11}, {5000, 4000}, {5003, 4001}, {11, 12}, {40, 40}},
       {2500, 2000, 1, 1},
       2},
      {"points that are no numbers", {{10, 10}, {kNaN, 12}, {14, 14}, {16, 15}, {18, kNaN}, {20, 20}}, {14, 14, 2, 2}, 3},
      {"a search wider than the grid reads everything", loop, {-5000, -5000, 10000, 10000}, 0},
      {"a box that is no number", loop, {kNaN, 150, 10, 10}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStrokeTrail trail;
    TShapePointList list;
    for (const gp::PointF& p : c.points) {
      list.AddPoint(p);
      trail.Update(list);  // as the moves bring the points one by one
    }
    ASSERT_EQ(trail.Points().size(), c.points.size());
    for (const std::size_t before : {c.points.size(), c.points.size() - 2, std::size_t{1}})
      EXPECT_EQ(trail.SegmentsNear(c.box, c.margin, before), WalkedSegments(c.points, c.box, c.margin, before))
          << "before " << before;
  }
}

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
  EXPECT_EQ(trail.SegmentsNear({49, 49, 2, 2}, 0, 2), std::vector<std::size_t>{1});
  // A new stroke, shorter than the last.
  list.Clear();
  list.AddXY(7, 7);
  EXPECT_TRUE(trail.Update(list));
  EXPECT_TRUE(same());
  EXPECT_TRUE(trail.SegmentsNear({0, 0, 100, 100}, 0, 10).empty());
}

}  // namespace
}  // namespace boardctrl::testing
