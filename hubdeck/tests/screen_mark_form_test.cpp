#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdiplus_test_support.h"
#include "screen_mark_fixture.h"

namespace hubdeck {
namespace {

namespace gp = platform::gdiplus;
namespace win = platform::win;
using gp::testing::countPixels;
using gp::testing::savePicture;
using testing::kBlack;
using testing::kKeyArgb;
using testing::kRed;

class ScreenMarkOverlay : public testing::ScreenMarkFixture {};

int CountOf(const gp::Bitmap& bmp, const gp::Rect& r, gp::ARGB color) {
  return countPixels(bmp, r, [color](gp::ARGB c) { return (c & 0xFFFFFF) == (color & 0xFFFFFF); });
}

TEST_F(ScreenMarkOverlay, APenCommandShowsTheCatcherAndTheOverlayAndDragsDrawOpaqueStrokes) {
  Mark(R"("workTypeID":1,"penSize":8,"penColor":0,"localTreatment":0)");
  ASSERT_NE(Marking().Overlay(), nullptr);
  ASSERT_NE(Marking().Catcher(), nullptr);
  TScreenMarkForm& overlay = Overlay();
  TBK& catcher = *Marking().Catcher();
  EXPECT_EQ(win::FindWindow(std::string(TScreenMarkForm::kWindowClassName)), overlay.Handle());
  EXPECT_TRUE(win::IsWindowVisible(overlay.Handle()));
  EXPECT_TRUE(win::IsWindowVisible(catcher.Handle()));
  EXPECT_TRUE(win::IsTopMost(overlay.Handle()));
  EXPECT_EQ(win::GetForegroundWindow(), overlay.Handle());
  EXPECT_EQ(win::GetWindowRect(overlay.Handle()), (win::Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(win::GetWindowRect(catcher.Handle()), (win::Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(win::GetWindowAlpha(catcher.Handle()), 1);
  EXPECT_EQ(overlay.CurrentTool(), ptPen1);
  EXPECT_EQ(Strokes(), 0);

  // Nothing drawn yet: the whole screen is the desktop, but for the labels.
  gp::Bitmap before = vcl::CaptureScreen();
  for (auto [x, y] : std::vector<std::pair<int, int>>{{500, 300}, {1000, 700}, {60, 1070}, {1900, 1000}})
    EXPECT_TRUE(ShowsDesk(before, x, y)) << x << "," << y;
  // The mouse over a transparent pixel goes to the catcher, which hands it to the overlay.
  EXPECT_EQ(vcl::WindowFromScreenPoint(500, 300), catcher.Handle());

  vcl::SendMouseDrag(vcl::mbLeft, {{400, 300}, {600, 300}, {800, 300}, {800, 500}});
  EXPECT_EQ(Strokes(), 1);
  const TOneStrokeInfo& stroke = *overlay.StrokeList()->GetItems(0);
  EXPECT_EQ(stroke.PenType, ptPen1);
  EXPECT_EQ(stroke.PenWidth, 8);
  EXPECT_EQ(stroke.PenColor, 0);
  EXPECT_EQ(stroke.Points()->Count(), 4);

  gp::Bitmap shot = vcl::CaptureScreen();
  savePicture(shot, "hubdeck_screen_mark_pen");
  for (auto [x, y] : std::vector<std::pair<int, int>>{{500, 300}, {700, 297}, {700, 303}, {800, 400}, {797, 450}})
    EXPECT_EQ(shot.pixel(x, y), kBlack) << x << "," << y;
  for (auto [x, y] : std::vector<std::pair<int, int>>{{500, 310}, {700, 290}, {790, 400}, {810, 400}, {399 - 5, 300}})
    EXPECT_TRUE(ShowsDesk(shot, x, y)) << x << "," << y;
  // Now the stroke's own pixels take the mouse.
  EXPECT_EQ(vcl::WindowFromScreenPoint(500, 300), overlay.Handle());

  // A click draws nothing; a drag starting on the stroke adds a second stroke.
  vcl::SendMouseClick(vcl::mbLeft, 1000, 700);
  EXPECT_EQ(Strokes(), 1);
  vcl::SendMouseDrag(vcl::mbLeft, {{500, 300}, {500, 600}});
  EXPECT_EQ(Strokes(), 2);
  EXPECT_EQ(vcl::CaptureScreen().pixel(500, 450), kBlack);
}

}  // namespace
}  // namespace hubdeck
