#include "annotation/app/settings/config_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "annotation/common/app_messages.h"
#include "annotation/common/common_fn.h"
#include "annotation/common/hard_toolbar.h"
#include "annotation/common/window_guard.h"
#include "base/sys_fn.h"
#include "popups_fixture.h"

namespace annotation::testing {
namespace {

constexpr const char* kMouseClass = "TMainForm{1525D6C7-8D75-4FE8-A843-170AF20D6440}.UnicodeClass";

// Windows that write down every settings notice they get.
class Receivers {
 public:
  win::HWND Make(const std::string& name, const std::string& className) {
    const win::HWND window =
        win::CreateWindow(className, name, [this, name](win::HWND self, win::UINT msg, win::WPARAM w, win::LPARAM l) {
          if (msg == WM_CONFIG_CHANGED && w == 0 && l == 0) got[name].push_back("changed");
          if (msg == WM_SOFTBAR_VISIBILITY)
            got[name].push_back(IsWindowGuard(self, w) && l == 0 ? "show softbar" : "bad softbar");
          return 0;
        });
    windows_.push_back(window);
    return window;
  }
  ~Receivers() {
    for (win::HWND w : windows_) win::DestroyWindow(w);
  }
  std::map<std::string, std::vector<std::string>> got;

 private:
  std::vector<win::HWND> windows_;
};

class SettingsDialog : public Popups {
 protected:
  TConfigForm* Open() {
    form_ = zorv::TBaseForm::New<TConfigForm>(nullptr, [this] { ++destroyed_; });
    return form_;
  }
  ~SettingsDialog() override {
    for (vcl::TCustomForm* form : vcl::Forms())
      if (auto* dialog = dynamic_cast<TConfigForm*>(form)) {
        dialog->Free();
        delete dialog;
      }
  }
  bool Alive() const {
    for (vcl::TCustomForm* f : vcl::Forms())
      if (f == form_) return true;
    return false;
  }
  void Settle() {
    vcl::Application().ProcessMessages();
    vcl::Application().ProcessMessages();
  }
  // An edit the way a page makes it.
  void Edit(int bigEraser) {
    form_->WorkConfig().ScreenMarkInfo()->BigEraserSize = bigEraser;
    form_->SetModified(true);
  }

  TConfigForm* form_ = nullptr;
  int destroyed_ = 0;
};

TEST_F(SettingsDialog, PageNumbersSelectTheirSheets) {
  TConfigForm* form = Open();
  struct Case {
    int page;
    vcl::TTabSheet* sheet;  // null: stays where it was
    vcl::TTabSheet* sub;
  } cases[] = {
      {0, form->tsScreenMark, nullptr}, {1, form->tsEraser, nullptr},   {2, form->tsSpotlight, nullptr},
      {3, form->tsReveal, nullptr},     {4, form->tsSnapshot, nullptr}, {6, form->tsWebSites, nullptr},
      {7, form->tsZDY, form->tsF1},     {8, form->tsZDY, form->tsF2},   {11, form->tsAdvanced, nullptr},
      {5, nullptr, nullptr},            {9, nullptr, nullptr},          {12, nullptr, nullptr},
      {255, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    form->pcOptions->SetActivePage(form->tsWebSites);
    form->pcZDY->SetActivePage(form->tsF4);
    form->ShowPage(c.page);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->pcOptions->ActivePage(), c.sheet ? c.sheet : form->tsWebSites);
    EXPECT_EQ(form->pcZDY->ActivePage(), c.sub ? c.sub : form->tsF4);
  }
  // A page whose tab is hidden is not selected.
  form->tsSnapshot->SetTabVisible(false);
  form->ShowPage(4);
  EXPECT_EQ(form->pcOptions->ActivePage(), form->tsWebSites);
}

TEST_F(SettingsDialog, ConstructionReplacesHandRecognitionPensAndReadsTheSiblings) {
  struct Case {
    const char* name;
    bool softbar, softbarVisible, mouse;
    bool needShow;
    TSwitchMouseModeEnum mode;
  } cases[] = {
      {"no siblings", false, false, false, false, smmeSystemDefault},
      {"a hidden soft toolbar", true, false, true, false, smmeThreeClick},
      {"a visible soft toolbar", true, true, true, true, smmeThreeClick},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Receivers r;
    TConfigInfo stored;
    stored.ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsHandRecogPen);
    stored.ScreenMarkInfo()->PenData2()->SetStyle(boardctrl::bpsHandRecogPen);
    stored.MouseInfo()->Mode = smmeThreeClick;
    stored.SoftbarInfo()->NeedShow = !c.needShow;
    ASSERT_TRUE(stored.Save());
    if (c.softbar) {
      const win::HWND softbar = r.Make("softbar", std::string(kSoftbarWindowClass));
      if (c.softbarVisible) win::ShowWindow(softbar, win::SW_SHOW);
    }
    if (c.mouse) r.Make("mouse", kMouseClass);
    TConfigForm* form = Open();
    TConfigInfo onDisk;
    onDisk.Load();
    EXPECT_EQ(onDisk.ScreenMarkInfo()->PenData1()->GetStyle(), boardctrl::bpsNormalPen);
    EXPECT_EQ(onDisk.ScreenMarkInfo()->PenData2()->GetStyle(), boardctrl::bpsPaibiPen);
    EXPECT_EQ(form->WorkConfig().SoftbarInfo()->NeedShow, c.needShow);
    EXPECT_EQ(form->WorkConfig().MouseInfo()->Mode, c.mode);
    form->ShowPage(0);
    EXPECT_FALSE(form->btnApply->Enabled());
    form->Free();
    delete form;
  }
}

TEST_F(SettingsDialog, ApplyTellsTheRightWindowsAndSaves) {
  const std::string mouseProgram = makeProgram("Mouse.exe");
  struct Case {
    const char* name;
    bool board, overlay, mouse, softbar, tools;
    TSwitchMouseModeEnum mode;
    bool needShow;
    std::map<std::string, std::vector<std::string>> got;
    bool mouseStarted;
  } cases[] = {
      {"board only", true, false, false, false, false, smmeSystemDefault, false,
       {{"board", {"changed"}}, {"other", {"changed"}}}, false},
      {"overlay rather than board", true, true, false, false, false, smmeSystemDefault, false,
       {{"overlay", {"changed"}}, {"other", {"changed"}}}, false},
      {"Mouse and soft toolbar hear it twice", false, false, true, true, true, smmeDoublClick, true,
       {{"mouse", {"changed", "changed"}}, {"softbar", {"changed", "changed"}}, {"tools", {"changed"}},
        {"other", {"changed"}}},
       false},
      {"no Mouse window: the program starts", false, false, false, false, true, smmeDoublClick, true,
       {{"tools", {"changed", "show softbar"}}, {"other", {"changed"}}}, true},
      {"no soft toolbar wanted", false, false, false, false, true, smmeDoublClick, false,
       {{"tools", {"changed"}}, {"other", {"changed"}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Receivers r;
    r.Make("other", "SomeProgram");
    if (c.board) r.Make("board", std::string(kBoardWindowClass));
    if (c.overlay) r.Make("overlay", std::string(kScreenMarkWindowClass));
    if (c.mouse) r.Make("mouse", kMouseClass);
    if (c.softbar) r.Make("softbar", std::string(kSoftbarWindowClass));
    if (c.tools) r.Make("tools", std::string(kToolSelectionWindowClass));
    launcher_.clear();
    TConfigForm* form = Open();
    form->ShowPage(0);
    Settle();  // what earlier cases posted is delivered before this case's windows count
    r.got.clear();
    form->WorkConfig().MouseInfo()->Mode = c.mode;
    form->WorkConfig().SoftbarInfo()->NeedShow = c.needShow;
    Edit(123);
    EXPECT_TRUE(form->btnApply->Enabled());
    form->cbxDblClickDelay->SetText("300");
    form->btnApplyClick();
    Settle();
    EXPECT_FALSE(form->btnApply->Enabled());
    EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
    EXPECT_EQ(r.got, c.got);
    TConfigInfo onDisk;
    onDisk.Load();
    EXPECT_EQ(onDisk.ScreenMarkInfo()->BigEraserSize, 123);
    EXPECT_EQ(describe(launcher_.requests()),
              c.mouseStarted ? std::vector<std::string>{"start [" + mouseProgram + "] [Mouse]"} : std::vector<std::string>{});
    form->Free();
    delete form;
  }
}

TEST_F(SettingsDialog, AnEmptyDelayOrAnUnwritableFileSavesAndTellsNothing) {
  Receivers r;
  r.Make("other", "SomeProgram");
  TConfigForm* form = Open();
  form->ShowPage(0);
  Edit(123);
  const std::string before = ConfigBytes();
  EXPECT_EQ(form->cbxDblClickDelay->Text(), "600") << "the stored delay";
  form->cbxDblClickDelay->SetText("");
  form->btnApplyClick();
  ASSERT_EQ(dialogs_.MessageBoxes.size(), 1u);
  EXPECT_EQ(dialogs_.MessageBoxes[0].Request.Text, form->ResDblDelayMustBeInt);
  EXPECT_EQ(form->pcOptions->ActivePage(), form->tsAdvanced);
  EXPECT_EQ(ConfigBytes(), before);

  form->cbxDblClickDelay->SetText("300");
  std::filesystem::remove(configFile());
  std::filesystem::create_directory(configFile());  // cannot be written as a file
  form->btnApplyClick();
  Settle();
  EXPECT_TRUE(r.got.empty());
  EXPECT_TRUE(form->Modified());
  EXPECT_TRUE(form->btnApply->Enabled());
  EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
  std::filesystem::remove(configFile());
}

TEST_F(SettingsDialog, ClosingAsksAboutChanges) {
  struct Case {
    const char* name;
    int answer;
    bool closed;
    int stored;
  } cases[] = {
      {"yes saves", vcl::IDYES, true, 123},
      {"no drops", vcl::IDNO, true, 100},
      {"cancel keeps the dialog", vcl::IDCANCEL, false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigInfo().SetDefaults();
    ASSERT_TRUE(ConfigInfo().Save());
    destroyed_ = 0;
    TConfigForm* form = Open();
    form->ShowPage(0);
    Edit(123);
    dialogs_.MessageBoxAnswers = {c.answer};
    dialogs_.MessageBoxes.clear();
    form->btnCancel->Click();
    Settle();
    EXPECT_EQ(dialogs_.MessageBoxes.size(), 1u);
    EXPECT_EQ(Alive(), !c.closed);
    EXPECT_EQ(destroyed_, c.closed ? 1 : 0);
    TConfigInfo onDisk;
    onDisk.Load();
    EXPECT_EQ(onDisk.ScreenMarkInfo()->BigEraserSize, c.stored);
    if (!c.closed) {
      EXPECT_TRUE(form->Modified());
      form->Free();
      delete form;
    }
  }
}

TEST_F(SettingsDialog, RestoreDefaultsThenCancelAndNoLeaveTheFileAsItWas) {
  TConfigInfo stored;
  stored.ScreenMarkInfo()->SmallEraserSize = 33;
  stored.MouseInfo()->Mode = smmeSystemDefault;
  ASSERT_TRUE(stored.Save());
  const std::string before = ConfigBytes();
  TConfigForm* form = Open();
  form->ShowPage(0);
  form->btnRestoreDefClick();
  EXPECT_TRUE(form->btnApply->Enabled());
  EXPECT_EQ(form->WorkConfig().ScreenMarkInfo()->SmallEraserSize, 50);
  dialogs_.MessageBoxAnswers = {vcl::IDNO};
  form->btnCancel->Click();
  Settle();
  EXPECT_FALSE(Alive());
  EXPECT_EQ(ConfigBytes(), before);
}

TEST_F(SettingsDialog, ANoticeFromElsewhereDropsEditsAndCoversStepBackWhileShown) {
  Receivers r;
  const win::HWND reveal = r.Make("reveal", AnnotationWindowClass("TRevealForm"));
  zorv::TZorvSysfn::SetTopMost(reveal, true);
  TConfigForm* form = Open();
  form->ShowPage(0);
  EXPECT_FALSE(win::IsTopMost(reveal));
  Edit(123);
  {
    TConfigInfo other;
    other.ScreenMarkInfo()->BigEraserSize = 77;
    ASSERT_TRUE(other.Save());
  }
  win::PostMessage(form->Handle(), WM_CONFIG_CHANGED, 0, 0);
  Settle();
  EXPECT_FALSE(form->Modified());
  EXPECT_EQ(form->WorkConfig().ScreenMarkInfo()->BigEraserSize, 77);
  form->Close();
  Settle();
  EXPECT_FALSE(Alive());
  EXPECT_TRUE(win::IsTopMost(reveal));
}

}  // namespace
}  // namespace annotation::testing
