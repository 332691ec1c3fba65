#pragma once
// The base of every form of the programs: translated from the program's language file when it
// is made, its controls kept from forcing an input method, then its own set-up (InitForm).
// TBaseDialogForm adds the OK/Cancel dialog frame.
//
// Make these forms with TBaseForm::New<F>(owner, ...): the translation and InitForm must run
// once every constructor has built its controls (as the VCL's AfterConstruction does), and New
// then fires OnCreate. Descendants therefore do not call DoCreate themselves.

#include <utility>

#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_ctrls.h"

namespace zorv {

class TBaseForm : public vcl::TForm {
  ZORV_CLASS(TBaseForm, vcl::TForm)

 public:
  // Caption "BaseForm", client 504 x 373, Tahoma 8 pt, not scaled.
  explicit TBaseForm(vcl::TComponent* owner = nullptr);

  template <class F, class... Args>
  static F* New(vcl::TComponent* owner, Args&&... args) {
    F* form = new F(owner, std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
  }

  // TranslateForm, InitForm, then OnCreate.
  void AfterConstruction();

  // Translates the form with the global translator, then clears the IME names of the form and
  // its controls.
  virtual void TranslateForm();
  // Descendants' own set-up; empty here.
  virtual void InitForm() {}
};

// A dialog frame: dialog border, client 512 x 382, centred on the screen; a bottom panel
// pnlButtons (44 high, a line at its top, bvlButtons) with btnOk ("确定", default, OK) and
// btnCancel ("取消", cancel, Cancel) at its right; a client panel pnlBackClient with an
// 8-pixel border that descendants fill.
class TBaseDialogForm : public TBaseForm {
  ZORV_CLASS(TBaseDialogForm, TBaseForm)

 public:
  explicit TBaseDialogForm(vcl::TComponent* owner = nullptr);

  vcl::TPanel* pnlButtons;
  vcl::TBevel* bvlButtons;
  vcl::TButton* btnOk;
  vcl::TButton* btnCancel;
  vcl::TPanel* pnlBackClient;

 private:
  void PlaceButtons();  // at the right edge of pnlButtons, Cancel outermost
};

}  // namespace zorv
