#include "platform/vcl/list_box.h"

#include <algorithm>

#include "platform/gdiplus/graphics.h"

namespace vcl {

namespace gdip = platform::gdiplus;

ZORV_PUBLISHED(TListBox,
  prop("Color", &Self::Color, &Self::SetColor),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("Style", &Self::Style, &Self::SetStyle))

TListBox::TListBox(TComponent* owner) : TWinControl(owner), items_(std::make_unique<TStringList>()) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
  items_->OnChange = [this](platform::TObject*) {
    if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
    measure();
    Invalidate();
  };
}

TListBox::~TListBox() { items_->OnChange = nullptr; }

void TListBox::SetItemIndex(int index) {
  itemIndex_ = index >= 0 && index < items_->Count() ? index : -1;
  Invalidate();
}

void TListBox::SetStyle(TListBoxStyle v) {
  style_ = v;
  measure();
  Invalidate();
}

void TListBox::SetItemHeight(int v) {
  itemHeight_ = std::max(1, v);
  measure();
  Invalidate();
}

void TListBox::measure() {
  heights_.clear();
  if (style_ != lbOwnerDrawVariable) return;
  for (int i = 0; i < items_->Count(); ++i) {
    int height = itemHeight_;
    if (OnMeasureItem) OnMeasureItem(this, i, height);
    heights_.push_back(std::max(1, height));
  }
}

int TListBox::rowHeight(int index) const {
  return index >= 0 && index < static_cast<int>(heights_.size()) ? heights_[static_cast<std::size_t>(index)]
                                                                  : itemHeight_;
}

TRect TListBox::ItemRect(int index) const {
  int top = 0;
  for (int i = 0; i < index; ++i) top += rowHeight(i);
  return {0, top, ClientWidth(), top + rowHeight(index)};
}

int TListBox::ItemAtPos(TPoint pos, bool existing) const {
  if (pos.X < 0 || pos.X >= ClientWidth() || pos.Y < 0) return existing ? -1 : items_->Count();
  int top = 0;
  for (int i = 0; i < items_->Count(); ++i) {
    top += rowHeight(i);
    if (pos.Y < top) return i;
  }
  return existing ? -1 : items_->Count();
}

void TListBox::Paint(gdip::Graphics& g) {
  FillControlRect(g, {0, 0, Width(), Height()}, Color());
  TCanvas& canvas = *Canvas();
  for (int i = 0; i < items_->Count(); ++i) {
    const TRect row = ItemRect(i);
    if (row.Top >= Height()) break;
    const bool selected = i == itemIndex_;
    canvas.Brush.Color = selected ? clHighlight : Color();
    canvas.Brush.Style = bsSolid;
    canvas.Font.Assign(Font());
    if (selected) canvas.Font.SetColor(clHighlightText);
    if (style_ != lbStandard && OnDrawItem) {
      TOwnerDrawState state;
      if (selected) state.Include(odSelected);
      if (selected && Focused()) state.Include(odFocused);
      OnDrawItem(this, i, row, state);
      continue;
    }
    FillControlRect(g, row, canvas.Brush.Color);
    DrawControlText(g, canvas.Font, (*items_)[i], {row.Left + 2, row.Top, row.Right, row.Bottom}, taLeftJustify,
                    canvas.Font.GetColor());
  }
}

}  // namespace vcl
