#include "boardctrl/canvas/stroke_trail.h"

#include "base/point_f_list.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

bool TStrokeTrail::Update(const zorv::TZorvPointFList& points) {
  const std::size_t count = static_cast<std::size_t>(points.Count());
  const bool had = !points_.empty();
  if (count < points_.size()) Clear();
  if (!points_.empty()) {
    const gp::PointF last = points.GetPointAt(static_cast<int>(points_.size() - 1));
    if (last.X != points_.back().X || last.Y != points_.back().Y) Clear();
  }
  const bool again = had && points_.empty();
  while (points_.size() < count) points_.push_back(points.GetPointAt(static_cast<int>(points_.size())));
  return again;
}

}  // namespace boardctrl
