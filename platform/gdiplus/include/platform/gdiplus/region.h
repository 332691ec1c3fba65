#pragma once
// A GDI+ region, kept by this layer as polygons without overlaps (Clipper does the combining).
// libgdiplus rasterises path regions into a bitmap of at most 262144 bytes: a path region
// larger than about 1448 x 1448 pixels makes its hit tests abort the process and its fills and
// clips draw nothing. Regions therefore never reach libgdiplus as regions: they are filled and
// clipped as paths, and only their data is written through libgdiplus (which needs no bitmap).
//
// Region data is libgdiplus's serialisation (GDI+'s header and checksum, its own node layout);
// data from outside is checked and read by this layer. A region read from data gives the same
// bytes back until it changes.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdiplus/types.h"

namespace platform::gdiplus {

class Matrix;
class Path;

// Whether `data` is well-formed region data of the layout GdipGetRegionData writes here:
// header and every node within the bytes, paths with valid point types and finite points.
bool isValidRegionData(std::span<const std::uint8_t> data);

class Region {
 public:
  Region();  // infinite
  static Region empty();
  explicit Region(const RectF& rect);
  explicit Region(const Path& path);
  // Throws Error(InvalidParameter) when the data is not valid region data.
  static Region fromData(std::span<const std::uint8_t> data);
  // The union of rectangles (overlapping or not), as disjoint rectangles merged band by band;
  // no polygon clipping, so uniting many pixel-snapped areas (their scans) stays cheap.
  // Rectangles with no area or with coordinates that are not finite add nothing.
  static Region fromRects(std::span<const RectF> rects);

  void makeEmpty();
  void makeInfinite();
  void combine(const RectF& rect, CombineMode mode);
  void combine(const Path& path, CombineMode mode);
  void combine(const Region& region, CombineMode mode);
  void unite(const Region& region) { combine(region, CombineModeUnion); }
  void intersect(const Region& region) { combine(region, CombineModeIntersect); }
  void exclude(const Region& region) { combine(region, CombineModeExclude); }
  void translate(float dx, float dy);
  void transform(const Matrix& matrix);

  // Bounds in world units; an infinite region gives GDI+'s infinite rectangle.
  RectF bounds() const;
  bool isEmpty() const { return polygons_.empty(); }
  bool isInfinite() const { return infinite_; }
  // Whether the point is inside; edges count as GDI+ counts them (left and top in, right and
  // bottom out for a rectangle).
  bool isVisible(PointF point) const;
  // Whether any part of the rectangle lies in the region.
  bool intersects(const RectF& rect) const;
  bool equals(const Region& other) const;
  std::vector<std::uint8_t> data() const;
  // The region as device-pixel rectangles (the pixels whose centres are inside), after
  // `matrix` when given; rows of equal spans are merged.
  std::vector<RectF> scans(const Matrix* matrix = nullptr) const;
  // The region rebuilt from its device-pixel rectangles: its outline snapped to whole pixels.
  Region pixelSnapped() const;
  // The region's outline as a path of closed figures (alternate fill), for filling and clipping.
  Path toPath() const;
  // The region when it is one rectangle with sides along the axes.
  std::optional<RectF> rectangle() const;
  // `rect` without the region, as a path of closed figures (alternate fill): the rectangle and
  // the region's outlines cut to it. The outlines never overlap, so no polygon clipping is
  // needed, however many they are.
  Path excludedFrom(const RectF& rect) const;

 private:
  using Polygons = std::vector<std::vector<PointF>>;
  // Empty, made without a polygon first (many hit tests answer an empty region).
  struct EmptyTag {};
  explicit Region(EmptyTag) {}
  void replace(Polygons polygons, bool infinite);
  Polygons polygons_;
  bool infinite_ = false;
  std::optional<std::vector<std::uint8_t>> loaded_;  // the bytes it was read from, while unchanged
};

}  // namespace platform::gdiplus
