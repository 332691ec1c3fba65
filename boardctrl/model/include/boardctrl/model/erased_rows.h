#pragma once
// TErasedRows: a union of whole-pixel rectangles kept as bands of rows, each band the x-runs
// (sorted, apart) its rows share. An eraser that passes a stroke many times leaves a rectangle
// per row for each pass; merged here as they come, a paint of a part of the stroke reads the
// few runs of its bands instead of uniting every pass's rectangles again. Bands with no runs
// are not kept, so the memory follows the rectangles added, not the rows they span.

#include <span>
#include <utility>
#include <vector>

#include "platform/gdiplus/types.h"

namespace boardctrl {

class TErasedRows {
 public:
  // Merges the rectangles into the rows. A rectangle off the rows' pixel grid (its edges a
  // fraction of a pixel away, as after a move by a fraction) cannot be held: the rows are then
  // no longer the union and answer false from OnGrid() until Clear().
  void Add(std::span<const platform::gdiplus::RectF> pixels);
  // Empty, on the grid of whole page units.
  void Clear();
  // Moves the rows (and their grid) with what they were built from.
  void Offset(float dx, float dy);
  bool OnGrid() const { return onGrid_; }
  bool Empty() const { return bands_.empty(); }
  // The union's rectangles cut at `part`, a band's runs each, top to bottom, left to right.
  std::vector<platform::gdiplus::RectF> Within(const platform::gdiplus::RectF& part) const;

 private:
  using Run = std::pair<long, long>;  // [left, right) in pixels from originX_
  struct Band {
    long top, bottom;  // [top, bottom) in pixels from originY_
    std::vector<Run> runs;
  };
  void add(long left, long top, long right, long bottom);
  // The index of the band starting at `y`, splitting the one that holds it; the first band
  // below `y` when none holds it.
  std::size_t splitAt(long y);
  // Neighbours in [from, to] that touch and hold equal runs become one band.
  void joinEqual(std::size_t from, std::size_t to);
  static void addRun(std::vector<Run>& runs, long left, long right);

  float originX_ = 0, originY_ = 0;
  std::vector<Band> bands_;  // top to bottom, apart
  bool onGrid_ = true;
};

}  // namespace boardctrl
