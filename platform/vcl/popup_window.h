#pragma once
// Windows that drop down over the forms and close when the person presses elsewhere: popup
// menus (and their sub-menus) and the lists of combo boxes. They are borderless top-most tool
// windows that never take the keyboard's focus; the first one opened takes the pointer (on a
// display) until it closes, and the keys too when it takes keys (a menu), whichever window has
// the focus; a sub-window opened from it closes with it.

#include <vector>

#include "platform/vcl/forms.h"

namespace vcl::detail {

class TPopupWindow : public TForm {
 public:
  // `parentPopup`: the window this one opened from (a sub-menu's menu); null for a first one.
  TPopupWindow(TComponent* owner, TPopupWindow* parentPopup);
  ~TPopupWindow() override;

  TPopupWindow* ParentPopup() const { return parentPopup_; }
  // Shows the window at its bounds; a first window takes the pointer.
  void OpenAt(int x, int y, int width, int height);
  // Closes it and the windows opened from it; a first window gives the pointer back.
  virtual void Dismiss();
  // Whether `other` is this window or one opened from it, at any depth.
  bool Contains(const TPopupWindow* other) const;

  // Whether the window takes the keyboard's keys while open, before any form (menus do; a
  // combo box's list leaves them to its combo box).
  virtual bool TakesKeys() const { return false; }
  // A key down while the window takes keys.
  virtual void TakeKey(std::uint16_t key, TShiftState shift) { (void)key, (void)shift; }

 private:
  TPopupWindow* parentPopup_;
};

// The open popup windows, first opened first.
std::vector<TPopupWindow*> OpenPopups();
// The last opened popup window that takes keys; null when none.
TPopupWindow* KeyPopup();

}  // namespace vcl::detail
