#pragma once
// The popups that are one tool bar of buttons in a 5-pixel frame (tool box, eraser, snapshot
// mode): the bar lies vertical beside a left or right hard toolbar and horizontal beside a top
// or bottom one, and the popup takes the bar's size plus the frame. A right click on a button
// (press and release) closes the popup without a choice.

#include "annotation/app/popups/long_press_form.h"
#include "annotation/common/board_tool_bar.h"
#include "platform/vcl/ext_ctrls.h"

namespace annotation {

class TToolBarPopupForm : public TLongPressForm {
  ZORV_CLASS(TToolBarPopupForm, TLongPressForm)
 public:
  static constexpr int kBorder = kPopupFrameWidth;  // each frame picture
  static constexpr int kInnerBorder = 2;  // the inner panel's border
  static constexpr vcl::TColor kFrameColor = kPopupFrameColor;

  TToolBarPopupForm(vcl::TComponent* owner, TPopupNotices notices);

  vcl::TPanel* pnlTop;
  vcl::TPanel* pnlBottom;
  vcl::TPanel* imgBorderVertLeft;
  vcl::TPanel* imgBoarderVertRight;
  vcl::TPanel* pnlInner;
  TBoardToolBar* tbPopup;

  // The visible tool buttons on the bar.
  int ButtonCount() const;

 protected:
  // Anchor side 0 or 1: a vertical bar, 2 or 3: a horizontal one, the popup sized to it; other
  // sides keep bar and size. Then the base placement.
  void LayoutPopup() override;
  // The button closes the popup on a right click.
  void CloseOnRightClick(vcl::TControl& button);

 private:
  bool rightPressed_ = false;
};

}  // namespace annotation
