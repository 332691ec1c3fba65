#pragma once
// TStrokeCollection: the straight segments a glyph's outline was cut into, each with the index
// of the contour it belongs to, in glyph coordinates (y grows upward), in the order they were
// made.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "base/gdip_types.h"

namespace boardctrl {

struct TStrokeSegment {
  std::int32_t ContourIndex = 0;
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  std::int32_t X2 = 0;
  std::int32_t Y2 = 0;
  friend bool operator==(const TStrokeSegment&, const TStrokeSegment&) = default;
};

// The list error of an index outside a list; the text is the list's own.
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class TStrokeCollection {
 public:
  void Add(const TStrokeSegment& segment) { segments_.push_back(segment); }
  void Clear() { segments_.clear(); }
  int Count() const { return static_cast<int>(segments_.size()); }
  // A copy of the segment; an index outside the list raises EListError with the text
  // "List   out   of   bounds." (three blanks between the words, as it always read).
  TStrokeSegment GetSegment(int index) const;
  // (min x, min y, max x, max y) over both ends of every segment; all 0 when empty.
  zorv::TRect GetBounds() const;

 private:
  std::vector<TStrokeSegment> segments_;
};

}  // namespace boardctrl
