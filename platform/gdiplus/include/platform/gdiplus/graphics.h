#pragma once
// A GDI+ drawing surface on a bitmap. Pens that libgdiplus would draw wrongly
// (Pen::usesOwnStroking) are widened and filled here instead, so what lands on the bitmap is
// what GDI+ draws; TransformPoints is computed from the transforms since libgdiplus's does
// nothing.

#include <optional>
#include <span>
#include <utility>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdiplus/types.h"

namespace platform::gdiplus {

class AlphaMask;
class Bitmap;
class Brush;
class Font;
class Image;
class Matrix;
class Path;
class Pen;
class Region;
class StringFormat;

class Graphics {
 public:
  // Draws on `bitmap`, which must outlive the graphics and must not be empty.
  explicit Graphics(Bitmap& bitmap);
  // Draws on `bitmap` as the part of a larger surface whose top-left corner lies at `origin`
  // of it: world coordinates are the larger surface's, under every transform (a reset or set
  // transform keeps the origin; transform() and device space leave it out).
  Graphics(Bitmap& bitmap, PointF origin);
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  ~Graphics();

  void clear(ARGB color);
  void setSmoothingMode(SmoothingMode mode);
  SmoothingMode smoothingMode() const;
  void setInterpolationMode(InterpolationMode mode);
  InterpolationMode interpolationMode() const;
  void setTextRenderingHint(TextRenderingHint hint);
  TextRenderingHint textRenderingHint() const;
  void setPixelOffsetMode(PixelOffsetMode mode);
  void setCompositingMode(CompositingMode mode);
  void setPageUnit(Unit unit);
  void setPageScale(float scale);

  Matrix transform() const;
  void setTransform(const Matrix& matrix);
  void resetTransform();
  void multiplyTransform(const Matrix& matrix, MatrixOrder order = MatrixOrderPrepend);
  void translateTransform(float dx, float dy, MatrixOrder order = MatrixOrderPrepend);
  void scaleTransform(float sx, float sy, MatrixOrder order = MatrixOrderPrepend);
  void rotateTransform(float degrees, MatrixOrder order = MatrixOrderPrepend);
  // Maps points between world, page and device space through the current transforms.
  void transformPoints(CoordinateSpace destination, CoordinateSpace source, std::span<PointF> points) const;

  unsigned save();
  void restore(unsigned state);

  void setClip(const RectF& rect, CombineMode mode = CombineModeReplace);
  void setClip(const Path& path, CombineMode mode = CombineModeReplace);
  void setClip(const Region& region, CombineMode mode = CombineModeReplace);
  void resetClip();
  Region clip() const;
  RectF clipBounds() const;
  // The part of the surface that drawing can still reach (the clip within the bitmap), in
  // world coordinates: under a turning transform, the bounds of the turned rectangle.
  RectF visibleClipBounds() const;

  void drawLine(const Pen& pen, PointF from, PointF to);
  void drawLines(const Pen& pen, std::span<const PointF> points);
  void drawPolygon(const Pen& pen, std::span<const PointF> points);
  void drawRectangle(const Pen& pen, const RectF& rect);
  void drawEllipse(const Pen& pen, const RectF& rect);
  void drawArc(const Pen& pen, const RectF& rect, float startAngle, float sweepAngle);
  void drawBezier(const Pen& pen, PointF p1, PointF p2, PointF p3, PointF p4);
  void drawCurve(const Pen& pen, std::span<const PointF> points, float tension = 0.5f);
  void drawPath(const Pen& pen, const Path& path);

  void fillRectangle(const Brush& brush, const RectF& rect);
  void fillEllipse(const Brush& brush, const RectF& rect);
  void fillPolygon(const Brush& brush, std::span<const PointF> points, FillMode mode = FillModeAlternate);
  void fillPie(const Brush& brush, const RectF& rect, float startAngle, float sweepAngle);
  void fillPath(const Brush& brush, const Path& path);
  void fillRegion(const Brush& brush, const Region& region);

  // Draws the whole image stretched into `destination`; an empty image draws nothing.
  void drawImage(const Image& image, const RectF& destination);
  // Draws the `source` part of the image (in pixels) stretched into `destination`.
  void drawImage(const Image& image, const RectF& destination, const RectF& source);
  // Draws the `source` part of the image (in pixels) onto the parallelogram whose upper-left,
  // upper-right and lower-left corners are `corners` (so it is turned, skewed or mirrored with
  // them), under the world transform. libgdiplus takes exactly these three points (a fourth is
  // refused) and would drop the world transform (filled here).
  void drawImage(const Image& image, std::span<const PointF, 3> corners, const RectF& source);

  // Fills `colour` through `mask`, its upper-left corner at `at` (world units), straight into
  // the bitmap's pixels: one byte a pixel read where drawing a picture of the same ink reads
  // four. Done only where that is exact: a world transform that moves `at` onto a whole pixel
  // without scaling or turning, page units of one pixel, source-over compositing, no half-pixel
  // offset and a clip made of whole-pixel rectangles (or none). Otherwise it draws nothing and
  // answers false, and the caller draws the picture the mask stands for.
  bool fillAlphaMask(ARGB colour, const AlphaMask& mask, PointF at);
  // As fillAlphaMask, through coverage bytes the caller keeps (`height` rows of `width`, one
  // byte a pixel, rows `stride` bytes apart, 0: `width`), so a part of a larger mask that keeps
  // changing is filled in place.
  bool fillCoverage(ARGB colour, const std::uint8_t* coverage, int width, int height, PointF at, int stride = 0);
  // Composes premultiplied 32 bpp ARGB pixels (`height` rows of `width`) source over, unscaled,
  // their upper-left corner at `at` (world units), within the clip: what drawing a bitmap of
  // them at that place and size gives, without sampling them again (a picture scaled once and
  // placed many times). `opaque` says every pixel's alpha is 255: they are then copied. Rows lie
  // `stride` pixels apart (0: `width`), so a part of a larger picture is composed in place. Done
  // only where that is exact, as for fillAlphaMask; otherwise it draws nothing and answers false.
  bool drawPremultipliedAt(const std::uint32_t* pixels, int width, int height, PointF at, bool opaque = false,
                           int stride = 0);
  // Copies the pixels of `source` in `areas` (its pixels, as drawn at its own size at the world
  // origin) as they are, within the clip: a BitBlt, no compositing and no sampling, so what a
  // bitmap of the same pixels holds is copied exactly. Done only where that is exact: a world
  // transform that moves by whole pixels without scaling or turning, page units of one pixel, no
  // half-pixel offset and a clip of whole-pixel rectangles; otherwise it copies nothing and
  // answers false.
  bool copyPixelsFrom(const Bitmap& source, std::span<const Rect> areas);
  // The same from the bitmap `source` draws on (its pixels at their own places, whatever its
  // transform and clip), without making a graphics to read it: a copy that is made often.
  bool copyPixelsFrom(const Graphics& source, std::span<const Rect> areas);
  // Composes premultiplied 32 bpp ARGB pixels (`height` rows of `width`) source over, scaled to
  // `destination` (world units at whole pixels) by nearest pixels: each pixel there takes the
  // one under its centre. Straight into the bitmap's pixels, within the clip: a rough picture
  // of any size in one pass. `opaque` says every alpha is 255: they are then copied (a row that
  // repeats the one above, enlarged, from that row). Done only where that is exact, as for
  // fillAlphaMask; otherwise it draws nothing and answers false.
  bool drawNearestScaled(const std::uint32_t* pixels, int width, int height, const Rect& destination,
                         bool opaque = false);

  // Text is laid out as GDI+ lays it out: padded by a sixth of an em at each end of its
  // lines unless the format is the generic typographic one (see StringFormat).
  void drawString(const std::u16string& text, const Font& font, const RectF& layout, const StringFormat* format,
                  const Brush& brush);
  struct TextMetrics {
    RectF bounds;
    int codepointsFitted;
    int linesFilled;
  };
  // Measures the text laid out in `layout` (a zero width or height means unlimited), its
  // padding included as in drawString.
  TextMetrics measureString(const std::u16string& text, const Font& font, const RectF& layout,
                            const StringFormat* format) const;

  flat::GpGraphics* native() const { return native_; }

 private:
  void strokeOwn(const Pen& pen, const Path& path);
  // For the time of a fill, the line join, caps, miter limit and dashes of a new graphics on
  // the context: a fill strokes its outline a pixel wide with them, so the last pen drawn must
  // not change it (and that pen finds them again after).
  class PlainFillOutline;
  // Where `at` lies in device pixels when drawing there can go straight to the pixels (source-over
  // compositing, no half-pixel offset, one pixel a unit, a world transform that only moves, onto
  // a whole pixel); none otherwise.
  std::optional<std::pair<int, int>> wholeDevicePixel(PointF at) const;
  // The same whatever the compositing mode.
  std::optional<std::pair<int, int>> devicePixelOf(PointF at) const;
  float pageToDevice() const;
  // A sixth of the font's em in world units, or 0 for the typographic format.
  float textPadding(const Font& font, const StringFormat* format) const;
  // The world transform as libgdiplus holds it: `user` followed by the move to the origin.
  void setNativeTransform(const Matrix& user);
  // Applies `operation` to the transform without the origin and sets the result whole, the
  // origin put back after it (an appended operation acts before the move to the origin), so
  // that libgdiplus places the clip afresh. (Defined where it is used, in graphics.cpp.)
  template <typename Operation>
  void changeTransform(const Operation& operation);
  flat::GpGraphics* native_ = nullptr;
  PointF origin_{0, 0};
  // AntiAlias8x8 asked for (libgdiplus draws it as AntiAlias), and its value at each saved state.
  bool antiAlias8x8_ = false;
  std::vector<std::pair<unsigned, bool>> saved8x8_;
};

// Saves the graphics state and restores it when the scope ends.
class GraphicsStateGuard {
 public:
  explicit GraphicsStateGuard(Graphics& graphics) : graphics_(graphics), state_(graphics.save()) {}
  GraphicsStateGuard(const GraphicsStateGuard&) = delete;
  GraphicsStateGuard& operator=(const GraphicsStateGuard&) = delete;
  ~GraphicsStateGuard() {
    try {
      graphics_.restore(state_);
    } catch (...) {
    }
  }

 private:
  Graphics& graphics_;
  unsigned state_;
};

}  // namespace platform::gdiplus
