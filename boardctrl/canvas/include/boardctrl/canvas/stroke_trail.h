#pragma once
// TStrokeTrail: the points of a freehand stroke being drawn, copied as they come, with its
// segments filed by grid cell. The ink of one move needs the newest two points and the earlier
// segments near them; a stroke may hold hundreds of thousands of points, so neither is found
// by walking or copying the whole stroke.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/gdiplus/types.h"

namespace zorv {
class TZorvPointFList;
}

namespace boardctrl {

class TStrokeTrail {
 public:
  // Brings the copy up to `points`: points added at the end since the last call are copied
  // and filed. A list that got shorter, or whose last copied point changed, is copied afresh
  // (the creation protocol only appends, but may replace the point it just added): then it
  // answers true.
  bool Update(const zorv::TZorvPointFList& points);
  const std::vector<platform::gdiplus::PointF>& Points() const { return points_; }
  // The segments (i, i + 1) with i < `before` whose box meets `box` grown by `margin` on
  // every side, by their first point i, ascending.
  std::vector<std::size_t> SegmentsNear(const platform::gdiplus::RectF& box, float margin, std::size_t before) const;
  void Clear();

 private:
  // The grid's cell of a page coordinate.
  static std::int64_t cellOf(float v);
  void file(std::size_t segment);
  bool meets(std::size_t segment, float left, float top, float right, float bottom) const;

  std::vector<platform::gdiplus::PointF> points_;
  // Segment numbers by cell (x and y cell packed); a segment spanning many cells (a jump of
  // the pointer, coordinates that are no numbers) is kept in `wide_`, which every search reads.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
  std::vector<std::uint32_t> wide_;
};

}  // namespace boardctrl
