#include "platform/vcl/dirty_rects.h"

#include "platform/win/dirty_rects.h"

namespace vcl {

namespace {

platform::win::Rect asWinRect(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace

// The merger the display's flushes use too (platform/win dirty_rects.h), on this list.
void TDirtyRects::Add(const TRect& rect) {
  std::vector<platform::win::Rect> parts;
  parts.reserve(rects_.size() + 1);
  for (const TRect& r : rects_) parts.push_back(asWinRect(r));
  platform::win::AddDirtyRect(parts, asWinRect(rect), kMaxRects);
  rects_.clear();
  for (const platform::win::Rect& r : parts) rects_.push_back({r.left, r.top, r.right, r.bottom});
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
