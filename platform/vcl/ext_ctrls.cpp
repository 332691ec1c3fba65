#include "platform/vcl/ext_ctrls.h"

#include <algorithm>
#include <atomic>

#include "platform/gdiplus/graphics.h"
#include "platform/vcl/menus.h"
#include "platform/gdiplus/pen.h"
#include "platform/vcl/forms.h"

namespace vcl {

namespace gdip = platform::gdiplus;

ZORV_PUBLISHED(TCustomPanel)
ZORV_PUBLISHED(TPanel,
  prop("Alignment", &Self::Alignment, &Self::SetAlignment),
  prop("BevelInner", &Self::BevelInner, &Self::SetBevelInner),
  prop("BevelOuter", &Self::BevelOuter, &Self::SetBevelOuter),
  prop("BevelWidth", &Self::BevelWidth, &Self::SetBevelWidth),
  prop("BorderWidth", &Self::BorderWidth, &Self::SetBorderWidth),
  prop("Caption", &Self::Caption, &Self::SetCaption),
  prop("Color", &Self::Color, &Self::SetColor),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu),
  prop("ShowCaption", &Self::ShowCaption, &Self::SetShowCaption))
ZORV_PUBLISHED(TBevel,
  prop("Shape", &Self::Shape, &Self::SetShape),
  prop("Style", &Self::Style, &Self::SetStyle))
ZORV_PUBLISHED(TPaintBox,
  prop("Color", &Self::Color, &Self::SetColor),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu))
ZORV_PUBLISHED(TTimer,
  prop("Enabled", &Self::Enabled, &Self::SetEnabled),
  prop("Interval", &Self::Interval, &Self::SetInterval))
ZORV_PUBLISHED(TCustomRadioGroup)
ZORV_PUBLISHED(TRadioGroup,
  prop("Caption", &Self::Caption, &Self::SetCaption),
  prop("Color", &Self::Color, &Self::SetColor),
  prop("Columns", &Self::Columns, &Self::SetColumns),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("ItemIndex", &Self::ItemIndex, &Self::SetItemIndex),
  prop("Items", &Self::Items, &Self::SetItems),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu))

// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 41); }

void TCustomPanel::SetBevelOuter(TBevelCut v) {
  bevelOuter_ = v;
  AlignControls();
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut v) {
  bevelInner_ = v;
  AlignControls();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int v) {
  bevelWidth_ = std::max(1, v);
  AlignControls();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment v) {
  alignment_ = v;
  Invalidate();
}

void TCustomPanel::SetShowCaption(bool v) {
  showCaption_ = v;
  Invalidate();
}

TRect TCustomPanel::AdjustClientRect() const {
  TRect r = TCustomControl::AdjustClientRect();
  const int bevels = (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
  r.Left += bevels;
  r.Top += bevels;
  r.Right -= bevels;
  r.Bottom -= bevels;
  return r;
}

void TCustomPanel::Paint(gdip::Graphics& g) {
  TRect r{0, 0, Width(), Height()};
  FillControlRect(g, r, Color());
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    for (int i = 0; i < bevelWidth_; ++i) {
      if (cut != bvSpace) DrawFrame3D(g, r, cut == bvRaised);
      r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
  };
  bevel(bevelOuter_);
  r = {r.Left + BorderWidth(), r.Top + BorderWidth(), r.Right - BorderWidth(), r.Bottom - BorderWidth()};
  bevel(bevelInner_);
  if (showCaption_) DrawControlText(g, *Font(), Caption(), r, alignment_, Font()->GetColor());
}

// TBevel

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape v) {
  shape_ = v;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle v) {
  style_ = v;
  Invalidate();
}

void TBevel::Paint(gdip::Graphics& g) {
  // Lowered: shadow line, then highlight line below or right of it.
  const gdip::Pen first(ColorToArgb(style_ == bsLowered ? clBtnShadow : clBtnHighlight));
  const gdip::Pen second(ColorToArgb(style_ == bsLowered ? clBtnHighlight : clBtnShadow));
  const float w = float(Width()), h = float(Height());
  switch (shape_) {
    case bsBox:
    case bsFrame:
      DrawFrame3D(g, {0, 0, Width(), Height()}, style_ == bsRaised);
      break;
    case bsTopLine:
      g.drawLine(first, {0, 0.5f}, {w, 0.5f});
      g.drawLine(second, {0, 1.5f}, {w, 1.5f});
      break;
    case bsBottomLine:
      g.drawLine(first, {0, h - 1.5f}, {w, h - 1.5f});
      g.drawLine(second, {0, h - 0.5f}, {w, h - 0.5f});
      break;
    case bsLeftLine:
      g.drawLine(first, {0.5f, 0}, {0.5f, h});
      g.drawLine(second, {1.5f, 0}, {1.5f, h});
      break;
    case bsRightLine:
      g.drawLine(first, {w - 1.5f, 0}, {w - 1.5f, h});
      g.drawLine(second, {w - 0.5f, 0}, {w - 0.5f, h});
      break;
    case bsSpacer:
      break;
  }
}

// TPaintBox

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

void TPaintBox::Paint(gdip::Graphics&) {
  if (!OnPaint) return;
  Canvas()->Font.Assign(Font());
  Canvas()->Brush.Color = Color();
  OnPaint(this);
}

// TTimer

namespace {
std::uint32_t nextTimerId() {
  // Ids of their own, apart from the window layer's timer ids.
  static std::atomic<std::uint32_t> next{0x7A000000};
  return next++;
}
}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner), id_(nextTimerId()) { update(); }

TTimer::~TTimer() {
  if (armed_) Application().Loop().killTimer(id_);
}

void TTimer::SetEnabled(bool v) {
  enabled_ = v;
  update();
}

void TTimer::SetInterval(int v) {
  interval_ = std::max(0, v);
  update();
}

void TTimer::update() {
  platform::MainLoop& loop = Application().Loop();
  if (armed_) loop.killTimer(id_);
  armed_ = enabled_ && interval_ > 0;
  if (armed_)
    loop.setTimer(id_, interval_, [this] {
      const TFormHandlerScope handling(this);
      if (OnTimer) OnTimer(this);
    });
}

// TCustomRadioGroup

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner)
    : TCustomControl(owner), items_(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 185, 105);
  items_->OnChange = [this](platform::TObject*) { updateButtons(); };
}

TCustomRadioGroup::~TCustomRadioGroup() {
  items_->OnChange = nullptr;
  // The buttons are owned by the group and go with its components.
  buttons_.clear();
}

void TCustomRadioGroup::SetItems(TStrings* items) {
  if (items && items != items_.get()) items_->Assign(items);
}

TRadioButton* TCustomRadioGroup::Buttons(int index) const {
  if (index < 0 || index >= ButtonCount()) return nullptr;
  return buttons_[static_cast<std::size_t>(index)];
}

void TCustomRadioGroup::updateButtons() {
  updating_ = true;
  while (ButtonCount() > items_->Count()) {
    delete buttons_.back();
    buttons_.pop_back();
  }
  while (ButtonCount() < items_->Count()) {
    auto* b = new TRadioButton(this);
    b->SetParent(this);
    b->SetEnabled(Enabled());
    b->OnClick = [this, b](platform::TObject*) { buttonClicked(b); };
    buttons_.push_back(b);
  }
  for (int i = 0; i < ButtonCount(); ++i) buttons_[static_cast<std::size_t>(i)]->SetCaption((*items_)[i]);
  if (itemIndex_ >= ButtonCount()) itemIndex_ = -1;
  for (int i = 0; i < ButtonCount(); ++i) buttons_[static_cast<std::size_t>(i)]->SetChecked(i == itemIndex_);
  updating_ = false;
  arrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::SetEnabled(bool enabled) {
  TCustomControl::SetEnabled(enabled);
  for (TRadioButton* b : buttons_) b->SetEnabled(enabled);
}

void TCustomRadioGroup::arrangeButtons() {
  if (buttons_.empty()) return;
  const int cols = std::max(1, columns_);
  const int rows = (ButtonCount() + cols - 1) / cols;
  const int top = 16, inner = std::max(1, Height() - top - 4);
  const int colWidth = std::max(1, (Width() - 16) / cols);
  const int rowHeight = std::max(1, inner / std::max(1, rows));
  for (int i = 0; i < ButtonCount(); ++i) {
    const int col = i / rows, row = i % rows;
    buttons_[static_cast<std::size_t>(i)]->SetBounds(8 + col * colWidth, top + row * rowHeight, colWidth,
                                                     std::min(rowHeight, 17));
  }
}

void TCustomRadioGroup::Resize() {
  arrangeButtons();
  TCustomControl::Resize();
}

void TCustomRadioGroup::SetColumns(int v) {
  columns_ = std::clamp(v, 1, 16);
  arrangeButtons();
}

void TCustomRadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, ButtonCount() - 1);
  if (index == itemIndex_) return;
  itemIndex_ = index;
  updating_ = true;
  for (int i = 0; i < ButtonCount(); ++i) buttons_[static_cast<std::size_t>(i)]->SetChecked(i == index);
  updating_ = false;
  Click();
}

void TCustomRadioGroup::buttonClicked(TRadioButton* button) {
  if (updating_) return;
  auto it = std::find(buttons_.begin(), buttons_.end(), button);
  if (it == buttons_.end()) return;
  itemIndex_ = static_cast<int>(it - buttons_.begin());
  Click();
}

void TCustomRadioGroup::Paint(gdip::Graphics& g) {
  FillControlRect(g, {0, 0, Width(), Height()}, Color());
  DrawFrame3D(g, {0, 7, Width(), Height()}, false);
  DrawControlText(g, *Font(), Caption(), {8, 0, Width() - 8, 15}, taLeftJustify, Font()->GetColor());
}

}  // namespace vcl
