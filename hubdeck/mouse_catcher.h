#pragma once
// The mouse catcher under the screen-marking overlay: a borderless stay-on-top window of the
// overlay's bounds, directly below it, blended at alpha 1 (invisible, yet it takes the mouse),
// so a stroke can start where the overlay is transparent. It forwards its mouse to the overlay's handlers unchanged (it
// has the overlay's bounds); a right press opens its own popup, the same as the overlay's.
// Main thread only.

#include <string>

#include "base/base_form.h"
#include "exit_marking_menu.h"
#include "hub_log.h"

namespace hubdeck {

class TBK : public zorv::TBaseForm {
  ZORV_CLASS(TBK, zorv::TBaseForm)
 public:
  // Make it with zorv::TBaseForm::New<TBK>(owner, left, ...). It covers the marked-area
  // window when that is a window, else the given bounds. Hubdeck passes `localTreatment`
  // false: the catcher never has a region.
  TBK(vcl::TComponent* owner, int left, int top, int width, int height, int screenMode,
      platform::win::HWND markedAreaWindow, bool localTreatment, TLog log);

  int ScreenMode() const { return screenMode_; }
  bool LocalTreatment() const { return localTreatment_; }

  // Fired by the popup's item "退出屏幕标注".
  vcl::TNotifyEvent OnExitMarking;
  // Where the catcher's presses (other than the right button's), moves and releases go.
  vcl::TMouseEvent OnCatchMouseDown;
  vcl::TMouseMoveEvent OnCatchMouseMove;
  vcl::TMouseEvent OnCatchMouseUp;

  vcl::TPopupMenu* pm_MarkScreen;
  vcl::TMenuItem* sptbxtm1;
  vcl::TActionList* ac_List;
  vcl::TAction* act1;

 protected:
  void CreateParams(vcl::TCreateParams& params) override;

 private:
  void TntFormCreate();
  void FormShow();
  void FormKeyDown();
  void TntFormMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);

  TLog log_;
  int left_, top_, width_, height_;
  int screenMode_;
  platform::win::HWND markedAreaWindow_;
  bool localTreatment_;
};

}  // namespace hubdeck
