#include "annotation/common/board_tool_bar.h"

#include "platform/vcl/actions.h"

namespace annotation {

ZORV_PUBLISHED(TBoardToolBar)
// Caption and hint are the control's own texts (wide already: UTF-8 throughout).
ZORV_PUBLISHED(TBoardToolButton, prop("Hint", &Self::Hint, &Self::SetHint))

vcl::TRzToolButton* TBoardToolBar::GetButton(int index) const {
  if (index < 0 || index >= ControlCount()) return nullptr;
  return dynamic_cast<vcl::TRzToolButton*>(Controls(index));
}

void TBoardToolBar::RemoveControl(vcl::TControl* control) {
  if (!control || control->Parent() != this) return;
  TRzToolbar::RemoveControl(control);
  delete control;
}

void TBoardToolBar::Renumber() {
  for (int i = 0; i < ControlCount(); ++i) {
    if (vcl::TRzToolButton* button = GetButton(i)) {
      button->SetAllowAllUp(true);
      button->SetGroupIndex(i + 1);
    }
  }
}

void TBoardToolBar::SyncDownFromActions() {
  for (int i = 0; i < ControlCount(); ++i) {
    if (vcl::TRzToolButton* button = GetButton(i)) {
      const auto* action = dynamic_cast<const vcl::TCustomAction*>(button->Action());
      button->SetDown(action != nullptr && action->Checked());
    }
  }
}

void TBoardToolBar::UpdateEnabled() {
  for (int i = 0; i < ControlCount(); ++i) {
    vcl::TRzToolButton* button = GetButton(i);
    if (!button) continue;
    if (const auto* action = dynamic_cast<const vcl::TCustomAction*>(button->Action()))
      button->SetEnabled(action->Enabled());
  }
}

void TBoardToolBar::SetAlign(vcl::TAlign align) {
  TRzToolbar::SetAlign(align);
  if (align == vcl::alTop || align == vcl::alBottom) SetOrientation(vcl::orHorizontal);
  if (align == vcl::alLeft || align == vcl::alRight) SetOrientation(vcl::orVertical);
}

void TBoardToolButton::DrawCaption(platform::gdiplus::Graphics& g, const vcl::TRect& rect) {
  vcl::TColor color = Font()->GetColor();
  if (Down() && VisualStyle() != vcl::vsGradient) color = vcl::clHighlightText;
  if (!Enabled()) color = vcl::clBtnShadow;
  vcl::DrawControlText(g, *Font(), Caption(), rect, vcl::taCenter, color, vcl::TTextLayout::WordBreak);
}

}  // namespace annotation
