#include "annotation/app/popups/tool_box_form.h"

#include "annotation/common/config_info.h"
#include "platform/vcl/shell_image_list.h"

namespace annotation {

ZORV_PUBLISHED(TToolBoxForm)

TToolBoxForm::TToolBoxForm(vcl::TComponent* owner, TPopupNotices notices)
    : TToolBarPopupForm(owner, std::move(notices)) {
  SetName("ToolBoxForm");
  SetCaption("");
  tbPopup->SetName("tbToolBox");
}

void TToolBoxForm::InitForm() {
  FillToolBox();
  TToolBarPopupForm::InitForm();
}

void TToolBoxForm::FillToolBox() {
  while (tbPopup->GetButtonCount() > 0) tbPopup->RemoveControl(tbPopup->Controls(0));
  tbPopup->SetButtonWidth(kButtonSize);
  tbPopup->SetButtonHeight(kButtonSize);
  tbPopup->SetImages(&vcl::SystemImageList(true));
  const TToolBoxBtnInfoList& list = *ConfigInfo().ToolBoxBtnInfoList();
  for (int i = 0; i < list.Count(); ++i) {
    const TToolBoxBtnInfo& info = *list.GetItems(i);
    auto* button = new TBoardToolButton(this);
    button->SetParent(tbPopup);
    button->SetBounds(i * kButtonSize, 0, kButtonSize, kButtonSize);
    button->SetHint(info.ToolName);
    button->SetShowHint(true);
    button->SetImageIndex(vcl::SystemImageIndex(info.GetFullPath()));
    button->SetTag(i);
    button->OnClick = [this, i](platform::TObject*) { ToolButtonClick(i); };
    CloseOnRightClick(*button);
  }
}

void TToolBoxForm::ToolButtonClick(int index) {
  Choose([index] {
    const TToolBoxBtnInfoList& shown = *ConfigInfo().ToolBoxBtnInfoList();
    if (index >= shown.Count()) return;
    shown.GetItems(index)->Run();
    ChangeSettings([index](TConfigInfo& config) {
      config.ToolBoxBtnInfoList()->SelectedIndex = index;
      return true;
    });
  });
}

}  // namespace annotation
