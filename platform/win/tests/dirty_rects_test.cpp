// Changed parts of a surface: how an added rectangle joins those it meets, and how the parts
// stay few, as the controls' paints (at most four) and a window's requests to the X server (at
// most four) keep them.

#include "platform/win/dirty_rects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace platform::win {
// (Named: the suites of this test program are built as one unit.)
namespace dirty_rects_test {
namespace {

std::vector<Rect> Sorted(std::vector<Rect> rects) {
  std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) {
    return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
  });
  return rects;
}

bool Overlap(const Rect& a, const Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

TEST(DirtyRects, AnAddedRectangleJoinsWhatItMeetsAndThePartsStayFew) {
  // A window's first flush covers all of it: what is added later lies inside.
  constexpr Rect kWholeWindow{0, 0, 1 << 29, 1 << 29};
  struct Case {
    const char* name;
    std::size_t maxParts;
    std::vector<Rect> added;  // in turn
    std::vector<Rect> kept;   // sorted
  };
  const Case cases[] = {
      {"overlapping", 4, {{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 20, 20}}},
      {"sharing an edge", 4, {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
      {"a corner alone is not touching", 4, {{0, 0, 10, 10}, {10, 10, 20, 20}}, {{0, 0, 10, 10}, {10, 10, 20, 20}}},
      // The new one meets the tall one alone; their union reaches the third.
      {"a joined box reaches a third", 4, {{0, 0, 10, 30}, {20, 20, 30, 30}, {5, 0, 25, 5}}, {{0, 0, 30, 30}}},
      {"empty adds nothing", 4, {{0, 0, 10, 10}, {40, 40, 40, 60}, {50, 50, 40, 60}}, {{0, 0, 10, 10}}},
      {"inside the whole window", 4, {kWholeWindow, {5, 6, 15, 20}, {500, 500, 900, 700}}, {kWholeWindow}},
      {"four apart stay apart", 4,
       {{0, 0, 10, 10}, {100, 0, 110, 10}, {0, 100, 10, 110}, {300, 300, 310, 310}},
       {{0, 0, 10, 10}, {0, 100, 10, 110}, {100, 0, 110, 10}, {300, 300, 310, 310}}},
      // Past the bound the pair whose union covers the least more joins, not all of them: the
      // far one stays apart.
      {"a fifth joins the nearest pair", 4,
       {{0, 0, 10, 10}, {12, 0, 22, 10}, {0, 100, 10, 110}, {100, 100, 110, 110}, {900, 900, 910, 910}},
       {{0, 0, 22, 10}, {0, 100, 10, 110}, {100, 100, 110, 110}, {900, 900, 910, 910}}},
      // The merged box overlaps the one between them, which it then joins.
      {"a merge whose result overlaps another", 4,
       {{0, 0, 10, 10}, {20, 0, 30, 10}, {12, 8, 18, 30}, {100, 100, 110, 110}, {200, 200, 210, 210}},
       {{0, 0, 30, 30}, {100, 100, 110, 110}, {200, 200, 210, 210}}},
      {"a bound of one keeps one box", 1, {{0, 0, 10, 10}, {100, 100, 110, 110}}, {{0, 0, 110, 110}}},
      {"a bound of none is a bound of one", 0, {{0, 0, 10, 10}, {100, 100, 110, 110}}, {{0, 0, 110, 110}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Rect> parts;
    for (const Rect& r : c.added) AddDirtyRect(parts, r, c.maxParts);
    EXPECT_EQ(Sorted(parts), c.kept);
    for (std::size_t a = 0; a < parts.size(); ++a)
      for (std::size_t b = a + 1; b < parts.size(); ++b) EXPECT_FALSE(Overlap(parts[a], parts[b]));
    // Nothing added is lost.
    for (const Rect& r : c.added) {
      if (r.right <= r.left || r.bottom <= r.top) continue;
      EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [&](const Rect& p) {
        return p.left <= r.left && p.top <= r.top && p.right >= r.right && p.bottom >= r.bottom;
      }));
    }
  }
}

}  // namespace
}  // namespace dirty_rects_test
}  // namespace platform::win
