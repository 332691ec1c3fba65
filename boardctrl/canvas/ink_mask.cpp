#include "boardctrl/canvas/ink_mask.h"

#include <algorithm>

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// Pixels of room the coverage takes beyond what the ink reached when it grows (at least; half
// its size when larger), so a stroke that goes on grows it now and then, not at every move.
constexpr int kRoom = 64;

std::size_t area(const vcl::TRect& r) { return static_cast<std::size_t>(r.Width()) * static_cast<std::size_t>(r.Height()); }

}  // namespace

void TInkMask::Reset(const TView& view, gp::ARGB colour) {
  view_ = view;
  colour_ = colour;
  bounds_ = {};
  coverage_.clear();
  added_ = {};
}

void TInkMask::grow(const vcl::TRect& reached) {
  const vcl::TRect wanted = vcl::UnionRect(bounds_, reached);
  if (wanted == bounds_) return;
  const int roomX = std::max(kRoom, bounds_.Width() / 2), roomY = std::max(kRoom, bounds_.Height() / 2);
  const vcl::TRect grown = vcl::IntersectRect(
      {wanted.Left - roomX, wanted.Top - roomY, wanted.Right + roomX, wanted.Bottom + roomY}, view_.client);
  std::vector<std::uint8_t> coverage(area(grown), 0);
  for (int y = bounds_.Top; y < bounds_.Bottom; ++y)
    std::copy_n(coverage_.begin() + static_cast<std::ptrdiff_t>(area({0, 0, bounds_.Width(), y - bounds_.Top})),
                bounds_.Width(),
                coverage.begin() + static_cast<std::ptrdiff_t>(area({0, 0, grown.Width(), y - grown.Top})) +
                    (bounds_.Left - grown.Left));
  coverage_ = std::move(coverage);
  bounds_ = grown;
}

vcl::TRect TInkMask::Add(const gp::Pen& pen, std::span<const gp::PointF> points, const vcl::TRect& reach) {
  added_ = {};
  const vcl::TRect within = vcl::IntersectRect(reach, view_.client);
  if (within.IsEmpty() || points.size() < 2) return added_;
  grow(within);
  const int width = within.Width(), height = within.Height();
  lines_.assign(area(within), 0);
  {
    // Aliased: a pixel is inked or not, so the union of the segments is exact.
    gp::Bitmap lines = gp::Bitmap::premultipliedOver(lines_.data(), width, height);
    gp::Graphics g(lines);
    g.setSmoothingMode(gp::SmoothingModeNone);
    g.translateTransform(static_cast<float>(-within.Left), static_cast<float>(-within.Top));
    const std::array<float, 6>& m = view_.pageToClient;
    g.multiplyTransform(gp::Matrix(m[0], m[1], m[2], m[3], m[4], m[5]));
    if (points.size() == 2)
      g.drawLine(pen, points[0], points[1]);
    else
      g.drawLines(pen, points);
  }
  newCoverage_.assign(lines_.size(), 0);
  int left = within.Right, top = within.Bottom, right = within.Left, bottom = within.Top;
  for (int y = 0; y < height; ++y) {
    const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::uint8_t* covered = coverage_.data() + area({0, 0, bounds_.Width(), within.Top + y - bounds_.Top}) +
                            (within.Left - bounds_.Left);
    for (int x = 0; x < width; ++x) {
      if (lines_[from + static_cast<std::size_t>(x)] == 0 || covered[x] != 0) continue;
      covered[x] = 255;
      newCoverage_[from + static_cast<std::size_t>(x)] = 255;
      left = std::min(left, within.Left + x);
      right = std::max(right, within.Left + x + 1);
      top = std::min(top, within.Top + y);
      bottom = std::max(bottom, within.Top + y + 1);
    }
  }
  if (left < right) added_ = {left, top, right, bottom};
  addedWithin_ = within;
  return added_;
}

void TInkMask::FillNew(gp::Graphics& g) const {
  if (added_.IsEmpty()) return;
  const int stride = addedWithin_.Width();
  const std::uint8_t* first = newCoverage_.data() + area({0, 0, stride, added_.Top - addedWithin_.Top}) +
                              (added_.Left - addedWithin_.Left);
  g.fillCoverage(colour_, first, added_.Width(), added_.Height(),
                 {static_cast<float>(added_.Left), static_cast<float>(added_.Top)}, stride);
}

void TInkMask::Fill(gp::Graphics& g) const {
  if (IsEmpty()) return;
  g.fillCoverage(colour_, coverage_.data(), bounds_.Width(), bounds_.Height(),
                 {static_cast<float>(bounds_.Left), static_cast<float>(bounds_.Top)});
}

}  // namespace boardctrl
