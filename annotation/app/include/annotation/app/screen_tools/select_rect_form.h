#pragma once
// Rectangle selection: a maximised window dims the whole screen (its own colour at alpha 80)
// while the person drags one rectangle, drawn filled in light blue with a blue frame. A left
// release takes it; a right release or Esc cancels.
//
// Where the display shows alpha opaque (an X server without a compositing manager) the dimming
// would hide the screen: there the window paints a capture of the screen taken as it opens,
// under its colour at alpha 80, so the person still sees what they select.

#include <optional>

#include "base/base_form.h"
#include "platform/gdiplus/image.h"

namespace annotation {

class TSelectRectForm : public zorv::TBaseForm {
  ZORV_CLASS(TSelectRectForm, zorv::TBaseForm)
 public:
  static constexpr std::uint8_t kDimAlpha = 80;
  static constexpr vcl::TColor kDimColor = vcl::clBlack;
  static constexpr vcl::TColor kFillColor = 0x00FCC49E;  // RGB(158, 196, 252)
  static constexpr vcl::TColor kFrameColor = vcl::clBlue;

  explicit TSelectRectForm(vcl::TComponent* owner = nullptr);

  // Runs the selection starting from `rect` (screen pixels) and writes the form's rectangle
  // back whatever the outcome (the given one when nothing was dragged); true on a left
  // release.
  static bool SelectRect(vcl::TRect& rect);

  const vcl::TRect& SelectedRect() const { return rect_; }
  bool Dragging() const { return dragging_; }

 private:
  void TntFormCreate();
  void TntFormKeyPress(char16_t& key);
  void TntFormMouseDown(vcl::TMouseButton button, int x, int y);
  void TntFormMouseMove(int x, int y);
  void TntFormMouseUp(vcl::TMouseButton button);
  void TntFormPaint();
  void NormaliseRect();

  bool dragging_ = false;
  vcl::TPoint start_, current_;
  vcl::TRect rect_;
  // The screen as the window opened, where the display cannot blend the window over it.
  std::optional<platform::gdiplus::Bitmap> underlay_;
};

}  // namespace annotation
