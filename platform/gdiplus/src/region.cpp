#include "platform/gdiplus/region.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "outline.h"
#include "platform/gdiplus/handle.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/status.h"

namespace platform::gdiplus {

using namespace flat;

namespace {

// libgdiplus's region serialisation: a 16-byte header (size of what follows the first 8
// bytes, checksum, version 0xDBC01002, 0), then the region type and its content. A path
// region is a tree whose leaves are paths (count, fill mode, types, float points) and whose
// branches carry a combine mode and the byte sizes of their two children.
constexpr std::uint32_t kRegionVersion = 0xDBC01002;
constexpr std::uint32_t kTypeRect = 0x10000000, kTypePath = 0x10000001, kTypeEmpty = 0x10000002,
                        kTypeInfinite = 0x10000003;
constexpr std::uint32_t kTreeLeaf = 1, kTreeBranch = 2;

class Reader {
 public:
  Reader(std::span<const std::uint8_t> data, std::size_t begin, std::size_t end) : data_(data), pos_(begin), end_(end) {}
  bool u32(std::uint32_t& v) {
    if (end_ - pos_ < 4) return false;
    std::memcpy(&v, data_.data() + pos_, 4);
    pos_ += 4;
    return true;
  }
  bool floats(std::size_t count) {
    if (count > (end_ - pos_) / 4) return false;
    for (std::size_t i = 0; i < count; ++i) {
      float f;
      std::memcpy(&f, data_.data() + pos_ + 4 * i, 4);
      if (!std::isfinite(f)) return false;
    }
    pos_ += 4 * count;
    return true;
  }
  bool bytes(std::size_t count, std::span<const std::uint8_t>& out) {
    if (count > end_ - pos_) return false;
    out = data_.subspan(pos_, count);
    pos_ += count;
    return true;
  }
  std::size_t pos() const { return pos_; }
  std::size_t left() const { return end_ - pos_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_, end_;
};

using Polygons = std::vector<std::vector<PointF>>;

// GDI+'s infinite region.
constexpr RectF kInfinite{-4194304.0f, -4194304.0f, 8388608.0f, 8388608.0f};

std::vector<detail::Figure> toFigures(const Polygons& polygons) {
  std::vector<detail::Figure> figures;
  figures.reserve(polygons.size());
  for (const auto& p : polygons) figures.push_back({p, true});
  return figures;
}

Polygons fromFigures(std::vector<detail::Figure> figures) {
  Polygons polygons;
  polygons.reserve(figures.size());
  for (auto& f : figures) polygons.push_back(std::move(f.points));
  return polygons;
}

Polygons rectPolygon(const RectF& r) {
  const float x0 = std::min(r.X, r.X + r.Width), x1 = std::max(r.X, r.X + r.Width);
  const float y0 = std::min(r.Y, r.Y + r.Height), y1 = std::max(r.Y, r.Y + r.Height);
  if (!(x1 > x0) || !(y1 > y0)) return {};
  return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

Polygons pathPolygons(const Path& path) {
  const auto rule = path.fillMode() == FillModeWinding ? detail::FillRule::NonZero : detail::FillRule::EvenOdd;
  auto figures = path.flattenedFigures(nullptr, kDefaultFlatness);
  for (auto& f : figures) f.closed = true;
  return fromFigures(detail::unionOfPolygons(figures, rule));
}

struct Shape {
  Polygons polygons;
  bool infinite = false;
};

Shape combineShapes(const Shape& a, const Shape& b, CombineMode mode) {
  auto clip = [&](detail::ClipOp op, const Polygons& x, const Polygons& y) {
    return fromFigures(detail::clipPolygons(toFigures(x), toFigures(y), op));
  };
  switch (mode) {
    case CombineModeReplace: return b;
    case CombineModeIntersect: return {clip(detail::ClipOp::Intersect, a.polygons, b.polygons), a.infinite && b.infinite};
    case CombineModeUnion:
      if (a.infinite || b.infinite) return {rectPolygon(kInfinite), true};
      return {clip(detail::ClipOp::Union, a.polygons, b.polygons), false};
    case CombineModeXor: return {clip(detail::ClipOp::Xor, a.polygons, b.polygons), false};
    case CombineModeExclude: return {clip(detail::ClipOp::Difference, a.polygons, b.polygons), false};
    case CombineModeComplement: return {clip(detail::ClipOp::Difference, b.polygons, a.polygons), false};
  }
  throw Error(InvalidParameter, "unknown combine mode");
}

// Reads a leaf path: count, fill mode, types, float points.
std::optional<Polygons> readLeaf(std::span<const std::uint8_t> data, std::size_t from, std::size_t to) {
  Reader r(data, from, to);
  std::uint32_t tag = 0, count = 0, fillMode = 0;
  std::span<const std::uint8_t> types;
  if (!r.u32(tag) || tag != kTreeLeaf || !r.u32(count) || !r.u32(fillMode) || fillMode > 1) return std::nullopt;
  if (!r.bytes(count, types) || !isValidPathTypes(types)) return std::nullopt;
  const std::size_t pointsAt = r.pos();
  if (!r.floats(std::size_t(count) * 2) || r.left() != 0) return std::nullopt;
  if (count == 0) return Polygons{};
  std::vector<PointF> points(count);
  std::memcpy(points.data(), data.data() + pointsAt, std::size_t(count) * sizeof(PointF));
  return pathPolygons(Path(points, types, static_cast<FillMode>(fillMode)));
}

// Reads a path tree. Union chains make deep trees, so the walk keeps its own stack.
std::optional<Shape> readTree(std::span<const std::uint8_t> data, std::size_t begin, std::size_t end) {
  struct Frame {
    std::size_t from, to;
    int stage;
    CombineMode mode;
    std::size_t rightFrom, rightTo;
  };
  std::vector<Frame> frames{{begin, end, 0, CombineModeReplace, 0, 0}};
  std::vector<Shape> results;
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.stage == 0) {
      Reader r(data, f.from, f.to);
      std::uint32_t tag = 0;
      if (!r.u32(tag)) return std::nullopt;
      if (tag == kTreeLeaf) {
        auto leaf = readLeaf(data, f.from, f.to);
        if (!leaf) return std::nullopt;
        results.push_back({std::move(*leaf), false});
        frames.pop_back();
        continue;
      }
      std::uint32_t mode = 0, size = 0;
      if (tag != kTreeBranch || !r.u32(mode) || mode > CombineModeComplement || !r.u32(size) || size > r.left())
        return std::nullopt;
      const std::size_t leftFrom = r.pos(), leftTo = leftFrom + size;
      std::span<const std::uint8_t> skipped;
      r.bytes(size, skipped);
      if (!r.u32(size) || size != r.left()) return std::nullopt;
      f.stage = 1;
      f.mode = static_cast<CombineMode>(mode);
      f.rightFrom = r.pos();
      f.rightTo = f.to;
      frames.push_back({leftFrom, leftTo, 0, CombineModeReplace, 0, 0});
    } else if (f.stage == 1) {
      f.stage = 2;
      const Frame right{f.rightFrom, f.rightTo, 0, CombineModeReplace, 0, 0};
      frames.push_back(right);
    } else {
      Shape right = std::move(results.back());
      results.pop_back();
      Shape left = std::move(results.back());
      results.back() = combineShapes(left, right, f.mode);
      frames.pop_back();
    }
  }
  if (results.size() != 1) return std::nullopt;
  return std::move(results.back());
}

std::optional<Shape> readRegionData(std::span<const std::uint8_t> data) {
  Reader r(data, 0, data.size());
  std::uint32_t size = 0, checksum = 0, version = 0, reserved = 0, type = 0;
  if (!r.u32(size) || size != data.size() - 8 || !r.u32(checksum) || !r.u32(version) || version != kRegionVersion ||
      !r.u32(reserved) || reserved != 0 || !r.u32(type))
    return std::nullopt;
  switch (type) {
    case kTypeRect: {
      if (r.left() % 16 != 0) return std::nullopt;
      const std::size_t at = r.pos(), count = r.left() / 16;
      if (!r.floats(count * 4)) return std::nullopt;
      std::vector<detail::Figure> rects;
      for (std::size_t i = 0; i < count; ++i) {
        RectF rect;
        std::memcpy(&rect, data.data() + at + 16 * i, 16);
        for (auto& p : rectPolygon(rect)) rects.push_back({std::move(p), true});
      }
      return Shape{fromFigures(detail::unionOfPolygons(rects, detail::FillRule::NonZero)), false};
    }
    case kTypePath: return readTree(data, r.pos(), data.size());
    case kTypeEmpty: return r.left() == 0 ? std::optional<Shape>(Shape{}) : std::nullopt;
    case kTypeInfinite: return r.left() == 0 ? std::optional<Shape>(Shape{rectPolygon(kInfinite), true}) : std::nullopt;
    default: return std::nullopt;
  }
}

// Even-odd crossing test; a point on a left or top edge is inside, on a right or bottom edge
// outside, as GDI+ decides for rectangles.
bool inside(const Polygons& polygons, PointF p) {
  bool in = false;
  for (const auto& poly : polygons) {
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      const PointF a = poly[i], b = poly[j];
      if ((a.Y > p.Y) != (b.Y > p.Y)) {
        const double x = a.X + (double(p.Y) - a.Y) * (double(b.X) - a.X) / (double(b.Y) - a.Y);
        if (p.X < x) in = !in;
      }
    }
  }
  return in;
}

double area(const Polygons& polygons) {
  double total = 0;
  for (const auto& poly : polygons) {
    double a = 0;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
      a += double(poly[j].X) * poly[i].Y - double(poly[i].X) * poly[j].Y;
    total += std::abs(a) / 2;
  }
  return total;
}

}  // namespace

bool isValidRegionData(std::span<const std::uint8_t> data) {
  try {
    return readRegionData(data).has_value();
  } catch (const Error&) {
    return false;
  }
}

Region::Region() { makeInfinite(); }

Region Region::empty() { return Region(EmptyTag{}); }

Region::Region(const RectF& rect) { replace(rectPolygon(rect), false); }

Region::Region(const Path& path) { replace(pathPolygons(path), false); }

Region Region::fromData(std::span<const std::uint8_t> data) {
  std::optional<Shape> shape;
  try {
    shape = readRegionData(data);
  } catch (const Error&) {
  }
  if (!shape) throw Error(InvalidParameter, "region data is not valid");
  Region r;
  r.replace(std::move(shape->polygons), shape->infinite);
  r.loaded_.emplace(data.begin(), data.end());
  return r;
}

Region Region::fromRects(std::span<const RectF> rects) {
  struct Box {
    float x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  std::vector<float> edges;  // the tops and bottoms: the bands between them
  boxes.reserve(rects.size());
  for (const RectF& r : rects) {
    const Box b{std::min(r.X, r.X + r.Width), std::min(r.Y, r.Y + r.Height), std::max(r.X, r.X + r.Width),
                std::max(r.Y, r.Y + r.Height)};
    if (!(b.x1 > b.x0) || !(b.y1 > b.y0) || !std::isfinite(b.x0) || !std::isfinite(b.x1) || !std::isfinite(b.y0) ||
        !std::isfinite(b.y1))
      continue;
    boxes.push_back(b);
    edges.push_back(b.y0);
    edges.push_back(b.y1);
  }
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.y0 < b.y0; });
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  Polygons polygons;
  std::vector<std::pair<float, float>> band, spans;  // the spans of the band being merged, of this one
  float bandTop = 0;
  const auto flush = [&](float bottom) {
    for (auto [x0, x1] : band) polygons.push_back(rectPolygon({x0, bandTop, x1 - x0, bottom - bandTop}).front());
  };
  std::vector<Box> active;
  std::size_t next = 0;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const float top = edges[i];
    while (next < boxes.size() && boxes[next].y0 <= top) active.push_back(boxes[next++]);
    std::erase_if(active, [top](const Box& b) { return b.y1 <= top; });
    spans.clear();
    for (const Box& b : active) spans.emplace_back(b.x0, b.x1);
    std::sort(spans.begin(), spans.end());
    std::size_t merged = 0;
    for (std::size_t k = 0; k < spans.size(); ++k) {
      if (merged > 0 && spans[k].first <= spans[merged - 1].second)
        spans[merged - 1].second = std::max(spans[merged - 1].second, spans[k].second);
      else
        spans[merged++] = spans[k];
    }
    spans.resize(merged);
    if (spans != band) {
      flush(top);
      band.swap(spans);
      bandTop = top;
    }
  }
  if (!edges.empty()) flush(edges.back());
  Region united;
  united.replace(std::move(polygons), false);
  return united;
}

void Region::replace(Polygons polygons, bool infinite) {
  polygons_ = std::move(polygons);
  infinite_ = infinite;
  loaded_.reset();
}

void Region::makeEmpty() { replace({}, false); }
void Region::makeInfinite() { replace(rectPolygon(kInfinite), true); }

void Region::combine(const RectF& rect, CombineMode mode) { combine(Region(rect), mode); }

void Region::combine(const Path& path, CombineMode mode) { combine(Region(path), mode); }

void Region::combine(const Region& region, CombineMode mode) {
  Shape result = combineShapes({polygons_, infinite_}, {region.polygons_, region.infinite_}, mode);
  replace(std::move(result.polygons), result.infinite);
}

void Region::translate(float dx, float dy) {
  for (auto& poly : polygons_)
    for (PointF& p : poly) p = {p.X + dx, p.Y + dy};
  loaded_.reset();
}

void Region::transform(const Matrix& matrix) {
  for (auto& poly : polygons_) matrix.transformPoints(poly);
  loaded_.reset();
}

RectF Region::bounds() const {
  if (infinite_) return kInfinite;
  if (polygons_.empty()) return {0, 0, 0, 0};
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const auto& poly : polygons_)
    for (PointF p : poly) {
      x0 = std::min(x0, p.X);
      y0 = std::min(y0, p.Y);
      x1 = std::max(x1, p.X);
      y1 = std::max(y1, p.Y);
    }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Region::isVisible(PointF point) const { return inside(polygons_, point); }

bool Region::intersects(const RectF& rect) const {
  // Nothing, or bounds that share no area with the rectangle: no clipping is needed to say so
  // (a hit test over a page asks mostly for regions far away).
  if (polygons_.empty()) return false;
  const RectF b = bounds();
  const float left = std::min(rect.X, rect.X + rect.Width), right = std::max(rect.X, rect.X + rect.Width);
  const float top = std::min(rect.Y, rect.Y + rect.Height), bottom = std::max(rect.Y, rect.Y + rect.Height);
  if (b.X >= right || left >= b.X + b.Width || b.Y >= bottom || top >= b.Y + b.Height) return false;
  return !detail::clipPolygons(toFigures(polygons_), toFigures(rectPolygon(rect)), detail::ClipOp::Intersect).empty();
}

bool Region::equals(const Region& other) const {
  if (infinite_ != other.infinite_) return false;
  // Equal up to Clipper's 1/256 pixel grid.
  return area(fromFigures(detail::clipPolygons(toFigures(polygons_), toFigures(other.polygons_),
                                               detail::ClipOp::Xor))) < 1e-3;
}

std::vector<std::uint8_t> Region::data() const {
  if (loaded_) return *loaded_;
  // libgdiplus writes the bytes (and their checksum); writing needs no rasterising.
  detail::Handle<GpRegion, GdipCloneRegion, GdipDeleteRegion> native;
  if (infinite_) {
    GDIP_CHECK(GdipCreateRegion(native.out()));
  } else if (polygons_.empty()) {
    GDIP_CHECK(GdipCreateRegion(native.out()));
    GDIP_CHECK(GdipSetEmpty(native.get()));
  } else {
    const Path path = toPath();
    GDIP_CHECK(GdipCreateRegionPath(path.native(), native.out()));
  }
  UINT size = 0;
  GDIP_CHECK(GdipGetRegionDataSize(native.get(), &size));
  std::vector<std::uint8_t> bytes(size);
  UINT filled = 0;
  if (size > 0) GDIP_CHECK(GdipGetRegionData(native.get(), bytes.data(), size, &filled));
  bytes.resize(filled);
  return bytes;
}

std::vector<RectF> Region::scans(const Matrix* matrix) const {
  if (infinite_ && !matrix) return {kInfinite};
  Polygons polygons = polygons_;
  if (matrix)
    for (auto& poly : polygons) matrix->transformPoints(poly);
  if (polygons.empty()) return {};
  Region shape;
  shape.polygons_ = polygons;
  shape.infinite_ = false;
  const RectF b = shape.bounds();
  const long firstRow = static_cast<long>(std::floor(b.Y)), lastRow = static_cast<long>(std::ceil(b.Y + b.Height));
  std::vector<RectF> rects;
  std::vector<std::pair<long, long>> band;  // spans of the rows merged so far
  long bandTop = firstRow;
  std::vector<double> xs;
  auto flush = [&](long row) {
    for (auto [x0, x1] : band)
      rects.push_back({float(x0), float(bandTop), float(x1 - x0), float(row - bandTop)});
  };
  for (long row = firstRow; row <= lastRow; ++row) {
    std::vector<std::pair<long, long>> spans;
    if (row < lastRow) {
      const double yc = row + 0.5;
      xs.clear();
      for (const auto& poly : polygons)
        for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
          const PointF a = poly[i], c = poly[j];
          if ((a.Y > yc) != (c.Y > yc)) xs.push_back(a.X + (yc - a.Y) * (double(c.X) - a.X) / (double(c.Y) - a.Y));
        }
      std::sort(xs.begin(), xs.end());
      for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
        const long from = static_cast<long>(std::ceil(xs[k] - 0.5)), to = static_cast<long>(std::ceil(xs[k + 1] - 0.5));
        if (to > from) spans.emplace_back(from, to);
      }
    }
    if (spans != band) {
      flush(row);
      band = std::move(spans);
      bandTop = row;
    }
  }
  return rects;
}

Region Region::pixelSnapped() const {
  std::vector<detail::Figure> rects;
  for (const RectF& r : scans())
    for (auto& p : rectPolygon(r)) rects.push_back({std::move(p), true});
  Region snapped;
  snapped.replace(fromFigures(detail::unionOfPolygons(rects, detail::FillRule::NonZero)), infinite_);
  return snapped;
}

Path Region::toPath() const {
  std::vector<detail::Figure> figures = toFigures(polygons_);
  return detail::pathFromFigures(figures, FillModeAlternate);
}

std::optional<RectF> Region::rectangle() const {
  if (infinite_ || polygons_.size() != 1 || polygons_[0].size() != 4) return std::nullopt;
  const auto& p = polygons_[0];
  const RectF b = bounds();
  for (std::size_t i = 0; i < 4; ++i) {
    const PointF a = p[i], c = p[(i + 1) % 4];
    if (a.X != c.X && a.Y != c.Y) return std::nullopt;  // a slanted side
    if ((a.X != b.X && a.X != b.X + b.Width) || (a.Y != b.Y && a.Y != b.Y + b.Height)) return std::nullopt;
  }
  return b;
}

namespace {

// Sutherland-Hodgman against the four sides of `r`: for a point inside `r` the cut outline
// encloses it exactly when the outline did (the cut may run along the sides, enclosing nothing).
std::vector<PointF> cutToRect(const std::vector<PointF>& outline, const RectF& r) {
  std::vector<PointF> in = outline, out;
  const auto side = [&](auto inside, auto cross) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
      const PointF a = in[(i + in.size() - 1) % in.size()], b = in[i];
      const bool ai = inside(a), bi = inside(b);
      if (bi) {
        if (!ai) out.push_back(cross(a, b));
        out.push_back(b);
      } else if (ai) {
        out.push_back(cross(a, b));
      }
    }
    in.swap(out);
  };
  const auto atX = [](float x) {
    return [x](PointF a, PointF b) { return PointF{x, a.Y + (b.Y - a.Y) * ((x - a.X) / (b.X - a.X))}; };
  };
  const auto atY = [](float y) {
    return [y](PointF a, PointF b) { return PointF{a.X + (b.X - a.X) * ((y - a.Y) / (b.Y - a.Y)), y}; };
  };
  const float x0 = r.X, y0 = r.Y, x1 = r.X + r.Width, y1 = r.Y + r.Height;
  side([x0](PointF p) { return p.X >= x0; }, atX(x0));
  side([x1](PointF p) { return p.X <= x1; }, atX(x1));
  side([y0](PointF p) { return p.Y >= y0; }, atY(y0));
  side([y1](PointF p) { return p.Y <= y1; }, atY(y1));
  return in;
}

}  // namespace

Path Region::excludedFrom(const RectF& rect) const {
  std::vector<detail::Figure> figures;
  for (auto& p : rectPolygon(rect)) figures.push_back({std::move(p), true});
  if (figures.empty()) return Path();
  const float x0 = rect.X, y0 = rect.Y, x1 = rect.X + rect.Width, y1 = rect.Y + rect.Height;
  // The outlines run against the rectangle (their holes with it), so that libgdiplus, which
  // fills clip paths by winding, leaves them out as the alternate fill does.
  double signedArea = 0;
  for (const auto& poly : polygons_)
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
      signedArea += double(poly[j].X) * poly[i].Y - double(poly[i].X) * poly[j].Y;
  double rectArea = 0;
  const auto& outer = figures.front().points;
  for (std::size_t i = 0, j = outer.size() - 1; i < outer.size(); j = i++)
    rectArea += double(outer[j].X) * outer[i].Y - double(outer[i].X) * outer[j].Y;
  const bool turn = (signedArea > 0) == (rectArea > 0);
  for (const auto& poly : polygons_) {
    float px0 = INFINITY, py0 = INFINITY, px1 = -INFINITY, py1 = -INFINITY;
    for (PointF p : poly) {
      px0 = std::min(px0, p.X);
      py0 = std::min(py0, p.Y);
      px1 = std::max(px1, p.X);
      py1 = std::max(py1, p.Y);
    }
    const bool within = px0 >= x0 && py0 >= y0 && px1 <= x1 && py1 <= y1;
    const bool apart = px0 >= x1 || py0 >= y1 || px1 <= x0 || py1 <= y0;
    if (apart) continue;
    std::vector<PointF> cut = within ? poly : cutToRect(poly, rect);
    if (turn) std::reverse(cut.begin(), cut.end());
    if (cut.size() >= 3) figures.push_back({std::move(cut), true});
  }
  return detail::pathFromFigures(figures, FillModeAlternate);
}

}  // namespace platform::gdiplus
