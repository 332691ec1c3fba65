#include "boardctrl/canvas/ink_mask.h"

#include <algorithm>

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// The most pixels of drawn lines kept for the next move.
constexpr std::size_t kLinesKept = 256 * 256;

std::size_t area(int width, int height) { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }

}  // namespace

TInkMask::TInkMask() = default;
TInkMask::~TInkMask() = default;

void TInkMask::Reset(const TView& view, gp::ARGB colour) {
  Clear();
  const int width = view.client.Width(), height = view.client.Height();
  if (view.client.IsEmpty()) return;
  if (stride_ != width || coverage_.size() != area(width, height)) {
    coverage_.assign(area(width, height), 0);
    stride_ = width;
  }
  view_ = view;
  colour_ = colour;
  inUse_ = true;
}

void TInkMask::Clear() {
  // Only the part the stroke reached holds coverage.
  for (int y = bounds_.Top; y < bounds_.Bottom; ++y) std::fill_n(row(y) + bounds_.Left, bounds_.Width(), std::uint8_t{0});
  bounds_ = {};
  added_ = {};
  view_ = {};
  inUse_ = false;
}

std::uint8_t* TInkMask::row(int y) { return coverage_.data() + area(stride_, y); }

const std::uint8_t* TInkMask::row(int y) const { return coverage_.data() + area(stride_, y); }

gp::Graphics& TInkMask::linesGraphics(int width, int height) {
  if (!lines_.graphics || lines_.width < width || lines_.height < height) {
    // Kept from move to move (a segment's lines need a few pixels); made larger when a
    // segment needs more.
    lines_.graphics.reset();
    lines_.bitmap.reset();
    lines_.width = std::max(width, lines_.width);
    lines_.height = std::max(height, lines_.height);
    lines_.pixels.assign(area(lines_.width, lines_.height), 0);
    lines_.bitmap =
        std::make_unique<gp::Bitmap>(gp::Bitmap::premultipliedOver(lines_.pixels.data(), lines_.width, lines_.height));
    lines_.graphics = std::make_unique<gp::Graphics>(*lines_.bitmap);
    lines_.graphics->setSmoothingMode(gp::SmoothingModeNone);
  }
  return *lines_.graphics;
}

vcl::TRect TInkMask::Add(const gp::Pen& pen, std::span<const gp::PointF> points, const vcl::TRect& reach) {
  added_ = {};
  const vcl::TRect within = vcl::IntersectRect(reach, view_.client);
  if (within.IsEmpty() || points.size() < 2) return added_;
  bounds_ = vcl::UnionRect(bounds_, within);
  const int width = within.Width(), height = within.Height();
  gp::Graphics& g = linesGraphics(width, height);
  const int stride = lines_.width;
  for (int y = 0; y < height; ++y) std::fill_n(lines_.pixels.begin() + static_cast<std::ptrdiff_t>(area(stride, y)), width, 0u);
  // Aliased: a pixel is inked or not, so the union of the segments is exact.
  g.resetTransform();
  g.translateTransform(static_cast<float>(-within.Left), static_cast<float>(-within.Top));
  const std::array<float, 6>& m = view_.pageToClient;
  g.multiplyTransform(gp::Matrix(m[0], m[1], m[2], m[3], m[4], m[5]));
  if (points.size() == 2)
    g.drawLine(pen, points[0], points[1]);
  else
    g.drawLines(pen, points);
  newCoverage_.assign(area(width, height), 0);
  int left = within.Right, top = within.Bottom, right = within.Left, bottom = within.Top;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* drawn = lines_.pixels.data() + area(stride, y);
    std::uint8_t* fresh = newCoverage_.data() + area(width, y);
    std::uint8_t* covered = row(within.Top + y) + within.Left;
    for (int x = 0; x < width; ++x) {
      if (drawn[x] == 0 || covered[x] != 0) continue;
      covered[x] = 255;
      fresh[x] = 255;
      left = std::min(left, within.Left + x);
      right = std::max(right, within.Left + x + 1);
      top = std::min(top, within.Top + y);
      bottom = std::max(bottom, within.Top + y + 1);
    }
  }
  if (left < right) added_ = {left, top, right, bottom};
  addedWithin_ = within;
  // Lines as large as a whole stroke are not kept: a move's segment needs a few pixels.
  if (area(lines_.width, lines_.height) > kLinesKept) {
    lines_.graphics.reset();  // before the pixels it draws on
    lines_.bitmap.reset();
    lines_.pixels = {};
    lines_.width = lines_.height = 0;
  }
  return added_;
}

void TInkMask::FillNew(gp::Graphics& g) const {
  if (added_.IsEmpty()) return;
  const int stride = addedWithin_.Width();
  const std::uint8_t* first =
      newCoverage_.data() + area(stride, added_.Top - addedWithin_.Top) + (added_.Left - addedWithin_.Left);
  g.fillCoverage(colour_, first, added_.Width(), added_.Height(),
                 {static_cast<float>(added_.Left), static_cast<float>(added_.Top)}, stride);
}

void TInkMask::Fill(gp::Graphics& g) const {
  if (IsEmpty()) return;
  g.fillCoverage(colour_, row(bounds_.Top) + bounds_.Left, bounds_.Width(), bounds_.Height(),
                 {static_cast<float>(bounds_.Left), static_cast<float>(bounds_.Top)}, stride_);
}

}  // namespace boardctrl
