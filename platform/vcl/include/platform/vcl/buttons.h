#pragma once
// Speed buttons (the Buttons unit's TSpeedButton): windowless push buttons that take no focus
// (Alt and their caption's letter click them), painted raised, sunken while pressed; and the flag of the themes service that says whether
// controls are drawn with visual themes (on unless a program or a test switches it off).

#include "platform/vcl/controls.h"

namespace vcl {

class TSpeedButton : public TGraphicControl {
  ZORV_CLASS(TSpeedButton, TGraphicControl)
 public:
  explicit TSpeedButton(TComponent* owner = nullptr);

  bool Flat() const { return flat_; }
  void SetFlat(bool v);

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // Alt and the letter its caption marks click it (it takes no focus).
  bool DialogChar(char16_t key) override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;

 private:
  bool flat_ = false;
  bool pressed_ = false;
};

bool ThemesEnabled();
void SetThemesEnabled(bool enabled);

}  // namespace vcl
