#include "boardctrl/metas/stroke_collection.h"

#include <algorithm>

namespace boardctrl {

TStrokeSegment TStrokeCollection::GetSegment(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List   out   of   bounds.");
  return segments_[static_cast<std::size_t>(index)];
}

zorv::TRect TStrokeCollection::GetBounds() const {
  if (segments_.empty()) return {};
  const TStrokeSegment& first = segments_.front();
  zorv::TRect bounds{first.X1, first.Y1, first.X1, first.Y1};
  for (const TStrokeSegment& s : segments_) {
    bounds.Left = std::min({bounds.Left, s.X1, s.X2});
    bounds.Top = std::min({bounds.Top, s.Y1, s.Y2});
    bounds.Right = std::max({bounds.Right, s.X1, s.X2});
    bounds.Bottom = std::max({bounds.Bottom, s.Y1, s.Y2});
  }
  return bounds;
}

}  // namespace boardctrl
