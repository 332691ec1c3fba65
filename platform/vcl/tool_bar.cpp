#include "platform/vcl/tool_bar.h"

#include <algorithm>

#include "platform/gdiplus/graphics.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/img_list.h"

namespace vcl {

namespace gdip = platform::gdiplus;

ZORV_PUBLISHED(TRzToolbar,
  prop("ButtonHeight", &Self::ButtonHeight, &Self::SetButtonHeight),
  prop("ButtonWidth", &Self::ButtonWidth, &Self::SetButtonWidth),
  prop("Caption", &Self::Caption, &Self::SetCaption),
  prop("Color", &Self::Color, &Self::SetColor),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("Images", &Self::Images, &Self::SetImages),
  prop("Margin", &Self::Margin, &Self::SetMargin),
  prop("Orientation", &Self::Orientation, &Self::SetOrientation),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu),
  prop("ShowButtonCaptions", &Self::ShowButtonCaptions, &Self::SetShowButtonCaptions),
  prop("VisualStyle", &Self::VisualStyle, &Self::SetVisualStyle))
ZORV_PUBLISHED(TRzToolButton,
  prop("Action", &Self::Action, &Self::SetAction),
  prop("AllowAllUp", &Self::AllowAllUp, &Self::SetAllowAllUp),
  prop("Caption", &Self::Caption, &Self::SetCaption),
  prop("Down", &Self::Down, &Self::SetDown),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("GroupIndex", &Self::GroupIndex, &Self::SetGroupIndex),
  prop("ImageIndex", &Self::ImageIndex, &Self::SetImageIndex),
  prop("Layout", &Self::Layout, &Self::SetLayout),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu),
  prop("ShowCaption", &Self::ShowCaption, &Self::SetShowCaption))

// TRzToolbar

TRzToolbar::TRzToolbar(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 185, 29);
  SetAlign(alTop);
}

TRzToolbar::~TRzToolbar() {
  if (images_) images_->UnRegisterChanges(this);
}

void TRzToolbar::SetOrientation(TOrientation v) {
  if (v == orientation_) return;
  orientation_ = v;
  PositionControls();
}

void TRzToolbar::SetButtonWidth(int v) {
  buttonWidth_ = std::max(1, v);
  PositionControls();
}

void TRzToolbar::SetButtonHeight(int v) {
  buttonHeight_ = std::max(1, v);
  PositionControls();
}

void TRzToolbar::SetMargin(int v) {
  margin_ = std::max(0, v);
  PositionControls();
}

void TRzToolbar::SetShowButtonCaptions(bool v) {
  showButtonCaptions_ = v;
  for (TControl* c : ControlList())
    if (auto* b = dynamic_cast<TRzToolButton*>(c)) b->SetShowCaption(v);
}

void TRzToolbar::SetImages(TCustomImageList* images) {
  if (images_) {
    images_->UnRegisterChanges(this);
    RemoveFreeNotification(images_);
  }
  images_ = images;
  if (images_) {
    FreeNotification(images_);
    images_->RegisterChanges(this, [this] { ImagesChanged(); });
    imageWidth_ = images_->Width();
    imageHeight_ = images_->Height();
  }
  Invalidate();
}

void TRzToolbar::ImagesChanged() {
  const int dw = images_->Width() - imageWidth_, dh = images_->Height() - imageHeight_;
  imageWidth_ = images_->Width();
  imageHeight_ = images_->Height();
  if (dw != 0 || dh != 0) {
    buttonWidth_ = std::max(1, buttonWidth_ + dw);
    buttonHeight_ = std::max(1, buttonHeight_ + dh);
    PositionControls();
  }
  // Buttons keep their pixels until told.
  for (TControl* c : ControlList()) c->Invalidate();
  Invalidate();
}

void TRzToolbar::SetVisualStyle(TRzVisualStyle v) {
  visualStyle_ = v;
  // Buttons draw in the bar's style: they keep their own pixels until told.
  for (TControl* c : ControlList()) c->Invalidate();
  Invalidate();
}

void TRzToolbar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == images_) images_ = nullptr;
}

void TRzToolbar::PositionControls() {
  if (positioning_) return;
  positioning_ = true;
  int pos = margin_;
  for (TControl* c : ControlList()) {
    if (!c->Visible()) continue;
    const bool button = dynamic_cast<TRzToolButton*>(c) != nullptr;
    const int w = button ? buttonWidth_ : c->Width(), h = button ? buttonHeight_ : c->Height();
    if (orientation_ == orHorizontal) {
      c->SetBounds(pos, margin_, w, h);
      pos += w;
    } else {
      c->SetBounds(margin_, pos, w, h);
      pos += h;
    }
  }
  positioning_ = false;
  Invalidate();
}

void TRzToolbar::Resize() {
  PositionControls();
  TCustomControl::Resize();
}

void TRzToolbar::Paint(gdip::Graphics& g) {
  FillControlRect(g, {0, 0, Width(), Height()}, Color());
  DrawFrame3D(g, {0, 0, Width(), Height()}, true);
}

// TRzToolButton

TRzToolButton::TRzToolButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 25, 25); }

void TRzToolButton::SetAllowAllUp(bool v) { allowAllUp_ = v; }

void TRzToolButton::SetGroupIndex(int v) {
  groupIndex_ = std::max(0, v);
  if (groupIndex_ == 0) SetDown(false);
}

void TRzToolButton::SetDown(bool v) {
  if (groupIndex_ == 0) v = false;
  if (v == down_) return;
  // A down button of a group that does not allow all up stays down until another goes down.
  if (down_ && !allowAllUp_ && !v) {
    bool otherDown = false;
    if (Parent())
      for (TControl* c : Parent()->ControlList())
        if (auto* b = dynamic_cast<TRzToolButton*>(c); b && b != this && b->groupIndex_ == groupIndex_ && b->down_)
          otherDown = true;
    if (!otherDown) return;
  }
  down_ = v;
  if (v && Parent())
    for (TControl* c : Parent()->ControlList())
      if (auto* b = dynamic_cast<TRzToolButton*>(c); b && b != this && b->groupIndex_ == groupIndex_ && b->down_) {
        b->down_ = false;
        b->Invalidate();
      }
  Invalidate();
}

void TRzToolButton::SetShowCaption(bool v) {
  showCaption_ = v;
  Invalidate();
}

void TRzToolButton::SetImageIndex(int v) {
  imageIndex_ = v;
  Invalidate();
}

void TRzToolButton::SetLayout(TButtonLayout v) {
  layout_ = v;
  Invalidate();
}

TRzVisualStyle TRzToolButton::VisualStyle() const {
  const auto* bar = dynamic_cast<const TRzToolbar*>(Parent());
  return bar ? bar->VisualStyle() : vsWinXP;
}

TCustomImageList* TRzToolButton::Images() const {
  const auto* bar = dynamic_cast<const TRzToolbar*>(Parent());
  return bar ? bar->Images() : nullptr;
}

void TRzToolButton::Click() {
  if (groupIndex_ > 0) SetDown(!down_ || !allowAllUp_ ? true : false);
  TGraphicControl::Click();
}

bool TRzToolButton::DialogChar(char16_t key) {
  // Only a caption the person can read marks a letter.
  if (!showCaption_ || CaptionAccelerator(Caption()) != key) return false;
  Click();
  return true;
}

void TRzToolButton::ActionChange(bool checkDefaults) {
  TGraphicControl::ActionChange(checkDefaults);
  if (auto* a = dynamic_cast<TCustomAction*>(Action())) {
    if (a->ImageIndex() >= 0) SetImageIndex(a->ImageIndex());
    // Down follows the action's Checked whatever the group rules say.
    down_ = a->Checked();
    Invalidate();
  }
}

TRect TRzToolButton::CaptionRect() const {
  TCustomImageList* images = Images();
  const int iw = images && imageIndex_ >= 0 ? images->Width() + 4 : 0;
  const int ih = images && imageIndex_ >= 0 ? images->Height() + 2 : 0;
  switch (layout_) {
    case blGlyphLeft:
      return {2 + iw, 2, Width() - 2, Height() - 2};
    case blGlyphRight:
      return {2, 2, Width() - 2 - iw, Height() - 2};
    case blGlyphTop:
      return {2, 2 + ih, Width() - 2, Height() - 2};
    case blGlyphBottom:
      return {2, 2, Width() - 2, Height() - 2 - ih};
  }
  return {2, 2, Width() - 2, Height() - 2};
}

void TRzToolButton::Paint(gdip::Graphics& g) {
  const TRect r{0, 0, Width(), Height()};
  if (down_) {
    FillControlRect(g, r, VisualStyle() == vsGradient ? clBtnHighlight : clHighlight);
    DrawFrame3D(g, r, false);
  }
  if (TCustomImageList* images = Images(); images && imageIndex_ >= 0) {
    const bool captioned = showCaption_ && !Caption().empty();
    int x = (Width() - images->Width()) / 2, y = (Height() - images->Height()) / 2;
    if (captioned && layout_ == blGlyphLeft) x = 2;
    if (captioned && layout_ == blGlyphRight) x = Width() - 2 - images->Width();
    if (captioned && layout_ == blGlyphTop) y = 2;
    if (captioned && layout_ == blGlyphBottom) y = Height() - 2 - images->Height();
    images->Draw(g, x, y, imageIndex_, Enabled());
  }
  if (showCaption_) DrawCaption(g, CaptionRect());
}

void TRzToolButton::DrawCaption(gdip::Graphics& g, const TRect& rect) {
  TColor color = Font()->GetColor();
  if (down_ && VisualStyle() != vsGradient) color = clHighlightText;
  if (!Enabled()) color = clBtnShadow;
  DrawControlText(g, *Font(), Caption(), rect, taCenter, color);
}

}  // namespace vcl
