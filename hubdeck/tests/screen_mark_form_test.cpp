#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gdiplus_test_support.h"
#include "platform/clock.h"
#include "platform/win_testing/stalled_window.h"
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

class ScreenMarkOverlay : public testing::ScreenMarkFixture {
 protected:
  explicit ScreenMarkOverlay(const char* screenSize = "1920x1080") : ScreenMarkFixture(screenSize) {}

  // Where strokes go, and whether the overlay shows them there, by screen mode.
  struct CoverCase {
    const char* members;
    std::vector<std::pair<int, int>> covered, uncovered;
  };

  void CheckCoverage(const std::vector<std::vector<std::pair<int, int>>>& drags,
                     const std::vector<CoverCase>& cases, const std::string& picture) {
    int page = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.members);
      Mark(std::string(R"("workTypeID":2,"penSize":20,"penColor":0,"viewFilePageIndex":)") + std::to_string(++page) +
             "," + c.members);
      for (const auto& drag : drags) vcl::SendMouseDrag(vcl::mbLeft, drag);
      gp::Bitmap shot = vcl::CaptureScreen();
      savePicture(shot, picture + "_" + std::to_string(page));
      for (auto [x, y] : c.covered) EXPECT_EQ(shot.pixel(x, y), kBlack) << x << "," << y;
      for (auto [x, y] : c.uncovered) EXPECT_TRUE(ShowsDesk(shot, x, y)) << x << "," << y;
      Mark(R"("workTypeID":0)");
    }
  }
};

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

  // Nothing drawn yet: the whole screen is the desktop, but for the red labels at both top
  // corners (the second 100 pixels from the right edge).
  gp::Bitmap before = vcl::CaptureScreen();
  for (int left : {0, 1820}) {
    EXPECT_GT(CountOf(before, {left, 0, 100, 20}, kRed), 20) << left;
    EXPECT_EQ(CountOf(before, {left, 20, 100, 20}, kRed), 0) << left;
  }
  EXPECT_EQ(CountOf(before, {100, 0, 1720, 20}, kRed), 0);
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

TEST_F(ScreenMarkOverlay, ErasersLeaveExactlyTheKeyColourAndTheBandNeverReachesTheDrawing) {
  Mark(R"("workTypeID":2,"penSize":20,"penColor":255,"localTreatment":0)");
  TScreenMarkForm& overlay = Overlay();
  vcl::SendMouseDrag(vcl::mbLeft, {{300, 500}, {1500, 500}});
  ASSERT_EQ(Strokes(), 1);
  EXPECT_EQ(vcl::CaptureScreen().pixel(900, 500), kRed);

  // The freehand eraser (no pen type named): drawn without smoothing, in the key colour.
  Mark(R"("workTypeID":3,"penSize":40,"localTreatment":0)");
  EXPECT_EQ(overlay.CurrentTool(), ptEraser);
  vcl::SendMouseDrag(vcl::mbLeft, {{600, 400}, {600, 600}});
  EXPECT_EQ(Strokes(), 2);
  EXPECT_EQ(overlay.StrokeList()->GetItems(1)->PenType, ptEraser);
  const gp::Rect erased{582, 488, 36, 24};
  EXPECT_EQ(CountOf(overlay.DrawingPicture(), erased, kKeyArgb), erased.Width * erased.Height);
  // Its edge is hard: each pixel of the red band is red, key colour or the red stroke's own
  // smoothed edge, never a blend of the eraser into red.
  const gp::Bitmap& drawing = overlay.DrawingPicture();
  for (int x = 570; x < 630; ++x) EXPECT_TRUE(drawing.pixel(x, 500) == kRed || drawing.pixel(x, 500) == kKeyArgb) << x;
  gp::Bitmap shot = vcl::CaptureScreen();
  EXPECT_TRUE(ShowsDesk(shot, 600, 500));
  EXPECT_EQ(shot.pixel(560, 500), kRed);

  // The rectangle eraser: a red dashed band while dragged, on the screen only.
  Mark(R"("workTypeID":3,"penSize":40,"penType":"ptRectEraser","localTreatment":0)");
  EXPECT_EQ(overlay.CurrentTool(), ptRectEraser);
  vcl::SendMouseDown(vcl::mbLeft, 1000, 450);
  vcl::SendMouseMove(1100, 500);
  vcl::SendMouseMove(1200, 550);
  shot = vcl::CaptureScreen();
  savePicture(shot, "hubdeck_screen_mark_band");
  EXPECT_GT(CountOf(shot, {1000, 448, 200, 5}, kRed), 50) << "the band's top edge";
  EXPECT_EQ(CountOf(overlay.DrawingPicture(), {990, 440, 220, 20}, kRed), 0) << "no band in the drawing";
  EXPECT_EQ(overlay.DrawingPicture().pixel(1100, 500), kRed) << "nothing erased while dragging";
  vcl::SendMouseUp(vcl::mbLeft, 1200, 550);
  EXPECT_EQ(Strokes(), 3);
  const TOneStrokeInfo& rect = *overlay.StrokeList()->GetItems(2);
  EXPECT_EQ(rect.PenType, ptRectEraser);
  ASSERT_EQ(rect.Points()->Count(), 2);
  EXPECT_EQ(rect.Points()->GetPointArray()[0].X, 1000);
  EXPECT_EQ(rect.Points()->GetPointArray()[1].Y, 550);

  shot = vcl::CaptureScreen();
  savePicture(shot, "hubdeck_screen_mark_erasers");
  // The rectangle is filled and outlined one pixel wide in the key colour: the red stroke is
  // gone from x 1000 to 1200 inclusive, kept from 1201 on.
  EXPECT_EQ(CountOf(overlay.DrawingPicture(), {1000, 488, 201, 24}, kKeyArgb), 201 * 24);
  EXPECT_EQ(overlay.DrawingPicture().pixel(1201, 500), kRed);
  EXPECT_EQ(overlay.DrawingPicture().pixel(999, 500), kRed);
  EXPECT_TRUE(ShowsDesk(shot, 1100, 500));
  EXPECT_EQ(CountOf(overlay.DrawingPicture(), {0, 0, 1920, 1080}, kRed), CountOf(shot, {0, 30, 1920, 1050}, kRed) +
                                                                              CountOf(overlay.DrawingPicture(), {0, 0, 1920, 30}, kRed))
      << "what is red on the screen below the labels is the drawing's red";

  // Drags of 2 pixels store and erase nothing; 3 pixels in one direction make a stroke.
  vcl::SendMouseDrag(vcl::mbLeft, {{300, 498}, {302, 500}});
  EXPECT_EQ(Strokes(), 3);
  EXPECT_EQ(vcl::CaptureScreen().pixel(301, 499), kRed);
  vcl::SendMouseDrag(vcl::mbLeft, {{300, 498}, {303, 498}});
  EXPECT_EQ(Strokes(), 4);
}

TEST_F(ScreenMarkOverlay, TheRegionOfEachScreenModeLeavesItsPartUncovered) {
  const std::vector<std::vector<std::pair<int, int>>> drags = {
      {{500, 950}, {500, 1075}}, {{1700, 1000}, {1915, 1000}}, {{1880, 900}, {1880, 1075}}};
  const std::vector<std::pair<int, int>> all = {{500, 1024}, {500, 1025}, {500, 1070}, {1855, 1000},
                                                {1856, 1000}, {1880, 949}, {1880, 950}, {1880, 1060}};
  CheckCoverage(drags,
                {
                    // A 55-pixel strip along the bottom.
                    {R"("localTreatment":1,"screenMode":1)",
                     {{500, 1024}, {1855, 1000}, {1856, 1000}, {1880, 949}, {1880, 950}},
                     {{500, 1025}, {500, 1070}, {1880, 1060}}},
                    // A block 64 wide and 130 high at the bottom right.
                    {R"("localTreatment":1,"screenMode":2)",
                     {{500, 1024}, {500, 1025}, {500, 1070}, {1855, 1000}, {1880, 949}},
                     {{1856, 1000}, {1880, 950}, {1880, 1060}}},
                    {R"("localTreatment":1,"screenMode":3)", all, {}},
                    {R"("localTreatment":0,"screenMode":1)", all, {}},
                    {R"("localTreatment":0,"screenMode":2)", all, {}},
                },
                "hubdeck_screen_mark_region");
}

class ScreenMarkOnASmallScreen : public ScreenMarkOverlay {
 protected:
  ScreenMarkOnASmallScreen() : ScreenMarkOverlay("1280x720") {}
};

TEST_F(ScreenMarkOnASmallScreen, ScreenModeTwoLeavesASmallerBlock) {
  CheckCoverage({{{1100, 690}, {1275, 690}}, {{1260, 600}, {1260, 715}}},
                {{R"("localTreatment":1,"screenMode":2)",
                  {{1244, 690}, {1260, 649}, {1150, 690}},
                  {{1245, 690}, {1260, 650}, {1260, 710}}}},
                "hubdeck_screen_mark_small");
}

TEST_F(ScreenMarkOverlay, RightClicksOpenTheSamePopupOnTheCatcherAndTheOverlayAndItsItemEndsHubdeckUnsaved) {
  Mark(R"("workTypeID":1,"penSize":10,"localTreatment":0,"activityID":3)");
  TScreenMarkForm& overlay = Overlay();
  TBK& catcher = *Marking().Catcher();
  vcl::SendMouseDrag(vcl::mbLeft, {{100, 200}, {400, 200}});
  ASSERT_EQ(Strokes(), 1);

  // Where the overlay is transparent, the catcher takes the click.
  vcl::SendMouseClick(vcl::mbRight, 1000, 700);
  EXPECT_TRUE(Logged(" (TBK.TntFormMouseDown) RightDown!!!"));
  EXPECT_EQ(catcher.pm_MarkScreen->PopupCount(), 1);
  EXPECT_EQ(catcher.pm_MarkScreen->PopupX(), 1000);
  EXPECT_EQ(catcher.pm_MarkScreen->PopupY(), 700);
  EXPECT_EQ(overlay.pm_MarkScreen->PopupCount(), 0);
  // On a stroke, the overlay does.
  vcl::SendMouseClick(vcl::mbRight, 250, 200);
  EXPECT_TRUE(Logged(" (TScreenMarkForm.pbTopCoverMouseDown) RightDown!!!"));
  EXPECT_EQ(overlay.pm_MarkScreen->PopupCount(), 1);
  EXPECT_EQ(catcher.pm_MarkScreen->PopupCount(), 1);
  // Right clicks draw nothing, nor do their releases store the last stroke again.
  EXPECT_EQ(Strokes(), 1);

  for (TBK* form : {&catcher}) ASSERT_EQ(form->pm_MarkScreen->Items()->Count(), 1);
  ASSERT_EQ(overlay.pm_MarkScreen->Items()->Count(), 1);
  EXPECT_EQ(catcher.pm_MarkScreen->Items()->Items(0)->Caption(), "退出屏幕标注");
  EXPECT_EQ(overlay.pm_MarkScreen->Items()->Items(0)->Caption(), "退出屏幕标注");
  catcher.pm_MarkScreen->Items()->Items(0)->Click();
  EXPECT_EQ(ended_, 1);
  overlay.pm_MarkScreen->Items()->Items(0)->Click();
  EXPECT_EQ(ended_, 2);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DataDir()))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path() << ": ending Hubdeck saves nothing";
}

TEST_F(ScreenMarkOverlay, ToolsAreNamedAsSwitchesAndKeepTheirOwnWidthsAndColours) {
  Mark(R"("workTypeID":1,"penSize":6,"penColor":65280,"localTreatment":0)");
  TScreenMarkForm& overlay = Overlay();
  EXPECT_EQ(overlay.DrawWidth(), 6);
  EXPECT_EQ(overlay.DrawColor(), 0x00FF00);
  overlay.SetToolParams(3, 1, 25, 0x123456, ptRectEraser);
  overlay.SetToolParams(2, 1, -1, -1, ptPen1);  // keeps the bold pen's 8 and red
  struct Row {
    const char* name;
    TPenTypeScreenMark tool;
    int width, color;
  };
  const Row rows[] = {
      {"/TCTERASER", ptRectEraser, 25, testing::kKeyColorRef},
      {"-tctnormalboldpen", ptPen2, 8, 0x0000FF},
      {"TCTNORMALPEN", ptPen1, 6, 0x00FF00},
      {"tctEraser ", ptPen1, 6, 0x00FF00},  // no trimming: names nothing
      {"//tctEraser", ptPen1, 6, 0x00FF00},
      {"Eraser", ptPen1, 6, 0x00FF00},
      {"tctEraser", ptRectEraser, 25, testing::kKeyColorRef},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    overlay.SetTool(r.name);
    EXPECT_EQ(overlay.CurrentTool(), r.tool);
    EXPECT_EQ(overlay.DrawWidth(), r.width);
    EXPECT_EQ(overlay.DrawColor(), r.color);
  }
  // Negative widths are no widths: kept. An eraser type that is no eraser gives the freehand one.
  overlay.SetToolParams(1, 1, -7, 0x0000FF, ptPen1);
  overlay.SetToolParams(3, 1, 12, -1, ptCutPic);
  overlay.SetTool("tctNormalPen");
  EXPECT_EQ(overlay.DrawWidth(), 6);
  EXPECT_EQ(overlay.DrawColor(), 0x0000FF);
  overlay.SetTool("tctEraser");
  EXPECT_EQ(overlay.CurrentTool(), ptEraser);
  EXPECT_EQ(overlay.DrawWidth(), 12);

  overlay.SetTool("/TctNone");
  EXPECT_FALSE(win::IsWindowVisible(overlay.Handle()));
  EXPECT_TRUE(win::IsWindowVisible(Marking().Catcher()->Handle()));
}

TEST_F(ScreenMarkOverlay, TheSiblingWindowHearsOfEachPressAndReleaseButNotOfMoves) {
  OpenSibling();
  Mark(R"("workTypeID":1,"localTreatment":0)");
  vcl::SendMouseMove(300, 300);
  vcl::SendMouseMove(310, 300);
  EXPECT_EQ(siblingMessages_, 0);
  vcl::SendMouseDown(vcl::mbLeft, 300, 300);
  EXPECT_EQ(siblingMessages_, 1);
  for (int x = 310; x < 400; x += 10) vcl::SendMouseMove(x, 300);
  EXPECT_EQ(siblingMessages_, 1);
  vcl::SendMouseUp(vcl::mbLeft, 400, 300);
  EXPECT_EQ(siblingMessages_, 2);
  // A press and release on the drawn stroke (the overlay itself) are heard the same way.
  vcl::SendMouseClick(vcl::mbLeft, 350, 300);
  EXPECT_EQ(siblingMessages_, 4);
  EXPECT_EQ(Strokes(), 1);
}

TEST_F(ScreenMarkOverlay, ASiblingThatStopsAnsweringHoldsEachPressUpBrieflyOnceAndIsAskedAgainLater) {
  // Time stands while this thread runs between its waits: the answering sibling wakes every
  // 10 ms, and would otherwise move time on alone, past the press's time-out before it is sent.
  std::optional<platform::ClockThread> self(std::in_place);
  // The sibling program's window, stopped answering until it is told to go on.
  std::atomic<int> heard{0};
  win::testing::StalledWindow sibling(zorv::TCommonfn::SiblingWindowClass(4),
                                      [&](win::HWND, win::UINT msg, win::WPARAM, win::LPARAM) -> win::LRESULT {
                                        if (msg == WM_SCREENMARK_MOUSE) ++heard;
                                        return 0;
                                      });
  Mark(R"("workTypeID":1,"localTreatment":0)");
  platform::Millis t0 = platform::nowMs();
  vcl::SendMouseDown(vcl::mbLeft, 300, 300);
  EXPECT_EQ(platform::nowMs() - t0, TScreenMarkForm::kSiblingTimeoutMs) << "the press waits only that long";
  t0 = platform::nowMs();
  vcl::SendMouseMove(350, 300);
  vcl::SendMouseUp(vcl::mbLeft, 400, 300);
  vcl::SendMouseDrag(vcl::mbLeft, {{300, 400}, {400, 400}});
  EXPECT_EQ(platform::nowMs() - t0, 0) << "a sibling that did not answer is left out";
  EXPECT_EQ(Strokes(), 2) << "drawing goes on";
  EXPECT_TRUE(Logged(" (TScreenMarkForm.NotifySibling) the sibling window did not answer; left out for a while"));

  // It answers again: after a while it is asked again, and hears of presses and releases.
  sibling.Answer();
  platform::sleepMs(TScreenMarkForm::kSiblingRetryMs);
  EXPECT_EQ(heard, 1) << "the press that was not answered in time, run late";
  t0 = platform::nowMs();
  vcl::SendMouseClick(vcl::mbLeft, 500, 500);
  EXPECT_EQ(heard, 3);
  EXPECT_EQ(platform::nowMs() - t0, 0) << "a sibling that answers holds nothing up";
  self.reset();  // the sibling's last wait ends only once time may move again
  sibling.End();
}

TEST_F(ScreenMarkOverlay, APenWiderThanTheScreenDrawsAsWideAsItsDiagonalAroundTheStroke) {
  Mark(R"("workTypeID":1,"penSize":2147483647,"penColor":255,"localTreatment":0)");
  const int diagonal = static_cast<int>(std::ceil(std::hypot(1920, 1080)));
  EXPECT_EQ(Overlay().DrawWidth(), diagonal);
  vcl::SendMouseDrag(vcl::mbLeft, {{100, 100}, {100, 120}});
  ASSERT_EQ(Strokes(), 1);
  EXPECT_EQ(Overlay().StrokeList()->GetItems(0)->PenWidth, diagonal);
  const gp::Bitmap shot = vcl::CaptureScreen();
  savePicture(shot, "hubdeck_screen_mark_widest_pen");
  // Red across the stroke up to half the diagonal (1102) from it, the desktop beyond.
  for (auto [x, y] : {std::pair{50, 110}, {110, 110}, {1000, 110}, {1150, 115}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(shot.pixel(x, y), kRed);
  }
  for (auto [x, y] : {std::pair{1300, 110}, {1900, 110}, {1900, 1000}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_TRUE(ShowsDesk(shot, x, y));
  }
}

// The largest difference of red, green or blue between two pixels.
int ChannelDistance(gp::ARGB a, gp::ARGB b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return most;
}

// What a stroke leaves, while it is drawn (every move painted, as a display shows each) and once
// released, is the stroke drawn once as its page paints it back: anti-aliased pens of any
// width (sharp turns, turns back past the miter limit, crossings, repeated points, a colour
// with an alpha byte), and the eraser's hard edge over them. The screen shows those pixels
// where there is ink, the desktop elsewhere. A smoothed edge may be a few steps off (up to 12
// of 255 seen, where the stroke crosses itself): cairo's scan converter shades a pixel row
// finely or coarsely by the edges the whole path has in it, so a segment drawn again with its
// neighbours only can shade an edge pixel a little differently. Drawn again over itself at
// every move, as the overlay did, the edges of the ink darkened by up to half the way to the
// pen's colour.
TEST_F(ScreenMarkOnASmallScreen, StrokesShowAsTheirPagePaintsThemBack) {
  constexpr int kEdgeSteps = 16;
  // Small steps as a hand moves the mouse: a zigzag of sharp turns, a loop that crosses itself
  // with points that repeat, long and short segments.
  auto zigzag = [](int x, int y, int steps, int dx, int dy) {
    std::vector<std::pair<int, int>> p;
    for (int i = 0; i <= steps; ++i) p.push_back({x + i * dx, y + ((i % 2) ? dy : 0)});
    return p;
  };
  auto loop = [](int cx, int cy, int r, int steps) {
    std::vector<std::pair<int, int>> p;
    for (int i = 0; i <= steps; ++i) {
      const double a = 2.3 * 3.14159265 * i / steps;
      p.push_back({cx + int(std::lround(r * std::cos(a) + i)), cy + int(std::lround(r * std::sin(a)))});
      if (i % 7 == 0) p.push_back(p.back());
    }
    return p;
  };
  struct Case {
    const char* tool;
    std::vector<std::vector<std::pair<int, int>>> drags;
  };
  const std::vector<Case> cases = {
      {R"("workTypeID":1,"penSize":2,"penColor":0)", {zigzag(100, 100, 60, 3, 4), loop(400, 150, 40, 90)}},
      {R"("workTypeID":2,"penSize":9,"penColor":16711680)",
       {zigzag(100, 300, 30, 7, 25), loop(500, 350, 60, 120), {{150, 600}, {450, 610}, {150, 625}, {450, 640}}}},
      {R"("workTypeID":1,"penSize":25,"penColor":-2130771968)",
       {zigzag(700, 100, 12, 30, 60), {{800, 500}, {1000, 520}, {1001, 520}, {900, 600}, {1050, 460}}}},
      {R"("workTypeID":3,"penSize":14)", {{{50, 110}, {300, 130}, {550, 320}, {550, 320}, {720, 130}}}},
      {R"("workTypeID":1,"penSize":4,"penColor":65280)", {loop(300, 200, 120, 300)}},
      // Longer than the page paints in one piece.
      {R"("workTypeID":1,"penSize":3,"penColor":255)", {zigzag(60, 480, 1150, 1, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    Mark(std::string(c.tool) + R"(,"localTreatment":0,"viewFilePageIndex":1)");
    for (const auto& drag : c.drags) {
      ASSERT_GE(drag.size(), 2u);
      vcl::SendMouseDown(vcl::mbLeft, drag[0].first, drag[0].second);
      for (std::size_t i = 1; i < drag.size(); ++i) {
        vcl::SendMouseMove(drag[i].first, drag[i].second);
        // Which window the pointer is over is told by the overlay's pixel there: it paints.
        vcl::WindowFromScreenPoint(drag[i].first, drag[i].second);
      }
      // The page's strokes and the one in progress, each drawn once.
      gp::Bitmap expected = testing::FilledPicture(1280, 720, kKeyArgb);
      {
        gp::Graphics g(expected);
        g.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
        Overlay().StrokeList()->Paint(g);
        TOneStrokeInfo inProgress;
        inProgress.PenType = Overlay().CurrentTool();
        inProgress.PenWidth = Overlay().DrawWidth();
        inProgress.PenColor = Overlay().DrawColor();
        for (auto [x, y] : drag) inProgress.Points()->AddXY(float(x), float(y));
        inProgress.Paint(g);
      }
      const gp::Bitmap shot = vcl::CaptureScreen();
      vcl::SendMouseUp(vcl::mbLeft, drag.back().first, drag.back().second);
      int wrong = 0, ink = 0;
      {
        const gp::BitmapLock want = expected.lockBits(gp::Bitmap::LockRead), got = shot.lockBits(gp::Bitmap::LockRead);
        // Below the labels, which are drawn again over themselves.
        for (int y = 40; y < 720 && wrong < 5; ++y)
          for (int x = 0; x < 1280 && wrong < 5; ++x) {
            const gp::ARGB w = want.at(x, y), g = got.at(x, y);
            // Where the overlay's pixel is the key colour the desktop shows (the catcher at alpha
            // 1 over it moves no channel by more than one step).
            const gp::ARGB shown = ChannelDistance(g, Desk(x, y)) <= 1 ? kKeyArgb : g;
            ink += w != kKeyArgb;
            const int off = ChannelDistance(shown, w);
            if (off <= kEdgeSteps) continue;
            ADD_FAILURE() << "at " << x << "," << y << std::hex << " shows " << g << " not " << w;
            ++wrong;
          }
      }
      EXPECT_GT(ink, 0);
      if (wrong) {
        savePicture(shot, "hubdeck_screen_mark_stroke_shown");
        savePicture(expected, "hubdeck_screen_mark_stroke_drawn_once");
        return;
      }
    }
  }
}

TEST_F(ScreenMarkOverlay, TheCatcherTakesTheMouseOnlyWhereTheOverlayCoversTheScreen) {
  Mark(R"("workTypeID":1,"localTreatment":1,"screenMode":1)");
  // A press in the bottom strip reaches what lies below (here the desktop), not the catcher.
  EXPECT_NE(vcl::WindowFromScreenPoint(500, 1070), Marking().Catcher()->Handle());
  EXPECT_EQ(vcl::WindowFromScreenPoint(500, 1000), Marking().Catcher()->Handle());
  vcl::SendMouseDrag(vcl::mbLeft, {{500, 1060}, {700, 1060}});
  EXPECT_EQ(Strokes(), 0);
}

}  // namespace
}  // namespace hubdeck
