#include "boardctrl/model/cursor_shapes.h"

#include <cmath>

namespace boardctrl {

int DirectionCursor(double angle) {
  if (!std::isfinite(angle)) return 302;
  angle = std::fmod(angle, 360.0);
  if (angle < 0) angle += 360.0;
  if (angle > 337.5) angle -= 360.0;
  // Closed intervals, the first that holds wins.
  struct Range {
    double from, to;
    int cursor;
  };
  static constexpr Range kRanges[] = {{-22.5, 22.5, 300},   {22.5, 67.5, 303},   {67.5, 112.5, 301},
                                      {112.5, 157.5, 302},  {157.5, 202.5, 300}, {202.5, 247.5, 303},
                                      {247.5, 292.5, 301}};
  for (const Range& r : kRanges)
    if (angle >= r.from && angle <= r.to) return r.cursor;
  return 302;
}

}  // namespace boardctrl
