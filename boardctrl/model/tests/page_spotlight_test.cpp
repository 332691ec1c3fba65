#include "boardctrl/model/page_spotlight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "base/sys_fn.h"
#include "boardctrl/foundation/pview_regions.h"
#include "page_test_support.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::CountingControl;
using testing::kRed;

constexpr gp::ARGB kWhite = 0xFFFFFFFF;

// A spotlight bound to an 800 x 600 control, its rectangle at (100, 100, 400, 200).
class PageSpotlight : public ::testing::Test {
 protected:
  PageSpotlight() : control_(800, 600) {
    view_.SetSurface(control_.CoverSurface());
    view_.SetPViewRect({100, 100, 400, 200});
    control_.Reset();
  }
  void Circle(gp::RectF rect) {
    view_.SetPViewRegionClassName("TCirclePViewRegion");
    view_.SetPViewRect(rect);
    control_.Reset();
  }
  gp::Bitmap Drawn() {
    gp::Bitmap bitmap(800, 600);
    gp::Graphics graphics(bitmap);
    graphics.clear(kWhite);
    view_.Draw(graphics);
    return bitmap;
  }
  static void ExpectRect(const gp::RectF& r, gp::RectF expected) {
    EXPECT_NEAR(r.X, expected.X, 0.01);
    EXPECT_NEAR(r.Y, expected.Y, 0.01);
    EXPECT_NEAR(r.Width, expected.Width, 0.01);
    EXPECT_NEAR(r.Height, expected.Height, 0.01);
  }
  CountingControl control_;
  TRuvoPView view_;
};

TEST_F(PageSpotlight, ANewViewIsAnEllipseCentredOnTheScreenAndDoesNothingUnbound) {
  TRuvoPView view;
  const zorv::TZorvSize screen = zorv::TZorvSysfn::GetScreenSize();
  ExpectRect(view.PViewRect(), {static_cast<float>(screen.cx / 2 - 150), static_cast<float>(screen.cy / 2 - 75), 300,
                                150});
  EXPECT_EQ(view.GetPViewRegionClassName(), "TEllipsePViewRegion");
  EXPECT_EQ(view.GetBoundsColor(), 0xFFFF0000u);
  EXPECT_EQ(view.GetBoundsWidth(), 16);
  EXPECT_EQ(view.GetPViewColor(), 0xC8000000u);
  EXPECT_FALSE(view.ShowHandle);
  for (int x : {0, 150, 400, 799})
    for (int y : {0, 75, 300, 599}) EXPECT_EQ(view.HitTest(x, y), 0);
  view.MouseDown(mbLeft, 10, 10);
  EXPECT_FALSE(view.Dragging());
  gp::Bitmap bitmap(20, 20);
  gp::Graphics graphics(bitmap);
  graphics.clear(kWhite);
  view.Draw(graphics);
  EXPECT_EQ(bitmap.pixel(10, 10), kWhite);
  // A shape chosen while unbound keeps the rectangle.
  view.SetPViewRegionClassName("TCirclePViewRegion");
  EXPECT_EQ(view.PViewRectFHeight, 150);
}

TEST_F(PageSpotlight, TheRingIsSplitIntoEightPartsByDirectionEachWithItsCursor) {
  struct Row {
    int x, y, part, cursor;
  } rows[] = {
      {102, 200, 1, 301}, {162, 133, 2, 302}, {300, 102, 3, 300}, {438, 133, 4, 303},
      {498, 200, 5, 301}, {438, 267, 6, 302}, {300, 298, 7, 300}, {162, 267, 8, 303},
      {300, 200, 0, vcl::crDefault}, {50, 50, 9, vcl::crSizeAll}, {799, 599, 9, vcl::crSizeAll},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y));
    EXPECT_EQ(view_.HitTest(row.x, row.y), row.part);
    view_.MouseMove(false, row.x, row.y);
    EXPECT_EQ(control_.Cursor(), row.cursor);
  }
}

TEST_F(PageSpotlight, DraggingResizesByThePartGrabbedWithinTheLimits) {
  const zorv::TZorvSize screen = zorv::TZorvSysfn::GetScreenSize();
  const float sw = static_cast<float>(screen.cx), sh = static_cast<float>(screen.cy);
  struct Row {
    const char* name;
    bool circle;
    int fromX, fromY, toX, toY;
    gp::RectF expected;
  } rows[] = {
      // The ellipse at (100, 100, 400, 200).
      {"right past the left side", false, 498, 200, -100, 200, {100, 100, 100, 200}},
      {"left past the right side", false, 102, 200, 600, 200, {400, 100, 100, 200}},
      {"top up", false, 300, 102, 300, 50, {100, 48, 400, 252}},
      {"top past the bottom", false, 300, 102, 300, 500, {100, 200, 400, 100}},
      {"bottom down", false, 300, 298, 300, 350, {100, 100, 400, 252}},
      {"top-left", false, 162, 133, 142, 113, {80, 80, 420, 220}},
      {"top-right", false, 438, 133, 458, 113, {100, 80, 420, 220}},
      {"top-right inwards", false, 438, 133, 100, 113, {100, 80, 100, 220}},
      {"bottom-right", false, 438, 267, 458, 287, {100, 100, 420, 220}},
      {"bottom-left", false, 162, 267, 142, 287, {80, 100, 420, 220}},
      {"move", false, 50, 50, 60, 70, {110, 120, 400, 200}},
      {"move far left", false, 50, 50, -5000, 50, {-200, 100, 400, 200}},
      {"move far down right", false, 50, 50, 9000, 9000, {sw - 200, sh - 100, 400, 200}},
      // The circle at (100, 100, 200, 200) keeps its proportions.
      {"circle left", true, 102, 200, 2, 200, {0, 50, 300, 300}},
      {"circle right", true, 298, 200, 398, 200, {100, 50, 300, 300}},
      {"circle top", true, 200, 102, 200, 2, {50, 0, 300, 300}},
      {"circle bottom", true, 200, 298, 200, 398, {50, 100, 300, 300}},
      {"circle top-left", true, 135, 135, 35, 35, {0, 0, 300, 300}},
      {"circle top-right", true, 265, 135, 265, 35, {100, 0, 300, 300}},
      {"circle bottom-right", true, 265, 265, 365, 265, {100, 100, 300, 300}},
      {"circle bottom-left", true, 135, 265, 35, 265, {0, 100, 300, 300}},
      {"circle right to the minimum", true, 298, 200, -400, 200, {100, 150, 100, 100}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.circle) {
      Circle({100, 100, 200, 200});
    } else {
      view_.SetPViewRegionClassName("TEllipsePViewRegion");
      view_.SetPViewRect({100, 100, 400, 200});
    }
    control_.Reset();
    view_.MouseDown(mbLeft, row.fromX, row.fromY);
    view_.MouseMove(true, row.toX, row.toY);
    ExpectRect(view_.PViewRect(), row.expected);
    EXPECT_EQ(control_.Painted(), 1);  // repainted at once
    view_.MouseUp(mbLeft, row.toX, row.toY);
    EXPECT_FALSE(view_.Dragging());
  }
}

TEST_F(PageSpotlight, OnlyTheLeftButtonDragsThoughAnyButtonStartsTheDrag) {
  view_.MouseDown(mbRight, 50, 50);
  EXPECT_TRUE(view_.Dragging());
  view_.MouseMove(false, 80, 80);  // no button held: the cursor follows
  EXPECT_EQ(control_.Cursor(), vcl::crSizeAll);
  ExpectRect(view_.PViewRect(), {100, 100, 400, 200});
  view_.MouseUp(mbRight, 80, 80);
  EXPECT_FALSE(view_.Dragging());
}

TEST_F(PageSpotlight, TheSurroundDarkensAllButTheShapeAndTheRingIsAlwaysDrawn) {
  gp::Bitmap b = Drawn();
  EXPECT_EQ(b.pixel(300, 200), kWhite);  // lit
  EXPECT_EQ(b.pixel(103, 200), kRed);   // the ring
  const gp::ARGB surround = b.pixel(50, 50);
  EXPECT_NEAR(testing::RedOf(surround), 55, 2);  // black at alpha 200 over white
  EXPECT_EQ(b.pixel(799, 599), surround);
  // An invisible surround leaves the page as it is, but for the ring.
  view_.SetPViewColor(0x00000000);
  b = Drawn();
  EXPECT_EQ(b.pixel(50, 50), kWhite);
  EXPECT_EQ(b.pixel(300, 200), kWhite);
  EXPECT_EQ(b.pixel(103, 200), kRed);
  // The handle: a wide line from the centre towards the bottom-right corner, outside the shape.
  view_.ShowHandle = true;
  b = Drawn();
  EXPECT_EQ(b.pixel(560, 330), kRed);
  EXPECT_EQ(b.pixel(350, 225), kWhite);
  EXPECT_EQ(b.pixel(700, 380), kWhite);  // it ends at 1.5 times the corner's distance
}

// The surround drawn the plain way: the whole control filled through a clip that leaves out
// the shape, then the ring.
gp::Bitmap DrawnThroughFullClip(const TRuvoPView& view, int width, int height) {
  gp::Bitmap bitmap(width, height);
  gp::Graphics graphics(bitmap);
  graphics.clear(kWhite);
  graphics.setClip(*view.PViewRegion(), gp::CombineModeExclude);
  graphics.fillRectangle(gp::Brush::solid(view.GetPViewColor()),
                         {0, 0, static_cast<float>(width), static_cast<float>(height)});
  graphics.resetClip();
  graphics.fillRegion(gp::Brush::solid(view.GetBoundsColor()), view.RingRegion());
  return bitmap;
}

TEST_F(PageSpotlight, EveryShapeMovedAnywhereDrawsAsTheWholeWindowClippedAroundIt) {
  // Whole and fractional places, across the control's edges and off it altogether.
  const gp::RectF places[] = {{100, 100, 400, 200}, {37.25f, 61.5f, 400, 200}, {-150, -60, 400, 200},
                              {600.75f, 480.5f, 400, 200}, {900, 700, 400, 200}};
  const TPViewRegionClassList& classes = PViewRegionClassList();
  for (int i = 0; i < classes.Count(); ++i) {
    const TPViewRegionClass& cls = *classes.GetItems(i);
    SCOPED_TRACE(cls.ClassName());
    view_.SetPViewRegionClass(cls);
    view_.SetPViewRect({100, 100, 400, 200});
    for (const gp::RectF& place : places) {
      SCOPED_TRACE(::testing::Message() << place.X << ", " << place.Y);
      view_.SetPViewRect({place.X, place.Y, view_.PViewRectFWidth, view_.PViewRectFHeight});
      // The moved regions are those fitted afresh at the new place.
      std::unique_ptr<TBasePViewRegion> fitted = cls.Create();
      gp::Bitmap one(1, 1);
      fitted->FitToRect(view_.PViewRect(), gp::Graphics(one));
      EXPECT_TRUE(view_.PViewRegion()->equals(*fitted));
      const gp::Bitmap drawn = Drawn(), expected = DrawnThroughFullClip(view_, 800, 600);
      // Antialiased edges may round a channel one step apart, and the clip's outline, cut
      // around the hole's bounds rather than the window, may move a star's sharp point by a
      // pixel.
      int differing = 0;
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
          const gp::ARGB a = drawn.pixel(x, y), b = expected.pixel(x, y);
          for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1) {
              ++differing;
              break;
            }
        }
      EXPECT_LE(differing, 2);
    }
  }
}

TEST_F(PageSpotlight, SettersRepaintOnlyForNewValues) {
  view_.SetBoundsColor(0xFFFF0000);
  view_.SetPViewColor(0xC8000000);
  view_.SetBoundsWidth(16);
  view_.SetPViewRect({100.00001f, 100, 400, 200});
  EXPECT_FALSE(control_.Invalidated());
  view_.SetBoundsColor(0xFF00FF00);
  EXPECT_TRUE(control_.Invalidated());
  control_.Reset();
  view_.SetBoundsWidth(40);
  EXPECT_TRUE(control_.Invalidated());
  EXPECT_TRUE(view_.RingRegion().isVisible({135, 200}));  // the ring is 40 wide now
  EXPECT_EQ(Drawn().pixel(135, 200), 0xFF00FF00);
}

TEST_F(PageSpotlight, ACircleTakesItsHeightFromTheWidth) {
  TRuvoPView view;
  CountingControl control(800, 600);
  view.SetSurface(control.CoverSurface());
  ASSERT_EQ(view.PViewRectFWidth, 300);
  ASSERT_EQ(view.PViewRectFHeight, 150);
  view.SetPViewRegionClassName("tcirclepviewregion");
  EXPECT_EQ(view.GetPViewRegionClassName(), "TCirclePViewRegion");
  EXPECT_NEAR(view.PViewRectFHeight, 300, 0.01);
  // The same class again changes nothing; an unknown name gives the ellipse.
  view.PViewRectFHeight = 120;
  view.SetPViewRegionClassName("TCirclePViewRegion");
  EXPECT_EQ(view.PViewRectFHeight, 120);
  view.SetPViewRegionClassName("TNoSuchPViewRegion");
  EXPECT_EQ(view.GetPViewRegionClassName(), "TEllipsePViewRegion");
}

TEST_F(PageSpotlight, ARectangleWithoutSizeOrNotFiniteKeepsTheRegionsItHad) {
  const gp::RectF ring = view_.RingRegion().bounds();
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (gp::RectF bad : {gp::RectF{nan, 100, 400, 200}, gp::RectF{100, 100, nan, 200}, gp::RectF{100, 100, inf, 200},
                        gp::RectF{100, 100, 0, 200}, gp::RectF{100, 100, 400, -5}, gp::RectF{-inf, 0, 10, 10}}) {
    view_.SetPViewRect(bad);
    const gp::RectF now = view_.RingRegion().bounds();
    EXPECT_EQ(now.X, ring.X);
    EXPECT_EQ(now.Width, ring.Width);
    EXPECT_EQ(view_.HitTest(300, 200), 0);
    EXPECT_EQ(view_.HitTest(102, 200), 1);
    gp::Graphics graphics(*control_.SurfaceBitmap());
    view_.Draw(graphics);
  }
  // A ring wider than the shape is no fault either.
  view_.SetPViewRect({100, 100, 400, 200});
  view_.SetBoundsWidth(150);
  EXPECT_EQ(view_.HitTest(50, 50), 9);
}

TEST_F(PageSpotlight, LoadingTheRectangleStoresItWithoutRebuilding) {
  const std::string saved = view_.SaveToString(zorv::TBaseFlavour::Annotation);
  EXPECT_NE(saved.find("PViewRegionClassName=\"TEllipsePViewRegion\""), std::string::npos);
  EXPECT_NE(saved.find("<PViewRegion"), std::string::npos);
  view_.LoadFromString(
      "<TRuvoPView PViewRectFX=\"0\" PViewRectFY=\"0\" PViewRectFWidth=\"50\" PViewRectFHeight=\"50\" "
      "PViewRegionClassName=\"TSquarePViewRegion\"><PViewRegion/></TRuvoPView>");
  EXPECT_EQ(view_.PViewRectFWidth, 50);
  EXPECT_EQ(view_.GetPViewRegionClassName(), "TSquarePViewRegion");
}

}  // namespace
}  // namespace boardctrl
