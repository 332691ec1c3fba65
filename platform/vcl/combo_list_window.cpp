#include "combo_list_window.h"

#include <algorithm>

#include "platform/gdiplus/graphics.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/win/screen.h"

namespace vcl::detail {

namespace win = platform::win;
namespace gdip = platform::gdiplus;

namespace {
constexpr int kScrollBarWidth = 16, kBorder = 1;
}

TComboListWindow::TComboListWindow(TCustomComboBox* combo) : TPopupWindow(combo, nullptr), combo_(combo) {
  SetColor(clWindow);
}

int TComboListWindow::count() const { return combo_->Items()->Count(); }

int TComboListWindow::rowHeight() const {
  // Chinese captions need more room than the Latin letters of the font's height.
  return std::max(16, std::abs(combo_->Font()->GetHeight()) + 6);
}

void TComboListWindow::Open() {
  Font()->Assign(combo_->Font());
  rows_ = std::clamp(count(), 1, std::max(1, combo_->DropDownCount()));
  const int height = rows_ * rowHeight() + 2 * kBorder;
  const int width = combo_->Width();
  int x = 0, y = combo_->Height();
  combo_->ClientToScreen(x, y);
  // Below the combo box, above it when the monitor has no room below.
  const win::Rect m = win::GetNearestMonitor({x, y - 1, x + width, y});
  if (y + height > m.bottom && y - combo_->Height() - height >= m.top) y = y - combo_->Height() - height;
  x = std::clamp(x, m.left, std::max(m.left, m.right - width));
  y = std::clamp(y, m.top, std::max(m.top, m.bottom - height));
  top_ = 0;
  lit_ = -1;
  draggingBar_ = false;
  Light(combo_->ItemIndex() >= 0 ? combo_->ItemIndex() : 0);
  OpenAt(x, y, width, height);
}

void TComboListWindow::Light(int row) {
  if (row < 0 || count() == 0) {
    if (std::exchange(lit_, -1) >= 0) Invalidate();
    return;
  }
  row = std::min(row, count() - 1);
  if (row < top_) scrollTo(row);
  if (row >= top_ + rows_) scrollTo(row - rows_ + 1);
  if (row == lit_) return;
  lit_ = row;
  Invalidate();
}

void TComboListWindow::scrollTo(int top) {
  top = std::clamp(top, 0, std::max(0, count() - rows_));
  if (top == top_) return;
  top_ = top;
  Invalidate();
}

int TComboListWindow::rowAt(int x, int y) const {
  if (x < 0 || x >= Width() - (scrolls() ? kScrollBarWidth : 0) || y < kBorder) return -1;
  const int row = top_ + (y - kBorder) / rowHeight();
  return row < count() && row < top_ + rows_ ? row : -1;
}

// A press or drag on the scroll bar puts the rows at that point of the bar.
void TComboListWindow::scrollBarAt(int y) {
  const int span = std::max(1, Height() - 2 * kBorder);
  scrollTo((y - kBorder) * count() / span - rows_ / 2);
}

void TComboListWindow::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TPopupWindow::MouseDown(button, shift, x, y);
  if (!Visible()) return;
  if (button == mbLeft && scrolls() && x >= Width() - kScrollBarWidth && x < Width() && y >= 0 && y < Height()) {
    draggingBar_ = true;
    scrollBarAt(y);
  }
}

void TComboListWindow::MouseMove(TShiftState shift, int x, int y) {
  TPopupWindow::MouseMove(shift, x, y);
  if (draggingBar_) return scrollBarAt(y);
  if (const int row = rowAt(x, y); row >= 0) Light(row);
}

void TComboListWindow::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TPopupWindow::MouseUp(button, shift, x, y);
  if (std::exchange(draggingBar_, false)) return;
  if (button != mbLeft) return;
  if (const int row = rowAt(x, y); row >= 0) combo_->CloseUp(row);
}

bool TComboListWindow::MouseWheel(TShiftState, int wheelDelta, int, int) {
  scrollTo(top_ - wheelDelta / 120 * 3);
  return true;
}

void TComboListWindow::Paint(gdip::Graphics& g) {
  TForm::Paint(g);
  const int h = rowHeight();
  const int right = Width() - kBorder - (scrolls() ? kScrollBarWidth : 0);
  for (int row = top_; row < std::min(count(), top_ + rows_); ++row) {
    const int top = kBorder + (row - top_) * h;
    const bool lit = row == lit_;
    if (lit) FillControlRect(g, {kBorder, top, right, top + h}, clHighlight);
    DrawControlText(g, *Font(), (*combo_->Items())[row], {kBorder + 2, top, right - 2, top + h}, taLeftJustify,
                    lit ? clHighlightText : Font()->GetColor());
  }
  if (scrolls()) {
    const TRect bar{right, kBorder, Width() - kBorder, Height() - kBorder};
    FillControlRect(g, bar, clBtnFace);
    const int span = bar.Height();
    const int thumbTop = bar.Top + top_ * span / count();
    const int thumbHeight = std::max(8, rows_ * span / count());
    const TRect thumb{bar.Left, thumbTop, bar.Right, std::min(bar.Bottom, thumbTop + thumbHeight)};
    FillControlRect(g, thumb, clBtnFace);
    DrawFrame3D(g, thumb, true);
  }
  FillControlRect(g, {0, 0, Width(), kBorder}, clWindowFrame);
  FillControlRect(g, {0, Height() - kBorder, Width(), Height()}, clWindowFrame);
  FillControlRect(g, {0, 0, kBorder, Height()}, clWindowFrame);
  FillControlRect(g, {Width() - kBorder, 0, Width(), Height()}, clWindowFrame);
}

}  // namespace vcl::detail
