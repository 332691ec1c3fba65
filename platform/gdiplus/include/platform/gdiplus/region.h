#pragma once
// A GDI+ region, owned; copies clone it. Region data (what GdipGetRegionData writes) is
// libgdiplus's own serialisation; data from outside is checked before libgdiplus parses it.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdiplus/handle.h"
#include "platform/gdiplus/types.h"

namespace platform::gdiplus {

class Graphics;
class Matrix;
class Path;

// Whether `data` is well-formed region data of the layout GdipGetRegionData writes here:
// header, checksum and every node within the bytes, paths with valid point types.
bool isValidRegionData(std::span<const std::uint8_t> data);

class Region {
 public:
  Region();  // infinite
  static Region empty();
  explicit Region(const RectF& rect);
  explicit Region(const Path& path);
  // Throws Error(InvalidParameter) when the data is not valid region data.
  static Region fromData(std::span<const std::uint8_t> data);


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

  // Bounds in world units of `graphics` (or of an identity surface).
  RectF bounds(const Graphics* graphics = nullptr) const;
  bool isEmpty() const;
  bool isInfinite() const;
  bool isVisible(PointF point) const;
  // Whether any part of the rectangle lies in the region.
  bool intersects(const RectF& rect) const;
  bool equals(const Region& other) const;
  std::vector<std::uint8_t> data() const;
  // The region as device-pixel rectangles (row spans), after `matrix` when given.
  std::vector<RectF> scans(const Matrix* matrix = nullptr) const;
  // The region rebuilt from its device-pixel rectangles: its outline snapped to whole pixels.
  Region pixelSnapped() const;

  flat::GpRegion* native() const { return native_.get(); }

 private:
  explicit Region(flat::GpRegion* native) : native_(native) {}
  detail::Handle<flat::GpRegion, flat::GdipCloneRegion, flat::GdipDeleteRegion> native_;
};

}  // namespace platform::gdiplus
