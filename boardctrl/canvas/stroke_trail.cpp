#include "boardctrl/canvas/stroke_trail.h"

#include <algorithm>
#include <cmath>

#include "base/point_f_list.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// Page units per grid cell: a few pen widths, so a move's neighbourhood is a few cells.
constexpr float kCell = 32;
// A segment or a search over more cells than this on either axis goes the plain way.
constexpr std::int64_t kMostCells = 64;

std::uint64_t key(std::int64_t cx, std::int64_t cy) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) | static_cast<std::uint32_t>(cy);
}

}  // namespace

std::int64_t TStrokeTrail::cellOf(float v) {
  // Clamped so that any finite coordinate has a cell; callers check finiteness.
  return static_cast<std::int64_t>(std::floor(std::clamp(v / kCell, -1e9f, 1e9f)));
}

bool TStrokeTrail::Update(const zorv::TZorvPointFList& points) {
  const std::size_t count = static_cast<std::size_t>(points.Count());
  const bool had = !points_.empty();
  if (count < points_.size()) Clear();
  if (!points_.empty()) {
    const gp::PointF last = points.GetPointAt(static_cast<int>(points_.size() - 1));
    if (last.X != points_.back().X || last.Y != points_.back().Y) Clear();
  }
  const bool again = had && points_.empty();
  while (points_.size() < count) {
    points_.push_back(points.GetPointAt(static_cast<int>(points_.size())));
    if (points_.size() >= 2) file(points_.size() - 2);
  }
  return again;
}

void TStrokeTrail::Clear() {
  points_.clear();
  cells_.clear();
  wide_.clear();
}

void TStrokeTrail::file(std::size_t segment) {
  const gp::PointF a = points_[segment], b = points_[segment + 1];
  const auto number = static_cast<std::uint32_t>(segment);
  if (!std::isfinite(a.X) || !std::isfinite(a.Y) || !std::isfinite(b.X) || !std::isfinite(b.Y)) {
    wide_.push_back(number);
    return;
  }
  const std::int64_t x0 = cellOf(std::min(a.X, b.X)), x1 = cellOf(std::max(a.X, b.X));
  const std::int64_t y0 = cellOf(std::min(a.Y, b.Y)), y1 = cellOf(std::max(a.Y, b.Y));
  if (x1 - x0 >= kMostCells || y1 - y0 >= kMostCells) {
    wide_.push_back(number);
    return;
  }
  for (std::int64_t cx = x0; cx <= x1; ++cx)
    for (std::int64_t cy = y0; cy <= y1; ++cy) cells_[key(cx, cy)].push_back(number);
}

bool TStrokeTrail::meets(std::size_t segment, float left, float top, float right, float bottom) const {
  const gp::PointF p = points_[segment], q = points_[segment + 1];
  return std::max(p.X, q.X) >= left && std::min(p.X, q.X) <= right && std::max(p.Y, q.Y) >= top &&
         std::min(p.Y, q.Y) <= bottom;
}

std::vector<std::size_t> TStrokeTrail::SegmentsNear(const gp::RectF& box, float margin, std::size_t before) const {
  const float left = box.X - margin, top = box.Y - margin;
  const float right = box.X + box.Width + margin, bottom = box.Y + box.Height + margin;
  before = std::min(before, points_.size() < 2 ? std::size_t{0} : points_.size() - 1);
  std::vector<std::size_t> found;
  const bool finite = std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom);
  const std::int64_t x0 = finite ? cellOf(left) : 0, x1 = finite ? cellOf(right) : 0;
  const std::int64_t y0 = finite ? cellOf(top) : 0, y1 = finite ? cellOf(bottom) : 0;
  if (!finite || x1 - x0 >= kMostCells || y1 - y0 >= kMostCells) {
    // A search this wide reads the whole stroke anyway.
    for (std::size_t i = 0; i < before; ++i)
      if (meets(i, left, top, right, bottom)) found.push_back(i);
    return found;
  }
  const auto take = [&](const std::vector<std::uint32_t>& numbers) {
    for (const std::uint32_t i : numbers)
      if (i < before && meets(i, left, top, right, bottom)) found.push_back(i);
  };
  take(wide_);
  for (std::int64_t cx = x0; cx <= x1; ++cx)
    for (std::int64_t cy = y0; cy <= y1; ++cy)
      if (const auto cell = cells_.find(key(cx, cy)); cell != cells_.end()) take(cell->second);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace boardctrl
