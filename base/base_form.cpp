#include "base/base_form.h"

#include "base/sys_fn.h"
#include "base/translator.h"

namespace zorv {

ZORV_PUBLISHED(TBaseForm)
ZORV_PUBLISHED(TBaseDialogForm)

TBaseForm::TBaseForm(vcl::TComponent* owner) : vcl::TForm(owner) {
  SetCaption("BaseForm");
  // Client sizes count from the frame, so the window needs a size before they can be set.
  SetBounds(Left(), Top(), 504, 373);
  SetClientWidth(504);
  SetClientHeight(373);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetScaled(false);
}

void TBaseForm::AfterConstruction() {
  TranslateForm();
  InitForm();
  DoCreate();
}

void TBaseForm::TranslateForm() {
  GlobalTranslator().TranslateForm(*this);
  TZorvSysfn::SetImeName(this);
}

TBaseDialogForm::TBaseDialogForm(vcl::TComponent* owner) : TBaseForm(owner) {
  SetBorderStyle(vcl::bsDialog);
  SetClientWidth(512);
  SetClientHeight(382);
  SetPosition(vcl::poScreenCenter);

  pnlButtons = new vcl::TPanel(this);
  pnlButtons->SetName("pnlButtons");
  pnlButtons->SetParent(this);
  pnlButtons->SetCaption("");
  pnlButtons->SetBevelOuter(vcl::bvNone);
  pnlButtons->SetHeight(44);
  pnlButtons->SetAlign(vcl::alBottom);

  bvlButtons = new vcl::TBevel(this);
  bvlButtons->SetName("bvlButtons");
  bvlButtons->SetParent(pnlButtons);
  bvlButtons->SetShape(vcl::bsTopLine);
  bvlButtons->SetHeight(2);
  bvlButtons->SetAlign(vcl::alTop);

  btnCancel = new vcl::TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(pnlButtons);
  btnCancel->SetCaption("取消");
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(vcl::mrCancel);

  btnOk = new vcl::TButton(this);
  btnOk->SetName("btnOk");
  btnOk->SetParent(pnlButtons);
  btnOk->SetCaption("确定");
  btnOk->SetDefault(true);
  btnOk->SetModalResult(vcl::mrOk);
  // The buttons keep to the panel's right edge whatever width a descendant gives the dialog.
  pnlButtons->OnResize = [this](platform::TObject*) { PlaceButtons(); };
  PlaceButtons();

  pnlBackClient = new vcl::TPanel(this);
  pnlBackClient->SetName("pnlBackClient");
  pnlBackClient->SetParent(this);
  pnlBackClient->SetCaption("");
  pnlBackClient->SetBevelOuter(vcl::bvNone);
  pnlBackClient->SetBorderWidth(8);
  pnlBackClient->SetAlign(vcl::alClient);
  // Tab visits the dialog's own controls first, then the buttons from left to right.
  pnlBackClient->SetTabOrder(0);
  btnOk->SetTabOrder(0);
}

void TBaseDialogForm::PlaceButtons() {
  const int buttonWidth = 75, buttonHeight = 25, gap = 8, top = 10;
  const int right = pnlButtons->ClientWidth();
  btnCancel->SetBounds(right - gap - buttonWidth, top, buttonWidth, buttonHeight);
  btnOk->SetBounds(btnCancel->Left() - gap - buttonWidth, top, buttonWidth, buttonHeight);
}

}  // namespace zorv
