#include "annotation/app/settings/config_advanced_page.h"

#include <gtest/gtest.h>

#include "annotation/common/common_fn.h"
#include "config_pages_fixture.h"

namespace annotation::testing {
namespace {

constexpr const char* kMouseClass = "TMainForm{1525D6C7-8D75-4FE8-A843-170AF20D6440}.UnicodeClass";

// A window of a sibling program, present while it lives.
struct SiblingWindow {
  explicit SiblingWindow(const std::string& className, bool visible = true)
      : handle(win::CreateWindow(className, "", [](win::HWND, win::UINT, win::WPARAM, win::LPARAM) { return 0; })) {
    if (visible) win::ShowWindow(handle, win::SW_SHOWNOACTIVATE);
  }
  ~SiblingWindow() { win::DestroyWindow(handle); }
  win::HWND handle;
};

TEST_F(ConfigPages, TypingTheDelay) {
  SiblingWindow mouse(kMouseClass);
  TConfigForm& form = Open(TConfigForm::kPageAdvanced);
  auto& page = Page<TAdvancedPage>();
  vcl::TComboBox& delay = *page.cbxDblClickDelay;
  EXPECT_EQ(delay.Text(), "600");
  EXPECT_TRUE(delay.Enabled());
  EXPECT_EQ(delay.Items()->Count(), 10);
  struct Case {
    const char* name;
    std::u16string keys;  // typed after the box was emptied
    const char* shown;
    int stored;
  } cases[] = {
      {"letters are dropped", u"2a5x0", "250", 250},
      {"0 stores 1", u"0", "1", 1},
      {"99999 stores 5000", u"99999", "5000", 5000},
      {"emptied: the last digit left stays stored", u"", "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Type(delay, std::u16string(delay.Text().size(), u'\b') + c.keys);
    EXPECT_EQ(delay.Text(), c.shown);
    EXPECT_EQ(form.WorkConfig().MouseInfo()->Delay, c.stored);
  }
  // The empty box fails OK: the message, the dialog stays, Config.ini keeps its delay.
  form.btnOkClick();
  ASSERT_EQ(dialogs_.MessageBoxes.size(), 1u);
  EXPECT_EQ(dialogs_.MessageBoxes[0].Request.Text, "响应时间只能为整数值。");
  EXPECT_EQ(Saved()->MouseInfo()->Delay, 600);
  Type(delay, u"42");
  form.btnOkClick();
  EXPECT_EQ(Saved()->MouseInfo()->Delay, 42);
}

TEST_F(ConfigPages, TheSoftToolbarsOpacityStopsAt8) {
  SiblingWindow softbar{std::string(kSoftbarWindowClass)};
  TConfigForm& form = Open(TConfigForm::kPageAdvanced, [](TConfigInfo& c) { c.SoftbarInfo()->Alpha = 220; });
  auto& page = Page<TAdvancedPage>();
  vcl::TTrackBar& bar = *page.trbSideBarAlpha;
  EXPECT_TRUE(page.cbSideBarNeedShow->Checked());
  EXPECT_TRUE(bar.Enabled());
  EXPECT_EQ(bar.Position(), 1);
  EXPECT_EQ(form.WorkConfig().SoftbarInfo()->Alpha, 220) << "showing an alpha does not round it";
  bar.MouseDown(vcl::mbLeft, {}, bar.Width() - 1, bar.Height() / 2);
  bar.MouseUp(vcl::mbLeft, {}, bar.Width() - 1, bar.Height() / 2);
  EXPECT_EQ(bar.Position(), 8);
  EXPECT_EQ(form.WorkConfig().SoftbarInfo()->Alpha, 51);
  page.rbSideBarVert->Click();
  page.cbSoftbarAutoHideByBoard->Click();
  form.btnApplyClick();
  const auto saved = Saved();
  EXPECT_EQ(saved->SoftbarInfo()->Alpha, 51);
  EXPECT_EQ(saved->SoftbarInfo()->BarMode, sbmeVert);
  EXPECT_FALSE(saved->SoftbarInfo()->AutoHideByBoard);
}

TEST_F(ConfigPages, AHiddenSoftToolbarAndNoMouseProgram) {
  SiblingWindow softbar{std::string(kSoftbarWindowClass), false};
  const std::string mouseProgram = makeProgram("Mouse.exe");
  TConfigForm& form = Open(TConfigForm::kPageAdvanced, [](TConfigInfo& c) { c.MouseInfo()->Mode = smmeRightClick; });
  auto& page = Page<TAdvancedPage>();
  EXPECT_FALSE(page.cbSideBarNeedShow->Checked());
  for (vcl::TControl* c : {static_cast<vcl::TControl*>(page.trbSideBarAlpha), static_cast<vcl::TControl*>(page.rbSideBarHorz),
                           static_cast<vcl::TControl*>(page.rbSideBarVert),
                           static_cast<vcl::TControl*>(page.cbSoftbarAutoHideByBoard),
                           static_cast<vcl::TControl*>(page.lblSideBarAlpha[1])})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  EXPECT_EQ(page.rgMouseMode->ItemIndex(), smmeSystemDefault);
  EXPECT_FALSE(page.cbxDblClickDelay->Enabled());
  EXPECT_FALSE(page.lblDblClickDelay->Enabled());
  EXPECT_FALSE(form.Modified());
  // Ticking brings the soft toolbar's controls back.
  page.cbSideBarNeedShow->Click();
  EXPECT_TRUE(page.trbSideBarAlpha->Enabled());
  // Another mode opens the delay; applying starts the Mouse program.
  page.rgMouseMode->Buttons(smmeThreeClick)->Click();
  EXPECT_TRUE(page.cbxDblClickDelay->Enabled());
  launcher_.clear();
  form.btnApplyClick();
  EXPECT_EQ(Saved()->MouseInfo()->Mode, smmeThreeClick);
  EXPECT_EQ(describe(launcher_.requests()), (std::vector<std::string>{"start [" + mouseProgram + "] [Mouse]"}));
}

}  // namespace
}  // namespace annotation::testing
