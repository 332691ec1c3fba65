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

void TListView::SetItemIndex(int v) {
  itemIndex_ = std::clamp(v, -1, items_.Count() - 1);
  Invalidate();
}

void TListView::Paint(gdip::Graphics& g) {
  const TRect r{0, 0, Width(), Height()};
  FillControlRect(g, r, Color());
  DrawFrame3D(g, r, false);
  const int rowHeight = std::max(1, std::abs(Font()->GetHeight()) + 6);
  int y = 2;
  if (viewStyle_ == vsReport) {
    int x = 2;
    for (int c = 0; c < columns_.Count(); ++c) {
      const TListColumn* col = columns_.Items(c);
      const TRect header{x, y, x + col->Width(), y + rowHeight};
      FillControlRect(g, header, clBtnFace);
      DrawFrame3D(g, header, true);
      DrawControlText(g, *Font(), col->Caption(), {header.Left + 4, header.Top, header.Right - 2, header.Bottom},
                      taLeftJustify, clBtnText);
      x += col->Width();
    }
    y += rowHeight;
  }
  for (int i = 0; i < items_.Count() && y < Height(); ++i, y += rowHeight) {
    const TListItem* item = items_.Item(i);
    if (i == itemIndex_) FillControlRect(g, {2, y, Width() - 2, y + rowHeight}, clHighlight);
    const TColor text = i == itemIndex_ ? clHighlightText : Font()->GetColor();
    int x = 2;
    const int cells = viewStyle_ == vsReport ? std::max(1, columns_.Count()) : 1;
    for (int c = 0; c < cells; ++c) {
      const int w = viewStyle_ == vsReport && columns_.Items(c) ? columns_.Items(c)->Width() : Width() - 4;
      const std::string& s = c == 0 ? item->Caption()
                                    : (c - 1 < item->SubItems()->Count() ? (*item->SubItems())[c - 1] : std::string());
      DrawControlText(g, *Font(), s, {x + 4, y, x + w - 2, y + rowHeight}, taLeftJustify, text);
      x += w;
    }
  }
}

}  // namespace vcl
