#pragma once
// The countdown before a recording: a borderless top-most box in the middle of the screen
// showing the start value, then one less each second down to 0; a second after 0 it closes,
// asks the main form to start the recorder and frees itself.

#include "base/base_form.h"
#include "platform/win/windows.h"

namespace snapdeck {

class TCountdownForm : public zorv::TBaseForm {
  ZORV_CLASS(TCountdownForm, zorv::TBaseForm)
 public:
  // 120 x 73, centred, blue ($00E2A800) with the number in white, 67 pixels high.
  explicit TCountdownForm(vcl::TComponent* owner);

  void SetMessageWindow(platform::win::HWND window) { messageWindow_ = window; }
  void SetStartValue(int value);
  // The number shown.
  int Number() const { return number_; }

  vcl::TLabel* lblNumber;
  vcl::TTimer* tmrCountDown;

 private:
  void tmrCountDownTimer();

  platform::win::HWND messageWindow_ = 0;
  int number_ = 0;
};

}  // namespace snapdeck
