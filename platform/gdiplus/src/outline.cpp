#include "outline.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gdiplus/custom_line_cap.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"

namespace platform::gdiplus::detail {
namespace {

// Clipper works on integers: coordinates are kept to 1/256 pixel. Coordinates beyond a
// billion pixels (only broken input has them) are clamped, as Clipper refuses larger ones.
constexpr double kScale = 256.0;
constexpr double kLimit = 1e9;

ClipperLib::cInt toInt(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<ClipperLib::cInt>(std::llround(std::clamp(v, -kLimit, kLimit) * kScale));
}

struct Vec {
  double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double length(Vec a) { return std::hypot(a.x, a.y); }
Vec unit(Vec a) {
  const double l = length(a);
  return l > 0 ? a * (1.0 / l) : Vec{};
}
Vec perp(Vec d) { return {-d.y, d.x}; }
Vec toVec(PointF p) { return {p.X, p.Y}; }

using Polygon = std::vector<Vec>;

// Collects the pieces of a stroke; every piece is oriented the same way so that their union
// under the non-zero rule is the covered area.
class Pieces {
 public:
  explicit Pieces(double flatness) : flatness_(std::max(flatness, 0.01)) {}

  void add(Polygon polygon) {
    if (polygon.size() < 3) return;
    double area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) area += cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    if (area < 0) std::reverse(polygon.begin(), polygon.end());
    ClipperLib::Path path;
    path.reserve(polygon.size());
    for (const Vec& v : polygon) path.emplace_back(toInt(v.x), toInt(v.y));
    paths_.push_back(std::move(path));
  }

  void disc(Vec c, double r) {
    const double step = std::acos(std::clamp(1.0 - flatness_ / r, -1.0, 1.0));
    const int n = std::clamp(step > 0 ? static_cast<int>(std::ceil(std::numbers::pi / step)) * 2 : 8, 8, 512);
    Polygon p;
    p.reserve(n);
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    add(std::move(p));
  }

  ClipperLib::Paths& paths() { return paths_; }
  const ClipperLib::Paths& paths() const { return paths_; }
  double flatness() const { return flatness_; }

 private:
  double flatness_;
  ClipperLib::Paths paths_;
};

std::vector<Figure> toFigures(const ClipperLib::Paths& paths) {
  std::vector<Figure> out;
  out.reserve(paths.size());
  for (const auto& path : paths) {
    if (path.size() < 3) continue;
    Figure f;
    f.closed = true;
    f.points.reserve(path.size());
    for (const auto& p : path)
      f.points.push_back({static_cast<float>(p.X / kScale), static_cast<float>(p.Y / kScale)});
    out.push_back(std::move(f));
  }
  return out;
}

ClipperLib::Paths unite(ClipperLib::Paths& paths, ClipperLib::PolyFillType fill) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(paths, ClipperLib::ptSubject, true);
  ClipperLib::Paths solution;
  clipper.Execute(ClipperLib::ctUnion, solution, fill, fill);
  return solution;
}

struct CapSpec {
  LineCap cap = LineCapFlat;
  const CustomLineCap* custom = nullptr;
};

class Stroker {
 public:
  Stroker(const Pen& pen, Pieces& pieces)
      : pen_(pen), pieces_(pieces), width_(pen.width() > 0 ? pen.width() : 1.0), half_(width_ / 2) {}

  void figure(const Figure& figure) {
    std::vector<Vec> pts;
    pts.reserve(figure.points.size());
    for (PointF p : figure.points) pts.push_back(toVec(p));
    if (pts.size() < 2) return;
    const CapSpec start{pen_.startCap(), pen_.customStartCap()};
    const CapSpec end{pen_.endCap(), pen_.customEndCap()};
    const std::vector<float> pattern = pen_.dashPattern();
    if (pattern.empty()) {
      polyline(pts, figure.closed, start, end, pen_.lineJoin(), pen_.miterLimit(), half_);
    } else {
      dashes(pts, figure.closed, pattern, start, end);
    }
  }

  // Strokes an open or closed polyline of points without repeats.
  void polyline(std::vector<Vec> pts, bool closed, CapSpec start, CapSpec end, LineJoin join, double miterLimit,
                double half) {
    pts.erase(std::unique(pts.begin(), pts.end(), [](Vec a, Vec b) { return length(b - a) < 1e-9; }), pts.end());
    if (closed && pts.size() > 1 && length(pts.back() - pts.front()) < 1e-9) pts.pop_back();
    if (pts.size() < 2) return;
    if (!closed) {
      // Custom caps move the line's ends back by their inset; the cap stays at the end point.
      const Vec startPoint = pts.front(), endPoint = pts.back();
      const Vec startDir = unit(pts[0] - pts[1]), endDir = unit(pts.back() - pts[pts.size() - 2]);
      if (start.cap == LineCapCustom && start.custom) inset(pts, false, start.custom->baseInset() * width_);
      if (end.cap == LineCapCustom && end.custom) inset(pts, true, end.custom->baseInset() * width_);
      capAt(startPoint, startDir, start, half);
      capAt(endPoint, endDir, end, half);
    }
    const std::size_t n = pts.size();
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      const Vec a = pts[i], b = pts[(i + 1) % n];
      const Vec d = unit(b - a);
      if (d.x == 0 && d.y == 0) continue;
      const Vec o = perp(d) * half;
      pieces_.add({a + o, b + o, b - o, a - o});
    }
    for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i)
      joinAt(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], join, miterLimit, half);
  }

 private:
  static void inset(std::vector<Vec>& pts, bool atEnd, double distance) {
    if (distance <= 0) return;
    if (atEnd) std::reverse(pts.begin(), pts.end());
    while (pts.size() >= 2 && distance > 0) {
      const double l = length(pts[1] - pts[0]);
      if (l > distance) {
        pts[0] = pts[0] + unit(pts[1] - pts[0]) * distance;
        break;
      }
      distance -= l;
      pts.erase(pts.begin());
    }
    if (atEnd) std::reverse(pts.begin(), pts.end());
  }

  void joinAt(Vec prev, Vec v, Vec next, LineJoin join, double miterLimit, double half) {
    const Vec d1 = unit(v - prev), d2 = unit(next - v);
    const double turn = cross(d1, d2);
    if (std::abs(turn) < 1e-9 && dot(d1, d2) > 0) return;  // straight on
    if (join == LineJoinRound) {
      pieces_.disc(v, half);
      return;
    }
    const double s = turn > 0 ? -1.0 : 1.0;  // the outer side of the corner
    const Vec n1 = perp(d1) * s, n2 = perp(d2) * s;
    const Vec a = v + n1 * half, b = v + n2 * half;
    const Vec sum = n1 + n2;
    const double sumLen2 = dot(sum, sum);
    const double ratio = sumLen2 > 1e-12 ? 2.0 / std::sqrt(sumLen2) : INFINITY;  // miter length / half width
    if (join == LineJoinBevel || (join == LineJoinMiterClipped && ratio > miterLimit) || sumLen2 <= 1e-12) {
      pieces_.add({v, a, b});
      return;
    }
    const Vec tip = v + sum * (2.0 * half / sumLen2);
    if (ratio <= miterLimit) {
      pieces_.add({v, a, tip, b});
      return;
    }
    // GDI+'s plain miter join cuts the tip off at the miter limit.
    const Vec bis = unit(sum);
    const double near = dot(a - v, bis), far = dot(tip - v, bis);
    const double t = std::clamp((miterLimit * half - near) / (far - near), 0.0, 1.0);
    pieces_.add({v, a, a + (tip - a) * t, b + (tip - b) * t, b});
  }

  // `d` points outwards from the line's end.
  void capAt(Vec p, Vec d, CapSpec spec, double half) {
    if (d.x == 0 && d.y == 0) return;
    const Vec n = perp(d);
    switch (spec.cap) {
      case LineCapSquare:
        pieces_.add({p + n * half, p + n * half + d * half, p - n * half + d * half, p - n * half});
        break;
      case LineCapRound:
        pieces_.disc(p, half);
        break;
      case LineCapTriangle:
        pieces_.add({p + n * half, p + d * half, p - n * half});
        break;
      case LineCapSquareAnchor: {
        const double r = width_;
        pieces_.add({p + n * r + d * r, p - n * r + d * r, p - n * r - d * r, p + n * r - d * r});
        break;
      }
      case LineCapRoundAnchor:
        pieces_.disc(p, width_);
        break;
      case LineCapDiamondAnchor:
        pieces_.add({p + d * width_, p + n * width_, p - d * width_, p - n * width_});
        break;
      case LineCapArrowAnchor:
        pieces_.add({p + d * width_, p + n * width_ - d * width_, p - n * width_ - d * width_});
        break;
      case LineCapCustom:
        if (spec.custom) customCap(p, d, *spec.custom);
        break;
      default:
        break;
    }
  }

  // Cap units are pen widths; cap +Y runs outwards along the line, cap X across it.
  void customCap(Vec p, Vec d, const CustomLineCap& cap) {
    const Vec n = perp(d);
    auto place = [&](const Figure& f) {
      std::vector<Vec> out;
      out.reserve(f.points.size());
      for (PointF q : f.points) out.push_back(p + n * (q.X * width_) + d * (q.Y * width_));
      return out;
    };
    if (cap.fillPath()) {
      for (const Figure& f : cap.fillPath()->flattenedFigures(nullptr, static_cast<float>(pieces_.flatness())))
        pieces_.add(place(f));
    }
    if (cap.strokePath()) {
      for (const Figure& f : cap.strokePath()->flattenedFigures(nullptr, static_cast<float>(pieces_.flatness())))
        polyline(place(f), f.closed, {}, {}, cap.strokeJoin(), 10.0, half_);
    }
  }

  void dashes(const std::vector<Vec>& pts, bool closed, const std::vector<float>& pattern, CapSpec start,
              CapSpec end) {
    std::vector<double> lengths;
    double period = 0;
    for (float f : pattern) {
      lengths.push_back(f * width_);
      period += f * width_;
    }
    if (period <= 0) return;
    const CapSpec dashCap{static_cast<LineCap>(pen_.dashCap()), nullptr};
    // The dash cap is drawn inside the dash, so a dash keeps its length.
    const double capInset = pen_.dashCap() == DashCapFlat ? 0.0 : half_;

    // Position in the pattern at the start of the figure.
    double phase = std::fmod(pen_.dashOffset() * width_, period);
    if (phase < 0) phase += period;
    std::size_t k = 0;
    while (phase >= lengths[k]) {
      phase -= lengths[k];
      k = (k + 1) % lengths.size();
    }
    double left = lengths[k] - phase;  // remaining length of the current pattern entry
    bool on = k % 2 == 0;

    std::vector<Vec> route = pts;
    if (closed) route.push_back(pts.front());
    std::vector<Vec> dash;
    bool dashFromStart = on;
    if (on) dash.push_back(route.front());
    auto emit = [&](bool atFigureEnd) {
      if (dash.size() < 2) {
        dash.clear();
        return;
      }
      const bool first = dashFromStart && !closed, last = atFigureEnd && !closed;
      std::vector<Vec> piece = dash;
      if (!first) inset(piece, false, capInset);
      if (!last) inset(piece, true, capInset);
      if (piece.size() < 2 || length(piece.back() - piece.front()) < 1e-9) {
        // Shorter than its caps: keep the caps around the dash's middle.
        const Vec mid = (dash.front() + dash.back()) * 0.5;
        const Vec dir = unit(dash.back() - dash.front());
        piece = {mid - dir * 1e-4, mid + dir * 1e-4};
      }
      polyline(piece, false, first ? start : dashCap, last ? end : dashCap, pen_.lineJoin(), pen_.miterLimit(),
               half_);
      dash.clear();
      dashFromStart = false;
    };
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
      Vec a = route[i];
      const Vec b = route[i + 1];
      double segment = length(b - a);
      const Vec dir = unit(b - a);
      while (segment > left) {
        a = a + dir * left;
        segment -= left;
        if (on) {
          dash.push_back(a);
          emit(false);
        } else {
          dash.push_back(a);
        }
        on = !on;
        k = (k + 1) % lengths.size();
        left = lengths[k];
      }
      left -= segment;
      if (on) dash.push_back(b);
    }
    if (on) emit(true);
  }

  const Pen& pen_;
  Pieces& pieces_;
  double width_;
  double half_;
};

}  // namespace

std::vector<Figure> widenFigures(const std::vector<Figure>& figures, const Pen& pen, float flatness) {
  Pieces pieces(flatness);
  Stroker stroker(pen, pieces);
  for (const Figure& f : figures) stroker.figure(f);
  return toFigures(unite(pieces.paths(), ClipperLib::pftNonZero));
}

RectF widenedBounds(const std::vector<Figure>& figures, const Pen& pen, float flatness) {
  Pieces pieces(flatness);
  Stroker stroker(pen, pieces);
  for (const Figure& f : figures) stroker.figure(f);
  // Every piece has the same orientation: their union's area holds each piece with an area, so
  // its bounds are the bounds of those pieces' corners (on Clipper's grid, as it leaves them).
  ClipperLib::cInt x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  for (const ClipperLib::Path& piece : pieces.paths()) {
    if (ClipperLib::Area(piece) == 0) continue;  // the union leaves it out
    for (const ClipperLib::IntPoint& p : piece) {
      if (!any) {
        x0 = x1 = p.X;
        y0 = y1 = p.Y;
        any = true;
      }
      x0 = std::min(x0, p.X);
      x1 = std::max(x1, p.X);
      y0 = std::min(y0, p.Y);
      y1 = std::max(y1, p.Y);
    }
  }
  if (!any) return {0, 0, 0, 0};
  const auto at = [](ClipperLib::cInt v) { return static_cast<float>(v / kScale); };
  return {at(x0), at(y0), at(x1) - at(x0), at(y1) - at(y0)};
}

namespace {
ClipperLib::Paths toPaths(const std::vector<Figure>& polygons) {
  ClipperLib::Paths paths;
  for (const Figure& f : polygons) {
    if (f.points.size() < 3) continue;
    ClipperLib::Path path;
    path.reserve(f.points.size());
    for (PointF p : f.points) path.emplace_back(toInt(p.X), toInt(p.Y));
    paths.push_back(std::move(path));
  }
  return paths;
}
}  // namespace

std::vector<Figure> unionOfPolygons(const std::vector<Figure>& polygons, FillRule rule) {
  ClipperLib::Paths paths = toPaths(polygons);
  return toFigures(unite(paths, rule == FillRule::NonZero ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd));
}

std::vector<Figure> clipPolygons(const std::vector<Figure>& a, const std::vector<Figure>& b, ClipOp op) {
  static const ClipperLib::ClipType types[] = {ClipperLib::ctUnion, ClipperLib::ctIntersection, ClipperLib::ctXor,
                                               ClipperLib::ctDifference};
  ClipperLib::Clipper clipper;
  clipper.AddPaths(toPaths(a), ClipperLib::ptSubject, true);
  clipper.AddPaths(toPaths(b), ClipperLib::ptClip, true);
  ClipperLib::Paths solution;
  clipper.Execute(types[static_cast<int>(op)], solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  return toFigures(solution);
}

Path pathFromFigures(const std::vector<Figure>& figures, FillMode fillMode) {
  std::vector<PointF> points;
  std::vector<std::uint8_t> types;
  for (const Figure& f : figures) {
    if (f.points.size() < 2) continue;
    for (std::size_t i = 0; i < f.points.size(); ++i) {
      points.push_back(f.points[i]);
      types.push_back(i == 0 ? PathPointTypeStart : PathPointTypeLine);
    }
    if (f.closed) types.back() |= PathPointTypeCloseSubpath;
  }
  return Path(points, types, fillMode);
}

}  // namespace platform::gdiplus::detail
