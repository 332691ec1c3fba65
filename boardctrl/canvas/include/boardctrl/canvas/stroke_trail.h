#pragma once
// TStrokeTrail: the points of a freehand stroke being drawn, copied as they come. The ink of one
// move needs the newest two points, and that of the whole stroke an array of them; a stroke may
// hold hundreds of thousands of points, so a move copies only the points it added.

#include <vector>

#include "platform/gdiplus/types.h"

namespace zorv {
class TZorvPointFList;
}

namespace boardctrl {

class TStrokeTrail {
 public:
  // Brings the copy up to `points`: points added at the end since the last call are copied.
  // A list that got shorter, or whose last copied point changed, is copied afresh (the creation
  // protocol only appends, but may replace the point it just added): then it answers true.
  bool Update(const zorv::TZorvPointFList& points);
  const std::vector<platform::gdiplus::PointF>& Points() const { return points_; }
  void Clear() { points_.clear(); }

 private:
  std::vector<platform::gdiplus::PointF> points_;
};

}  // namespace boardctrl
