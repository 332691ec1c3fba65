#include "platform/gdiplus/region.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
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

bool validTree(std::span<const std::uint8_t> data, std::size_t begin, std::size_t end) {
  // Union chains make deep trees, so the walk keeps its own stack of byte ranges.
  std::vector<std::pair<std::size_t, std::size_t>> pending{{begin, end}};
  while (!pending.empty()) {
    auto [from, to] = pending.back();
    pending.pop_back();
    Reader r(data, from, to);
    std::uint32_t tag = 0;
    if (!r.u32(tag)) return false;
    if (tag == kTreeLeaf) {
      std::uint32_t count = 0, fillMode = 0;
      std::span<const std::uint8_t> types;
      if (!r.u32(count) || !r.u32(fillMode) || fillMode > 1) return false;
      if (!r.bytes(count, types) || !isValidPathTypes(types) || !r.floats(std::size_t(count) * 2)) return false;
      if (r.left() != 0) return false;
    } else if (tag == kTreeBranch) {
      std::uint32_t mode = 0, size = 0;
      if (!r.u32(mode) || mode > CombineModeComplement || !r.u32(size) || size > r.left()) return false;
      const std::size_t leftBegin = r.pos(), leftEnd = leftBegin + size;
      std::span<const std::uint8_t> skipped;
      r.bytes(size, skipped);
      if (!r.u32(size) || size != r.left()) return false;
      pending.emplace_back(leftBegin, leftEnd);
      pending.emplace_back(r.pos(), to);
    } else {
      return false;
    }
  }
  return true;
}

GpGraphics* scratchGraphics() {
  // Bounds and hit tests need a graphics; one of identity transform per thread serves them.
  thread_local Bitmap bitmap(1, 1);
  thread_local Graphics graphics(bitmap);
  return graphics.native();
}

}  // namespace

bool isValidRegionData(std::span<const std::uint8_t> data) {
  Reader r(data, 0, data.size());
  std::uint32_t size = 0, checksum = 0, version = 0, reserved = 0, type = 0;
  if (!r.u32(size) || size != data.size() - 8 || !r.u32(checksum) || !r.u32(version) || version != kRegionVersion ||
      !r.u32(reserved) || reserved != 0 || !r.u32(type))
    return false;
  switch (type) {
    case kTypeRect:
      return r.left() % 16 == 0 && r.floats(r.left() / 4);
    case kTypePath:
      return validTree(data, r.pos(), data.size());
    case kTypeEmpty:
    case kTypeInfinite:
      return r.left() == 0;
    default:
      return false;
  }
}

Region::Region() {
  ensureStarted();
  GDIP_CHECK(GdipCreateRegion(native_.out()));
}

Region Region::empty() {
  Region r;
  r.makeEmpty();
  return r;
}

Region::Region(const RectF& rect) {
  ensureStarted();
  GDIP_CHECK(GdipCreateRegionRect(&rect, native_.out()));
}

Region::Region(const Path& path) { GDIP_CHECK(GdipCreateRegionPath(path.native(), native_.out())); }

Region Region::fromData(std::span<const std::uint8_t> data) {
  ensureStarted();
  if (!isValidRegionData(data)) throw Error(InvalidParameter, "region data is not valid");
  GpRegion* native = nullptr;
  GDIP_CHECK(GdipCreateRegionRgnData(data.data(), static_cast<INT>(data.size()), &native));
  return Region(native);
}

void Region::makeEmpty() { GDIP_CHECK(GdipSetEmpty(native_.get())); }
void Region::makeInfinite() { GDIP_CHECK(GdipSetInfinite(native_.get())); }

void Region::combine(const RectF& rect, CombineMode mode) { GDIP_CHECK(GdipCombineRegionRect(native_.get(), &rect, mode)); }

void Region::combine(const Path& path, CombineMode mode) {
  GDIP_CHECK(GdipCombineRegionPath(native_.get(), path.native(), mode));
}

void Region::combine(const Region& region, CombineMode mode) {
  GDIP_CHECK(GdipCombineRegionRegion(native_.get(), region.native(), mode));
}

void Region::translate(float dx, float dy) { GDIP_CHECK(GdipTranslateRegion(native_.get(), dx, dy)); }

void Region::transform(const Matrix& matrix) { GDIP_CHECK(GdipTransformRegion(native_.get(), matrix.native())); }

RectF Region::bounds(const Graphics* graphics) const {
  RectF r{};
  GDIP_CHECK(GdipGetRegionBounds(native_.get(), graphics ? graphics->native() : scratchGraphics(), &r));
  return r;
}

bool Region::isEmpty() const {
  BOOL result = 0;
  GDIP_CHECK(GdipIsEmptyRegion(native_.get(), scratchGraphics(), &result));
  return result != 0;
}

bool Region::isInfinite() const {
  BOOL result = 0;
  GDIP_CHECK(GdipIsInfiniteRegion(native_.get(), scratchGraphics(), &result));
  return result != 0;
}

bool Region::isVisible(PointF point) const {
  BOOL result = 0;
  GDIP_CHECK(GdipIsVisibleRegionPoint(native_.get(), point.X, point.Y, nullptr, &result));
  return result != 0;
}

bool Region::intersects(const RectF& rect) const {
  BOOL result = 0;
  GDIP_CHECK(GdipIsVisibleRegionRect(native_.get(), rect.X, rect.Y, rect.Width, rect.Height, nullptr, &result));
  return result != 0;
}

bool Region::equals(const Region& other) const {
  BOOL result = 0;
  GDIP_CHECK(GdipIsEqualRegion(native_.get(), other.native(), scratchGraphics(), &result));
  return result != 0;
}

std::vector<std::uint8_t> Region::data() const {
  UINT size = 0;
  GDIP_CHECK(GdipGetRegionDataSize(native_.get(), &size));
  std::vector<std::uint8_t> bytes(size);
  UINT filled = 0;
  if (size > 0) GDIP_CHECK(GdipGetRegionData(native_.get(), bytes.data(), size, &filled));
  bytes.resize(filled);
  return bytes;
}

std::vector<RectF> Region::scans(const Matrix* matrix) const {
  // libgdiplus leaks the copy it makes for a transformed scan of a path region that was
  // already scanned once; transforming our own copy and scanning it plainly gives the same
  // rectangles without the leak.
  if (matrix && !matrix->isIdentity()) {
    Region transformed(*this);
    transformed.transform(*matrix);
    return transformed.scans();
  }
  Matrix identity;
  GpMatrix* m = identity.native();
  UINT count = 0;
  GDIP_CHECK(GdipGetRegionScansCount(native_.get(), &count, m));
  std::vector<RectF> rects(count);
  INT filled = 0;
  if (count > 0) GDIP_CHECK(GdipGetRegionScans(native_.get(), rects.data(), &filled, m));
  rects.resize(static_cast<std::size_t>(std::max(filled, 0)));
  return rects;
}

Region Region::pixelSnapped() const {
  Region snapped = Region::empty();
  for (const RectF& r : scans()) snapped.combine(r, CombineModeUnion);
  return snapped;
}

}  // namespace platform::gdiplus
