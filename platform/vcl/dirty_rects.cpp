#include "platform/vcl/dirty_rects.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vcl {

namespace {

// Overlapping, or sharing a stretch of an edge (a shared corner alone is not touching: their
// union would cover much that neither does).
bool meet(const TRect& a, const TRect& b) {
  const int across = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
  const int down = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
  return across >= 0 && down >= 0 && (across > 0 || down > 0);
}

std::int64_t area(const TRect& r) { return std::int64_t{r.Width()} * r.Height(); }

}  // namespace

void TDirtyRects::Add(const TRect& rect) {
  if (rect.IsEmpty()) return;
  TRect joined = rect;
  // A union may reach rectangles the new one alone did not: look again until none meets it.
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < rects_.size();) {
      if (meet(rects_[i], joined)) {
        joined = UnionRect(joined, rects_[i]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        grew = true;
      } else {
        ++i;
      }
    }
  }
  rects_.push_back(joined);
  while (rects_.size() > kMaxRects) {
    std::size_t bestA = 0, bestB = 1;
    std::int64_t bestAdded = std::numeric_limits<std::int64_t>::max();
    for (std::size_t a = 0; a < rects_.size(); ++a)
      for (std::size_t b = a + 1; b < rects_.size(); ++b) {
        const std::int64_t added = area(UnionRect(rects_[a], rects_[b])) - area(rects_[a]) - area(rects_[b]);
        if (added < bestAdded) bestAdded = added, bestA = a, bestB = b;
      }
    const TRect merged = UnionRect(rects_[bestA], rects_[bestB]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestB));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestA));
    // The merged one may now meet others: added again, it joins them.
    Add(merged);
  }
}

bool TDirtyRects::Contains(TPoint p) const {
  for (const TRect& r : rects_)
    if (r.Contains(p)) return true;
  return false;
}

TRect TDirtyRects::Bounds() const {
  TRect bounds;
  for (const TRect& r : rects_) bounds = UnionRect(bounds, r);
  return bounds;
}

std::vector<TRect> TDirtyRects::Within(const TRect& area) const {
  std::vector<TRect> within;
  for (const TRect& r : rects_) {
    const TRect cut = IntersectRect(r, area);
    if (!cut.IsEmpty()) within.push_back(cut);
  }
  return within;
}

}  // namespace vcl
