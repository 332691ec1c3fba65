#include <gtest/gtest.h>

#include <cmath>

#include "annotation/app/screen_tools/screen_zoom_form.h"
#include "base/pic_fn.h"
#include "screen_tools_fixture.h"

namespace annotation::testing {
namespace {

// The band finished after a drag from `from` to `to` on the 1920 x 1080 screen.
TForZoom Finished(vcl::TPoint from, vcl::TPoint to) {
  TForZoom band(from.X, from.Y);
  band.SetCurPoint(to.X, to.Y);
  band.Finish(to.X, to.Y, kScreenWidth, kScreenHeight);
  return band;
}

TEST(ScreenZoomBand, FactorOfTheBand) {
  struct Case {
    const char* name;
    vcl::TPoint from, to;
    double zoom;
    vcl::TRect rect;  // the screen-shaped rectangle around the band's centre
  } cases[] = {
      {"192 x 108: the screen ten times", {100, 100}, {292, 208}, 10, {100, 100, 292, 208}},
      {"100 x 100: limited to 10", {500, 500}, {600, 600}, 10, {454, 496, 646, 604}},
      {"960 x 200: the tighter axis", {0, 0}, {960, 200}, 2, {0, -170, 960, 370}},
      {"dragged up and left: the same band", {960, 200}, {0, 0}, 2, {0, -170, 960, 370}},
      {"a click: the band's own factor", {700, 400}, {705, 410}, 1, {-260, -140, 1660, 940}},
      {"11 pixels is a drag", {700, 400}, {711, 400}, 1, {-255, -140, 1665, 940}},
      {"larger than the screen: never below 1", {-100, -100}, {2100, 1200}, 1, {40, 10, 1960, 1090}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TForZoom band = Finished(c.from, c.to);
    EXPECT_DOUBLE_EQ(band.Zoom, c.zoom);
    EXPECT_EQ(band.Rect, c.rect);
  }
}

TEST(ScreenZoomView, ClampCentreKeepsTheVisiblePartInsideThePicture) {
  struct Case {
    const char* name;
    int x, y;
    int expectX, expectY;
  } cases[] = {
      {"left and top", -50, 0, 480, 270},     {"right and bottom", 1920, 1080, 1440, 810},
      {"left and bottom", 100, 1000, 480, 810}, {"right and top", 1900, 50, 1440, 270},
      {"inside: kept", 700, 600, 700, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZoomView view{kScreenWidth, kScreenHeight, c.x, c.y};
    ASSERT_TRUE(view.SetZoom(2));
    EXPECT_EQ(view.VisibleWidth, 960);
    EXPECT_EQ(view.VisibleHeight, 540);
    EXPECT_EQ(view.CentreX, c.expectX);
    EXPECT_EQ(view.CentreY, c.expectY);
  }
  TZoomView view{kScreenWidth, kScreenHeight, 960, 540, 1920, 1080, 1};
  EXPECT_FALSE(view.SetZoom(1));
  EXPECT_TRUE(view.SetZoom(0.5));
  EXPECT_DOUBLE_EQ(view.Zoom, 1);
}

TEST(ScreenZoomAnimation, SixteenStepsToTheBand) {
  const TZoomView start{kScreenWidth, kScreenHeight, 960, 540, 1920, 1080, 1};
  const TForZoom band = Finished({0, 0}, {960, 540});
  ASSERT_DOUBLE_EQ(band.Zoom, 2);
  const std::vector<TZoomStep> steps = ZoomAnimation(start, band);
  ASSERT_EQ(steps.size(), 16u);
  // 540 - 16.875 i rounded, halves to even (472.5 is 472, 337.5 is 338).
  const int centreY[16] = {523, 506, 489, 472, 456, 439, 422, 405, 388, 371, 354, 338, 321, 304, 287, 270};
  for (int i = 1; i <= 16; ++i) {
    SCOPED_TRACE(i);
    const TZoomView& v = steps[i - 1].View;
    EXPECT_DOUBLE_EQ(v.Zoom, 1 + i / 16.0);
    EXPECT_EQ(steps[i - 1].SleepMs, 32);
    // The centre moves 30 and 16.875 pixels a step towards (480, 270).
    EXPECT_EQ(v.CentreX, 960 - 30 * i);
    EXPECT_EQ(v.CentreY, centreY[i - 1]);
  }
  EXPECT_EQ(steps.back().View.VisibleRect(), vcl::Bounds(0, 0, 960, 540));

  // From factor 9 on there is no pause; a start above the band's factor is kept.
  TZoomView fast = start;
  fast.Zoom = 9;
  for (const TZoomStep& s : ZoomAnimation(fast, band)) EXPECT_EQ(s.SleepMs, 0);
  EXPECT_DOUBLE_EQ(ZoomAnimation(fast, band).back().View.Zoom, 9);
}

TEST(ScreenZoomAnimation, TheCentreStopsAtThePictureEdge) {
  const TZoomView start{kScreenWidth, kScreenHeight, 960, 540, 1920, 1080, 1};
  const TForZoom band = Finished({1800, 1000}, {1920, 1080});
  ASSERT_DOUBLE_EQ(band.Zoom, 10);
  for (const TZoomStep& s : ZoomAnimation(start, band)) {
    const vcl::TRect r = s.View.VisibleRect();
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, kScreenWidth);
    EXPECT_LE(r.Bottom, kScreenHeight);
  }
}

class ScreenZoom : public ScreenTools {
 protected:
  ScreenZoom() { zorv::TZorvPicfn::CaptureScreen(picture_, true); }

  struct Outcome {
    bool ok;
    double zoom, offsetX, offsetY;
  };
  Outcome Choose(double zoom) {
    Outcome o{false, zoom, -1, -2};
    o.ok = TScreenZoomForm::ChooseZoom(picture_, o.zoom, o.offsetX, o.offsetY);
    return o;
  }

  vcl::TBitmap picture_;
};

TEST_F(ScreenZoom, TheWindowStartsWithTheWholePictureOneToOne) {
  Drive([] {
    const gp::Bitmap shown = vcl::CaptureScreen();
    for (const auto& [x, y] : {std::pair{0, 0}, {1919, 1079}, {777, 555}}) EXPECT_EQ(shown.pixel(x, y), Labelled(x, y));
    vcl::SendKey(vcl::VK_ESCAPE);
  });
  EXPECT_FALSE(Choose(1).ok);
  EXPECT_EQ(modalRuns_, 1);
}

TEST_F(ScreenZoom, ADragZoomsInSixteenPacedStepsAndThePictureBecomesTheView) {
  Drive([] { vcl::SendMouseDrag(vcl::mbLeft, {{0, 0}, {480, 270}, {960, 540}}); });
  const platform::Millis before = clock_.monotonicMs();
  const Outcome o = Choose(1);
  ASSERT_TRUE(o.ok);
  EXPECT_DOUBLE_EQ(o.zoom, 2);
  EXPECT_DOUBLE_EQ(o.offsetX, 0);
  EXPECT_DOUBLE_EQ(o.offsetY, 0);
  // 200 ms as the window opens, then 16 steps of 32 ms.
  std::vector<platform::Millis> expected{200};
  expected.insert(expected.end(), 16, 32);
  EXPECT_EQ(clock_.Sleeps, expected);
  EXPECT_EQ(clock_.monotonicMs() - before, 200 + 16 * 32);
  // Every picture pixel is the top-left quarter of the screen, doubled.
  const gp::Bitmap& view = picture_.Raster();
  ASSERT_EQ(view.width(), kScreenWidth);
  ASSERT_EQ(view.height(), kScreenHeight);
  auto pixels = view.lockBits(gp::Bitmap::LockRead);
  int wrong = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) wrong += (pixels.at(x, y) | 0xFF000000u) != Labelled(x / 2, y / 2);
  EXPECT_EQ(wrong, 0);
  SavePicture(view, "screen_zoom_top_left.png");
}

TEST_F(ScreenZoom, EachStepsPauseIsWhatItsDrawingLeftOfIt) {
  // Drawing a step takes virtual time: 10 ms a paint, then 40 ms (longer than a step's pause).
  platform::Millis paintMs = 10;
  vcl::Application().ModalDriver = [&](vcl::TCustomForm& form) {
    form.OnPaint = [paint = form.OnPaint, &paintMs, this](platform::TObject* sender) {
      clock_.advance(paintMs);
      paint(sender);
    };
    vcl::SendMouseDown(vcl::mbLeft, 0, 0);
    vcl::SendMouseMove(480, 270);
    clock_.OnSleep = [&](platform::Millis) {
      if (clock_.Sleeps.size() == 9) paintMs = 40;  // the eighth step's pause has begun
    };
    vcl::SendMouseUp(vcl::mbLeft, 960, 540);
  };
  ASSERT_TRUE(Choose(1).ok);
  // 200 ms as the window opens, then 8 steps of 32 - 10 ms, and 8 drawn past their pause.
  std::vector<platform::Millis> expected{200};
  expected.insert(expected.end(), 8, 22);
  EXPECT_EQ(clock_.Sleeps, expected);
  clock_.OnSleep = nullptr;
}

TEST_F(ScreenZoom, TheCallersFactorHoldsAgainstASmallerOne) {
  Drive([] { vcl::SendMouseDrag(vcl::mbLeft, {{0, 0}, {960, 540}}); });
  const Outcome o = Choose(3);
  ASSERT_TRUE(o.ok);
  EXPECT_DOUBLE_EQ(o.zoom, 3);
  // A third of the screen around (480, 270), kept inside: 640 x 360 from the corner.
  EXPECT_DOUBLE_EQ(o.offsetX, 160);
  EXPECT_DOUBLE_EQ(o.offsetY, 90);
  // round((9 - 3) * 4) a step.
  EXPECT_EQ(clock_.Sleeps.back(), 24);
}

TEST_F(ScreenZoom, AClickRecentresAtTheCallersFactor) {
  Drive([] { vcl::SendMouseClick(vcl::mbLeft, 300, 900); });
  Outcome o = Choose(1);
  ASSERT_TRUE(o.ok);
  EXPECT_DOUBLE_EQ(o.zoom, 1);
  EXPECT_DOUBLE_EQ(o.offsetX, 0);
  EXPECT_DOUBLE_EQ(o.offsetY, 0);
  Drive([] { vcl::SendMouseClick(vcl::mbLeft, 300, 900); });
  o = Choose(2);
  ASSERT_TRUE(o.ok);
  EXPECT_DOUBLE_EQ(o.zoom, 2);
  // The point as central as the edges allow: (480, 810) with 960 x 540 showing.
  EXPECT_DOUBLE_EQ(o.offsetX, 0);
  EXPECT_DOUBLE_EQ(o.offsetY, 540);
}

TEST_F(ScreenZoom, ABandDraggedPastTheScreenEdgeStaysInside) {
  Drive([] { vcl::SendMouseDrag(vcl::mbLeft, {{1800, 1000}, {2500, 1500}}); });
  const Outcome o = Choose(1);
  ASSERT_TRUE(o.ok);
  EXPECT_DOUBLE_EQ(o.zoom, 10);
  EXPECT_DOUBLE_EQ(o.offsetX, 1920 - 192);
  EXPECT_DOUBLE_EQ(o.offsetY, 1080 - 108);
  EXPECT_EQ(picture_.Raster().pixel(0, 0) | 0xFF000000u, Labelled(1728, 972));
}

TEST_F(ScreenZoom, EscapeAndARightReleaseLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    std::function<void()> input;
  } cases[] = {
      {"escape before a drag", [] { vcl::SendKey(vcl::VK_ESCAPE); }},
      {"escape during a drag",
       [] {
         vcl::SendMouseDown(vcl::mbLeft, 100, 100);
         vcl::SendMouseMove(500, 400);
         vcl::SendKey(vcl::VK_ESCAPE);
       }},
      {"right release during a drag",
       [] {
         vcl::SendMouseDown(vcl::mbLeft, 100, 100);
         vcl::SendMouseMove(500, 400);
         vcl::SendMouseClick(vcl::mbRight, 500, 400);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive(c.input);
    const Outcome o = Choose(3);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.zoom, 3);
    EXPECT_EQ(o.offsetX, -1);
    EXPECT_EQ(o.offsetY, -2);
    EXPECT_EQ(picture_.Raster().pixel(5, 7) | 0xFF000000u, Labelled(5, 7));
    vcl::SendMouseUp(vcl::mbLeft, 0, 0);
  }
}

TEST_F(ScreenZoom, TheBandInvertsWhatItCovers) {
  Drive([] {
    vcl::SendMouseDown(vcl::mbLeft, 100, 100);
    vcl::SendMouseMove(300, 200);
    const gp::Bitmap shown = vcl::CaptureScreen();
    EXPECT_EQ(shown.pixel(100, 150), Labelled(100, 150) ^ 0x00FFFFFFu);  // the band's left edge
    EXPECT_EQ(shown.pixel(200, 150), Labelled(200, 150));                // inside: not filled
    vcl::SendKey(vcl::VK_ESCAPE);
  });
  EXPECT_FALSE(Choose(1).ok);
}

}  // namespace
}  // namespace annotation::testing
