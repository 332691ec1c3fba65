// The screen cover and the spotlight on a real X server without a compositing manager (each
// case starts an Xvfb of its own) over another program's window: the key colour is cut out of
// the window's shape so that window shows through, a translucent sheet shows opaque, and a
// fully transparent one becomes a window without pixels that still takes the clicks.

#include <memory>

#include "annotation/app/reveal_form.h"
#include "annotation/app/spotlight_form.h"
#include "annotation/common/config_info.h"
#include "base/base_form.h"
#include "base/sys_fn.h"
#include "boardctrl/model/page_reveal.h"
#include "boardctrl/model/page_spotlight.h"
#include "platform/core_testing/test_folder.h"
#include "x11_fixture.h"

namespace vcl::x11_testing {
namespace {

constexpr std::uint32_t kDesk = 0x3060A0, kSheet = 0x808080;

class CoversX11 : public X11 {
 protected:
  CoversX11() {
    env_.set("XDG_DATA_HOME", (root_ / "data").string())
        .set("XDG_CONFIG_HOME", (root_ / "config").string())
        .set("HOME", (root_ / "home").string());
  }
  // Another program's window of the desktop colour over the part of the screen the tests use.
  void SetUp() override {
    X11::SetUp();
    const xcb_window_t other = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t values[] = {kDesk, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, other, server.root(), 0, 0, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, other);
    xcb_clear_area(c, 0, other, 0, 0, 0, 0);
    server.sync();
    settle();
  }
  void TearDown() override {
    if (cover_) cover_->Free();
    X11::TearDown();
  }
  // The window opened over settings of a grey sheet at that alpha, top-most as the main form
  // makes it.
  template <class F>
  F* Open(std::uint8_t alpha) {
    annotation::TConfigInfo& config = annotation::ConfigInfo();
    config.SetDefaults();
    config.RevealInfo()->BackColor = config.SpotlightInfo()->BackColor = kSheet;
    config.RevealInfo()->Alpha = config.SpotlightInfo()->Alpha = alpha;
    config.SpotlightInfo()->SetShapeClassName("TRectanglePViewRegion");
    EXPECT_TRUE(config.Save());
    F* form = zorv::TBaseForm::New<F>(nullptr, win::HWND(0), nullptr);
    cover_ = form;
    form->Show();
    zorv::TZorvSysfn::SetTopMost(form->Handle(), true);
    settle();
    return form;
  }
  // What the screen shows at a root point.
  std::uint32_t Shown(int x, int y) { return image(server.root(), 400, 300)[y * 400 + x] & 0xFFFFFF; }
  std::uint8_t windowClass(xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return a ? a->_class : 0;
  }

  platform::testing::TestFolder root_{"covers_x11"};
  platform::testing::ScopedEnv env_;
  annotation::TCoverWindow* cover_ = nullptr;
};

TEST_F(CoversX11, SheetAndUncoveredPart) {
  ASSERT_FALSE(DisplayBlendsAlpha());
  struct Case {
    const char* name;
    std::uint8_t alpha;
    std::uint32_t sheetShows;
  } cases[] = {
      {"opaque", 255, kSheet},
      {"half transparent: opaque without a compositing manager", 128, kSheet},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto* form = Open<annotation::TRevealForm>(tc.alpha);
    form->Sheet().RevealL = 200;  // the left 200 pixels uncovered
    form->Repaint();
    settle();
    const xcb_window_t w = xwindow(*form);
    EXPECT_TRUE(overrideRedirect(w));
    EXPECT_TRUE(viewable(w));
    EXPECT_EQ(Shown(100, 100), kDesk);
    EXPECT_EQ(Shown(300, 100), tc.sheetShows);
    std::exchange(cover_, nullptr)->Free();
    settle();
  }
}

TEST_F(CoversX11, SpotlightHoleShowsTheWindowBelow) {
  auto* form = Open<annotation::TSpotlightForm>(255);
  form->View().SetPViewRect({50, 50, 100, 100});
  form->Repaint();
  settle();
  EXPECT_TRUE(overrideRedirect(xwindow(*form)));
  EXPECT_EQ(Shown(100, 100), kDesk);
  EXPECT_EQ(Shown(300, 250), kSheet);
}

TEST_F(CoversX11, FullyTransparentCoverTakesTheClicks) {
  auto* form = Open<annotation::TRevealForm>(0);
  const xcb_window_t w = xwindow(*form);
  EXPECT_EQ(windowClass(w), XCB_WINDOW_CLASS_INPUT_ONLY);
  EXPECT_EQ(Shown(300, 100), kDesk);
  server.click(1, 300, 100);
  settle();
  EXPECT_EQ(form->Menu.ppMenu->PopupCount(), 1);
  EXPECT_EQ(form->Menu.ppMenu->PopupX(), 300);
}

}  // namespace
}  // namespace vcl::x11_testing
