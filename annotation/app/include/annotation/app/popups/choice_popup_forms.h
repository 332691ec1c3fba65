#pragma once
// The eraser and snapshot-mode popups: five buttons, one per eraser type or snapshot mode (the
// action's Tag), the current setting's button shown down. A click hides the popup, reports
// the tag to the main form (which stores it) and closes; a right click only closes. With the
// large popup icons the buttons are 37 pixels with 36-pixel icons, else 32 with 22.

#include <vector>

#include "annotation/app/popups/tool_bar_popup_form.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/img_list.h"

namespace platform::gdiplus {
class Graphics;
}

namespace annotation {

// Whether the popups show their large icons (the main form's WM_POPUP_ICONSIZE setting, which
// the icon holder follows).
bool PopupIconsLarge();

class TChoicePopupForm : public TToolBarPopupForm {
  ZORV_CLASS(TChoicePopupForm, TToolBarPopupForm)
 public:
  static constexpr int kUpdateMs = 100;
  static constexpr int kLargeButton = 37, kSmallButton = 32;

  struct TChoice {
    const char* Caption;
    int Tag;
  };

  vcl::TActionList* alChoices;
  vcl::TImageList* ilSmall;  // 22 x 22
  vcl::TImageList* ilLarge;  // 36 x 36
  vcl::TImageList* ilBar;    // the bar's list, sized and filled from one of the two
  vcl::TTimer* tmUpdate;

  // The action of a tag; null for none.
  vcl::TAction* ActionOf(int tag) const;

 protected:
  // The buttons in bar order; the icons are drawn by `drawIcon` (tag, graphics, size).
  TChoicePopupForm(vcl::TComponent* owner, TPopupNotices notices, const std::vector<TChoice>& choices,
                   void (*drawIcon)(int tag, platform::gdiplus::Graphics& g, float size));
  void InitForm() override;
  // The tag the settings hold now.
  virtual int CurrentTag() const = 0;
  // Reports the chosen tag to the main form.
  virtual void Report(int tag) = 0;

 private:
  void UpdateActions();
};

class TEraserForm : public TChoicePopupForm {
  ZORV_CLASS(TEraserForm, TChoicePopupForm)
 public:
  TEraserForm(vcl::TComponent* owner, TPopupNotices notices);

 protected:
  int CurrentTag() const override;
  void Report(int tag) override;
};

class TSnapshotForm : public TChoicePopupForm {
  ZORV_CLASS(TSnapshotForm, TChoicePopupForm)
 public:
  TSnapshotForm(vcl::TComponent* owner, TPopupNotices notices);

 protected:
  int CurrentTag() const override;
  void Report(int tag) override;
};

// The snapshot modes' icons: the whole screen, a rectangle, an ellipse, a heart, a free shape.
void DrawSnapshotModeIcon(int mode, platform::gdiplus::Graphics& g, float size);

}  // namespace annotation
