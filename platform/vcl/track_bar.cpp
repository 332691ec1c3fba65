#include "platform/vcl/track_bar.h"

#include <algorithm>
#include <cmath>

namespace vcl {

ZORV_PUBLISHED(TTrackBar)

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 150, 45);
  SetTabStop(true);
}

void TTrackBar::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  SetPosition(position_);
  Invalidate();
}

void TTrackBar::SetPosition(int v) {
  v = std::clamp(v, min_, max_);
  if (v == position_) return;
  position_ = v;
  Invalidate();
  if (OnChange) OnChange(this);
}

int TTrackBar::PositionAt(int x) const {
  const int channel = std::max(1, Width() - 2 * kInset);
  const double at = static_cast<double>(x - kInset) / channel * (max_ - min_);
  return std::clamp(min_ + static_cast<int>(std::lround(at)), min_, max_);
}

void TTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && Enabled()) SetPosition(PositionAt(x));
  TWinControl::MouseDown(button, shift, x, y);
}

void TTrackBar::MouseMove(TShiftState shift, int x, int y) {
  if (shift.Contains(ssLeft) && Enabled()) SetPosition(PositionAt(x));
  TWinControl::MouseMove(shift, x, y);
}

void TTrackBar::KeyDown(std::uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  switch (key) {
    case VK_LEFT:
    case VK_UP: SetPosition(position_ - lineSize_); break;
    case VK_RIGHT:
    case VK_DOWN: SetPosition(position_ + lineSize_); break;
    case VK_PRIOR: SetPosition(position_ - pageSize_); break;
    case VK_NEXT: SetPosition(position_ + pageSize_); break;
    case VK_HOME: SetPosition(min_); break;
    case VK_END: SetPosition(max_); break;
    default: return;
  }
  key = 0;
}

void TTrackBar::Paint(platform::gdiplus::Graphics& g) {
  TWinControl::Paint(g);
  const int mid = Height() / 2;
  const int channel = std::max(1, Width() - 2 * kInset);
  DrawFrame3D(g, {kInset, mid - 2, Width() - kInset, mid + 2}, false);
  const int span = std::max(1, max_ - min_);
  const int thumb = kInset + (position_ - min_) * channel / span;
  FillControlRect(g, {thumb - 5, mid - 10, thumb + 6, mid + 10}, Enabled() ? clBtnFace : clBtnShadow);
  DrawFrame3D(g, {thumb - 5, mid - 10, thumb + 6, mid + 10}, true);
}

}  // namespace vcl
