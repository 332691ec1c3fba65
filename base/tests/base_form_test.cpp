#include "base/base_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/sys_fn.h"
#include "base/translator.h"
#include "platform/core_testing/test_folder.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/menus.h"
#include "platform/win_testing/runtime_fixture.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using namespace vcl;

ZORV_ENUM(TSnapshotModeTest, smFullScreen, smRectangle, smWindow)

class TSettingsForm : public TBaseForm {
  ZORV_CLASS(TSettingsForm, TBaseForm)
 public:
  explicit TSettingsForm(TComponent* owner, std::vector<std::string>* steps) : TBaseForm(owner), steps_(steps) {
    lblName = new TLabel(this);
    lblName->SetName("lblName");
    lblName->SetParent(this);
    lblName->SetCaption("名称");
    edtName = new TEdit(this);
    edtName->SetName("edtName");
    edtName->SetParent(this);
    edtName->SetText("typed");
    edtName->SetImeName("Chinese (Simplified) - Microsoft Pinyin");
    lvList = new TListView(this);
    lvList->SetName("lvList");
    lvList->SetParent(this);
    lvList->Columns().Add()->SetCaption("文件");
    lvList->Columns().Add()->SetCaption("大小");
    cbMode = new TComboBox(this);
    cbMode->SetName("cbMode");
    cbMode->SetParent(this);
    rgMode = new TRadioGroup(this);
    rgMode->SetName("rgMode");
    rgMode->SetParent(this);
    OnCreate = [this](platform::TObject*) { steps_->push_back("OnCreate " + lblName->Caption()); };
  }

  void TranslateForm() override {
    TBaseForm::TranslateForm();
    steps_->push_back("TranslateForm");
  }
  void InitForm() override { steps_->push_back("InitForm"); }

  TLabel* lblName;
  TEdit* edtName;
  TListView* lvList;
  TComboBox* cbMode;
  TRadioGroup* rgMode;

 private:
  std::vector<std::string>* steps_;
};
ZORV_PUBLISHED(TSettingsForm)

class TOptionsDialog : public TBaseDialogForm {
  ZORV_CLASS(TOptionsDialog, TBaseDialogForm)
 public:
  using TBaseDialogForm::TBaseDialogForm;
};
ZORV_PUBLISHED(TOptionsDialog)

// A dialog that sets a width of its own, as descendants do in their resource.
class TWideDialog : public TBaseDialogForm {
  ZORV_CLASS(TWideDialog, TBaseDialogForm)
 public:
  explicit TWideDialog(TComponent* owner = nullptr) : TBaseDialogForm(owner) { SetClientWidth(700); }
};
ZORV_PUBLISHED(TWideDialog)

class BaseForms : public platform::win::testing::FreshRuntime {
 protected:
  void useLanguageFile(const std::string& text, bool writable = false) {
    const fs::path file = folder_ / "app.lng";
    std::ofstream(file, std::ios::binary) << text;
    GlobalTranslator().SetFileName(file.string());
    GlobalTranslator().SetReadOnly(!writable);
  }
  ~BaseForms() override {
    GlobalTranslator().SetReadOnly(true);
    GlobalTranslator().SetFileName("");
  }
  platform::testing::TestFolder folder_{"forms"};
};

TEST_F(BaseForms, AFormIsTranslatedThenInitialisedThenCreated) {
  useLanguageFile(
      "[TSettingsForm]\nCaption=Settings\nlblName.Caption=Name\nedtName.Text=never\n"
      "lvList.Colums1.Caption=Size\nFont=Arial;clBlack;-13;0;10;\n");
  std::vector<std::string> steps;
  std::unique_ptr<TSettingsForm> form(TBaseForm::New<TSettingsForm>(nullptr, &steps));
  EXPECT_EQ(steps, (std::vector<std::string>{"TranslateForm", "InitForm", "OnCreate Name"}));
  EXPECT_EQ(form->Caption(), "Settings");
  EXPECT_EQ(form->edtName->Text(), "typed");
  EXPECT_EQ(form->edtName->ImeName(), "") << "no form forces an input method";
  EXPECT_EQ(form->lvList->Columns().Items(0)->Caption(), "文件");
  EXPECT_EQ(form->lvList->Columns().Items(1)->Caption(), "Size");
  EXPECT_EQ(form->Font()->GetName(), "Arial");
  EXPECT_EQ(form->Font()->GetSize(), 10);
  EXPECT_FALSE(form->Scaled());
}

TEST_F(BaseForms, WithoutATranslationTheBuiltInResourceStays) {
  useLanguageFile("");
  std::vector<std::string> steps;
  std::unique_ptr<TSettingsForm> form(TBaseForm::New<TSettingsForm>(nullptr, &steps));
  EXPECT_EQ(form->Caption(), "BaseForm");
  EXPECT_EQ(form->ClientWidth(), 504);
  EXPECT_EQ(form->ClientHeight(), 373);
  EXPECT_EQ(form->Font()->GetName(), "Tahoma");
  EXPECT_EQ(form->Font()->GetHeight(), -11);
  EXPECT_EQ(form->lblName->Caption(), "名称");
}

TEST_F(BaseForms, TheDialogFrameAnswersOkAndCancel) {
  useLanguageFile("[TOptionsDialog]\nbtnCancel.Caption=Cancel\n");
  std::unique_ptr<TOptionsDialog> dialog(TBaseForm::New<TOptionsDialog>(nullptr));
  EXPECT_EQ(dialog->BorderStyle(), bsDialog);
  EXPECT_EQ(dialog->Position(), poScreenCenter);
  EXPECT_EQ(dialog->ClientWidth(), 512);
  EXPECT_EQ(dialog->ClientHeight(), 382);
  EXPECT_EQ(dialog->btnOk->Caption(), "确定");
  EXPECT_EQ(dialog->btnCancel->Caption(), "Cancel");
  EXPECT_TRUE(dialog->btnOk->Default());
  EXPECT_TRUE(dialog->btnCancel->Cancel());
  EXPECT_EQ(dialog->pnlButtons->Height(), 44);
  EXPECT_EQ(dialog->pnlBackClient->BorderWidth(), 8);
  EXPECT_LT(dialog->btnOk->Left(), dialog->btnCancel->Left());
  EXPECT_LE(dialog->btnCancel->Left() + dialog->btnCancel->Width(), dialog->pnlButtons->Width());

  // The buttons stay at the right edge whatever the dialog's width.
  std::unique_ptr<TWideDialog> wide(TBaseForm::New<TWideDialog>(nullptr));
  std::unique_ptr<TOptionsDialog> narrow(TBaseForm::New<TOptionsDialog>(nullptr));
  narrow->SetClientWidth(300);
  for (TBaseDialogForm* d : std::initializer_list<TBaseDialogForm*>{dialog.get(), wide.get(), narrow.get()}) {
    SCOPED_TRACE(d->ClientWidth());
    EXPECT_EQ(d->pnlButtons->Width(), d->ClientWidth());
    EXPECT_EQ(d->btnCancel->Left() + d->btnCancel->Width(), d->ClientWidth() - 8);
    EXPECT_EQ(d->btnOk->Left() + d->btnOk->Width(), d->btnCancel->Left() - 8);
  }

  Application().ModalDriver = [](TCustomForm& form) {
    static_cast<TOptionsDialog&>(form).btnOk->Click();
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  Application().ModalDriver = nullptr;
  EXPECT_EQ(dialog->ShowModal(), mrCancel) << "nobody answers: Esc";
}

TEST_F(BaseForms, ItemListsAreTranslatedInPlaceAndHarvestedWhenWritable) {
  useLanguageFile("[Common]\nsmFullScreen=Full screen\nsmWindow=Window\n", true);
  std::vector<std::string> steps;
  std::unique_ptr<TSettingsForm> form(TBaseForm::New<TSettingsForm>(nullptr, &steps));
  TZorvTranslator& t = GlobalTranslator();
  const auto& modes = platform::EnumInfoOf<TSnapshotModeTest>();

  int changes = 0, clicks = 0;
  form->cbMode->OnChange = [&](platform::TObject*) { ++changes; };
  form->rgMode->OnClick = [&](platform::TObject*) { ++clicks; };
  form->cbMode->Items()->SetCommaText("a,b,c");
  form->cbMode->SetItemIndex(2);
  t.TranslateComboItems(*form->cbMode, modes, "Common");
  EXPECT_EQ(form->cbMode->Items()->ToVector(), (std::vector<std::string>{"Full screen", "smRectangle", "Window"}));
  EXPECT_EQ(form->cbMode->ItemIndex(), 2);
  EXPECT_EQ(changes, 0);
  ASSERT_TRUE(form->cbMode->OnChange) << "the handler is back";

  form->rgMode->Items()->SetCommaText("x,y,z");
  form->rgMode->SetItemIndex(1);
  clicks = 0;
  t.TranslateRadioClassItems(*form->rgMode, {"smWindow", "TNoSuchClass", "smFullScreen"}, "Common");
  EXPECT_EQ(form->rgMode->Items()->ToVector(), (std::vector<std::string>{"Window", "TNoSuchClass", "Full screen"}));
  EXPECT_EQ(form->rgMode->ItemIndex(), 1);
  EXPECT_EQ(clicks, 0);
  for (int i = 0; i < form->rgMode->ButtonCount(); ++i) EXPECT_EQ(form->rgMode->Buttons(i)->Tag(), i);

  form->cbMode->Items()->Put(1, "Rectangle");
  form->cbMode->Items()->Add("beyond the names");
  t.HarvestComboItems(*form->cbMode, modes, "Common");
  std::string text;
  EXPECT_TRUE(t.ReadText("Common", "smRectangle", text));
  EXPECT_EQ(text, "Rectangle");
}

TEST_F(BaseForms, ControlsAndMenuItemsWithAnActionShowTheActionsTranslation) {
  useLanguageFile(
      "[TForm]\nact1.Caption=Exit marking\nbtnExit.Caption=never\nsptbxtm1.Caption=never\n"
      "btnPlain.Caption=Plain\nbtnPlain.PopupMenu.AutoPopup=never\nmiPlain.Caption=Item\n");
  TForm form;
  auto* act = new TAction(&form);
  act->SetName("act1");
  act->SetCaption("退出屏幕标注");
  auto* exitButton = new TButton(&form);
  exitButton->SetName("btnExit");
  exitButton->SetParent(&form);
  exitButton->SetAction(act);
  auto* menu = new TPopupMenu(&form);
  menu->SetName("pm_MarkScreen");
  auto* item = new TMenuItem(&form);
  item->SetName("sptbxtm1");
  item->SetAction(act);
  menu->Items()->Add(item);
  auto* plainItem = new TMenuItem(&form);
  plainItem->SetName("miPlain");
  menu->Items()->Add(plainItem);
  auto* plain = new TButton(&form);
  plain->SetName("btnPlain");
  plain->SetParent(&form);
  plain->SetPopupMenu(menu);

  GlobalTranslator().TranslateForm(form);
  EXPECT_EQ(act->Caption(), "Exit marking");
  EXPECT_EQ(exitButton->Caption(), "Exit marking") << "the button follows its action";
  EXPECT_EQ(item->Caption(), "Exit marking");
  EXPECT_EQ(plain->Caption(), "Plain");
  EXPECT_EQ(plainItem->Caption(), "Item");
}

TEST_F(BaseForms, ImeNamesAreClearedThroughOwnedWindowedControls) {
  TForm form;
  auto* edit = new TEdit(&form);
  edit->SetImeName("ime");
  auto* panel = new TPanel(&form);
  panel->SetImeName("ime");
  auto* inner = new TEdit(panel);  // owned by a windowed control
  inner->SetImeName("ime");
  TZorvSysfn::SetImeName(&form);
  EXPECT_EQ(edit->ImeName(), "");
  EXPECT_EQ(panel->ImeName(), "");
  EXPECT_EQ(inner->ImeName(), "");
  EXPECT_NO_THROW(TZorvSysfn::SetImeName(nullptr));
}

}  // namespace
}  // namespace zorv
