#include "platform/vcl/com_ctrls.h"

#include <algorithm>

#include "platform/gdiplus/graphics.h"
#include "platform/vcl/menus.h"

namespace vcl {

namespace gdip = platform::gdiplus;

ZORV_PUBLISHED(TListView,
  prop("Color", &Self::Color, &Self::SetColor),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu),
  prop("ViewStyle", &Self::ViewStyle, &Self::SetViewStyle))

TListColumn* TListColumns::Add() {
  columns_.push_back(std::make_unique<TListColumn>());
  columns_.back()->index_ = Count() - 1;
  return columns_.back().get();
}

TListColumn* TListColumns::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return columns_[static_cast<std::size_t>(index)].get();
}

void TListColumns::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  columns_.erase(columns_.begin() + index);
  for (int i = 0; i < Count(); ++i) columns_[static_cast<std::size_t>(i)]->index_ = i;
}

TListItem* TListItems::Add() {
  items_.push_back(std::make_unique<TListItem>());
  return items_.back().get();
}

TListItem* TListItems::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

void TListItems::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

TListView::TListView(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 250, 150);
}

void TListView::SetItemIndex(int v) { SelectRow(std::clamp(v, -1, ItemCount() - 1)); }

void TListView::SelectRow(int index) {
  Invalidate();
  if (index == itemIndex_) return;
  itemIndex_ = index;
  if (OnChange) OnChange(this);
}

void TListView::SetOwnerData(bool v) {
  ownerData_ = v;
  SelectRow(itemIndex_ < ItemCount() ? itemIndex_ : -1);
}

void TListView::SetItemCount(int count) {
  itemCount_ = std::max(0, count);
  SelectRow(itemIndex_ < ItemCount() ? itemIndex_ : -1);
}

void TListView::SetGridLines(bool v) {
  gridLines_ = v;
  Invalidate();
}

int TListView::RowHeight() const { return std::max(1, std::abs(Font()->GetHeight()) + 6); }

int TListView::HeaderHeight() const { return viewStyle_ == vsReport ? RowHeight() : 0; }

TRect TListView::ItemRect(int index) const {
  const int top = 2 + HeaderHeight() + index * RowHeight();
  return {2, top, Width() - 2, top + RowHeight()};
}

int TListView::ItemAt(int x, int y) const {
  if (x < 2 || x >= Width() - 2 || y < 2 + HeaderHeight()) return -1;
  const int row = (y - 2 - HeaderHeight()) / RowHeight();
  return row < ItemCount() ? row : -1;
}

void TListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != mbMiddle && Enabled()) SelectRow(ItemAt(x, y));
  TWinControl::MouseDown(button, shift, x, y);
}

void TListView::KeyDown(std::uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  const int count = ItemCount();
  if (count == 0 || !Enabled()) return;
  // The Page keys go to the last row the box shows, then on by as many rows less one.
  const int shown = std::max(1, (Height() - 4 - HeaderHeight()) / RowHeight());
  int row = itemIndex_;
  switch (key) {
    case VK_UP: row = row < 0 ? 0 : row - 1; break;
    case VK_DOWN: row = row + 1; break;
    case VK_HOME: row = 0; break;
    case VK_END: row = count - 1; break;
    case VK_PRIOR: row = row - (shown - 1); break;
    case VK_NEXT: row = row < shown - 1 ? shown - 1 : row + (shown - 1); break;
    default: return;
  }
  key = 0;
  SelectRow(std::clamp(row, 0, count - 1));
}

TRect TListView::FocusRect() const {
  if (itemIndex_ < 0) return InsetFocusRect();
  return ItemRect(itemIndex_);
}

void TListView::Paint(gdip::Graphics& g) {
  const TRect r{0, 0, Width(), Height()};
  FillControlRect(g, r, Color());
  DrawFrame3D(g, r, false);
  const int rowHeight = RowHeight();
  if (viewStyle_ == vsReport) {
    int x = 2;
    for (int c = 0; c < columns_.Count(); ++c) {
      const TListColumn* col = columns_.Items(c);
      const TRect header{x, 2, x + col->Width(), 2 + rowHeight};
      FillControlRect(g, header, clBtnFace);
      DrawFrame3D(g, header, true);
      DrawControlText(g, *Font(), col->Caption(), {header.Left + 4, header.Top, header.Right - 2, header.Bottom},
                      taLeftJustify, clBtnText);
      x += col->Width();
    }
  }
  const int cells = viewStyle_ == vsReport ? std::max(1, columns_.Count()) : 1;
  auto cellWidth = [&](int c) {
    return viewStyle_ == vsReport && columns_.Items(c) ? columns_.Items(c)->Width() : Width() - 4;
  };
  TListItem ownerItem;
  TCanvas& canvas = *Canvas();
  for (int i = 0; i < ItemCount(); ++i) {
    const TRect row = ItemRect(i);
    if (row.Top >= Height()) break;
    TListItem* item = items_.Item(i);
    if (ownerData_) {
      ownerItem = TListItem();
      ownerItem.index_ = i;
      if (OnData) OnData(this, &ownerItem);
      item = &ownerItem;
    } else {
      item->index_ = i;
    }
    const bool selected = i == itemIndex_;
    canvas.Brush.Color = Color();
    canvas.Font.Assign(Font());
    if (OnCustomDrawItem) {
      bool defaultDraw = true;
      TCustomDrawState state;
      if (selected) state.Include(cdsSelected);
      if (selected && Focused()) state.Include(cdsFocused);
      OnCustomDrawItem(this, item, state, defaultDraw);
      if (!defaultDraw) continue;
    }
    FillControlRect(g, row, selected ? clHighlight : canvas.Brush.Color);
    const TColor text = selected ? clHighlightText : canvas.Font.GetColor();
    int x = 2;
    for (int c = 0; c < cells; ++c) {
      const int w = cellWidth(c);
      const std::string& s = c == 0 ? item->Caption()
                                    : (c - 1 < item->SubItems()->Count() ? (*item->SubItems())[c - 1] : std::string());
      DrawControlText(g, canvas.Font, s, {x + 4, row.Top, x + w - 2, row.Bottom}, taLeftJustify, text);
      x += w;
    }
  }
  if (!gridLines_ || viewStyle_ != vsReport) return;
  // Grid lines: under every row and right of every column, down to the last row.
  const int bottom = std::min(Height() - 2, ItemRect(ItemCount()).Top);
  for (int i = 0; i <= ItemCount(); ++i) {
    const int y = ItemRect(i).Top - 1;
    if (y >= bottom + 1) break;
    FillControlRect(g, {2, y, Width() - 2, y + 1}, clBtnFace);
  }
  int x = 2;
  for (int c = 0; c < cells; ++c) {
    x += cellWidth(c);
    FillControlRect(g, {x - 1, 2 + HeaderHeight(), x, bottom}, clBtnFace);
  }
}

}  // namespace vcl
