// The spotlight, the screen cover and the other top-most tool windows of the real program on the
// test program's Xvfb: the program runs as a person starts it, input goes through XTest and the
// screen is read back.

#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/gdip_fn.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/x11_testing/display_harness.h"

namespace annotation {
namespace {

using platform::x11::testing::Colour;
using platform::x11::testing::Display;
using platform::x11::testing::Program;
using platform::x11::testing::Rect;
using platform::x11::testing::UserFolders;
namespace gp = platform::gdiplus;
namespace fs = std::filesystem;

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
  // Whether the form's shown window has the keyboard focus.
  bool hasKeyboard(const std::string& form) {
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(d.connection(), xcb_get_input_focus(d.connection()), nullptr);
    const bool has = f && f->focus != 0 && f->focus == formWindow(form);
    std::free(f);
    return has;
  }
  // Starts the screen cover and waits for its sheet; the point its menu is opened at is a third
  // into it.
  void showCover(Program& annotation) {
    ASSERT_TRUE(annotation.started());
    ASSERT_TRUE(d.waitUntil([&] { return onTop("TRevealForm"); }, Program::kStartLimit)) << annotation.log();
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
  ASSERT_TRUE(d.waitUntil([&] { return formWindow("TSpotlightForm") != 0; }, Program::kStartLimit)) << annotation.log();
  // The window takes the keyboard as it shows; on a loaded machine the server may see the key
  // before the program's focus request, so the key waits for the focus (as a person's would).
  EXPECT_TRUE(d.waitUntil([&] { return hasKeyboard("TSpotlightForm"); })) << "the spotlight takes the keyboard";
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

// The top-most tool windows take the keyboard as they show, with no window manager and under
// one (openbox, which keeps the keyboard on a window of its own while no program has it): Esc
// right after the command closes the spotlight, the cover, the live overlay and the magnifier.
TEST_F(CoversX11, EscClosesEachTopMostToolWindowRightAfterItOpens) {
  using platform::x11::testing::WindowManager;
  struct Case {
    const char* command;
    const char* form;  // the window that takes the keyboard
  };
  for (WindowManager manager : {WindowManager::kNone, WindowManager::kOpenbox})
    for (const Case& c : {Case{"Spotlight", "TSpotlightForm"}, Case{"Reveal", "TRevealForm"},
                          Case{"NormalPen", "TScreenMarkForm"}, Case{"ZoomIn", "TScreenZoomForm"}}) {
      SCOPED_TRACE(std::string(c.command) + (manager == WindowManager::kOpenbox ? " under openbox" : ""));
      d.reset(manager);
      Program annotation(d, ANNOTATION_PATH, {c.command});
      ASSERT_TRUE(annotation.started());
      ASSERT_TRUE(d.waitUntil([&] { return formWindow(c.form) != 0; }, Program::kStartLimit)) << annotation.log();
      EXPECT_TRUE(d.waitUntil([&] { return hasKeyboard(c.form); })) << c.form << " takes the keyboard";
      d.key(XK_Escape);
      EXPECT_TRUE(d.waitUntil([&] { return formWindow(c.form) == 0; })) << "Esc reached " << c.form;
    }
  d.reset();
}

// The sheet's picture, filling the sheet or stretched over it, while an edge is dragged: a
// filling picture is scaled once per size and placed again at each move, a stretched one (a new
// size at every move) is scaled roughly until the release. After the drag the screen shows the
// picture as scaling it straight onto the window gives (within one level of a channel: the
// scaling's sample positions are rounded by where it draws).
TEST_F(CoversX11, ACoverEdgeDraggedOverItsPictureLeavesThePictureAsScaledStraightThere) {
  // Fine detail everywhere (never the window's key colour), so any other scaling shows.
  gp::Bitmap picture(331, 197);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, 0xFF000000u | static_cast<gp::ARGB>(x * 13 % 200) << 16 |
                                 static_cast<gp::ARGB>((x + 3 * y) % 7 * 30) << 8 | static_cast<gp::ARGB>(y % 180));
  for (const char* layout : {"bgpFill", "bgpStretch"}) {
    SCOPED_TRACE(layout);
    const bool fill = std::string(layout) == "bgpFill";
    auto folders = std::make_shared<UserFolders>();
    const fs::path settings = fs::path(folders->variables().at("XDG_DATA_HOME")) / "Varnel China" / "Varnel Board";
    fs::create_directories(settings);
    picture.save(settings / "sheet.png", gp::ImageFormat::Png);
    std::ofstream(settings / "Config.ini") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                           << "<TConfigInfo><RevealInfo BkGraphicFileName=\"sheet.png\" "
                                              "BkGraphicPos=\""
                                           << layout << "\" Alpha=\"255\"/></TConfigInfo>";
    d.reset();
    Program annotation(d, ANNOTATION_PATH, {"Reveal"}, folders);
    ASSERT_TRUE(annotation.started());
    ASSERT_TRUE(d.waitUntil([&] { return onTop("TRevealForm"); }, Program::kStartLimit)) << annotation.log();
    const Rect cover = d.bounds(formWindow("TRevealForm"));
    const int middle = cover.top + cover.height() / 2;
    ASSERT_TRUE(d.waitForRegionToDiffer({cover.left + 100, cover.top + 100, cover.left + 101, cover.top + 101},
                                        Display::kDesktop));
    // The left edge's handle dragged 300 pixels right in small steps.
    d.drag(cover.left + 5, middle, cover.left + 305, middle, 30);
    ASSERT_TRUE(d.waitForRegion({cover.left, cover.top + 10, cover.left + 290, cover.top + 20}, Display::kDesktop))
        << "the left strip is uncovered";
    // The sheet's left edge as the screen shows it.
    int left = 0;
    while (left < cover.width() && d.pixel(cover.left + left, cover.top + 10) == Display::kDesktop) ++left;
    ASSERT_GE(left, 290);
    // The picture scaled straight onto the window, as the sheet lays it out.
    const int width = cover.width() - left, height = cover.height();
    gp::RectF place{float(left), 0, float(width), float(height)};
    if (fill) {
      const gp::Rect part =
          zorv::TZorvGDIPfn::CenterFitRect({0, 0, width, height}, {0, 0, picture.width(), picture.height()});
      const double scale = static_cast<double>(width) / part.Width;
      const std::int64_t dw = std::llround(picture.width() * scale), dh = std::llround(picture.height() * scale);
      place = {float(left + width / 2 - dw / 2), float(height / 2 - dh / 2), float(dw), float(dh)};
    }
    gp::Bitmap expected(cover.width(), cover.height());
    {
      gp::Graphics g(expected);
      g.setInterpolationMode(gp::InterpolationModeHighQualityBicubic);
      g.setClip(gp::RectF{float(left), 0, float(width), float(height)});
      g.drawImage(picture, place);
    }
    // A part of the sheet clear of its handles and its menu; the release's drawing may follow
    // the last move's.
    const Rect region{cover.left + left + 40, cover.top + 40, cover.left + left + width / 2 - 60, middle - 60};
    const auto differing = [&](bool report) {
      const platform::x11::testing::Picture shown = d.grab(region);
      int count = 0;
      for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x) {
          const Colour want = expected.pixel(x - cover.left, y - cover.top) & 0xFFFFFF;
          if (!platform::x11::testing::SameColour(shown.at(x, y), want, 1) && count++ < 3 && report)
            ADD_FAILURE() << x << ", " << y << ": " << std::hex << shown.at(x, y) << " not " << want;
        }
      return count;
    };
    d.waitUntil([&] { return differing(false) == 0; });
    const int leftOver = differing(true);
    EXPECT_EQ(leftOver, 0);
    if (leftOver) d.saveRoot(std::string("dragged-cover-") + layout);
  }
}

}  // namespace
}  // namespace annotation
