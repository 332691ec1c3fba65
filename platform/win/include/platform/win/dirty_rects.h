#pragma once
// Changed parts of a surface as a few rectangles, as a window system's update region keeps
// them: two small changes far apart do not cover the box between them. Each part costs
// something of its own beyond its pixels (a control's paint, a request to a display server),
// so they stay few.

#include <cstddef>
#include <vector>

#include "platform/win/windows.h"

namespace platform::win {

// Adds `rect` to `parts`: joined with every part it overlaps or shares a stretch of an edge
// with, and with those their union then reaches (a shared corner alone is not touching: their
// union would cover much that neither does); while more than `maxParts` (at least 1) remain,
// the pair whose union covers the least more is joined. Empty adds nothing. No two parts
// overlap.
void AddDirtyRect(std::vector<Rect>& parts, const Rect& rect, std::size_t maxParts);

}  // namespace platform::win
