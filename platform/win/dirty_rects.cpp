#include "platform/win/dirty_rects.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform::win {

namespace {

bool empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Overlapping, or sharing a stretch of an edge (a shared corner alone is not touching: their
// union would cover much that neither does).
bool meet(const Rect& a, const Rect& b) {
  const int across = std::min(a.right, b.right) - std::max(a.left, b.left);
  const int down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return across >= 0 && down >= 0 && (across > 0 || down > 0);
}

Rect unite(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

std::int64_t area(const Rect& r) { return std::int64_t{r.width()} * r.height(); }

}  // namespace

void AddDirtyRect(std::vector<Rect>& parts, const Rect& rect, std::size_t maxParts) {
  if (empty(rect)) return;
  Rect joined = rect;
  // A union may reach rectangles the new one alone did not: look again until none meets it.
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < parts.size();) {
      if (meet(parts[i], joined)) {
        joined = unite(joined, parts[i]);
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        grew = true;
      } else {
        ++i;
      }
    }
  }
  parts.push_back(joined);
  while (parts.size() > std::max<std::size_t>(maxParts, 1)) {
    std::size_t bestA = 0, bestB = 1;
    std::int64_t bestAdded = std::numeric_limits<std::int64_t>::max();
    for (std::size_t a = 0; a < parts.size(); ++a)
      for (std::size_t b = a + 1; b < parts.size(); ++b) {
        const std::int64_t added = area(unite(parts[a], parts[b])) - area(parts[a]) - area(parts[b]);
        if (added < bestAdded) bestAdded = added, bestA = a, bestB = b;
      }
    const Rect merged = unite(parts[bestA], parts[bestB]);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(bestB));
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(bestA));
    // The merged one may now meet others: added again, it joins them.
    AddDirtyRect(parts, merged, maxParts);
  }
}

}  // namespace platform::win
