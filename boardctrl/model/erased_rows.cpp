#include "boardctrl/model/erased_rows.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// Pixels beyond this are no board's (eraser coordinates and widths stop at 1e5).
constexpr double kMaxPixel = 1.0e7;

// `v` in whole pixels from `origin`; none when it lies off that grid. A thousandth of a pixel
// is the float noise of a move, not another grid.
std::optional<long> onGrid(float v, float origin) {
  const double d = double(v) - double(origin);
  const double whole = std::round(d);
  if (!(std::fabs(d - whole) < 1e-3) || std::fabs(whole) > kMaxPixel) return std::nullopt;
  return static_cast<long>(whole);
}

}  // namespace

void TErasedRows::Add(std::span<const gp::RectF> pixels) {
  for (const gp::RectF& r : pixels) {
    if (!onGrid_) return;
    const std::optional<long> left = onGrid(r.X, originX_), right = onGrid(r.X + r.Width, originX_);
    const std::optional<long> top = onGrid(r.Y, originY_), bottom = onGrid(r.Y + r.Height, originY_);
    if (!left || !right || !top || !bottom) {
      onGrid_ = false;
      bands_.clear();
      return;
    }
    if (*right > *left && *bottom > *top) add(*left, *top, *right, *bottom);
  }
}

void TErasedRows::Clear() {
  bands_.clear();
  originX_ = originY_ = 0;
  onGrid_ = true;
}

void TErasedRows::Offset(float dx, float dy) {
  originX_ += dx;
  originY_ += dy;
}

void TErasedRows::add(long left, long top, long right, long bottom) {
  std::size_t i = splitAt(top);
  const std::size_t first = i;
  splitAt(bottom);
  for (long y = top; y < bottom;) {
    if (i < bands_.size() && bands_[i].top == y) {
      addRun(bands_[i].runs, left, right);
      y = bands_[i++].bottom;
      continue;
    }
    // A gap of no runs up to the next band.
    const long end = i < bands_.size() ? std::min(bottom, bands_[i].top) : bottom;
    bands_.insert(bands_.begin() + static_cast<std::ptrdiff_t>(i), Band{y, end, {{left, right}}});
    ++i;
    y = end;
  }
  joinEqual(first > 0 ? first - 1 : 0, i);
}

std::size_t TErasedRows::splitAt(long y) {
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](long v, const Band& b) { return v < b.bottom; });
  const std::size_t i = static_cast<std::size_t>(it - bands_.begin());
  if (it == bands_.end() || it->top >= y) return i;
  Band upper{it->top, y, it->runs};
  it->top = y;
  bands_.insert(it, std::move(upper));
  return i + 1;
}

void TErasedRows::joinEqual(std::size_t from, std::size_t to) {
  to = std::min(to, bands_.size() - 1);
  for (std::size_t i = to; i > from; --i) {
    Band& upper = bands_[i - 1];
    const Band& lower = bands_[i];
    if (upper.bottom != lower.top || upper.runs != lower.runs) continue;
    upper.bottom = lower.bottom;
    bands_.erase(bands_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TErasedRows::addRun(std::vector<Run>& runs, long left, long right) {
  // The runs the new one touches or overlaps become one.
  auto first = std::lower_bound(runs.begin(), runs.end(), left, [](const Run& run, long x) { return run.second < x; });
  auto last = first;
  while (last != runs.end() && last->first <= right) {
    left = std::min(left, last->first);
    right = std::max(right, last->second);
    ++last;
  }
  if (first == last) {
    runs.insert(first, {left, right});
    return;
  }
  *first = {left, right};
  runs.erase(first + 1, last);
}

std::vector<gp::RectF> TErasedRows::Within(const gp::RectF& part) const {
  std::vector<gp::RectF> rects;
  if (!onGrid_) return rects;
  const float partRight = part.X + part.Width, partBottom = part.Y + part.Height;
  // The first band whose pixels reach below the part's top.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), part.Y,
                             [this](float y, const Band& b) { return y < originY_ + float(b.bottom); });
  for (; it != bands_.end(); ++it) {
    const float top = std::max(part.Y, originY_ + float(it->top));
    if (top >= partBottom) break;
    const float bottom = std::min(partBottom, originY_ + float(it->bottom));
    if (bottom <= top) continue;
    for (const Run& run : it->runs) {
      const float left = std::max(part.X, originX_ + float(run.first));
      const float right = std::min(partRight, originX_ + float(run.second));
      if (right > left) rects.push_back({left, top, right - left, bottom - top});
    }
  }
  return rects;
}

}  // namespace boardctrl
