#include "annotation/app/popups/list_popup_forms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "annotation/app/main_form.h"
#include "annotation/app/settings/config_form.h"
#include "annotation/common/hard_toolbar.h"
#include "annotation/common/window_guard.h"
#include "base/translator.h"
#include "popups_fixture.h"
#include "program_popups_fixture.h"

namespace annotation::testing {
namespace {

// Entries "a" to "d" with the default on "c".
void fourEntries(TBaseCustomBtnInfoList& list) {
  list.Clear();
  for (const char* hint : {"a", "b", "c", "d"}) list.Add(std::make_unique<TCustomBtnInfo>(cboCustom, hint));
  list.SetDefaultIndex(2);
}

class ListPopups : public Popups {
 protected:
  // The popup of a kind ("web", "F1", "F2") over the global settings, shown at the right edge.
  TListPopupForm* Show(const std::string& kind) {
    TPopupNotices n;
    n.OnItemChosen = [this](int index) {
      chosen_.push_back(index);
      visibleWhenChosen_ = popup_->Visible();
    };
    n.OnConfigClick = [this] { ++configClicks_; };
    n.OnPopupDestroy = [this] { popup_ = nullptr; };
    if (kind == "web")
      popup_ = zorv::TBaseForm::New<TInternetForm>(nullptr, n);
    else
      popup_ = zorv::TBaseForm::New<TCustomFnForm>(nullptr, n, kind == "F1" ? 1 : 2);
    popup_->ShowAtPoint({1, false, 0, 0});
    return popup_;
  }
  void Settle() {
    vcl::Application().ProcessMessages();
    vcl::Application().ProcessMessages();
  }
  // Press and release on the list box with no move before (a tap).
  static void Tap(TListPopupForm& popup, vcl::TMouseButton button, int x, int y) {
    popup.lbItems->MouseDown(button, {}, x, y);
    popup.lbItems->MouseUp(button, {}, x, y);
  }
  static int RowMiddle(TListPopupForm& popup, int row) {
    const vcl::TRect r = popup.lbItems->ItemRect(row);
    return (r.Top + r.Bottom) / 2;
  }

  TListPopupForm* popup_ = nullptr;
  std::vector<int> chosen_;
  bool visibleWhenChosen_ = true;
  int configClicks_ = 0;
};

TEST_F(ListPopups, AnEmptyListShowsItsOneRowAndTakesNoChoice) {
  ConfigInfo().WebSiteList()->Clear();
  TListPopupForm& popup = *Show("web");
  ASSERT_EQ(popup.lbItems->Items()->Count(), 1);
  EXPECT_EQ((*popup.lbItems->Items())[0], "(空)");
  EXPECT_EQ(popup.lbItems->ItemIndex(), 0);
  EXPECT_FALSE(popup.lbItems->OnMouseMove);
  EXPECT_FALSE(popup.pnlToolBox->OnMouseMove);
  auto [x, y] = OnScreen(*popup.lbItems, 100, 200);
  vcl::SendMouseMove(x, y);
  EXPECT_EQ(popup.lbItems->ItemIndex(), 0) << "no highlight follows the pointer";
  Tap(popup, vcl::mbLeft, 100, RowMiddle(popup, 0));
  Settle();
  ASSERT_NE(popup_, nullptr);
  EXPECT_TRUE(popup.Visible());
  EXPECT_TRUE(chosen_.empty());
  Tap(popup, vcl::mbRight, 100, RowMiddle(popup, 0));
  Settle();
  EXPECT_EQ(popup_, nullptr) << "a right click closes it";
}

TEST_F(ListPopups, TheEmptyRowsTextIsTranslated) {
  const std::string file = (program() / "test.lng").string();
  std::ofstream(file, std::ios::binary) << "[TCustomFnForm]\nItemEmpty=(nothing)\n";
  zorv::GlobalTranslator().SetFileName(file);
  ConfigInfo().R36F1List()->Clear();
  TListPopupForm& popup = *Show("F1");
  zorv::GlobalTranslator().SetFileName("");
  EXPECT_EQ(popup.ItemEmpty, "(nothing)");
  EXPECT_EQ((*popup.lbItems->Items())[0], "(nothing)");
}

TEST_F(ListPopups, RowsTheirTextsAndHeights) {
  TWebSiteInfoList& web = *ConfigInfo().WebSiteList();
  fourEntries(web);
  web.GetItems(0)->Hint = "";
  web.GetItems(0)->Path = "example.org/start";
  web.GetItems(1)->Hint = "a name long enough to take more than one line in the popup's list";
  TListPopupForm& popup = *Show("web");
  EXPECT_EQ(popup.ClientWidth(), TListPopupForm::kClientWidth);
  EXPECT_EQ(popup.ClientHeight(), TListPopupForm::kClientHeight);
  EXPECT_EQ((*popup.lbItems->Items())[0], "example.org/start");
  EXPECT_EQ(popup.lbItems->Items()->Objects(2), web.GetItems(2));
  EXPECT_EQ(popup.lbItems->ItemIndex(), -1);
  EXPECT_EQ(popup.lbItems->ItemRect(0).Height(), 26);
  EXPECT_GT(popup.lbItems->ItemRect(1).Height(), 26);
  EXPECT_EQ(popup.lbItems->Height(), popup.lbItems->ItemRect(3).Bottom);
  // Hover follows the pointer, none below the rows.
  auto [x1, y1] = OnScreen(*popup.lbItems, 100, RowMiddle(popup, 1));
  vcl::SendMouseMove(x1, y1);
  EXPECT_EQ(popup.lbItems->ItemIndex(), 1);
  auto [x2, y2] = OnScreen(*popup.lbItems, 100, popup.lbItems->Height() + 20);
  vcl::SendMouseMove(x2, y2);
  EXPECT_EQ(popup.lbItems->ItemIndex(), -1);
  popup.Close();
  Settle();
  // Function rows keep 26 pixels whatever their text.
  fourEntries(*ConfigInfo().R36F2List());
  ConfigInfo().R36F2List()->GetItems(1)->Hint = web.GetItems(1)->Hint;
  TListPopupForm& functions = *Show("F2");
  EXPECT_EQ(functions.lbItems->ItemRect(1).Height(), 26);
  EXPECT_EQ(functions.lbItems->Height(), 4 * 26);
}

TEST_F(ListPopups, TheDefaultRowIsBold) {
  TR36F1InfoList& list = *ConfigInfo().R36F1List();
  fourEntries(list);
  for (int i = 0; i < 4; ++i) list.GetItems(i)->Hint = "WWWW";
  TListPopupForm& popup = *Show("F1");
  popup.lbItems->Repaint();
  const gp::Bitmap& pixels = *popup.lbItems->Surface();
  auto ink = [&](int row) {
    const vcl::TRect r = popup.lbItems->ItemRect(row);
    int dark = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = 35; x < r.Right; ++x)
        if ((pixels.pixel(x, y) & 0xFF) < 0x80) ++dark;
    return dark;
  };
  EXPECT_GT(ink(2), ink(1));
  EXPECT_EQ(ink(1), ink(3));
  EXPECT_EQ(pixels.pixel(30, RowMiddle(popup, 0)) & 0xFFFFFF, 0xE5E5E5u);
  std::filesystem::create_directories(CT_PICTURES_DIR);
  popup.Surface()->save(std::string(CT_PICTURES_DIR) + "/custom_fn_popup.png", gp::ImageFormat::Png);
}

TEST_F(ListPopups, ALeftClickReportsTheRowUnderThePointer) {
  fourEntries(*ConfigInfo().WebSiteList());
  fourEntries(*ConfigInfo().R36F1List());
  fourEntries(*ConfigInfo().R36F2List());
  ConfigInfo().R36F2List()->GetItems(3)->Hint = "only in list 2";
  for (const char* kind : {"web", "F1", "F2"}) {
    SCOPED_TRACE(kind);
    chosen_.clear();
    TListPopupForm& popup = *Show(kind);
    if (auto* fn = dynamic_cast<TCustomFnForm*>(&popup)) {
      EXPECT_EQ(fn->ListNumber(), std::string(kind) == "F1" ? 1 : 2);
      EXPECT_EQ((*popup.lbItems->Items())[3], std::string(kind) == "F1" ? "d" : "only in list 2");
    }
    // Below the last row: nothing.
    Tap(popup, vcl::mbLeft, 100, popup.lbItems->Height() + 5);
    popup.pnlToolBox->MouseUp(vcl::mbLeft, {}, 100, popup.lbItems->Height() + 40);
    Settle();
    ASSERT_NE(popup_, nullptr);
    EXPECT_TRUE(chosen_.empty());
    // Row 0 highlighted by the pointer, then a tap on row 3 with no move before it.
    auto [x, y] = OnScreen(*popup.lbItems, 100, RowMiddle(popup, 0));
    vcl::SendMouseMove(x, y);
    ASSERT_EQ(popup.lbItems->ItemIndex(), 0);
    Tap(popup, vcl::mbLeft, 100, RowMiddle(popup, 3));
    EXPECT_EQ(chosen_, std::vector<int>{3});
    EXPECT_FALSE(visibleWhenChosen_);
    Settle();
    EXPECT_EQ(popup_, nullptr);
  }
}

TEST_F(ListPopups, TheSettingsButtonClosesAndAsks) {
  for (const char* kind : {"web", "F1"}) {
    SCOPED_TRACE(kind);
    configClicks_ = 0;
    TListPopupForm& popup = *Show(kind);
    vcl::TControl* button = std::string(kind) == "web" ? static_cast<vcl::TControl*>(
                                                             static_cast<TInternetForm&>(popup).btnConfig)
                                                       : static_cast<TCustomFnForm&>(popup).TntSpeedButton1;
    EXPECT_EQ(button->Caption(), "设置");
    EXPECT_EQ(button->Left() + button->Width() + 4, popup.pnlBottomBtns->ClientWidth());
    button->Click();
    EXPECT_EQ(configClicks_, 1);
    EXPECT_FALSE(popup.Visible());
    Settle();
    EXPECT_EQ(popup_, nullptr);
  }
}

// Through the main form: a long press opens the popup, a choice becomes the list's default in
// Config.ini and runs; "设置" opens the settings dialog on the list's page.
using ProgramListPopups = WithProgramMainForm<ListPopups>;

TEST_F(ProgramListPopups, AChoiceBecomesTheDefaultAndRuns) {
  const std::string tool = makeProgram("draw.sh");
  {
    TConfigInfo stored;
    fourEntries(*stored.R36F2List());
    stored.R36F2List()->GetItems(1)->Path = tool;
    ASSERT_TRUE(stored.Save());
  }
  ConfigInfo().Load();
  LongPress(hctLongPressR36F2);
  auto* popup = dynamic_cast<TCustomFnForm*>(form_->Popup(TPopupKind::CustomFn));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->ListNumber(), 2);
  EXPECT_EQ(popup->Left() + popup->Width(), win::GetWorkArea().right);
  launcher_.clear();
  Tap(*popup, vcl::mbLeft, 100, RowMiddle(*popup, 1));
  Settle();
  EXPECT_EQ(form_->Popup(TPopupKind::CustomFn), nullptr);
  EXPECT_EQ(TConfigInfo().R36F2List()->GetDefaultIndex(), 1);
  ASSERT_EQ(launcher_.requests().size(), 1u);
  // The web sites' "设置": the dialog on its page.
  LongPress(hctLongPressInternet);
  auto* web = dynamic_cast<TInternetForm*>(form_->Popup(TPopupKind::WebSite));
  ASSERT_NE(web, nullptr);
  web->btnConfig->Click();
  Settle();
  EXPECT_EQ(form_->Popup(TPopupKind::WebSite), nullptr);
  auto* dialog = dynamic_cast<TConfigForm*>(form_->ConfigDialog());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->pcOptions->ActivePage(), dialog->tsWebSites);
  // List 2's "设置": the same dialog, on F2.
  LongPress(hctLongPressR36F2);
  auto* functions = dynamic_cast<TCustomFnForm*>(form_->Popup(TPopupKind::CustomFn));
  ASSERT_NE(functions, nullptr);
  functions->TntSpeedButton1->Click();
  Settle();
  EXPECT_EQ(form_->ConfigDialog(), dialog);
  EXPECT_EQ(dialog->pcOptions->ActivePage(), dialog->tsZDY);
  EXPECT_EQ(dialog->pcZDY->ActivePage(), dialog->tsF2);
  // The dialog goes with the main form.
  form_->CloseLongPressPopups();
  form_.reset();
  Settle();
}

}  // namespace
}  // namespace annotation::testing
