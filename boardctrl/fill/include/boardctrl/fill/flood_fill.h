#pragma once
// The fill tool's flood fill on a plain mask of drawn and free cells: a queue-based scan-line
// fill from a seed cell, and the outline of the filled row spans. Pure: the mask may come from
// a rendering of a page (page_flood_filler.h) or be made by hand.
//
// The rules of the fill:
// - a span reaching column 0 or Width - 1 means the area is open to the side: the fill leaks
//   and yields nothing;
// - rows 0 and Height - 1 are never entered from a neighbouring row, so an area open only at
//   the top or bottom is filled up to row 1 or Height - 2 instead of leaking;
// - a mask of at most 3 x 3 cells, a seed outside the mask or a seed on a drawn cell yields
//   nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdiplus/path.h"

namespace boardctrl {

// Width x Height bytes, row-major: 1 = drawn or already filled, 0 = free.
struct TFloodFillMask {
  TFloodFillMask() = default;
  // All cells free.
  TFloodFillMask(int width, int height)
      : Width(width), Height(height), Cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

  std::uint8_t& At(int x, int y) { return Cells[static_cast<std::size_t>(y) * Width + x]; }
  std::uint8_t At(int x, int y) const { return Cells[static_cast<std::size_t>(y) * Width + x]; }

  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Cells;
};

// Cells StartX to EndX (both inclusive) of row Y.
struct TFloodFillRange {
  int StartX = 0;
  int EndX = 0;
  int Y = 0;
  bool operator==(const TFloodFillRange&) const = default;
};

// Fills the free area around the seed cell (x, y), marking its cells in the mask, and returns
// its row spans in the order they were filled; nothing when the fill leaks or has no seed
// (see the rules above). After a leak the mask holds a partial fill.
std::optional<std::vector<TFloodFillRange>> LinearFloodFill(TFloodFillMask& mask, int x, int y);

// The outline of the spans' area in cell coordinates (each span the rectangle (StartX, Y,
// EndX - StartX + 1, 1)): the border between covered and other cells as closed figures of
// horizontal and vertical lines with a point where the border turns (each hole a figure of
// its own), in alternate fill mode. Empty for no spans.
platform::gdiplus::Path SpanOutline(const std::vector<TFloodFillRange>& spans);

}  // namespace boardctrl
