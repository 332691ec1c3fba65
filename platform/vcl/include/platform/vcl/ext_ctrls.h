#pragma once
// Panels, bevels, paint boxes, timers and radio groups.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/strings.h"

namespace vcl {

class TCustomPanel : public TCustomControl {
  ZORV_CLASS(TCustomPanel, TCustomControl)
 public:
  explicit TCustomPanel(TComponent* owner = nullptr);

  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool v);

  TRect AdjustClientRect() const override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;

 private:
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  int bevelWidth_ = 1;
  TAlignment alignment_ = taCenter;
  bool showCaption_ = true;
};

class TPanel : public TCustomPanel {
  ZORV_CLASS(TPanel, TCustomPanel)
 public:
  explicit TPanel(TComponent* owner = nullptr) : TCustomPanel(owner) {}
};

ZORV_ENUM(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer)
ZORV_ENUM(TBevelStyle, bsLowered, bsRaised)

class TBevel : public TGraphicControl {
  ZORV_CLASS(TBevel, TGraphicControl)
 public:
  explicit TBevel(TComponent* owner = nullptr);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape v);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle v);

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

// A paint box keeps its pixels between paints (an off-screen canvas): OnPaint draws over what
// is there, and drawing done outside OnPaint stays on screen until drawn over.
class TPaintBox : public TGraphicControl {
  ZORV_CLASS(TPaintBox, TGraphicControl)
 public:
  explicit TPaintBox(TComponent* owner = nullptr);

  TNotifyEvent OnPaint;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;
  bool ClearsBeforePaint() const override { return false; }
};

// A timer on the application's main loop: while Enabled with a non-zero Interval it is armed,
// and OnTimer (when assigned) fires every Interval milliseconds. Re-setting Enabled or Interval
// restarts the period, as in the VCL.
class TTimer : public TComponent {
  ZORV_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* owner = nullptr);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  int Interval() const { return interval_; }
  void SetInterval(int v);
  bool Armed() const { return armed_; }

  TNotifyEvent OnTimer;

 private:
  void update();
  bool enabled_ = true;
  int interval_ = 1000;
  std::uint32_t id_;
  bool armed_ = false;
};

// A group box of radio buttons, one per item; the buttons are the group's (unnamed) children
// and follow Items. Setting ItemIndex checks its button and fires OnClick, as in the VCL.
class TCustomRadioGroup : public TCustomControl {
  ZORV_CLASS(TCustomRadioGroup, TCustomControl)
 public:
  explicit TCustomRadioGroup(TComponent* owner = nullptr);
  ~TCustomRadioGroup() override;

  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* items);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int v);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TRadioButton* Buttons(int index) const;
  // The buttons follow the group's enabled state, as the VCL's do.
  void SetEnabled(bool enabled) override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;
  void Resize() override;

 private:
  void updateButtons();
  void arrangeButtons();
  void buttonClicked(TRadioButton* button);
  std::unique_ptr<TStringList> items_;
  std::vector<TRadioButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
};

class TRadioGroup : public TCustomRadioGroup {
  ZORV_CLASS(TRadioGroup, TCustomRadioGroup)
 public:
  explicit TRadioGroup(TComponent* owner = nullptr) : TCustomRadioGroup(owner) {}
};

}  // namespace vcl
