// Screen marking on the display, as a teacher's desktop has it (openbox running, another
// program holding the keyboard): the overlay's key-coloured pixels let the mouse through to
// the catcher below, which hands the stroke to the overlay, and opens the popup whose item
// ends the marking.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/gdiplus/graphics.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/display_harness.h"
#include "screen_mark_fixture.h"

namespace hubdeck {
namespace {

namespace gp = platform::gdiplus;
using platform::x11::testing::Display;
using platform::x11::testing::OtherWindow;
using platform::x11::testing::WindowManager;

class X11ScreenMark : public testing::ScreenMarkFixture {
 protected:
  void SetUp() override {
    ASSERT_FALSE(d.name().empty()) << "Xvfb did not start";
    d.reset(WindowManager::kOpenbox);
    notes = std::make_unique<OtherWindow>(d, platform::win::Rect{600, 400, 1000, 700}, 0x3060A0);
    notes->focus();
    platform::x11::UseDisplay({});
    ASSERT_TRUE(vcl::ConnectDisplay(d.name()));
    ScreenMarkFixture::SetUp();
  }
  void TearDown() override { vcl::DisconnectDisplay(); }
  // Whether the server shows the window (its map state, asked on the harness's connection).
  bool viewable(xcb_window_t w) {
    xcb_connection_t* c = d.connection();
    auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool result = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return result;
  }

  Display& d = Display::shared();
  std::unique_ptr<OtherWindow> notes;
};

TEST_F(X11ScreenMark, ADragOverAKeyPixelDrawsThroughTheCatcherAndARightClickOpensItsPopup) {
  Mark(R"("workTypeID":1,"penSize":6,"penColor":255,"localTreatment":0)");
  ASSERT_NE(Marking().Catcher(), nullptr);
  EXPECT_EQ(Overlay().BoundsRect(), (vcl::TRect{0, 0, Display::kWidth, Display::kHeight})) << "the X screen's size";
  ASSERT_TRUE(d.waitUntil([&] { return d.windowOfClass(TScreenMarkForm::kWindowClassName) != 0; }));
  d.moveTo(200, 300);
  d.press(1);
  d.moveTo(400, 300);
  d.moveTo(400, 450);
  d.release(1);
  ASSERT_TRUE(d.waitUntil([&] { return Strokes() == 1; }));
  EXPECT_EQ(Overlay().StrokeList()->GetItems(0)->PenColor, 255);
  EXPECT_TRUE(d.waitUntil([&] { return d.count({390, 350, 410, 400}, 0xFF0000, 40) > 100; })) << "the stroke shows";

  // The right button on a key pixel: the catcher's popup appears there.
  d.click(600, 200, 3);
  vcl::TPopupMenu* menu = Marking().Catcher()->pm_MarkScreen;
  ASSERT_TRUE(d.waitUntil([&] { return menu->PopupWindow() != nullptr; }));
  const xcb_window_t popup = platform::x11::CurrentXDisplay()->XWindow(menu->PopupWindow()->Handle());
  EXPECT_TRUE(d.waitUntil([&] { return viewable(popup); }));
  EXPECT_EQ(menu->PopupWindow()->Left(), 600);
  EXPECT_EQ(menu->PopupWindow()->Top(), 200);
  EXPECT_EQ(d.bounds(popup).left, 600);
  EXPECT_EQ(d.bounds(popup).top, 200);
  // Its one item ends the marking (Hubdeck's end is recorded here).
  d.click(620, 200 + 12);
  EXPECT_TRUE(d.waitUntil([&] { return ended_ == 1; }));
  EXPECT_TRUE(d.waitUntil([&] { return !viewable(popup); }));
}

// Strokes drawn through the display show as their page paints them back (each drawn once),
// however many moves the display showed on the way: a thin black zigzag of sharp turns and a
// wide red loop that crosses itself. A smoothed edge may be a few steps off (cairo simplifies a
// path's outline as a whole, so a segment drawn again with its neighbours only can shade an
// edge pixel a little differently); drawn again over itself at every move, as the overlay did,
// the ink's edges darkened by up to half the way to the pen's colour.
TEST_F(X11ScreenMark, StrokesShowAsTheirPagePaintsThemBack) {
  constexpr int kEdgeSteps = 16;
  struct Case {
    const char* tool;
    std::vector<std::pair<int, int>> points;
  };
  std::vector<std::pair<int, int>> zigzag, loop;
  for (int i = 0; i <= 40; ++i) zigzag.push_back({100 + 4 * i, 150 + (i % 2) * 6});
  for (int i = 0; i <= 120; ++i) {
    const double a = 2.3 * 3.14159265 * i / 120;
    loop.push_back({300 + int(std::lround(60 * std::cos(a) + i)), 250 + int(std::lround(60 * std::sin(a)))});
  }
  const std::vector<Case> cases = {{R"("workTypeID":1,"penSize":2,"penColor":0)", zigzag},
                                   {R"("workTypeID":2,"penSize":9,"penColor":255)", loop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    Mark(std::string(c.tool) + R"(,"localTreatment":0,"viewFilePageIndex":1)");
    ASSERT_TRUE(d.waitUntil([&] { return d.windowOfClass(TScreenMarkForm::kWindowClassName) != 0; }));
    const int before = Strokes();
    d.moveTo(c.points[0].first, c.points[0].second);
    d.press(1);
    for (std::size_t i = 1; i < c.points.size(); ++i) d.moveTo(c.points[i].first, c.points[i].second);
    d.release(1);
    ASSERT_TRUE(d.waitUntil([&] { return Strokes() == before + 1; }));
  }
  // The page as its strokes paint it, each once.
  gp::Bitmap expected = testing::FilledPicture(Display::kWidth, Display::kHeight, testing::kKeyArgb);
  {
    gp::Graphics g(expected);
    g.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
    Overlay().StrokeList()->Paint(g);
  }
  const gp::BitmapLock want = expected.lockBits(gp::Bitmap::LockRead);
  auto shows = [&](const platform::x11::testing::Picture& shot, bool report) {
    int wrong = 0;
    for (int y = 100; y < 340; ++y)
      for (int x = 80; x < 460; ++x) {
        const std::uint32_t w = want.at(x, y) & 0xFFFFFF;
        // Where the page has no ink the desktop shows; so it may where its ink is nearly none.
        const bool none = w == (testing::kKeyArgb & 0xFFFFFF);
        const std::uint32_t expect = none ? Display::kDesktop : w;
        if (platform::x11::testing::SameColour(shot.at(x, y), expect, kEdgeSteps)) continue;
        if (platform::x11::testing::SameColour(w, testing::kKeyArgb & 0xFFFFFF, kEdgeSteps) &&
            shot.at(x, y) == Display::kDesktop)
          continue;
        if (report && ++wrong <= 5) ADD_FAILURE() << "at " << x << "," << y << std::hex << " shows " << shot.at(x, y) << " not " << expect;
        else ++wrong;
      }
    return wrong == 0;
  };
  platform::x11::testing::Picture shot;
  const bool settled = d.waitUntil([&] { return shows(shot = d.grab(), false); });
  if (!settled) {
    shows(shot, true);
    shot.savePng(std::string(CT_PICTURES_DIR) + "/hubdeck_x11_strokes_shown.png");
    expected.save(std::string(CT_PICTURES_DIR) + "/hubdeck_x11_strokes_drawn_once.png", gp::ImageFormat::Png);
  }
  EXPECT_TRUE(settled);
}

}  // namespace
}  // namespace hubdeck
