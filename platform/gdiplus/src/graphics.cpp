#include "platform/gdiplus/graphics.h"

#include <cairo.h>


#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "cairo_context.h"
#include "mask_over.h"
#include "platform/gdiplus/alpha_mask.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/handle.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/region.h"
#include "platform/gdiplus/status.h"

namespace platform::gdiplus {

using namespace flat;

Graphics::Graphics(Bitmap& bitmap) {
  ensureStarted();
  if (!bitmap.native()) throw Error(InvalidParameter, "cannot draw on an empty bitmap");
  GDIP_CHECK(GdipGetImageGraphicsContext(bitmap.native(), &native_));
}

Graphics::Graphics(Bitmap& bitmap, PointF origin) : Graphics(bitmap) {
  origin_ = origin;
  // A new graphics starts with no transform: only a shifted origin needs one.
  if (origin.X != 0 || origin.Y != 0) setNativeTransform(Matrix());
}

Graphics::~Graphics() {
  if (native_) GdipDeleteGraphics(native_);
}

void Graphics::clear(ARGB color) { GDIP_CHECK(GdipGraphicsClear(native_, color)); }

void Graphics::setSmoothingMode(SmoothingMode mode) {
  // libgdiplus keeps AntiAlias8x8 but draws it without anti-aliasing: it gets AntiAlias, and
  // the layer remembers that 8x8 was asked for.
  GDIP_CHECK(GdipSetSmoothingMode(native_, mode == SmoothingModeAntiAlias8x8 ? SmoothingModeAntiAlias : mode));
  antiAlias8x8_ = mode == SmoothingModeAntiAlias8x8;
}

SmoothingMode Graphics::smoothingMode() const {
  INT m = 0;
  GDIP_CHECK(GdipGetSmoothingMode(native_, &m));
  if (m == SmoothingModeAntiAlias && antiAlias8x8_) return SmoothingModeAntiAlias8x8;
  return static_cast<SmoothingMode>(m);
}

void Graphics::setInterpolationMode(InterpolationMode mode) { GDIP_CHECK(GdipSetInterpolationMode(native_, mode)); }

InterpolationMode Graphics::interpolationMode() const {
  INT m = 0;
  GDIP_CHECK(GdipGetInterpolationMode(native_, &m));
  return static_cast<InterpolationMode>(m);
}

void Graphics::setTextRenderingHint(TextRenderingHint hint) { GDIP_CHECK(GdipSetTextRenderingHint(native_, hint)); }

TextRenderingHint Graphics::textRenderingHint() const {
  INT h = 0;
  GDIP_CHECK(GdipGetTextRenderingHint(native_, &h));
  return static_cast<TextRenderingHint>(h);
}

void Graphics::setPixelOffsetMode(PixelOffsetMode mode) { GDIP_CHECK(GdipSetPixelOffsetMode(native_, mode)); }
void Graphics::setCompositingMode(CompositingMode mode) { GDIP_CHECK(GdipSetCompositingMode(native_, mode)); }
void Graphics::setPageUnit(Unit unit) { GDIP_CHECK(GdipSetPageUnit(native_, unit)); }
void Graphics::setPageScale(float scale) { GDIP_CHECK(GdipSetPageScale(native_, scale)); }

Matrix Graphics::transform() const {
  Matrix m;
  GDIP_CHECK(GdipGetWorldTransform(native_, m.native()));
  if (origin_.X != 0 || origin_.Y != 0) m.translate(origin_.X, origin_.Y, MatrixOrderAppend);
  return m;
}

void Graphics::setNativeTransform(const Matrix& user) {
  if (origin_.X == 0 && origin_.Y == 0) {
    GDIP_CHECK(GdipSetWorldTransform(native_, user.native()));
    return;
  }
  Matrix world = user;
  world.translate(-origin_.X, -origin_.Y, MatrixOrderAppend);
  GDIP_CHECK(GdipSetWorldTransform(native_, world.native()));
}

void Graphics::setTransform(const Matrix& matrix) { setNativeTransform(matrix); }

void Graphics::resetTransform() {
  if (origin_.X == 0 && origin_.Y == 0) {
    GDIP_CHECK(GdipResetWorldTransform(native_));
    return;
  }
  setNativeTransform(Matrix());
}

// The transform is always set whole: after libgdiplus's own multiply, translate, scale or
// rotate, a turn combined with a scale and a move left the clip misplaced (drawing lost up to
// two pixels inside a rectangle clip's edge), while a transform set whole places it afresh.
template <typename Operation>
void Graphics::changeTransform(const Operation& operation) {
  Matrix m = transform();
  operation(m);
  setNativeTransform(m);
}

void Graphics::multiplyTransform(const Matrix& matrix, MatrixOrder order) {
  changeTransform([&](Matrix& m) { m.multiply(matrix, order); });
}

void Graphics::translateTransform(float dx, float dy, MatrixOrder order) {
  changeTransform([&](Matrix& m) { m.translate(dx, dy, order); });
}

void Graphics::scaleTransform(float sx, float sy, MatrixOrder order) {
  changeTransform([&](Matrix& m) { m.scale(sx, sy, order); });
}

void Graphics::rotateTransform(float degrees, MatrixOrder order) {
  changeTransform([&](Matrix& m) { m.rotate(degrees, order); });
}

namespace {

// Device pixels in one of `unit` (world, display and pixel units are device pixels on a bitmap).
float devicePerUnit(int unit, float dpi) {
  switch (unit) {
    case UnitPoint: return dpi / 72.0f;
    case UnitInch: return dpi;
    case UnitDocument: return dpi / 300.0f;
    case UnitMillimeter: return dpi / 25.4f;
    default: return 1;
  }
}

}  // namespace

float Graphics::pageToDevice() const {
  REAL dpi = 96, scale = 1;
  INT pageUnit = UnitDisplay;
  GDIP_CHECK(GdipGetDpiX(native_, &dpi));
  GDIP_CHECK(GdipGetPageUnit(native_, &pageUnit));
  GDIP_CHECK(GdipGetPageScale(native_, &scale));
  return devicePerUnit(pageUnit, dpi) * scale;
}

float Graphics::textPadding(const Font& font, const StringFormat* format) const {
  if (format && format->typographic()) return 0;
  const Unit unit = font.unit();
  float em = font.size();
  if (unit != UnitWorld) {
    REAL dpi = 96;
    GDIP_CHECK(GdipGetDpiX(native_, &dpi));
    em = em * devicePerUnit(unit, dpi) / pageToDevice();
  }
  return em / 6;
}

void Graphics::transformPoints(CoordinateSpace destination, CoordinateSpace source, std::span<PointF> points) const {
  if (destination == source || points.empty()) return;
  // Through device space: world -> page is the world transform, page -> device the page
  // unit and scale.
  const float k = pageToDevice();
  if (source == CoordinateSpaceWorld) transform().transformPoints(points);
  if (source != CoordinateSpaceDevice)
    for (PointF& p : points) p = {p.X * k, p.Y * k};
  if (destination != CoordinateSpaceDevice)
    for (PointF& p : points) p = {p.X / k, p.Y / k};
  if (destination == CoordinateSpaceWorld) {
    Matrix inverse = transform();
    inverse.invert();
    inverse.transformPoints(points);
  }
}

unsigned Graphics::save() {
  UINT state = 0;
  GDIP_CHECK(GdipSaveGraphics(native_, &state));
  saved8x8_.emplace_back(state, antiAlias8x8_);
  return state;
}

void Graphics::restore(unsigned state) {
  GDIP_CHECK(GdipRestoreGraphics(native_, state));
  // Restoring a state drops the states saved after it, as GDI+ does.
  for (auto it = saved8x8_.begin(); it != saved8x8_.end(); ++it)
    if (it->first == state) {
      antiAlias8x8_ = it->second;
      saved8x8_.erase(it, saved8x8_.end());
      break;
    }
}

void Graphics::setClip(const RectF& r, CombineMode mode) {
  GDIP_CHECK(GdipSetClipRect(native_, r.X, r.Y, r.Width, r.Height, mode));
}

// libgdiplus combines a path with the clip as path regions, which fail beyond about 1448
// pixels, and combining a path with the infinite clip (the clip of a new graphics) leaves the
// clip infinite for Exclude: only a replacing path reaches it. Every other combination is
// worked out on the layer's own regions and handed over as one path.
void Graphics::setClip(const Path& path, CombineMode mode) {
  if (mode == CombineModeReplace) {
    GDIP_CHECK(GdipSetClipPath(native_, path.native(), CombineModeReplace));
    return;
  }
  setClip(Region(path), mode);
}

void Graphics::setClip(const Region& region, CombineMode mode) {
  if (mode != CombineModeReplace) {
    Region combined = clip();
    // The infinite clip's rectangle, enlarged by a zoom, leaves libgdiplus's fixed-point range
    // and the clip drops everything: on this surface the surface itself is as good.
    if (combined.isInfinite()) combined = Region(visibleClipBounds());
    // A paint of a part excludes an erased area from its rectangle: no polygon clipping.
    if (mode == CombineModeExclude && !region.isInfinite())
      if (const std::optional<RectF> rect = combined.rectangle()) return setClip(region.excludedFrom(*rect), CombineModeReplace);
    combined.combine(region, mode);
    return setClip(combined, CombineModeReplace);
  }
  if (region.isInfinite()) return resetClip();
  setClip(region.toPath(), CombineModeReplace);
}

void Graphics::resetClip() { GDIP_CHECK(GdipResetClip(native_)); }

Region Graphics::clip() const {
  detail::Handle<GpRegion, GdipCloneRegion, GdipDeleteRegion> native;
  GDIP_CHECK(GdipCreateRegion(native.out()));
  GDIP_CHECK(GdipGetClip(native_, native.get()));
  UINT size = 0;
  GDIP_CHECK(GdipGetRegionDataSize(native.get(), &size));
  std::vector<std::uint8_t> bytes(size);
  UINT filled = 0;
  if (size > 0) GDIP_CHECK(GdipGetRegionData(native.get(), bytes.data(), size, &filled));
  bytes.resize(filled);
  return Region::fromData(bytes);
}

RectF Graphics::clipBounds() const {
  RectF r{};
  GDIP_CHECK(GdipGetClipBounds(native_, &r));
  return r;
}

RectF Graphics::visibleClipBounds() const {
  // libgdiplus takes the surface back through the world transform right for moves and scales
  // only, and forgets a clip wider than its infinite region: the surface and the clip are read
  // under the identity, intersected, and the corners taken back here.
  Matrix world;
  GDIP_CHECK(GdipGetWorldTransform(native_, world.native()));
  GDIP_CHECK(GdipResetWorldTransform(native_));
  RectF surface{}, clip{};
  GpStatus status = GdipGetVisibleClipBounds(native_, &surface);
  if (status == Ok) status = GdipGetClipBounds(native_, &clip);
  GDIP_CHECK(GdipSetWorldTransform(native_, world.native()));
  GDIP_CHECK(status);
  const float left = std::max(surface.X, clip.X), top = std::max(surface.Y, clip.Y);
  const float right = std::min(surface.X + surface.Width, clip.X + clip.Width);
  const float bottom = std::min(surface.Y + surface.Height, clip.Y + clip.Height);
  const RectF device{left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
  if (world.isIdentity() || device.Width <= 0 || device.Height <= 0) return device;
  world.invert();
  std::array<PointF, 4> corners{PointF{device.X, device.Y}, PointF{device.X + device.Width, device.Y},
                                PointF{device.X, device.Y + device.Height},
                                PointF{device.X + device.Width, device.Y + device.Height}};
  world.transformPoints(corners);
  RectF bounds{corners[0].X, corners[0].Y, 0, 0};
  for (const PointF& p : corners) {
    const float r = std::max(bounds.X + bounds.Width, p.X), b = std::max(bounds.Y + bounds.Height, p.Y);
    bounds.X = std::min(bounds.X, p.X);
    bounds.Y = std::min(bounds.Y, p.Y);
    bounds.Width = r - bounds.X;
    bounds.Height = b - bounds.Y;
  }
  return bounds;
}

// libgdiplus strokes every fill's outline a pixel wide before filling it (for smoothed edges
// without seams), with whatever join, caps and dashes the last pen set on the context: after a
// pen with round joins a region's square corners came out rounded off, so the same fill
// differed with what was drawn before it (a paint of a part of the page against the whole).
// A fill puts a new graphics' line state on the context, and the last pen's back after it:
// libgdiplus sets a pen up again only when another pen comes, so the next stroke with the same
// pen must find the context as that pen left it.
class Graphics::PlainFillOutline {
 public:
  explicit PlainFillOutline(flat::GpGraphics* graphics) : context_(detail::cairoContextOf(graphics)) {
    if (!context_) return;
    join_ = cairo_get_line_join(context_);
    cap_ = cairo_get_line_cap(context_);
    miterLimit_ = cairo_get_miter_limit(context_);
    dashes_.resize(static_cast<std::size_t>(std::max(cairo_get_dash_count(context_), 0)));
    if (!dashes_.empty()) cairo_get_dash(context_, dashes_.data(), &dashOffset_);
    cairo_set_line_join(context_, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(context_, CAIRO_LINE_CAP_BUTT);
    cairo_set_miter_limit(context_, 10.0);
    cairo_set_dash(context_, nullptr, 0, 0);
  }
  ~PlainFillOutline() {
    if (!context_) return;
    cairo_set_line_join(context_, join_);
    cairo_set_line_cap(context_, cap_);
    cairo_set_miter_limit(context_, miterLimit_);
    cairo_set_dash(context_, dashes_.data(), static_cast<int>(dashes_.size()), dashOffset_);
  }
  PlainFillOutline(const PlainFillOutline&) = delete;
  PlainFillOutline& operator=(const PlainFillOutline&) = delete;

 private:
  cairo_t* context_;
  cairo_line_join_t join_ = CAIRO_LINE_JOIN_MITER;
  cairo_line_cap_t cap_ = CAIRO_LINE_CAP_BUTT;
  double miterLimit_ = 10.0;
  std::vector<double> dashes_;
  double dashOffset_ = 0;
};

void Graphics::strokeOwn(const Pen& pen, const Path& path) {
  Path area(path);
  area.widen(pen);
  area.setFillMode(FillModeWinding);
  const PlainFillOutline plain(native_);
  GDIP_CHECK(GdipFillPath(native_, pen.brush().native(), area.native()));
}

void Graphics::drawLine(const Pen& pen, PointF from, PointF to) {
  if (pen.usesOwnStroking()) {
    Path p;
    p.addLine(from.X, from.Y, to.X, to.Y);
    return strokeOwn(pen, p);
  }
  GDIP_CHECK(GdipDrawLine(native_, pen.native(), from.X, from.Y, to.X, to.Y));
}

void Graphics::drawLines(const Pen& pen, std::span<const PointF> points) {
  if (points.size() < 2) return;
  if (pen.usesOwnStroking()) {
    Path p;
    p.addLines(points);
    return strokeOwn(pen, p);
  }
  GDIP_CHECK(GdipDrawLines(native_, pen.native(), points.data(), static_cast<INT>(points.size())));
}

void Graphics::drawPolygon(const Pen& pen, std::span<const PointF> points) {
  if (points.size() < 2) return;
  if (pen.usesOwnStroking()) {
    Path p;
    p.addPolygon(points);
    return strokeOwn(pen, p);
  }
  GDIP_CHECK(GdipDrawPolygon(native_, pen.native(), points.data(), static_cast<INT>(points.size())));
}

void Graphics::drawRectangle(const Pen& pen, const RectF& r) {
  if (pen.usesOwnStroking()) {
    Path p;
    p.addRectangle(r);
    return strokeOwn(pen, p);
  }
  GDIP_CHECK(GdipDrawRectangle(native_, pen.native(), r.X, r.Y, r.Width, r.Height));
}

void Graphics::drawEllipse(const Pen& pen, const RectF& r) {
  if (pen.usesOwnStroking()) {
    Path p;
    p.addEllipse(r);
    return strokeOwn(pen, p);
  }
  GDIP_CHECK(GdipDrawEllipse(native_, pen.native(), r.X, r.Y, r.Width, r.Height));
}

void Graphics::drawArc(const Pen& pen, const RectF& r, float startAngle, float sweepAngle) {
  if (pen.usesOwnStroking()) {
    Path p;
    p.addArc(r, startAngle, sweepAngle);
    return strokeOwn(pen, p);
  }
  GDIP_CHECK(GdipDrawArc(native_, pen.native(), r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle));
}

void Graphics::drawBezier(const Pen& pen, PointF p1, PointF p2, PointF p3, PointF p4) {
  if (pen.usesOwnStroking()) {
    Path p;
    p.addBezier(p1, p2, p3, p4);
    return strokeOwn(pen, p);
  }
  GDIP_CHECK(GdipDrawBezier(native_, pen.native(), p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y));
}

void Graphics::drawCurve(const Pen& pen, std::span<const PointF> points, float tension) {
  if (points.size() < 2) return;
  Path p;
  p.addCurve(points, tension);
  drawPath(pen, p);
}

void Graphics::drawPath(const Pen& pen, const Path& path) {
  if (pen.usesOwnStroking()) return strokeOwn(pen, path);
  GDIP_CHECK(GdipDrawPath(native_, pen.native(), path.native()));
}

void Graphics::fillRectangle(const Brush& brush, const RectF& r) {
  const PlainFillOutline plain(native_);
  GDIP_CHECK(GdipFillRectangle(native_, brush.native(), r.X, r.Y, r.Width, r.Height));
}

void Graphics::fillEllipse(const Brush& brush, const RectF& r) {
  const PlainFillOutline plain(native_);
  GDIP_CHECK(GdipFillEllipse(native_, brush.native(), r.X, r.Y, r.Width, r.Height));
}

void Graphics::fillPolygon(const Brush& brush, std::span<const PointF> points, FillMode mode) {
  if (points.size() < 3) return;
  const PlainFillOutline plain(native_);
  GDIP_CHECK(GdipFillPolygon(native_, brush.native(), points.data(), static_cast<INT>(points.size()), mode));
}

void Graphics::fillPie(const Brush& brush, const RectF& r, float startAngle, float sweepAngle) {
  const PlainFillOutline plain(native_);
  GDIP_CHECK(GdipFillPie(native_, brush.native(), r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle));
}

void Graphics::fillPath(const Brush& brush, const Path& path) {
  const PlainFillOutline plain(native_);
  GDIP_CHECK(GdipFillPath(native_, brush.native(), path.native()));
}

void Graphics::fillRegion(const Brush& brush, const Region& region) {
  if (region.isEmpty()) return;
  fillPath(brush, region.toPath());
}

void Graphics::drawImage(const Image& image, const RectF& d) {
  if (image.isEmpty()) return;
  GDIP_CHECK(GdipDrawImageRect(native_, image.native(), d.X, d.Y, d.Width, d.Height));
}

void Graphics::drawImage(const Image& image, const RectF& d, const RectF& s) {
  if (image.isEmpty()) return;
  // libgdiplus draws a part stretched on one side only (the other side 1:1) unstretched on
  // both, so 100 x 100 drawn into 200 x 100 came out 100 x 100. The parallelogram form
  // stretches right, but only from the whole image: a part is copied out 1:1 first.
  if ((d.Width == s.Width) != (d.Height == s.Height)) {
    const std::array<PointF, 3> corners{PointF{d.X, d.Y}, PointF{d.X + d.Width, d.Y}, PointF{d.X, d.Y + d.Height}};
    if (s.X == 0 && s.Y == 0 && s.Width == static_cast<float>(image.width()) &&
        s.Height == static_cast<float>(image.height())) {
      drawImage(image, corners, s);
      return;
    }
    Bitmap part(static_cast<int>(std::ceil(s.Width)), static_cast<int>(std::ceil(s.Height)));
    if (part.isEmpty()) return;
    {
      Graphics copy(part);
      copy.setCompositingMode(CompositingModeSourceCopy);
      GDIP_CHECK(GdipDrawImageRectRect(copy.native_, image.native(), 0, 0, s.Width, s.Height, s.X, s.Y, s.Width,
                                       s.Height, UnitPixel, nullptr, nullptr, nullptr));
    }
    drawImage(part, corners, RectF{0, 0, s.Width, s.Height});
    return;
  }
  GDIP_CHECK(GdipDrawImageRectRect(native_, image.native(), d.X, d.Y, d.Width, d.Height, s.X, s.Y, s.Width, s.Height,
                                   UnitPixel, nullptr, nullptr, nullptr));
}

void Graphics::drawImage(const Image& image, std::span<const PointF, 3> corners, const RectF& s) {
  if (image.isEmpty()) return;
  // libgdiplus puts the parallelogram's own matrix in place of the world transform, so a
  // turned or moved graphics would draw the image unturned: the corners are mapped here and
  // drawn under the identity, and the transform is put back. The mapping takes the world
  // transform as libgdiplus holds it, the origin of a part of a larger surface included.
  Matrix world;
  GDIP_CHECK(GdipGetWorldTransform(native_, world.native()));
  std::array<PointF, 3> mapped{corners[0], corners[1], corners[2]};
  world.transformPoints(mapped);
  GDIP_CHECK(GdipResetWorldTransform(native_));
  const GpStatus status = GdipDrawImagePointsRect(native_, image.native(), mapped.data(), 3, s.X, s.Y, s.Width,
                                                  s.Height, UnitPixel, nullptr, nullptr, nullptr);
  GDIP_CHECK(GdipSetWorldTransform(native_, world.native()));
  GDIP_CHECK(status);
}

std::optional<std::pair<int, int>> Graphics::wholeDevicePixel(PointF at) const {
  INT compositing = 0;
  GDIP_CHECK(GdipGetCompositingMode(native_, &compositing));
  if (compositing != CompositingModeSourceOver) return std::nullopt;
  return devicePixelOf(at);
}

std::optional<std::pair<int, int>> Graphics::devicePixelOf(PointF at) const {
  INT pixelOffset = 0;
  GDIP_CHECK(GdipGetPixelOffsetMode(native_, &pixelOffset));
  if (pixelOffset == PixelOffsetModeHalf || pixelOffset == PixelOffsetModeHighQuality || pageToDevice() != 1)
    return std::nullopt;
  // Device pixels: the world transform as libgdiplus holds it, the origin of a part of a
  // larger surface included.
  Matrix world;
  GDIP_CHECK(GdipGetWorldTransform(native_, world.native()));
  const std::array<float, 6> m = world.elements();
  if (m[0] != 1 || m[1] != 0 || m[2] != 0 || m[3] != 1) return std::nullopt;
  const double x = static_cast<double>(at.X) + m[4], y = static_cast<double>(at.Y) + m[5];
  if (x != std::floor(x) || y != std::floor(y) || std::abs(x) > std::numeric_limits<int>::max() / 2 ||
      std::abs(y) > std::numeric_limits<int>::max() / 2)
    return std::nullopt;
  return std::pair{static_cast<int>(x), static_cast<int>(y)};
}

bool Graphics::drawPremultipliedAt(const std::uint32_t* pixels, int width, int height, PointF at, bool opaque,
                                   int stride) {
  if (stride == 0) stride = width;
  if (pixels == nullptr || width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      stride < width || stride > kMaxBitmapSide)
    return false;
  const std::optional<std::pair<int, int>> device = wholeDevicePixel(at);
  if (!device) return false;
  cairo_t* ct = detail::cairoContextOf(native_);
  if (ct == nullptr || cairo_status(ct) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_t* target = cairo_get_target(ct);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  // Pixels wholly off the surface draw nothing (and cairo's coordinates stay in range).
  const auto [x, y] = *device;
  if (x >= cairo_image_surface_get_width(target) || y >= cairo_image_surface_get_height(target) || x + width <= 0 ||
      y + height <= 0)
    return true;
  // The pixels as a source of cairo's own format, borrowed for this one composition; placed at
  // a whole pixel without scaling, cairo copies them where a drawn bitmap would be sampled.
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)), opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height,
      stride * 4);
  cairo_save(ct);
  cairo_identity_matrix(ct);
  cairo_set_operator(ct, CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(ct, source, x, y);
  cairo_rectangle(ct, x, y, width, height);
  cairo_fill(ct);
  cairo_restore(ct);
  cairo_surface_destroy(source);
  if (cairo_status(ct) != CAIRO_STATUS_SUCCESS) throw Error(GenericError, "cannot compose the pixels");
  return true;
}

namespace {

// Runs `row(y, x0, x1, pixels of row y)` over the part of the context's 32-bit image surface
// within [left, left + width) x [top, top + height) (device pixels) and the clip, straight in
// the surface's pixels. Only where that is exact: the clip made of whole-pixel rectangles (an
// unclipped surface is one); otherwise false, touching nothing.
template <typename Row>
bool forEachPixelRowWithinClip(cairo_t* ct, int left, int top, int width, int height, Row&& row) {
  if (ct == nullptr) return false;  // a libgdiplus whose layout we do not know
  cairo_surface_t* target = cairo_get_target(ct);
  if (cairo_status(ct) != CAIRO_STATUS_SUCCESS || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return false;
  const int surfaceRight = cairo_image_surface_get_width(target), surfaceBottom = cairo_image_surface_get_height(target);
  // Wholly off the surface draws nothing (and cairo's coordinates stay in range).
  if (left >= surfaceRight || top >= surfaceBottom || std::int64_t{left} + width <= 0 ||
      std::int64_t{top} + height <= 0)
    return true;
  // The clip, in device pixels: whole-pixel rectangles limit the composition exactly as they
  // limit a picture; any other clip would mix its coverage in.
  cairo_save(ct);
  cairo_identity_matrix(ct);
  cairo_rectangle_list_t* clipRects = cairo_copy_clip_rectangle_list(ct);
  cairo_restore(ct);
  bool wholePixels = clipRects->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; wholePixels && i < clipRects->num_rectangles; ++i) {
    const cairo_rectangle_t& r = clipRects->rectangles[i];
    wholePixels = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
                  r.height == std::floor(r.height);
  }
  if (wholePixels) {
    // Cairo writes what it holds back first and reads the pixels anew after.
    cairo_surface_flush(target);
    unsigned char* pixels = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const int right = static_cast<int>(std::min<std::int64_t>(std::int64_t{left} + width, surfaceRight));
    const int bottom = static_cast<int>(std::min<std::int64_t>(std::int64_t{top} + height, surfaceBottom));
    for (int i = 0; i < clipRects->num_rectangles; ++i) {
      const cairo_rectangle_t& r = clipRects->rectangles[i];
      const int x0 = std::max({left, static_cast<int>(r.x), 0});
      const int y0 = std::max({top, static_cast<int>(r.y), 0});
      const int x1 = std::min(right, static_cast<int>(r.x + r.width));
      const int y1 = std::min(bottom, static_cast<int>(r.y + r.height));
      if (x1 <= x0 || y1 <= y0) continue;
      for (int y = y0; y < y1; ++y)
        row(y, x0, x1, reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride));
      cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
    }
  }
  cairo_rectangle_list_destroy(clipRects);
  return wholePixels;
}

}  // namespace

bool Graphics::copyPixelsFrom(const Bitmap& source, std::span<const Rect> areas) {
  if (source.isEmpty()) return false;
  // The source's pixels as its own graphics draws on them (only read here).
  const Graphics reader(const_cast<Bitmap&>(source));
  return copyPixelsFrom(reader, areas);
}

bool Graphics::copyPixelsFrom(const Graphics& source, std::span<const Rect> areas) {
  const std::optional<std::pair<int, int>> device = devicePixelOf({0, 0});
  if (!device) return false;
  const int dx = device->first, dy = device->second;
  cairo_t* ct = detail::cairoContextOf(native_);
  if (ct == nullptr || cairo_status(ct) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_t* target = cairo_get_target(ct);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return false;
  cairo_t* from = detail::cairoContextOf(source.native_);
  if (from == nullptr || cairo_status(from) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_t* pixels = cairo_get_target(from);
  if (cairo_surface_get_type(pixels) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(pixels) != CAIRO_FORMAT_ARGB32)
    return false;
  // The clip in device pixels, read once for all the areas: whole-pixel rectangles only.
  cairo_save(ct);
  cairo_identity_matrix(ct);
  cairo_rectangle_list_t* clipRects = cairo_copy_clip_rectangle_list(ct);
  cairo_restore(ct);
  std::vector<Rect> clip;
  bool wholePixels = clipRects->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; wholePixels && i < clipRects->num_rectangles; ++i) {
    const cairo_rectangle_t& r = clipRects->rectangles[i];
    wholePixels = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
                  r.height == std::floor(r.height) && std::abs(r.x) < kMaxBitmapSide * 2.0 &&
                  std::abs(r.y) < kMaxBitmapSide * 2.0 && r.width < kMaxBitmapSide * 2.0 && r.height < kMaxBitmapSide * 2.0;
    if (wholePixels) clip.push_back({int(r.x), int(r.y), int(r.width), int(r.height)});
  }
  cairo_rectangle_list_destroy(clipRects);
  if (!wholePixels) return false;
  cairo_surface_flush(pixels);
  cairo_surface_flush(target);
  const unsigned char* in = cairo_image_surface_get_data(pixels);
  unsigned char* out = cairo_image_surface_get_data(target);
  if (in == nullptr || out == nullptr) return false;
  const int inStride = cairo_image_surface_get_stride(pixels), outStride = cairo_image_surface_get_stride(target);
  const int inWidth = cairo_image_surface_get_width(pixels), inHeight = cairo_image_surface_get_height(pixels);
  const int outWidth = cairo_image_surface_get_width(target), outHeight = cairo_image_surface_get_height(target);
  for (const Rect& area : areas) {
    // What the source holds, moved onto the target, within the target and each clip rectangle.
    const std::int64_t left = std::max<std::int64_t>(area.X, 0), top = std::max<std::int64_t>(area.Y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{area.X} + area.Width, inWidth);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{area.Y} + area.Height, inHeight);
    for (const Rect& c : clip) {
      const std::int64_t x0 = std::max({left + dx, std::int64_t{c.X}, std::int64_t{0}});
      const std::int64_t y0 = std::max({top + dy, std::int64_t{c.Y}, std::int64_t{0}});
      const std::int64_t x1 = std::min({right + dx, std::int64_t{c.X} + c.Width, std::int64_t{outWidth}});
      const std::int64_t y1 = std::min({bottom + dy, std::int64_t{c.Y} + c.Height, std::int64_t{outHeight}});
      if (x1 <= x0 || y1 <= y0) continue;
      for (std::int64_t y = y0; y < y1; ++y)
        std::memcpy(out + y * outStride + x0 * 4, in + (y - dy) * inStride + (x0 - dx) * 4,
                    static_cast<std::size_t>(x1 - x0) * 4);
      cairo_surface_mark_dirty_rectangle(target, int(x0), int(y0), int(x1 - x0), int(y1 - y0));
    }
  }
  return true;
}

bool Graphics::fillAlphaMask(ARGB colour, const AlphaMask& mask, PointF at) {
  return fillCoverage(colour, mask.row(0), mask.width(), mask.height(), at);
}

bool Graphics::fillCoverage(ARGB colour, const std::uint8_t* coverage, int width, int height, PointF at, int stride) {
  if (stride == 0) stride = width;
  if (coverage == nullptr || width <= 0 || height <= 0 || stride < width) return false;
  const std::optional<std::pair<int, int>> device = wholeDevicePixel(at);
  if (!device) return false;
  // Plain names, not a structured binding: the lambdas below capture them (clang 14 cannot).
  const int left = device->first, top = device->second;
  cairo_t* ct = detail::cairoContextOf(native_);
  const bool done = forEachPixelRowWithinClip(
      ct, left, top, width, height, [&](int y, int x0, int x1, std::uint32_t* pixels) {
        const std::uint8_t* row = coverage + static_cast<std::ptrdiff_t>(y - top) * stride;
        detail::maskOverRow(colour, row + (x0 - left), pixels + x0, x1 - x0);
      });
  if (ct && cairo_status(ct) != CAIRO_STATUS_SUCCESS) throw Error(GenericError, "cannot fill through an alpha mask");
  return done;
}

bool Graphics::drawNearestScaled(const std::uint32_t* pixels, int width, int height, const Rect& destination,
                                 bool opaque) {
  if (pixels == nullptr || width <= 0 || height <= 0 || destination.Width <= 0 || destination.Height <= 0)
    return false;
  const std::optional<std::pair<int, int>> device =
      wholeDevicePixel({static_cast<float>(destination.X), static_cast<float>(destination.Y)});
  if (!device) return false;
  const int left = device->first, top = device->second;
  // The source column under each destination pixel's centre, made once for all rows.
  std::vector<int> columns;
  // The row drawn last: enlarged, most rows take the same source row as the one above.
  struct DrawnRow {
    std::int64_t sourceRow = -1;
    int y = 0, x0 = 0, x1 = 0;
    const std::uint32_t* pixels = nullptr;
  } last;
  cairo_t* ct = detail::cairoContextOf(native_);
  const bool done = forEachPixelRowWithinClip(
      ct, left, top, destination.Width, destination.Height, [&](int y, int x0, int x1, std::uint32_t* row) {
        if (columns.empty()) {
          columns.resize(static_cast<std::size_t>(destination.Width));
          for (int x = 0; x < destination.Width; ++x)
            columns[x] = static_cast<int>((std::int64_t{2} * x + 1) * width / (std::int64_t{2} * destination.Width));
        }
        const std::int64_t sourceRow = (std::int64_t{2} * (y - top) + 1) * height / (std::int64_t{2} * destination.Height);
        const std::uint32_t* from = pixels + static_cast<std::size_t>(sourceRow) * width;
        const int* column = columns.data() + (x0 - left);
        if (opaque) {
          // The row above, drawn from the same source row over the same columns, holds this
          // row's pixels: copied, not gathered again.
          if (last.pixels && sourceRow == last.sourceRow && y == last.y + 1 && x0 == last.x0 && x1 == last.x1)
            std::memcpy(row + x0, last.pixels + x0, static_cast<std::size_t>(x1 - x0) * sizeof *row);
          else
            for (int x = x0; x < x1; ++x) row[x] = from[*column++];
          last = {sourceRow, y, x0, x1, row};
          return;
        }
        for (int x = x0; x < x1; ++x) {
          const std::uint32_t source = from[*column++];
          const std::uint32_t keep = 255 - (source >> 24);
          if (keep == 0) {
            row[x] = source;
          } else if (keep != 255) {
            // Source over, each channel as pixman rounds it, sums saturated.
            std::uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
              const std::uint32_t sum = (source >> shift & 0xFF) + detail::mul8(row[x] >> shift & 0xFF, keep);
              out |= std::min<std::uint32_t>(sum, 255) << shift;
            }
            row[x] = out;
          }
        }
      });
  if (ct && cairo_status(ct) != CAIRO_STATUS_SUCCESS) throw Error(GenericError, "cannot draw the scaled pixels");
  return done;
}

namespace {

// The layout that libgdiplus (which pads nothing) must be given for text padded by `pad` at
// each end of its lines: a layout with a width loses the padding on both sides; text set
// from a bare point moves away from it by the padding when it starts or ends there.
RectF paddedLayout(const RectF& layout, float pad, const StringFormat* format) {
  if (pad <= 0) return layout;
  RectF inner = layout;
  const StringAlignment alignment = format ? format->alignment() : StringAlignmentNear;
  if (layout.Width > 0) {
    inner.X += pad;
    inner.Width = std::max(layout.Width - 2 * pad, 1.0f);
  } else if (alignment == StringAlignmentNear) {
    inner.X += pad;
  } else if (alignment == StringAlignmentFar) {
    inner.X -= pad;
  }
  return inner;
}

// Where a block of `size` lies along one axis of a layout from `start` with `extent` (0: a
// bare point) under `alignment`: GDI+ places the measured box where the text is drawn, while
// libgdiplus answers the layout's own start whatever the alignment.
float alignedStart(float start, float extent, float size, StringAlignment alignment) {
  switch (alignment) {
    case StringAlignmentCenter:
      return start + (extent - size) / 2;
    case StringAlignmentFar:
      return start + extent - size;
    default:
      return start;
  }
}

}  // namespace

void Graphics::drawString(const std::u16string& text, const Font& font, const RectF& layout,
                          const StringFormat* format, const Brush& brush) {
  if (text.empty()) return;
  const RectF inner = paddedLayout(layout, textPadding(font, format), format);
  GDIP_CHECK(GdipDrawString(native_, text.c_str(), static_cast<INT>(text.size()), font.native(), &inner,
                            format ? format->native() : nullptr, brush.native()));
}

Graphics::TextMetrics Graphics::measureString(const std::u16string& text, const Font& font, const RectF& layout,
                                              const StringFormat* format) const {
  TextMetrics m{};
  if (text.empty()) return m;
  const float pad = textPadding(font, format);
  const RectF inner = paddedLayout(layout, pad, format);
  GDIP_CHECK(GdipMeasureString(native_, text.c_str(), static_cast<INT>(text.size()), font.native(), &inner,
                               format ? format->native() : nullptr, &m.bounds, &m.codepointsFitted, &m.linesFilled));
  m.bounds.Width += 2 * pad;
  const StringAlignment alignment = format ? format->alignment() : StringAlignmentNear;
  const StringAlignment lineAlignment = format ? format->lineAlignment() : StringAlignmentNear;
  m.bounds.X = alignedStart(layout.X, std::max(layout.Width, 0.0f), m.bounds.Width, alignment);
  m.bounds.Y = alignedStart(layout.Y, std::max(layout.Height, 0.0f), m.bounds.Height, lineAlignment);
  return m;
}

}  // namespace platform::gdiplus
