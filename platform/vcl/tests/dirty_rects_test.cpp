// The parts of a surface a control's next paint covers: how added rectangles join, and a paint
// that invalidates while its parent composes it.
#include "platform/vcl/dirty_rects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/forms.h"
#include "vcl_test_support.h"

namespace vcl {
// (Named: the suites of this test program are built as one unit.)
namespace dirty_rects_test {
namespace {

namespace gdip = platform::gdiplus;

std::vector<TRect> Sorted(std::vector<TRect> rects) {
  std::sort(rects.begin(), rects.end(), [](const TRect& a, const TRect& b) {
    return std::tie(a.Left, a.Top, a.Right, a.Bottom) < std::tie(b.Left, b.Top, b.Right, b.Bottom);
  });
  return rects;
}

// Whether two of the rectangles overlap: a pixel in two would be painted twice.
bool AnyTwoOverlap(const std::vector<TRect>& rects) {
  for (std::size_t a = 0; a < rects.size(); ++a)
    for (std::size_t b = a + 1; b < rects.size(); ++b)
      if (!IntersectRect(rects[a], rects[b]).IsEmpty()) return true;
  return false;
}

TEST(DirtyRects, AddedRectanglesJoinEveryRectangleTheirUnionReaches) {
  constexpr TRect kWhole{0, 0, 1000, 800};
  struct Case {
    const char* name;
    std::vector<TRect> added;  // in turn; {} stands for the whole view
    std::vector<TRect> kept;   // sorted
  };
  const Case cases[] = {
      // The new one meets the tall one alone; their union reaches the third.
      {"a joined box reaches a third", {{0, 0, 10, 30}, {20, 20, 30, 30}, {5, 0, 25, 5}}, {{0, 0, 30, 30}}},
      {"the third listed first", {{20, 20, 30, 30}, {0, 0, 10, 30}, {5, 0, 25, 5}}, {{0, 0, 30, 30}}},
      // The union reaches one, whose union with it reaches the next.
      {"a chain the union reaches in turn", {{0, 0, 10, 30}, {20, 20, 30, 50}, {12, 40, 18, 60}, {5, 0, 25, 5}},
       {{0, 0, 30, 60}}},
      // Five apart: the pair whose union covers the least more is merged, and the merged box
      // overlaps the one between them, which it then joins.
      {"a merge whose result overlaps another",
       {{0, 0, 10, 10}, {20, 0, 30, 10}, {12, 8, 18, 30}, {100, 100, 110, 110}, {200, 200, 210, 210}},
       {{0, 0, 30, 30}, {100, 100, 110, 110}, {200, 200, 210, 210}}},
      {"after the whole view, a part adds nothing", {{}, {5, 6, 15, 20}}, {kWhole}},
      {"after the whole view, parts apart add nothing", {{}, {5, 6, 15, 20}, {500, 500, 900, 700}}, {kWhole}},
      {"a part, then the whole view", {{5, 6, 15, 20}, {}}, {kWhole}},
      {"a corner alone is not touching", {{0, 0, 10, 10}, {10, 10, 20, 20}}, {{0, 0, 10, 10}, {10, 10, 20, 20}}},
      {"empty adds nothing", {{0, 0, 10, 10}, {40, 40, 40, 60}}, {{0, 0, 10, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDirtyRects dirty;
    for (const TRect& r : c.added) r == TRect{} ? dirty.SetWhole(kWhole) : dirty.Add(r);
    EXPECT_EQ(Sorted(dirty.Rects()), c.kept);
    EXPECT_FALSE(AnyTwoOverlap(dirty.Rects()));
    EXPECT_LE(dirty.Rects().size(), TDirtyRects::kMaxRects);
    // Nothing added is lost.
    for (const TRect& r : c.added) {
      if (r.IsEmpty()) continue;
      for (TPoint p : {TPoint{r.Left, r.Top}, TPoint{r.Right - 1, r.Bottom - 1}}) EXPECT_TRUE(dirty.Contains(p));
    }
  }
}

// Many rectangles apart, each a few pixels from the last: never more than kMaxRects kept, none
// overlapping another, every point added still covered.
TEST(DirtyRects, ManyRectanglesApartStayFewAndCoverAllAdded) {
  TDirtyRects dirty;
  std::vector<TRect> added;
  for (int i = 0; i < 40; ++i) {
    const int x = (i * 37) % 400, y = (i * 53) % 300;
    added.push_back({x, y, x + 6 + i % 5, y + 4 + i % 7});
    dirty.Add(added.back());
    ASSERT_LE(dirty.Rects().size(), TDirtyRects::kMaxRects) << i;
    ASSERT_FALSE(AnyTwoOverlap(dirty.Rects())) << i;
  }
  for (const TRect& r : added)
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) ASSERT_TRUE(dirty.Contains({x, y})) << x << "," << y;
}

// A control whose first paint invalidates it again (as a control that finds, while painting,
// that more changed), filling each paint with the next colour and noting its rectangle.
class TSelfInvalidatingControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  static constexpr gdip::ARGB kColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  bool InvalidateOnce = false;
  TRect Again;  // what that paint invalidates; empty: all of it
  std::vector<TRect> Painted;

 protected:
  void Paint(gdip::Graphics& g) override {
    g.fillRectangle(gdip::Brush::solid(kColours[Painted.size() % 4]), gdip::RectF{0, 0, float(Width()), float(Height())});
    Painted.push_back(PaintRect());
    if (!std::exchange(InvalidateOnce, false)) return;
    Again.IsEmpty() ? Invalidate() : Invalidate(Again);
  }
};

// The parent composes two parts apart; the child's paint of the first invalidates it again.
// The child paints each of its parts once, then what it invalidated once; once the form has
// composed what was pending, it shows the child's last paint there and nothing is left to paint.
class DirtyRectsOfControls : public platform::win::testing::FreshRuntime {};

TEST_F(DirtyRectsOfControls, APaintThatInvalidatesWhileItsParentComposesTwoPartsLosesNothing) {
  struct Case {
    const char* name;
    TRect again;
  };
  const Case cases[] = {{"all of it again", {}}, {"a part across both again", {5, 20, 95, 40}}};
  constexpr TRect kFirst{5, 6, 15, 20}, kSecond{70, 50, 90, 70};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form;
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 200, 150);
    auto* child = new TSelfInvalidatingControl(&form);
    child->SetParent(&form);
    child->SetBounds(20, 10, 100, 80);
    form.Show();
    form.Surface();
    child->Painted.clear();
    child->InvalidateOnce = true;
    child->Again = c.again;
    child->Invalidate(kFirst);
    child->Invalidate(kSecond);
    ASSERT_EQ(form.InvalidRects().size(), 2u);
    for (int settle = 0; settle < 4 && (form.NeedsPaint() || child->NeedsPaint()); ++settle) form.Surface();
    EXPECT_FALSE(form.NeedsPaint());
    EXPECT_FALSE(child->NeedsPaint());
    const TRect again = c.again.IsEmpty() ? TRect{0, 0, 100, 80} : c.again;
    EXPECT_EQ(child->Painted, (std::vector<TRect>{kFirst, kSecond, again}));
    const gdip::Bitmap& shown = *form.Surface();
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 100; ++x) {
        // (The form's first paint of the child left the first colour.)
        gdip::ARGB expected = TSelfInvalidatingControl::kColours[0];
        if (kSecond.Contains({x, y})) expected = TSelfInvalidatingControl::kColours[1];
        if (again.Contains({x, y})) expected = TSelfInvalidatingControl::kColours[2];
        ASSERT_EQ(shown.pixel(20 + x, 10 + y), expected) << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace dirty_rects_test
}  // namespace vcl
