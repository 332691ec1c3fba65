// A popup menu on the display: a window per open level, one row per visible item with its
// image, caption and, for an item with sub-items, an arrow. A sub-menu opens beside its item
// when the pointer rests on the item, at a click, or with Right; Left and Esc close one level.
// The menu takes the keyboard's keys while it is open.

#include <algorithm>
#include <memory>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/display.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/img_list.h"
#include "platform/vcl/menus.h"
#include "platform/win/screen.h"
#include "popup_window.h"

namespace vcl {
namespace {

namespace win = platform::win;
namespace gdip = platform::gdiplus;

constexpr int kItemHeight = 22, kLineHeight = 7, kMenuPadding = 2, kTextLeft = 28, kArrowWidth = 16;
// How long the pointer rests on an item before its sub-menu opens (the system's default).
constexpr int kSubMenuDelayMs = 400;

bool visibleItems(const TMenuItem& parent) {
  for (int i = 0; i < parent.Count(); ++i)
    if (parent.Items(i)->Visible()) return true;
  return false;
}

class TMenuWindow : public detail::TPopupWindow {
 public:
  TMenuWindow(TPopupMenu* menu, TMenuWindow* parentWindow)
      : TPopupWindow(parentWindow ? static_cast<TComponent*>(parentWindow) : menu, parentWindow), menu_(menu), delay_(new TTimer(this)) {
    SetColor(clMenu);
    delay_->SetEnabled(false);
    delay_->SetInterval(kSubMenuDelayMs);
    delay_->OnTimer = [this](platform::TObject*) {
      delay_->SetEnabled(false);
      showSubMenuOf(hover_, false);
    };
    OnMouseMove = [this](platform::TObject*, TShiftState, int x, int y) {
      const int row = rowAt(x, y);
      if (row < 0 || row == hover_) return;
      hover(row);
      delay_->SetEnabled(false);
      delay_->SetEnabled(true);
    };
    OnMouseUp = [this](platform::TObject*, TMouseButton, TShiftState, int x, int y) { choose(rowAt(x, y)); };
  }

  // Opens at a screen point (a first menu) or beside a row of the parent window.
  void Open(TMenuItem* parentItem, int x, int y) {
    parentItem_ = parentItem;
    items_.clear();
    for (int i = 0; i < parentItem->Count(); ++i)
      if (TMenuItem* item = parentItem->Items(i); item->Visible()) items_.push_back(item);
    int width = 120, height = 2 * kMenuPadding;
    TCanvas* canvas = Canvas();
    canvas->Font.Assign(Font());
    const int rowHeight = itemHeight();
    for (TMenuItem* item : items_) {
      height += item->IsLine() ? kLineHeight : rowHeight;
      if (!item->IsLine())
        width = std::max(width, textLeft() + canvas->TextWidth(CaptionShown(item->Caption())) + kArrowWidth + 12);
    }
    // Kept on the monitor the point is on, as the system places menus: a first menu flips to
    // the other side of its point, a sub-menu to the other side of its parent.
    const win::Rect m = win::GetNearestMonitor({x, y, x + 1, y + 1});
    if (auto* parent = parentMenu()) {
      const int overlap = 3;
      x = parent->Left() + parent->Width() - overlap;
      if (x + width > m.right) x = parent->Left() - width + overlap;
      if (y + height > m.bottom) y = m.bottom - height;
    } else {
      if (x + width > m.right) x = x - width;
      if (y + height > m.bottom) y = y - height;
    }
    x = std::clamp(x, m.left, std::max(m.left, m.right - width));
    y = std::clamp(y, m.top, std::max(m.top, m.bottom - height));
    hover_ = -1;
    OpenAt(x, y, width, height);
  }

  void Dismiss() override {
    delay_->SetEnabled(false);
    TPopupWindow::Dismiss();
  }

  bool TakesKeys() const override { return true; }

  void TakeKey(std::uint16_t key, TShiftState) override {
    switch (key) {
      case VK_UP: return step(-1);
      case VK_DOWN: return step(1);
      case 0x24: return step(-1, true);  // Home
      case 0x23: return step(1, true);   // End
      case VK_RIGHT:
        if (hasSubMenu(hover_)) showSubMenuOf(hover_, true);
        return;
      case VK_LEFT:
        if (parentMenu()) Dismiss();
        return;
      case VK_ESCAPE: return Dismiss();
      case VK_RETURN:
      case VK_SPACE: return choose(hover_, true);
    }
    // A letter or digit: the item it marks (the first, when several do).
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
      for (std::size_t i = 0; i < items_.size(); ++i)
        if (!items_[i]->IsLine() && CaptionAccelerator(items_[i]->Caption()) == key) {
          hover(static_cast<int>(i));
          return choose(static_cast<int>(i), true);
        }
  }

 protected:
  void Paint(gdip::Graphics& g) override {
    TForm::Paint(g);
    int top = kMenuPadding;
    const int rowHeight = itemHeight();
    TCustomImageList* images = menu_->Images();
    for (std::size_t i = 0; i < items_.size(); ++i) {
      TMenuItem* item = items_[i];
      if (item->IsLine()) {
        FillControlRect(g, {4, top + kLineHeight / 2, Width() - 4, top + kLineHeight / 2 + 1}, clBtnShadow);
        top += kLineHeight;
        continue;
      }
      const bool lit = static_cast<int>(i) == hover_ && item->Enabled();
      if (lit) FillControlRect(g, {kMenuPadding, top, Width() - kMenuPadding, top + rowHeight}, clHighlight);
      const TColor textColor = !item->Enabled() ? clGrayText : lit ? clHighlightText : clMenuText;
      if (images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count()) {
        if (item->Checked()) DrawFrame3D(g, {2, top + 1, 4 + images->Width() + 2, top + rowHeight - 1}, false);
        images->Draw(g, 4, top + (rowHeight - images->Height()) / 2, item->ImageIndex(), item->Enabled());
      } else if (item->Checked()) {
        DrawControlText(g, *Font(), item->RadioItem() ? "\u25CF" : "\u2713", {4, top, textLeft(), top + rowHeight},
                        taCenter, textColor);
      }
      DrawControlText(g, *Font(), CaptionShown(item->Caption()), {textLeft(), top, Width() - kArrowWidth, top + rowHeight},
                      taLeftJustify, textColor);
      if (hasSubMenu(static_cast<int>(i))) {
        const float cx = Width() - kArrowWidth / 2.0f - 2, cy = top + rowHeight / 2.0f;
        const gdip::PointF arrow[] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
        g.fillPolygon(gdip::Brush::solid(ColorToArgb(textColor)), arrow);
      }
      top += rowHeight;
    }
    DrawFrame3D(g, {0, 0, Width(), Height()}, true);
  }

 private:
  TMenuWindow* parentMenu() const { return static_cast<TMenuWindow*>(ParentPopup()); }

  // Rows fit the menu's images (22 or 36 pixels) with a little room.
  int itemHeight() const {
    const TCustomImageList* images = menu_->Images();
    return images ? std::max(kItemHeight, images->Height() + 4) : kItemHeight;
  }
  int textLeft() const {
    const TCustomImageList* images = menu_->Images();
    return images ? std::max(kTextLeft, images->Width() + 12) : kTextLeft;
  }

  int rowTop(int row) const {
    int top = kMenuPadding;
    for (int i = 0; i < row; ++i) top += items_[static_cast<std::size_t>(i)]->IsLine() ? kLineHeight : itemHeight();
    return top;
  }

  int rowAt(int x, int y) const {
    if (x < 0 || x >= Width()) return -1;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const int top = rowTop(static_cast<int>(i));
      const int h = items_[i]->IsLine() ? kLineHeight : itemHeight();
      if (y >= top && y < top + h) return static_cast<int>(i);
    }
    return -1;
  }

  bool hasSubMenu(int row) const {
    return row >= 0 && row < static_cast<int>(items_.size()) && visibleItems(*items_[static_cast<std::size_t>(row)]);
  }

  void hover(int row) {
    if (row == hover_) return;
    hover_ = row;
    Invalidate();
  }

  // Moves the lit row by keys over the items that are no lines, wrapping round.
  void step(int direction, bool toEnd = false) {
    const int n = static_cast<int>(items_.size());
    if (n == 0) return;
    int row = toEnd ? (direction > 0 ? n : -1) : hover_;
    if (toEnd) direction = -direction;
    for (int tries = 0; tries < n; ++tries) {
      row = ((row + direction) % n + n) % n;
      if (!items_[static_cast<std::size_t>(row)]->IsLine()) return hover(row);
    }
  }

  // Opens the row's sub-menu (closing another one open); with no sub-menu there, closes the
  // one open. By keys the sub-menu's first row is lit.
  void showSubMenuOf(int row, bool byKey) {
    TMenuItem* item = row >= 0 && row < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(row)] : nullptr;
    if (child_ && child_->Visible() && child_->parentItem_ == item) return;
    if (child_) child_->Dismiss();
    if (!item || !hasSubMenu(row) || !item->Enabled()) return;
    if (!child_) child_ = new TMenuWindow(menu_, this);
    child_->Open(item, Left() + Width(), Top() + rowTop(row) - kMenuPadding);
    if (byKey) child_->step(1);
  }

  // A click or Enter on a row: a sub-menu opens; an enabled item closes every level of the
  // menu, then runs once.
  void choose(int row, bool byKey = false) {
    if (row < 0 || row >= static_cast<int>(items_.size())) return;
    TMenuItem* item = items_[static_cast<std::size_t>(row)];
    if (item->IsLine() || !item->Enabled()) return;
    if (hasSubMenu(row)) return showSubMenuOf(row, byKey);
    TPopupWindow* first = this;
    while (first->ParentPopup()) first = first->ParentPopup();
    first->Dismiss();
    // What the menu covered shows again before the item runs (it may read the screen).
    RepaintExposedNow();
    item->Click();  // last: the item may end the menu's owner
  }

  TPopupMenu* menu_;
  TTimer* delay_;
  TMenuItem* parentItem_ = nullptr;
  std::vector<TMenuItem*> items_;
  int hover_ = -1;
  TMenuWindow* child_ = nullptr;  // owned by this window
};

}  // namespace

namespace detail {

TCustomForm* ShowPopupOnDisplay(TPopupMenu& menu, TCustomForm* window, int x, int y) {
  if (!CurrentFormDisplay()) return nullptr;
  auto* popup = dynamic_cast<TMenuWindow*>(window);
  if (!popup) popup = new TMenuWindow(&menu, nullptr);
  popup->Dismiss();
  popup->Open(menu.Items(), x, y);
  return popup;
}

}  // namespace detail
}  // namespace vcl
