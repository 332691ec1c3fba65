#pragma once
// A tool bar and tool buttons in the manner of the Raize components: buttons laid out in a row
// (horizontal) or a column (vertical), each with an image of the bar's image list and an
// optional caption. Tool buttons of a group (GroupIndex > 0) stay down when clicked and let
// the others of their group up; AllowAllUp lets a down button be clicked up again. A button
// linked to an action shows the action's Checked state as Down. When the bound image list
// changes its size, the buttons grow or shrink by as much, so the pictures keep their margin.

#include <string>

#include "platform/vcl/controls.h"

namespace vcl {

class TCustomImageList;

ZORV_ENUM(TOrientation, orHorizontal, orVertical)
ZORV_ENUM(TRzVisualStyle, vsClassic, vsWinXP, vsGradient)
ZORV_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)

class TRzToolbar : public TCustomControl {
  ZORV_CLASS(TRzToolbar, TCustomControl)
 public:
  explicit TRzToolbar(TComponent* owner = nullptr);
  ~TRzToolbar() override;

  TOrientation Orientation() const { return orientation_; }
  void SetOrientation(TOrientation v);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int v);
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int v);
  int Margin() const { return margin_; }
  void SetMargin(int v);
  bool ShowButtonCaptions() const { return showButtonCaptions_; }
  void SetShowButtonCaptions(bool v);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* images);
  TRzVisualStyle VisualStyle() const { return visualStyle_; }
  void SetVisualStyle(TRzVisualStyle v);

  // Places the visible controls one after another along the orientation.
  void PositionControls();

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Paint(platform::gdiplus::Graphics& g) override;
  void Resize() override;
  void ControlListChanged() override { PositionControls(); }

 private:
  void ImagesChanged();
  TOrientation orientation_ = orHorizontal;
  int buttonWidth_ = 25, buttonHeight_ = 25;
  int margin_ = 4;
  bool showButtonCaptions_ = false;
  TCustomImageList* images_ = nullptr;
  int imageWidth_ = 0, imageHeight_ = 0;  // the bound list's size the buttons were fitted to
  TRzVisualStyle visualStyle_ = vsWinXP;
  bool positioning_ = false;
};

class TRzToolButton : public TGraphicControl {
  ZORV_CLASS(TRzToolButton, TGraphicControl)
 public:
  explicit TRzToolButton(TComponent* owner = nullptr);

  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool Down() const { return down_; }
  void SetDown(bool v);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout v);
  // The bar's visual style.
  TRzVisualStyle VisualStyle() const;
  // The bar's image list.
  TCustomImageList* Images() const;

  // A click of a grouped button changes Down first, then OnClick or the action runs.
  void Click() override;
  // Alt and the letter its shown caption marks click it.
  bool DialogChar(char16_t key) override;
  void ActionChange(bool checkDefaults) override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;
  // Draws the caption into its rectangle (only called when ShowCaption is set).
  virtual void DrawCaption(platform::gdiplus::Graphics& g, const TRect& rect);
  // The caption's rectangle for the layout.
  TRect CaptionRect() const;

 private:
  bool allowAllUp_ = false;
  int groupIndex_ = 0;
  bool down_ = false;
  bool showCaption_ = false;
  int imageIndex_ = -1;
  TButtonLayout layout_ = blGlyphLeft;
};

}  // namespace vcl
