// The long-press popups on a real X server (an Xvfb of the test's own): a popup is a window the
// window manager leaves alone, above the others, shaped by its rounded outline, and showing it
// leaves the keyboard focus where it was.

#include <xcb/xtest.h>

#include "annotation/app/popups/choice_popup_forms.h"
#include "annotation/app/popups/list_popup_forms.h"
#include "annotation/common/config_info.h"
#include "x11_fixture.h"

namespace vcl::x11_testing {
namespace {

class PopupsX11 : public X11 {
 protected:
  // Input through XTest, then the program handles what it brought.
  void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0) {
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? server.root() : XCB_NONE,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    server.sync();
    settle();
  }
};

TEST_F(PopupsX11, APopupIsAShapedOverrideRedirectWindowThatLeavesTheFocus) {
  // Another program's window holds the focus.
  const xcb_window_t other = xcb_generate_id(c);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const std::uint32_t values[] = {0x3060A0, 1};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, other, server.root(), 0, 0, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c, other);
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, other, XCB_CURRENT_TIME);
  server.sync();

  auto* popup = zorv::TBaseForm::New<annotation::TEraserForm>(nullptr, annotation::TPopupNotices{});
  popup->ShowAtPoint({1, false});
  settle();
  const xcb_window_t w = xwindow(*popup);
  EXPECT_TRUE(viewable(w));
  EXPECT_TRUE(overrideRedirect(w));
  const win::Rect r = geometry(w);
  EXPECT_EQ(r.right, win::GetWorkArea().right);
  EXPECT_EQ(r.width(), popup->Width());
  EXPECT_EQ(r.height(), popup->Height());

  Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->focus, other);

  const int width = popup->Width(), height = popup->Height();
  const auto shape = shapeMask(w, XCB_SHAPE_SK_BOUNDING, width, height);
  EXPECT_EQ(shape[0], 0) << "the rounded corner";
  EXPECT_EQ(shape[static_cast<std::size_t>(3 * width + 3)], 1);
  EXPECT_EQ(shape[static_cast<std::size_t>(height / 2 * width + width / 2)], 1);
  popup->Drop();
  delete popup;
}

TEST_F(PopupsX11, AListPopupFollowsTheServersPointerAndReportsTheClickedRow) {
  annotation::TWebSiteInfoList& sites = *annotation::ConfigInfo().WebSiteList();
  sites.Clear();
  for (const char* name : {"one", "two", "three"})
    sites.Add(std::make_unique<annotation::TCustomBtnInfo>(annotation::cboCustom, name));
  std::vector<int> chosen;
  bool destroyed = false;
  annotation::TPopupNotices notices;
  notices.OnItemChosen = [&](int index) { chosen.push_back(index); };
  notices.OnPopupDestroy = [&] { destroyed = true; };
  auto* popup = zorv::TBaseForm::New<annotation::TInternetForm>(nullptr, notices);
  popup->ShowAtPoint({1, false});
  settle();
  auto rowCentre = [&](int row) {
    const TRect r = popup->lbItems->ItemRect(row);
    int x = 100, y = (r.Top + r.Bottom) / 2;
    popup->lbItems->ClientToScreen(x, y);
    return std::pair{x, y};
  };
  auto [x0, y0] = rowCentre(0);
  fake(XCB_MOTION_NOTIFY, 0, x0, y0);
  EXPECT_EQ(popup->lbItems->ItemIndex(), 0);
  auto [x2, y2] = rowCentre(2);
  fake(XCB_MOTION_NOTIFY, 0, x2, y2);
  EXPECT_EQ(popup->lbItems->ItemIndex(), 2);
  fake(XCB_BUTTON_PRESS, 1);
  fake(XCB_BUTTON_RELEASE, 1);
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_TRUE(destroyed) << "the popup closed and freed itself";
  if (!destroyed) {
    popup->Drop();
    delete popup;
  }
}

TEST_F(PopupsX11, ALongListPopupScrollsWithTheWheelToItsLastWrappedRowAndReportsItsClick) {
  constexpr int kSites = 60;
  annotation::TWebSiteInfoList& sites = *annotation::ConfigInfo().WebSiteList();
  sites.Clear();
  for (int i = 0; i < kSites; ++i)
    sites.Add(std::make_unique<annotation::TCustomBtnInfo>(
        annotation::cboCustom, "教学资源网站 " + std::to_string(i) + " with a name long enough to wrap"));
  std::vector<int> chosen;
  bool destroyed = false;
  annotation::TPopupNotices notices;
  notices.OnItemChosen = [&](int index) { chosen.push_back(index); };
  notices.OnPopupDestroy = [&] { destroyed = true; };
  auto* popup = zorv::TBaseForm::New<annotation::TInternetForm>(nullptr, notices);
  popup->ShowAtPoint({1, false});
  settle();
  int left = 0, top = 0;
  popup->lbItems->ClientToScreen(left, top);
  const int width = popup->lbItems->Width(), height = popup->lbItems->Height();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  // The list's pixels on the screen, row by row.
  auto shown = [&] {
    const std::vector<std::uint32_t> root = image(server.root(), screen->width_in_pixels, screen->height_in_pixels);
    std::vector<std::uint32_t> list;
    for (int y = top; y < top + height && !root.empty(); ++y)
      for (int x = left; x < left + width; ++x)
        list.push_back(root[static_cast<std::size_t>(y) * screen->width_in_pixels + x] & 0xFFFFFF);
    return list;
  };
  const std::vector<std::uint32_t> first = shown();
  ASSERT_FALSE(first.empty());
  fake(XCB_MOTION_NOTIFY, 0, left + 100, top + height / 2);
  // Down a notch at a time until the rows stand still: the end of the list.
  std::vector<std::uint32_t> last = first;
  int notches = 0;
  for (; notches < 100; ++notches) {
    fake(XCB_BUTTON_PRESS, 5);
    fake(XCB_BUTTON_RELEASE, 5);
    std::vector<std::uint32_t> now = shown();
    if (now == last) break;
    last = std::move(now);
  }
  EXPECT_GT(notches, 5) << "the wheel scrolled the rows";
  EXPECT_LT(notches, 100) << "and stopped at the end";
  // The lowest text on the list is the last row's: the pointer there lights it, a click chooses it.
  const vcl::TColor text = 0x000000;
  int lowest = -1;
  for (int y = height - 1; y >= 0 && lowest < 0; --y)
    for (int x = 40; x < width - vcl::TListBox::kScrollBarWidth - 5; ++x)
      if (last[static_cast<std::size_t>(y) * width + x] == (vcl::ColorToArgb(text) & 0xFFFFFF)) {
        lowest = y;
        break;
      }
  ASSERT_GT(lowest, height / 2);
  fake(XCB_MOTION_NOTIFY, 0, left + 20, top + lowest);
  const std::vector<std::uint32_t> lit = shown();
  EXPECT_EQ(lit[static_cast<std::size_t>(lowest) * width + 3], vcl::ColorToArgb(vcl::clHighlight) & 0xFFFFFF)
      << "the row under the pointer is lit";
  fake(XCB_BUTTON_PRESS, 1);
  fake(XCB_BUTTON_RELEASE, 1);
  EXPECT_EQ(chosen, std::vector<int>{kSites - 1});
  if (!destroyed) {
    popup->Drop();
    delete popup;
  }
}

}  // namespace
}  // namespace vcl::x11_testing
