#pragma once
// The start badge: a small top-most tool window at the top right of the screen. A click on its
// picture asks the main form to prepare the recording; closing it without a click cancels the
// recording (the client is told, and Snapdeck ends).

#include "badge_drag.h"
#include "base/base_form.h"
#include "platform/win/windows.h"

namespace snapdeck {

class TStartCaptureScreenForm : public zorv::TBaseForm {
  ZORV_CLASS(TStartCaptureScreenForm, zorv::TBaseForm)
 public:
  // 132 x 114 at (screen width - 132, 114), white, the picture img1 (110 x 80) at (10, 0).
  explicit TStartCaptureScreenForm(vcl::TComponent* owner);

  // The main form's hidden window, which takes the badge's notices.
  void SetMessageWindow(platform::win::HWND window) { messageWindow_ = window; }
  bool Clicked() const { return clicked_; }
  const TBadgeDrag& Drag() const { return drag_; }

  vcl::TPaintBox* img1;

 private:
  void img1Click();
  void FormClose();

  platform::win::HWND messageWindow_ = 0;
  bool clicked_ = false;
  TBadgeDrag drag_;
};

}  // namespace snapdeck
