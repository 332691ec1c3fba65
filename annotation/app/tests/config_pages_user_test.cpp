// The other settings pages and the list popups as the person meets them on the screen: the
// delay typed on the keyboard into the focused box, list rows and buttons clicked where they
// show, and a popup's rows under a moving pointer (highlighted in the selection colours) and
// clicked.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "annotation/app/popups/list_popup_forms.h"
#include "annotation/app/settings/config_advanced_page.h"
#include "annotation/app/settings/config_list_pages.h"
#include "annotation/app/settings/config_tool_pages.h"
#include "config_pages_fixture.h"

namespace annotation::testing {
namespace {

constexpr const char* kMouseClass = "TMainForm{1525D6C7-8D75-4FE8-A843-170AF20D6440}.UnicodeClass";

void ClickOnScreen(const vcl::TControl& control, int x, int y) {
  control.ClientToScreen(x, y);
  vcl::SendMouseClick(vcl::mbLeft, x, y);
}

void ClickOnScreen(const vcl::TControl& control) { ClickOnScreen(control, control.Width() / 2, control.Height() / 2); }

TEST_F(ConfigPages, DelayTypedOnTheKeyboard) {
  const win::HWND mouse =
      win::CreateWindow(kMouseClass, "", [](win::HWND, win::UINT, win::WPARAM, win::LPARAM) { return 0; });
  win::ShowWindow(mouse, win::SW_SHOWNOACTIVATE);
  TConfigForm& form = Open(TConfigForm::kPageAdvanced);
  form.Repaint();
  vcl::TComboBox& delay = *Page<TAdvancedPage>().cbxDblClickDelay;
  ClickOnScreen(delay, 10, delay.Height() / 2);
  ASSERT_TRUE(delay.Focused());
  struct Case {
    const char* name;
    std::u16string keys;  // typed after the box was emptied with backspaces
    const char* shown;
    int stored;
  } cases[] = {
      {"letters and signs dropped", u"3a-0 x", "30", 30},
      {"above the range", u"70000", "5000", 5000},
      {"0 is the least", u"0", "1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = delay.Text().size(); i > 0; --i) vcl::SendKey(vcl::VK_BACK, {}, u'\b');
    for (char16_t ch : c.keys) vcl::SendKey(0, {}, ch);
    EXPECT_EQ(delay.Text(), c.shown);
    EXPECT_EQ(form.WorkConfig().MouseInfo()->Delay, c.stored);
  }
  win::DestroyWindow(mouse);
}

// Four entries "a" to "d", the default on "c".
void fourEntries(TBaseCustomBtnInfoList& list) {
  list.Clear();
  for (const char* hint : {"a", "b", "c", "d"}) list.Add(std::make_unique<TCustomBtnInfo>(cboCustom, hint));
  list.SetDefaultIndex(2);
}

TEST_F(ConfigPages, ListRowsAndButtonsClickedOnTheScreen) {
  TConfigForm& form = Open(TConfigForm::kPageWebSites, [](TConfigInfo& c) {
    fourEntries(*c.WebSiteList());
    c.WebSiteList()->GetItems(1)->Path = "b.example";
  });
  TBtnListPage* page = nullptr;
  for (const auto& p : form.ConfigPages())
    if (p->Sheet() == form.tsWebSites) page = static_cast<TBtnListPage*>(p.get());
  ASSERT_NE(page, nullptr);
  form.Repaint();
  vcl::TListView& view = *page->lvList;
  ClickOnScreen(view, 150, (view.ItemRect(1).Top + view.ItemRect(1).Bottom) / 2);
  EXPECT_EQ(view.ItemIndex(), 1);
  EXPECT_EQ(page->edtHint->Text(), "b");
  EXPECT_EQ(page->edtPath->Text(), "b.example");
  EXPECT_TRUE(page->edtPath->Enabled());
  ClickOnScreen(*page->btnMoveUp);
  ClickOnScreen(*page->btnSetDefault);
  ClickOnScreen(*page->btnMoveDown);
  ClickOnScreen(*page->btnDelete);
  EXPECT_TRUE(view.Focused());
  ClickOnScreen(*form.btnApply);
  const auto saved = Saved();
  std::string hints;
  for (int i = 0; i < saved->WebSiteList()->Count(); ++i) hints += saved->WebSiteList()->GetItems(i)->Hint;
  // b up to the top, made default, moved back down, then deleted: the first entry is default.
  EXPECT_EQ(hints, "acd");
  EXPECT_EQ(saved->WebSiteList()->GetDefaultIndex(), 0);
  EXPECT_EQ(view.ItemCount(), 3);
}

class ListPopupsOnScreen : public Popups {
 protected:
  ~ListPopupsOnScreen() override {
    if (popup_) popup_->Drop();
  }
  TListPopupForm* popup_ = nullptr;
};

TEST_F(ListPopupsOnScreen, RowsUnderThePointerAndAClick) {
  fourEntries(*ConfigInfo().R36F1List());
  std::vector<int> chosen;
  TPopupNotices n;
  n.OnItemChosen = [&](int index) { chosen.push_back(index); };
  n.OnPopupDestroy = [this] { popup_ = nullptr; };
  popup_ = zorv::TBaseForm::New<TCustomFnForm>(nullptr, n, 1);
  popup_->ShowAtPoint({1, false, 0, 0});
  vcl::TListBox& list = *popup_->lbItems;
  auto middle = [&](int row) { return (list.ItemRect(row).Top + list.ItemRect(row).Bottom) / 2; };
  auto [x, y] = OnScreen(list, 100, middle(1));
  vcl::SendMouseMove(x, y);
  list.Repaint();
  const gp::Bitmap& pixels = *list.Surface();
  // Between the icon and the text: the selection colour on the hovered row, the list's own
  // colour on the others.
  EXPECT_EQ(pixels.pixel(31, middle(1)), vcl::ColorToArgb(vcl::clHighlight));
  EXPECT_EQ(pixels.pixel(31, middle(0)) & 0xFFFFFF, 0xE5E5E5u);
  std::tie(x, y) = OnScreen(list, 100, middle(3));
  vcl::SendMouseClick(vcl::mbLeft, x, y);
  vcl::Application().ProcessMessages();
  vcl::Application().ProcessMessages();
  EXPECT_EQ(chosen, std::vector<int>{3});
  EXPECT_EQ(popup_, nullptr);
}

}  // namespace
}  // namespace annotation::testing

namespace annotation::testing {
namespace {

// Without a cover picture its layouts are off: they show so (their buttons disabled, drawn
// grey) and a click on one changes nothing.
TEST_F(ConfigPages, LayoutsOffWithoutAPictureTakeNoClick) {
  TConfigForm& form = Open(TConfigForm::kPageReveal);
  form.Repaint();
  vcl::TRadioGroup& layouts = *Page<TRevealPage>().rgBkGraphicPos;
  ASSERT_FALSE(layouts.Enabled());
  for (int i = 0; i < layouts.ButtonCount(); ++i) EXPECT_FALSE(layouts.Buttons(i)->Enabled()) << i;
  ClickOnScreen(*layouts.Buttons(boardctrl::bgpTile));
  EXPECT_EQ(form.WorkConfig().RevealInfo()->BkGraphicPos, boardctrl::bgpFill);
  EXPECT_FALSE(form.Modified());
}

}  // namespace
}  // namespace annotation::testing
