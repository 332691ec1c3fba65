#pragma once
// Geometry this layer computes itself because libgdiplus does not: the area a pen covers
// (widening, with dashes, caps, joins and custom caps) and the union outline of polygons.

#include <vector>

#include "platform/gdiplus/path.h"
#include "platform/gdiplus/types.h"

namespace platform::gdiplus {
class Matrix;
class Pen;
}

namespace platform::gdiplus::detail {

using Figure = PathFigure;

enum class FillRule { EvenOdd, NonZero };

// The outline of the area `pen` covers along the polylines, as non-overlapping polygons.
std::vector<Figure> widenFigures(const std::vector<Figure>& figures, const Pen& pen, float flatness);

// The bounds of widenFigures' outline (0, 0, 0, 0 when it is empty), found without uniting its
// pieces: linear in the points, where the union is not (a long self-crossing stroke).
RectF widenedBounds(const std::vector<Figure>& figures, const Pen& pen, float flatness);

// The outline of the union of the polygons (every figure taken as closed) under `rule`.
std::vector<Figure> unionOfPolygons(const std::vector<Figure>& polygons, FillRule rule);

// A path of closed figures.
Path pathFromFigures(const std::vector<Figure>& figures, FillMode fillMode);

enum class ClipOp { Union, Intersect, Xor, Difference };
// `a` op `b` for polygon sets read under the even-odd rule; the result has no overlaps.
std::vector<Figure> clipPolygons(const std::vector<Figure>& a, const std::vector<Figure>& b, ClipOp op);

}  // namespace platform::gdiplus::detail
