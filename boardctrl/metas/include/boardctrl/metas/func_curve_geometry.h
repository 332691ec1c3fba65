#pragma once
// What a function graph draws, as plain lists in the meta's local coordinates (origin at the
// top-left corner of its rectangle): the axes, ticks and grid lines, the labels, and the curve
// parts. The meta works these out (TRuvoFuncCurveMeta::Geometry); drawing only strokes them.
//
// Every line is already clipped to the geometry's box, which lies well outside the part of the
// rectangle that can be seen: a curve running off towards infinity (1/x near 0, tan x near
// pi/2) keeps the same picture, and no coordinate reaches the range where the rasteriser's
// fixed-point numbers overflow and draw stray lines.

#include <optional>
#include <string>
#include <vector>

#include "platform/gdiplus/types.h"

namespace boardctrl {

struct TGraphLine {
  platform::gdiplus::PointF From, To;
};

enum class TAxisLineKind {
  XAxis, YAxis,  // drawn with the arrow cap at their end
  XTick, XGrid, XSmallTick, XSmallGrid,
  YTick, YGrid, YSmallTick, YSmallGrid
};

struct TAxisLine {
  TAxisLineKind Kind;
  TGraphLine Line;
};

// "X", "Y" or "O" in its rectangle, drawn after the first LinesBefore axis lines.
struct TGraphLabel {
  std::u16string Text;
  platform::gdiplus::RectF Rect;
  std::size_t LinesBefore = 0;
};

enum class TCurvePartKind {
  Segment,  // from one sample to the next
  Jump,     // a vertical line from a sample to its nearest limit, where a jump is not joined
  Ellipse   // the whole ellipse of a FormatID 13 curve in Rect
};

struct TCurvePart {
  int Curve = 0;    // index in FuncCurveList
  int Formula = 0;  // which of the curve's "|"-separated formulas, from the first
  TCurvePartKind Kind = TCurvePartKind::Segment;
  TGraphLine Line{};
  platform::gdiplus::RectF Rect{};
};

struct TFuncCurveGeometry {
  std::vector<TAxisLine> Axes;  // in drawing order
  std::vector<TGraphLabel> Labels;
  std::vector<TCurvePart> Curves;  // in drawing order
  platform::gdiplus::RectF Box{};  // the clip box of every line
};

// The part of the segment inside the box (edges included), none when it misses the box or an
// end is no finite number. Computed in doubles, so far-off ends cut exactly.
std::optional<TGraphLine> ClipLineToBox(double x0, double y0, double x1, double y1,
                                        const platform::gdiplus::RectF& box);

}  // namespace boardctrl
