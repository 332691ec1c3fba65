#include "boardctrl/model/erased_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdiplus/region.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

// The rectangles cut at `part`, united as a paint of the part united them before rows.
gp::Region CutUnion(const std::vector<gp::RectF>& rects, const gp::RectF& part) {
  std::vector<gp::RectF> cut;
  for (const gp::RectF& r : rects) {
    const float left = std::max(r.X, part.X), top = std::max(r.Y, part.Y);
    const float right = std::min(r.X + r.Width, part.X + part.Width);
    const float bottom = std::min(r.Y + r.Height, part.Y + part.Height);
    if (right > left && bottom > top) cut.push_back({left, top, right - left, bottom - top});
  }
  return gp::Region::fromRects(cut);
}

std::string Name(const gp::RectF& r) {
  return std::to_string(r.X) + "," + std::to_string(r.Y) + " " + std::to_string(r.Width) + "x" + std::to_string(r.Height);
}

TEST(ErasedRows, APartOfTheRowsIsTheUnionOfTheRectanglesCutThere) {
  // Sets of whole-pixel rectangles as an eraser leaves them: overlapping, touching side by
  // side and above one another, nested, apart, one splitting bands the others made, and
  // added one by one in no order.
  const std::vector<std::vector<gp::RectF>> sets = {
      {{10, 10, 20, 5}},
      {{10, 10, 20, 5}, {25, 12, 10, 8}, {0, 14, 12, 1}},
      {{10, 10, 10, 10}, {20, 10, 10, 10}, {10, 20, 20, 3}},
      {{0, 0, 60, 60}, {10, 10, 5, 5}, {-5, 30, 2, 40}},
      {{40, 40, 3, 3}, {5, 5, 3, 3}, {20, -10, 1, 100}, {0, 50, 100, 1}},
      {{10, 10, 5, 1}, {10, 11, 5, 1}, {10, 12, 6, 1}, {11, 9, 3, 5}, {2, 10, 30, 3}},
  };
  const std::vector<gp::RectF> parts = {
      {-100, -100, 400, 400}, {12.5f, 11.25f, 9.5f, 7.75f}, {0, 0, 10, 10}, {200, 200, 5, 5}, {24, 0, 1, 100}};
  for (std::size_t s = 0; s < sets.size(); ++s) {
    TErasedRows rows;
    rows.Add(sets[s]);
    ASSERT_TRUE(rows.OnGrid());
    for (const gp::RectF& part : parts) {
      SCOPED_TRACE("set " + std::to_string(s) + ", part " + Name(part));
      EXPECT_TRUE(gp::Region::fromRects(rows.Within(part)).equals(CutUnion(sets[s], part)));
    }
  }
}

TEST(ErasedRows, ThePassesOfAnEraserOverOnePlaceKeepOneBand) {
  // An eraser going to and fro over the same pixels: the rows hold what the union holds, not
  // a rectangle for every pass.
  TErasedRows rows;
  const std::vector<gp::RectF> pass = {{10, 10, 8, 1}, {9, 11, 10, 6}, {10, 17, 8, 1}};
  for (int i = 0; i < 500; ++i) rows.Add(pass);
  EXPECT_EQ(rows.Within({0, 0, 100, 100}).size(), 3u);
}

TEST(ErasedRows, MovedRowsHoldRectanglesOfTheirNewGridOnly) {
  TErasedRows rows;
  rows.Add(std::vector<gp::RectF>{{10, 10, 5, 5}});
  rows.Offset(3, -2);
  rows.Add(std::vector<gp::RectF>{{15, 8, 5, 5}});
  ASSERT_TRUE(rows.OnGrid());
  const std::vector<gp::RectF> moved = {{13, 8, 5, 5}, {15, 8, 5, 5}};
  EXPECT_TRUE(gp::Region::fromRects(rows.Within({0, 0, 50, 50})).equals(gp::Region::fromRects(moved)));

  // Half a pixel over, whole-pixel rectangles lie off the grid: the rows give up rather than
  // hold a union they cannot.
  rows.Offset(0.5f, 0);
  rows.Add(std::vector<gp::RectF>{{30, 30, 2, 2}});
  EXPECT_FALSE(rows.OnGrid());
  EXPECT_TRUE(rows.Within({0, 0, 50, 50}).empty());
  rows.Clear();
  rows.Add(std::vector<gp::RectF>{{30, 30, 2, 2}});
  EXPECT_TRUE(rows.OnGrid());
  EXPECT_EQ(rows.Within({0, 0, 50, 50}).size(), 1u);
}

}  // namespace
}  // namespace boardctrl
