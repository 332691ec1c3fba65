// The spotlight and the screen cover of the real program on the test program's Xvfb: the
// program runs as a person starts it, input goes through XTest and the screen is read back.

#include <X11/keysym.h>

#include <cstdlib>
#include <string>

#include "platform/x11_testing/display_harness.h"

namespace annotation {
namespace {

using platform::x11::testing::Colour;
using platform::x11::testing::Display;
using platform::x11::testing::Program;
using platform::x11::testing::Rect;

constexpr const char* kGuid = "{C390B18F-2DB5-4821-92A8-53B0D270B5B4}";

class CoversX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(d.name().empty()) << "Xvfb did not start";
    d.reset();
  }
  // The shown window of one of the program's forms; 0 while there is none.
  xcb_window_t formWindow(const std::string& form) {
    for (const std::string& name : {form + kGuid + ".UnicodeClass", form + kGuid})
      if (xcb_window_t w = d.windowOfClass(name)) return w;
    return 0;
  }
  // Whether the form's window is up in the top-most band: a cover's first window is made again
  // as the cover becomes top-most right after it shows.
  bool onTop(const std::string& form) {
    const xcb_window_t w = formWindow(form);
    if (!w) return false;
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(d.connection(), xcb_get_window_attributes(d.connection(), w), nullptr);
    const bool bypass = a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return bypass;
  }
  Display& d = Display::shared();
};

TEST_F(CoversX11, EscClosesTheSpotlightRightAfterItOpens) {
  Program annotation(d, ANNOTATION_PATH, {"Spotlight"});
  ASSERT_TRUE(annotation.started());
  ASSERT_TRUE(d.waitUntil([&] { return formWindow("TSpotlightForm") != 0; })) << annotation.log();
  d.key(XK_Escape);
  EXPECT_TRUE(d.waitUntil([&] { return formWindow("TSpotlightForm") == 0; })) << "Esc reached the spotlight";
  EXPECT_TRUE(d.waitForRegion({0, 0, Display::kWidth, Display::kHeight / 2}, Display::kDesktop))
      << "the desktop shows again";
}

TEST_F(CoversX11, ACoverColourChosenThroughItsSubMenuShowsOnTheCover) {
  Program annotation(d, ANNOTATION_PATH, {"Reveal"});
  ASSERT_TRUE(annotation.started());
  ASSERT_TRUE(d.waitUntil([&] { return onTop("TRevealForm"); })) << annotation.log();
  const Rect cover = d.bounds(formWindow("TRevealForm"));
  const int x = cover.left + cover.width() / 3, y = cover.top + cover.height() / 3;
  const Rect probe{x + 300, y + 200, x + 310, y + 210};  // a part of the sheet the menus leave free
  ASSERT_TRUE(d.waitForRegionToDiffer(probe, Display::kDesktop));
  const Colour before = d.pixel(probe.left, probe.top);
  ASSERT_NE(before, 0x0000FFu);
  // A click on the cover opens its menu there; a click on its first item, the background
  // colour, opens that sub-menu; the keys choose its second item, blue.
  d.click(x, y);
  ASSERT_TRUE(d.waitForRegionToDiffer({x + 5, y + 5, x + 15, y + 15}, before)) << "the menu opened";
  d.click(x + 30, y + 2 + 11);
  ASSERT_TRUE(d.waitForRegionToDiffer({x + 250, y + 5, x + 260, y + 15}, before)) << "the sub-menu opened beside the menu";
  d.key(XK_Down);
  d.key(XK_Down);
  d.key(XK_Return);
  EXPECT_TRUE(d.waitForRegion(probe, 0x0000FF)) << "the cover is blue";
}

}  // namespace
}  // namespace annotation
