#include "platform/gdiplus/path.h"

#include <cmath>
#include <utility>

#include "outline.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/region.h"
#include "platform/gdiplus/status.h"

namespace platform::gdiplus {

using namespace flat;

bool isValidPathTypes(std::span<const std::uint8_t> types) {
  std::size_t figureLength = 0;  // points in the current figure, its start included
  int pendingBezier = 0;         // Bezier points still owed to the current segment
  for (std::size_t i = 0; i < types.size(); ++i) {
    const std::uint8_t kind = types[i] & PathPointTypePathTypeMask;
    if (kind == PathPointTypeStart) {
      if (i > 0 && (figureLength < 2 || pendingBezier != 0)) return false;
      figureLength = 1;
      continue;
    }
    if (i == 0) return false;
    if (kind == PathPointTypeLine) {
      if (pendingBezier != 0) return false;
    } else if (kind == PathPointTypeBezier) {
      pendingBezier = pendingBezier == 0 ? 2 : pendingBezier - 1;
    } else {
      return false;
    }
    ++figureLength;
  }
  return types.empty() || (figureLength >= 2 && pendingBezier == 0);
}

Path::Path(FillMode fillMode) {
  ensureStarted();
  GDIP_CHECK(GdipCreatePath(fillMode, native_.out()));
}

Path::Path(std::span<const PointF> points, std::span<const std::uint8_t> types, FillMode fillMode) {
  ensureStarted();
  if (points.size() != types.size() || points.size() > std::size_t(INT32_MAX) || !isValidPathTypes(types))
    throw Error(InvalidParameter, "path point types are not valid");
  for (const PointF& p : points)
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) throw Error(InvalidParameter, "path point is not finite");
  if (points.empty()) {
    GDIP_CHECK(GdipCreatePath(fillMode, native_.out()));
  } else {
    GDIP_CHECK(GdipCreatePath2(points.data(), types.data(), static_cast<INT>(points.size()), fillMode, native_.out()));
  }
}

void Path::reset() { GDIP_CHECK(GdipResetPath(native_.get())); }
void Path::startFigure() { GDIP_CHECK(GdipStartPathFigure(native_.get())); }
void Path::closeFigure() { GDIP_CHECK(GdipClosePathFigure(native_.get())); }

void Path::addLine(float x1, float y1, float x2, float y2) { GDIP_CHECK(GdipAddPathLine(native_.get(), x1, y1, x2, y2)); }

void Path::addLines(std::span<const PointF> points) {
  if (points.empty()) return;
  GDIP_CHECK(GdipAddPathLine2(native_.get(), points.data(), static_cast<INT>(points.size())));
}

void Path::addArc(const RectF& r, float startAngle, float sweepAngle) {
  GDIP_CHECK(GdipAddPathArc(native_.get(), r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle));
}

void Path::addBezier(PointF p1, PointF p2, PointF p3, PointF p4) {
  GDIP_CHECK(GdipAddPathBezier(native_.get(), p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y));
}

void Path::addBeziers(std::span<const PointF> points) {
  GDIP_CHECK(GdipAddPathBeziers(native_.get(), points.data(), static_cast<INT>(points.size())));
}

void Path::addCurve(std::span<const PointF> points, float tension) {
  GDIP_CHECK(GdipAddPathCurve2(native_.get(), points.data(), static_cast<INT>(points.size()), tension));
}

void Path::addClosedCurve(std::span<const PointF> points, float tension) {
  GDIP_CHECK(GdipAddPathClosedCurve2(native_.get(), points.data(), static_cast<INT>(points.size()), tension));
}

void Path::addRectangle(const RectF& r) { GDIP_CHECK(GdipAddPathRectangle(native_.get(), r.X, r.Y, r.Width, r.Height)); }

void Path::addEllipse(const RectF& r) { GDIP_CHECK(GdipAddPathEllipse(native_.get(), r.X, r.Y, r.Width, r.Height)); }

void Path::addPie(const RectF& r, float startAngle, float sweepAngle) {
  GDIP_CHECK(GdipAddPathPie(native_.get(), r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle));
}

void Path::addPolygon(std::span<const PointF> points) {
  GDIP_CHECK(GdipAddPathPolygon(native_.get(), points.data(), static_cast<INT>(points.size())));
}

void Path::addPath(const Path& other, bool connect) {
  // libgdiplus crashes on an empty path and on malformed type arrays; ours are valid by
  // construction, but a path is checked again because the check is cheap next to the copy.
  const PathData d = other.data();
  if (d.points.empty()) return;
  if (!isValidPathTypes(d.types)) throw Error(InvalidParameter, "path point types are not valid");
  GDIP_CHECK(GdipAddPathPath(native_.get(), other.native(), connect ? 1 : 0));
}

int Path::pointCount() const {
  INT count = 0;
  GDIP_CHECK(GdipGetPointCount(native_.get(), &count));
  return count;
}

PathData Path::data() const {
  PathData d;
  const int count = pointCount();
  if (count <= 0) return d;
  d.points.resize(count);
  d.types.resize(count);
  GDIP_CHECK(GdipGetPathPoints(native_.get(), d.points.data(), count));
  GDIP_CHECK(GdipGetPathTypes(native_.get(), d.types.data(), count));
  return d;
}

FillMode Path::fillMode() const {
  INT mode = 0;
  GDIP_CHECK(GdipGetPathFillMode(native_.get(), &mode));
  return static_cast<FillMode>(mode);
}

void Path::setFillMode(FillMode mode) { GDIP_CHECK(GdipSetPathFillMode(native_.get(), mode)); }

RectF Path::bounds(const Matrix* matrix) const {
  RectF r{};
  GDIP_CHECK(GdipGetPathWorldBounds(native_.get(), &r, matrix ? matrix->native() : nullptr, nullptr));
  return r;
}

void Path::transform(const Matrix& matrix) { GDIP_CHECK(GdipTransformPath(native_.get(), matrix.native())); }

void Path::flatten(const Matrix* matrix, float flatness) {
  GDIP_CHECK(GdipFlattenPath(native_.get(), matrix ? matrix->native() : nullptr, flatness));
}

void Path::reverse() { GDIP_CHECK(GdipReversePath(native_.get())); }

std::vector<PathFigure> Path::flattenedFigures(const Matrix* matrix, float flatness) const {
  Path flat(*this);
  flat.flatten(matrix, flatness);
  const PathData data = flat.data();
  std::vector<PathFigure> figures;
  for (std::size_t i = 0; i < data.points.size(); ++i) {
    const std::uint8_t type = data.types[i];
    if ((type & PathPointTypePathTypeMask) == PathPointTypeStart || figures.empty()) figures.emplace_back();
    PathFigure& f = figures.back();
    const PointF p = data.points[i];
    if (f.points.empty() || f.points.back().X != p.X || f.points.back().Y != p.Y) f.points.push_back(p);
    if (type & PathPointTypeCloseSubpath) f.closed = true;
  }
  for (PathFigure& f : figures) {
    if (f.closed && f.points.size() > 1 && f.points.front().X == f.points.back().X &&
        f.points.front().Y == f.points.back().Y)
      f.points.pop_back();
  }
  return figures;
}

bool Path::isVisible(PointF point) const {
  // Crossings of a ray to the right, each figure closed; a point on a left or top edge is
  // inside, on a right or bottom edge outside, as GDI+ decides for rectangles.
  int winding = 0;
  bool odd = false;
  for (const detail::Figure& figure : flattenedFigures(nullptr, kDefaultFlatness)) {
    const std::vector<PointF>& poly = figure.points;
    if (poly.size() < 3) continue;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      const PointF a = poly[i], b = poly[j];
      if ((a.Y > point.Y) == (b.Y > point.Y)) continue;
      const double x = a.X + (double(point.Y) - a.Y) * (double(b.X) - a.X) / (double(b.Y) - a.Y);
      if (point.X >= x) continue;
      odd = !odd;
      winding += a.Y > b.Y ? 1 : -1;
    }
  }
  return fillMode() == FillModeWinding ? winding != 0 : odd;
}

bool Path::isOutlineVisible(PointF point, const Pen& pen) const {
  Path widened(*this);
  widened.widen(pen);
  return Region(widened).isVisible(point);
}

void Path::widen(const Pen& pen, const Matrix* matrix, float flatness) {
  const FillMode mode = fillMode();
  auto figures = flattenedFigures(matrix, flatness);
  *this = detail::pathFromFigures(detail::widenFigures(figures, pen, flatness), mode);
}

RectF Path::widenedBounds(const Pen& pen, const Matrix* matrix, float flatness) const {
  return detail::widenedBounds(flattenedFigures(matrix, flatness), pen, flatness);
}

void Path::windingModeOutline(const Matrix* matrix, float flatness) {
  auto figures = flattenedFigures(matrix, flatness);
  *this = detail::pathFromFigures(detail::unionOfPolygons(figures, detail::FillRule::NonZero), FillModeAlternate);
}

}  // namespace platform::gdiplus
