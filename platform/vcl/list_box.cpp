#include "platform/vcl/list_box.h"

#include <algorithm>
#include <utility>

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
    rowsChanged();
  };
}

TListBox::~TListBox() { items_->OnChange = nullptr; }

void TListBox::SetItemIndex(int index) {
  itemIndex_ = index >= 0 && index < items_->Count() ? index : -1;
  Invalidate();
}

void TListBox::SetStyle(TListBoxStyle v) {
  style_ = v;
  rowsChanged();
}

void TListBox::SetItemHeight(int v) {
  itemHeight_ = std::max(1, v);
  rowsChanged();
}

void TListBox::Resize() {
  TWinControl::Resize();
  rowsChanged();
}

// Forgets the measured rows and decides the scroll bar: the rows are measured at the full width
// first and, when they reach below the box, again (as they come into view) beside the bar.
void TListBox::rowsChanged() {
  const auto forget = [this] {
    heights_.assign(style_ == lbOwnerDrawVariable ? static_cast<std::size_t>(items_->Count()) : 0, 0);
  };
  barShown_ = false;
  forget();
  if (RowsHeight(ClientHeight() + 1) > ClientHeight()) {
    barShown_ = true;
    forget();
  }
  if (topIndex_ > 0) SetTopIndex(topIndex_);
  Invalidate();
}

int TListBox::rowHeight(int index) const {
  if (index < 0 || index >= static_cast<int>(heights_.size())) return itemHeight_;
  int& height = heights_[static_cast<std::size_t>(index)];
  if (height == 0) {
    int measured = itemHeight_;
    if (OnMeasureItem) OnMeasureItem(const_cast<TListBox*>(this), index, measured);
    height = std::max(1, measured);
  }
  return height;
}

int TListBox::RowsHeight(int atMost) const {
  int height = 0;
  for (int i = 0; i < items_->Count() && height < atMost; ++i) height += rowHeight(i);
  return std::min(height, atMost);
}

int TListBox::RowWidth() const { return std::max(0, ClientWidth() - (barShown_ ? kScrollBarWidth : 0)); }

// The first row of the last page: from it down the rows fill the box without passing its bottom
// (the last row alone when it is taller than the box).
int TListBox::lastTopIndex() const {
  int top = items_->Count() - 1, height = rowHeight(top);
  while (top > 0 && height + rowHeight(top - 1) <= ClientHeight()) height += rowHeight(--top);
  return std::max(0, top);
}

void TListBox::SetTopIndex(int index) {
  index = !barShown_ || index <= 0 ? 0 : std::min(index, lastTopIndex());
  if (index == topIndex_) return;
  topIndex_ = index;
  Invalidate();
}

TRect TListBox::ItemRect(int index) const {
  int top = 0;
  for (int i = topIndex_; i < index; ++i) top += rowHeight(i);
  for (int i = index; i < topIndex_; ++i) top -= rowHeight(i);
  return {0, top, RowWidth(), top + rowHeight(index)};
}

int TListBox::ItemAtPos(TPoint pos, bool existing) const {
  if (pos.X < 0 || pos.X >= RowWidth() || pos.Y < 0) return existing ? -1 : items_->Count();
  int top = 0;
  for (int i = topIndex_; i < items_->Count(); ++i) {
    top += rowHeight(i);
    if (pos.Y < top) return i;
  }
  return existing ? -1 : items_->Count();
}

// A press or drag on the scroll bar puts the rows at that point of the bar.
void TListBox::scrollBarAt(int y) {
  const int span = std::max(1, ClientHeight());
  SetTopIndex(static_cast<int>(static_cast<long long>(y) * items_->Count() / span));
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (barShown_ && x >= RowWidth()) {
    if (button == mbLeft) {
      draggingBar_ = true;
      scrollBarAt(y);
    }
    return;
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TListBox::MouseMove(TShiftState shift, int x, int y) {
  if (draggingBar_) return scrollBarAt(y);
  TWinControl::MouseMove(shift, x, y);
}

void TListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (std::exchange(draggingBar_, false) || (barShown_ && x >= RowWidth())) return;
  TWinControl::MouseUp(button, shift, x, y);
}

bool TListBox::MouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
  if (TWinControl::MouseWheel(shift, wheelDelta, x, y)) return true;
  if (!barShown_) return false;
  SetTopIndex(topIndex_ - wheelDelta / 120 * 3);
  return true;
}

void TListBox::Paint(gdip::Graphics& g) {
  FillControlRect(g, {0, 0, Width(), Height()}, Color());
  TCanvas& canvas = *Canvas();
  for (int i = topIndex_, top = 0; i < items_->Count() && top < Height(); ++i) {
    const TRect row{0, top, RowWidth(), top + rowHeight(i)};
    top = row.Bottom;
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
  if (barShown_) {
    // The thumb stands for the rows from TopIndex as a share of all rows.
    const TRect bar{RowWidth(), 0, ClientWidth(), ClientHeight()};
    FillControlRect(g, bar, clBtnFace);
    int shown = 0;
    for (int i = topIndex_, top = 0; i < items_->Count() && top < Height(); ++i, ++shown) top += rowHeight(i);
    const int count = std::max(1, items_->Count()), span = bar.Height();
    const int thumbTop = bar.Top + static_cast<int>(static_cast<long long>(topIndex_) * span / count);
    const int thumbHeight = std::max(8, static_cast<int>(static_cast<long long>(shown) * span / count));
    const TRect thumb{bar.Left, thumbTop, bar.Right, std::min(bar.Bottom, thumbTop + thumbHeight)};
    DrawFrame3D(g, thumb, true);
  }
}

}  // namespace vcl
