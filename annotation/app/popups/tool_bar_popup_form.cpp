#include "annotation/app/popups/tool_bar_popup_form.h"

namespace annotation {

ZORV_PUBLISHED(TToolBarPopupForm)

TToolBarPopupForm::TToolBarPopupForm(vcl::TComponent* owner, TPopupNotices notices)
    : TLongPressForm(owner, std::move(notices)) {
  SetColor(vcl::clWhite);
  pnlTop = AddPopupFramePiece(this, vcl::alTop, kFrameColor);
  pnlBottom = AddPopupFramePiece(this, vcl::alBottom, kFrameColor);
  imgBorderVertLeft = AddPopupFramePiece(this, vcl::alLeft, kFrameColor);
  imgBoarderVertRight = AddPopupFramePiece(this, vcl::alRight, kFrameColor);
  pnlInner = new vcl::TPanel(this);
  pnlInner->SetParent(this);
  pnlInner->SetBevelOuter(vcl::bvNone);
  pnlInner->SetShowCaption(false);
  pnlInner->SetColor(vcl::clWhite);
  pnlInner->SetBorderWidth(kInnerBorder);
  pnlInner->SetAlign(vcl::alClient);
  tbPopup = new TBoardToolBar(this);
  tbPopup->SetParent(pnlInner);
  tbPopup->SetMargin(0);
  tbPopup->SetColor(vcl::clWhite);
  tbPopup->SetAlign(vcl::alLeft);
}

int TToolBarPopupForm::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < tbPopup->GetButtonCount(); ++i)
    if (vcl::TRzToolButton* button = tbPopup->GetButton(i); button && button->Visible()) ++n;
  return n;
}

void TToolBarPopupForm::LayoutPopup() {
  const int frame = 2 * kBorder + 2 * kInnerBorder;
  const int n = ButtonCount();
  const int side = Place().AnchorSide;
  if (side == 0 || side == 1) {
    tbPopup->SetAlign(vcl::alLeft);
    SetBounds(Left(), Top(), tbPopup->ButtonWidth() + frame, n * tbPopup->ButtonHeight() + frame);
  } else if (side == 2 || side == 3) {
    tbPopup->SetAlign(vcl::alTop);
    SetBounds(Left(), Top(), n * tbPopup->ButtonWidth() + frame, tbPopup->ButtonHeight() + frame);
  }
  // Aligned to the side the bar spans the inner panel; its other extent is one button.
  if (tbPopup->Align() == vcl::alLeft)
    tbPopup->SetWidth(tbPopup->ButtonWidth());
  else
    tbPopup->SetHeight(tbPopup->ButtonHeight());
  TLongPressForm::LayoutPopup();
}

void TToolBarPopupForm::CloseOnRightClick(vcl::TControl& button) {
  button.OnMouseDown = [this](platform::TObject*, vcl::TMouseButton b, vcl::TShiftState, int, int) {
    rightPressed_ = b == vcl::mbRight;
  };
  button.OnMouseUp = [this](platform::TObject*, vcl::TMouseButton b, vcl::TShiftState, int, int) {
    if (b != vcl::mbRight || !rightPressed_) return;
    rightPressed_ = false;
    Close();
  };
}

}  // namespace annotation
