#pragma once
// The list a combo box drops down: the combo box's items below it (above when the monitor has
// no room below), DropDownCount rows at a time with a scroll bar when there are more. The row
// under the pointer or moved to by keys is lit; a click on a row chooses it.

#include "popup_window.h"

namespace vcl {
class TCustomComboBox;
}

namespace vcl::detail {

class TComboListWindow : public TPopupWindow {
 public:
  explicit TComboListWindow(TCustomComboBox* combo);

  // Shows the list under its combo box, the combo box's item lit.
  void Open();
  int Lit() const { return lit_; }
  // Lights a row (kept within the items), scrolling it into view; none for -1.
  void Light(int row);
  // Rows shown at a time.
  int PageRows() const { return rows_; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool MouseWheel(TShiftState shift, int wheelDelta, int x, int y) override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;

 private:
  int rowHeight() const;
  int count() const;
  bool scrolls() const { return count() > rows_; }
  int rowAt(int x, int y) const;
  void scrollTo(int top);
  void scrollBarAt(int y);

  TCustomComboBox* combo_;
  int rows_ = 0;
  int top_ = 0;
  int lit_ = -1;
  bool draggingBar_ = false;
};

}  // namespace vcl::detail
