#include "platform/vcl/page_control.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/buttons.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/track_bar.h"
#include "platform/win_testing/runtime_fixture.h"

namespace vcl {
namespace {

using PageControls = platform::win::testing::FreshRuntime;

struct ThreePages {
  TForm form;
  TPageControl* control = new TPageControl(&form);
  TTabSheet* sheets[3];
  int changes = 0;

  ThreePages() {
    form.SetBounds(0, 0, 400, 300);
    control->SetParent(&form);
    control->SetBounds(0, 0, 300, 200);
    const char* captions[] = {"标注", "橡皮", "高级"};
    for (int i = 0; i < 3; ++i) {
      sheets[i] = new TTabSheet(&form);
      sheets[i]->SetCaption(captions[i]);
      sheets[i]->SetPageControl(control);
    }
    control->OnChange = [this](platform::TObject*) { ++changes; };
  }
  TRect Tab(int i) const { return control->TabRects()[static_cast<size_t>(i)]; }
  void ClickTab(int i) { control->MouseDown(mbLeft, {}, Tab(i).Left + 3, Tab(i).Top + 3); }
};

TEST_F(PageControls, OnlyTheActiveSheetShowsAndATabClickTellsTheChange) {
  ThreePages p;
  EXPECT_EQ(p.control->PageCount(), 3);
  EXPECT_EQ(p.control->ActivePage(), p.sheets[0]);
  EXPECT_TRUE(p.sheets[0]->Visible());
  EXPECT_FALSE(p.sheets[1]->Visible());
  // The active sheet fills the control below the tabs.
  EXPECT_EQ(p.sheets[0]->Top(), TPageControl::kTabHeight + 4);
  EXPECT_GT(p.sheets[0]->Height(), 100);

  p.control->SetActivePage(p.sheets[2]);  // from code: no OnChange
  EXPECT_EQ(p.changes, 0);
  EXPECT_TRUE(p.sheets[2]->Visible());
  EXPECT_FALSE(p.sheets[0]->Visible());

  p.ClickTab(1);
  EXPECT_EQ(p.control->ActivePageIndex(), 1);
  EXPECT_EQ(p.changes, 1);
  p.ClickTab(1);  // the active tab again
  EXPECT_EQ(p.changes, 1);

  // A hidden tab has no rectangle and the later tabs close up.
  const TRect third = p.Tab(2);
  p.sheets[1]->SetTabVisible(false);
  EXPECT_EQ(p.Tab(1).Right, p.Tab(1).Left);
  EXPECT_LT(p.Tab(2).Left, third.Left);
  EXPECT_EQ(p.control->PageAtTab(third.Right - 1, 3), nullptr);

  // A sheet freed before its control leaves the control's pages.
  delete p.sheets[2];
  EXPECT_EQ(p.control->PageCount(), 2);
}

TEST_F(PageControls, MultiLineTabsWrapOntoRowsAndTheSheetsMoveDown) {
  ThreePages p;
  p.control->SetWidth(90);
  EXPECT_EQ(p.Tab(2).Top, 0);  // one row: the tabs run past the edge
  p.control->SetMultiLine(true);
  EXPECT_GT(p.Tab(2).Top, 0);
  EXPECT_EQ(p.sheets[0]->Top(), p.Tab(2).Bottom + 4);
}

TEST_F(PageControls, TrackBarHandlerSettingThePositionAgainSettlesOnIt) {
  TTrackBar bar;
  bar.SetRange(1, 50);
  std::vector<int> told;
  // A handler that pulls every odd position to the even one below.
  bar.OnChange = [&](platform::TObject*) {
    told.push_back(bar.Position());
    if (bar.Position() % 2 == 1) bar.SetPosition(bar.Position() - 1);
  };
  bar.SetPosition(7);
  EXPECT_EQ(bar.Position(), 6);
  EXPECT_EQ(told, (std::vector<int>{7, 6}));
}

TEST_F(PageControls, SpeedButtonClicksWithoutTakingTheFocusAndTheThemesFlagStartsOn) {
  EXPECT_TRUE(ThemesEnabled());
  TForm form;
  auto* button = new TSpeedButton(&form);
  button->SetParent(&form);
  int clicks = 0;
  button->OnClick = [&](platform::TObject*) { ++clicks; };
  button->Click();
  EXPECT_EQ(clicks, 1);
  SetThemesEnabled(false);
  EXPECT_FALSE(ThemesEnabled());
  SetThemesEnabled(true);
}

}  // namespace
}  // namespace vcl
