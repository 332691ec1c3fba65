#pragma once
// The parts of a control's surface its next paint covers: a few rectangles, as a window
// system's update region keeps them, so two small changes far apart do not paint the whole box
// between them.

#include <cstddef>
#include <vector>

#include "platform/vcl/types.h"

namespace vcl {

class TDirtyRects {
 public:
  // More rectangles than this are joined: each is a paint of its own, and a paint has a cost
  // of its own beyond its pixels.
  static constexpr std::size_t kMaxRects = 4;

  bool IsEmpty() const { return rects_.empty(); }
  // Adds `rect`: joined with every rectangle it overlaps or touches (and, when the list would
  // grow past kMaxRects, the pair whose union covers the least more is joined). Empty adds
  // nothing.
  void Add(const TRect& rect);
  // Everything: one rectangle beyond any surface.
  void SetWhole(const TRect& whole) { rects_.assign(1, whole); }
  void Clear() { rects_.clear(); }
  bool Contains(TPoint p) const;
  // The smallest rectangle holding them all; empty when there is none.
  TRect Bounds() const;
  // The rectangles within `area`, cut to it; those outside it are left out.
  std::vector<TRect> Within(const TRect& area) const;
  const std::vector<TRect>& Rects() const { return rects_; }

 private:
  std::vector<TRect> rects_;
};

}  // namespace vcl
