// Screen marking on the display, as a teacher's desktop has it (openbox running, another
// program holding the keyboard): the overlay's key-coloured pixels let the mouse through to
// the catcher below, which hands the stroke to the overlay, and opens the popup whose item
// ends the marking.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/display_harness.h"
#include "screen_mark_fixture.h"

namespace hubdeck {
namespace {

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

}  // namespace
}  // namespace hubdeck
