// Screen marking on a real X server: the overlay's key-coloured pixels let the mouse through
// to the catcher below, which hands the stroke to the overlay, and opens the popup whose item
// ends the marking.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/x_server.h"
#include "screen_mark_fixture.h"

namespace hubdeck {
namespace {

class X11ScreenMark : public testing::ScreenMarkFixture {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    platform::x11::UseDisplay({});
    ASSERT_TRUE(vcl::ConnectDisplay(server.name()));
    ScreenMarkFixture::SetUp();
  }
  void TearDown() override { vcl::DisconnectDisplay(); }
  void settle() {
    for (int i = 0; i < 4; ++i) {
      vcl::Application().ProcessMessages();
      platform::x11::CurrentXDisplay()->Sync();
    }
  }
  bool viewable(xcb_window_t w) {
    xcb_connection_t* c = server.connection();
    auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool result = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return result;
  }

  platform::x11::testing::XServer server{800, 600};
};

TEST_F(X11ScreenMark, ADragOverAKeyPixelDrawsThroughTheCatcherAndARightClickOpensItsPopup) {
  Mark(R"("workTypeID":1,"penSize":6,"penColor":255,"localTreatment":0)");
  settle();
  ASSERT_NE(Marking().Catcher(), nullptr);
  EXPECT_EQ(Overlay().BoundsRect(), (vcl::TRect{0, 0, 800, 600})) << "the X screen's size";
  server.moveTo(200, 300);
  server.press(1);
  server.moveTo(400, 300);
  server.moveTo(400, 450);
  server.release(1);
  settle();
  ASSERT_EQ(Strokes(), 1);
  EXPECT_EQ(Overlay().StrokeList()->GetItems(0)->PenColor, 255);

  // The right button on a key pixel: the catcher's popup appears there.
  server.click(3, 600, 200);
  settle();
  vcl::TPopupMenu* menu = Marking().Catcher()->pm_MarkScreen;
  ASSERT_NE(menu->PopupWindow(), nullptr);
  const xcb_window_t popup = platform::x11::CurrentXDisplay()->XWindow(menu->PopupWindow()->Handle());
  EXPECT_TRUE(viewable(popup));
  EXPECT_EQ(menu->PopupWindow()->Left(), 600);
  EXPECT_EQ(menu->PopupWindow()->Top(), 200);
  // Its one item ends the marking (Hubdeck's end is recorded here).
  server.click(1, 620, 200 + 12);
  settle();
  EXPECT_EQ(ended_, 1);
  EXPECT_FALSE(viewable(popup));
}

}  // namespace
}  // namespace hubdeck
