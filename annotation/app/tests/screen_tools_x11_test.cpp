// The screen tools on a real X server without a compositing manager (each case starts an Xvfb
// of its own): their windows bypass the window manager, the snapshot freezes the server's own
// screen, the selection, whose alpha would show opaque there, paints the screen under its
// dimming itself, and the screen cover and the spotlight let another program's window show
// through their key colour.

#include "annotation/app/covers/reveal_form.h"
#include "annotation/app/covers/spotlight_form.h"
#include "annotation/app/screen_tools/screen_zoom_form.h"
#include "annotation/app/screen_tools/select_rect_form.h"
#include "annotation/app/screen_tools/snapshot_full_form.h"
#include "annotation/common/config_info.h"
#include "base/base_form.h"
#include "base/image_ex.h"
#include "base/sys_fn.h"
#include "boardctrl/model/page_reveal.h"
#include "boardctrl/model/page_spotlight.h"
#include "platform/core_testing/test_folder.h"
#include "platform/virtual_clock.h"
#include "x11_fixture.h"

namespace vcl::x11_testing {
namespace {

constexpr std::uint32_t kDesk = 0x3060A0;

class ScreenToolsX11 : public X11 {
 protected:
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
    Application().ModalDriver = nullptr;
    X11::TearDown();
  }
};

// The red, green and blue of `rgb` under black at alpha 80.
std::uint32_t Dimmed(std::uint32_t rgb) {
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) out |= (((rgb >> shift) & 0xFF) * 175 + 127) / 255 << shift;
  return out;
}

void ExpectNear(std::uint32_t actual, std::uint32_t expected) {
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(int((actual >> shift) & 0xFF), int((expected >> shift) & 0xFF), 2)
        << std::hex << actual << " against " << expected;
}

TEST_F(ScreenToolsX11, TheSelectionPaintsTheScreenUnderItsDimmingWhereAlphaShowsOpaque) {
  ASSERT_FALSE(DisplayBlendsAlpha());
  bool seen = false;
  Application().ModalDriver = [&](TCustomForm& form) {
    settle();
    const xcb_window_t w = xwindow(form);
    EXPECT_TRUE(overrideRedirect(w));
    form.DispatchMouseDown(mbLeft, {}, 100, 100);
    form.DispatchMouseMove({}, 300, 200);
    settle();
    const std::vector<std::uint32_t> px = image(w, 400, 300);
    ASSERT_EQ(px.size(), 400u * 300u);
    ExpectNear(px[50 * 400 + 50], Dimmed(kDesk));
    ExpectNear(px[150 * 400 + 200], 0x9EC4FC);  // the drag's fill, opaque like the window
    form.DispatchMouseUp(mbLeft, {}, 300, 200);
    seen = true;
  };
  TRect r{};
  EXPECT_TRUE(annotation::TSelectRectForm::SelectRect(r));
  EXPECT_TRUE(seen);
  EXPECT_EQ(r, Rect(100, 100, 300, 200));
}

TEST_F(ScreenToolsX11, TheSnapshotFreezesTheServersScreen) {
  bool seen = false;
  Application().ModalDriver = [&](TCustomForm& form) {
    settle();
    EXPECT_TRUE(overrideRedirect(xwindow(form)));
    form.DispatchMouseDown(mbLeft, {}, 10, 10);
    form.DispatchMouseMove({}, 60, 40);
    form.DispatchMouseUp(mbLeft, {}, 60, 40);
    seen = true;
  };
  zorv::TZorvImageEx picture;
  ASSERT_TRUE(annotation::TSnapshotFullForm::CaptureScreen(annotation::smeRectangle, picture, false, false));
  EXPECT_TRUE(seen);
  ASSERT_EQ(picture.GetWidth(), 50);
  ASSERT_EQ(picture.GetHeight(), 30);
  EXPECT_EQ(picture.GetGPImage().pixel(25, 15), 0xFF000000u | kDesk);
}

TEST_F(ScreenToolsX11, TheMagnifierBypassesTheWindowManager) {
  TBitmap picture(200, 100);
  std::unique_ptr<annotation::TScreenZoomForm> form;
  {
    // Its opening wait on a clock of the test's own.
    platform::VirtualClock clock;
    platform::ScopedClock use(clock);
    form = std::make_unique<annotation::TScreenZoomForm>(nullptr, picture);
  }
  form->Show();
  settle();
  EXPECT_TRUE(overrideRedirect(xwindow(*form)));
  EXPECT_TRUE(viewable(xwindow(*form)));
}

constexpr std::uint32_t kSheet = 0x808080;

// The screen cover and the spotlight: the key colour is cut out of the window's shape so the
// window below shows through, a translucent sheet shows opaque, and a fully transparent one
// becomes a window without pixels that still takes the clicks.
class CoversX11 : public ScreenToolsX11 {
 protected:
  CoversX11() {
    env_.set("XDG_DATA_HOME", (root_ / "data").string())
        .set("XDG_CONFIG_HOME", (root_ / "config").string())
        .set("HOME", (root_ / "home").string());
  }
  void TearDown() override {
    if (cover_) cover_->Free();
    ScreenToolsX11::TearDown();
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
