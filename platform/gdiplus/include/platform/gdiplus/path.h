#pragma once
// A GDI+ graphics path, owned; copies clone it. Widening and the winding-mode outline are
// computed here (libgdiplus leaves GdipWidenPath unchanged and lacks GdipWindingModeOutline),
// and point-type arrays from outside are checked before they reach libgdiplus, which crashes
// on some malformed ones.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdiplus/handle.h"
#include "platform/gdiplus/types.h"

namespace platform::gdiplus {

class Matrix;
class Pen;

// Flatness GDI+ uses when none is given.
constexpr float kDefaultFlatness = 0.25f;

struct PathData {
  std::vector<PointF> points;
  std::vector<std::uint8_t> types;
};

// One figure of a flattened path: its polyline without repeated points (a closed figure's
// last point is not the first again).
struct PathFigure {
  std::vector<PointF> points;
  bool closed = false;
};

// Whether `types` describe a path GDI+ accepts: the first point starts a figure, every figure
// has at least two points, Bezier points come in threes after a point, and no unknown kinds.
bool isValidPathTypes(std::span<const std::uint8_t> types);

class Path {
 public:
  explicit Path(FillMode fillMode = FillModeAlternate);
  // Throws Error(InvalidParameter) when the counts differ, a point is not finite or the types
  // are not valid (isValidPathTypes).
  Path(std::span<const PointF> points, std::span<const std::uint8_t> types, FillMode fillMode = FillModeAlternate);

  void reset();
  void startFigure();
  void closeFigure();
  void addLine(float x1, float y1, float x2, float y2);
  void addLines(std::span<const PointF> points);
  void addArc(const RectF& rect, float startAngle, float sweepAngle);
  void addBezier(PointF p1, PointF p2, PointF p3, PointF p4);
  void addBeziers(std::span<const PointF> points);
  void addCurve(std::span<const PointF> points, float tension = 0.5f);
  void addClosedCurve(std::span<const PointF> points, float tension = 0.5f);
  void addRectangle(const RectF& rect);
  void addEllipse(const RectF& rect);
  void addPie(const RectF& rect, float startAngle, float sweepAngle);
  void addPolygon(std::span<const PointF> points);
  void addPath(const Path& other, bool connect);

  int pointCount() const;
  PathData data() const;
  FillMode fillMode() const;
  void setFillMode(FillMode mode);
  // Bounds of the points (control points included), optionally transformed.
  RectF bounds(const Matrix* matrix = nullptr) const;
  void transform(const Matrix& matrix);
  void flatten(const Matrix* matrix = nullptr, float flatness = kDefaultFlatness);
  // The path flattened (after `matrix`) into one polyline per figure, as widening, filling and
  // hit tests take it; the path itself is left as it is.
  std::vector<PathFigure> flattenedFigures(const Matrix* matrix = nullptr, float flatness = kDefaultFlatness) const;
  void reverse();
  bool isVisible(PointF point) const;
  // Whether the point lies on the outline stroked with `pen`: inside the widened path.
  bool isOutlineVisible(PointF point, const Pen& pen) const;

  // Replaces the path by the outline of the area `pen` covers when stroking it (dashes, caps,
  // joins and custom caps included), as closed figures; the fill mode is kept.
  void widen(const Pen& pen, const Matrix* matrix = nullptr, float flatness = kDefaultFlatness);
  // The bounds of the area the widened path fills (those of Region(widened copy)), in time linear
  // in the points; 0, 0, 0, 0 when it covers nothing.
  RectF widenedBounds(const Pen& pen, const Matrix* matrix = nullptr, float flatness = kDefaultFlatness) const;
  // Replaces the path by the outline of its area under the winding fill rule: closed figures
  // without overlaps; the fill mode becomes alternate.
  void windingModeOutline(const Matrix* matrix = nullptr, float flatness = kDefaultFlatness);

  flat::GpPath* native() const { return native_.get(); }

 private:
  detail::Handle<flat::GpPath, flat::GdipClonePath, flat::GdipDeletePath> native_;
};

}  // namespace platform::gdiplus
