#pragma once
// The tool box popup: one 40 x 40 button per program of the settings' tool-box list, showing
// the shell's icon of the program's file kind. A click starts the program (a missing file
// still gets its button, and its failed start is not shown) and makes it the selected entry
// in Config.ini; a right click closes the popup.

#include "annotation/app/popups/tool_bar_popup_form.h"

namespace annotation {

class TToolBoxForm : public TToolBarPopupForm {
  ZORV_CLASS(TToolBoxForm, TToolBarPopupForm)
 public:
  static constexpr int kButtonSize = 40;

  TToolBoxForm(vcl::TComponent* owner, TPopupNotices notices);

  // One button per entry of the settings' list, in list order (its Tag the entry's index).
  void FillToolBox();

 protected:
  void InitForm() override;

 private:
  void ToolButtonClick(int index);
};

}  // namespace annotation
