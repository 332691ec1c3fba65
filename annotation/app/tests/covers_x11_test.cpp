// The spotlight, the screen cover and the other top-most tool windows of the real program on the
// test program's Xvfb: the program runs as a person starts it, input goes through XTest and the
// screen is read back.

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
  // Starts the screen cover and waits for its sheet; the point its menu is opened at is a third
  // into it.
  void showCover(Program& annotation) {
    ASSERT_TRUE(annotation.started());
    ASSERT_TRUE(d.waitUntil([&] { return onTop("TRevealForm"); })) << annotation.log();
    const Rect cover = d.bounds(formWindow("TRevealForm"));
    x_ = cover.left + cover.width() / 3;
    y_ = cover.top + cover.height() / 3;
    ASSERT_TRUE(d.waitForRegionToDiffer(probe(), Display::kDesktop));
    sheet_ = d.pixel(probe().left, probe().top);
  }
  // A click on the sheet opens its menu there.
  void openMenu() {
    d.click(x_, y_);
    ASSERT_TRUE(d.waitForRegionToDiffer(menuPart(), sheet_)) << "the menu opened";
  }
  // Rows of 22 pixels under a 2-pixel edge.
  static constexpr int kRowHeight = 22;
  int firstRowY() const { return y_ + 2 + kRowHeight / 2; }
  Rect menuPart() const { return {x_ + 5, y_ + 5, x_ + 15, y_ + 15}; }
  Rect subMenuPart() const { return {x_ + 250, y_ + 5, x_ + 260, y_ + 15}; }
  Rect probe() const { return {x_ + 300, y_ + 200, x_ + 310, y_ + 210}; }  // a part of the sheet the menus leave free

  Display& d = Display::shared();
  int x_ = 0, y_ = 0;
  Colour sheet_ = 0;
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
  ASSERT_NO_FATAL_FAILURE(showCover(annotation));
  ASSERT_NE(sheet_, 0x0000FFu);
  // A click on the cover opens its menu there; a click on its first item, the background
  // colour, opens that sub-menu; the keys choose its second item, blue.
  ASSERT_NO_FATAL_FAILURE(openMenu());
  d.click(x_ + 30, firstRowY());
  ASSERT_TRUE(d.waitForRegionToDiffer(subMenuPart(), sheet_)) << "the sub-menu opened beside the menu";
  d.key(XK_Down);
  d.key(XK_Down);
  d.key(XK_Return);
  EXPECT_TRUE(d.waitForRegion(probe(), 0x0000FF)) << "the cover is blue";
}

// With the cover's menu open, Esc closes the menu, not the cover; a second Esc closes the cover.
TEST_F(CoversX11, EscWithTheCoversMenuOpenClosesOnlyTheMenu) {
  Program annotation(d, ANNOTATION_PATH, {"Reveal"});
  ASSERT_NO_FATAL_FAILURE(showCover(annotation));
  ASSERT_NO_FATAL_FAILURE(openMenu());
  d.key(XK_Escape);
  EXPECT_TRUE(d.waitForRegion(menuPart(), sheet_)) << "the menu closed";
  EXPECT_NE(formWindow("TRevealForm"), 0u) << "the cover stays";
  d.key(XK_Escape);
  EXPECT_TRUE(d.waitUntil([&] { return formWindow("TRevealForm") == 0; })) << "the next Esc is the cover's";
}

// The pointer resting on an item opens its sub-menu; a click on a leaf there chooses it.
TEST_F(CoversX11, ACoverColourChosenWithThePointerAloneShowsOnTheCover) {
  Program annotation(d, ANNOTATION_PATH, {"Reveal"});
  ASSERT_NO_FATAL_FAILURE(showCover(annotation));
  ASSERT_NE(sheet_, 0x808080u);
  ASSERT_NO_FATAL_FAILURE(openMenu());
  d.moveTo(x_ + 30, firstRowY());
  ASSERT_TRUE(d.waitForRegionToDiffer(subMenuPart(), sheet_)) << "the sub-menu opened after the pointer rested";
  const int subMenuX = subMenuPart().left + 5;
  d.moveTo(subMenuX, firstRowY());  // straight across into the sub-menu, then down to gray
  d.moveTo(subMenuX, firstRowY() + 2 * kRowHeight);
  d.click(subMenuX, firstRowY() + 2 * kRowHeight);
  EXPECT_TRUE(d.waitForRegion(probe(), 0x808080)) << "the cover is gray";
}

// The other top-most tool windows take the keyboard as they show, as the spotlight does: Esc
// right after the command closes the cover, the live overlay, and the magnifier (not the overlay
// it opened over).
TEST_F(CoversX11, EscClosesEachTopMostToolWindowRightAfterItOpens) {
  struct Case {
    const char* command;
    const char* form;        // the window that takes the keyboard
    const char* stays = "";  // a window Esc leaves
  };
  for (const Case& c : {Case{"Reveal", "TRevealForm"}, Case{"NormalPen", "TScreenMarkForm"},
                        Case{"ZoomIn", "TScreenZoomForm", "TScreenMarkForm"}}) {
    SCOPED_TRACE(c.command);
    d.reset();
    Program annotation(d, ANNOTATION_PATH, {c.command});
    ASSERT_TRUE(annotation.started());
    ASSERT_TRUE(d.waitUntil([&] { return formWindow(c.form) != 0; })) << annotation.log();
    d.key(XK_Escape);
    EXPECT_TRUE(d.waitUntil([&] { return formWindow(c.form) == 0; })) << "Esc reached " << c.form;
    if (*c.stays) {
      EXPECT_NE(formWindow(c.stays), 0u) << c.stays << " stays";
    }
  }
}

}  // namespace
}  // namespace annotation
