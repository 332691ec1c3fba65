#include "screen_mark_info.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "base/float_compare.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/vcl/color.h"
#include "platform/win/screen.h"

namespace hubdeck {
namespace {

namespace gp = platform::gdiplus;

// A corner coordinate truncated to an integer. Points come from files: values far outside
// any picture are held there, so the rectangle's sides cannot overflow.
int truncated(float v) {
  constexpr std::int64_t kFar = 1 << 29;
  return static_cast<int>(std::clamp(zorv::Trunc(v), -kFar, kFar));
}

// The coverage of a long stroke's pieces on a page, each pixel the most any piece gave it: the
// pieces share their joining segments, which are the same line in both, so the most of the two
// is what the line drawn at once covers there.
class TPieceCoverage {
 public:
  explicit TPieceCoverage(gp::Graphics& page) : smoothing_(page.smoothingMode()) {
    const gp::RectF visible = page.visibleClipBounds();
    area_ = wholePixels(visible, visible);  // empty for bounds that are not numbers
    if (area_.Width <= 0 || area_.Height <= 0) return;
    // A mask is laid on the page exactly only under a transform that moves by whole pixels:
    // asked with a pixel of no coverage, which changes nothing.
    const std::uint8_t none = 0;
    if (!page.fillCoverage(0, &none, 1, 1, at(area_.X, area_.Y))) return;
    coverage_.assign(static_cast<std::size_t>(area_.Width) * static_cast<std::size_t>(area_.Height), 0);
    usable_ = true;
  }

  bool usable() const { return usable_; }

  void add(const gp::Pen& pen, std::span<const gp::PointF> points) {
    gp::Path path;
    path.addLines(points);
    // A pixel more around what the pen reaches, for the smoothed edge.
    const gp::Rect reach = wholePixels(path.widenedBounds(pen), {float(area_.X), float(area_.Y), float(area_.Width), float(area_.Height)});
    if (reach.Width <= 0 || reach.Height <= 0) return;
    pixels_.assign(static_cast<std::size_t>(reach.Width) * static_cast<std::size_t>(reach.Height), 0);
    {
      gp::Bitmap bitmap = gp::Bitmap::premultipliedOver(pixels_.data(), reach.Width, reach.Height);
      gp::Graphics layer(bitmap, at(reach.X, reach.Y));
      layer.setSmoothingMode(smoothing_);
      layer.drawLines(pen, points);
    }
    for (int y = 0; y < reach.Height; ++y) {
      const std::uint32_t* drawn = pixels_.data() + static_cast<std::size_t>(y) * reach.Width;
      std::uint8_t* covered = coverage_.data() + static_cast<std::size_t>(reach.Y - area_.Y + y) * area_.Width + (reach.X - area_.X);
      for (int x = 0; x < reach.Width; ++x) covered[x] = std::max(covered[x], static_cast<std::uint8_t>(drawn[x] >> 24));
    }
  }

  void fill(gp::Graphics& page, gp::ARGB colour) const {
    page.fillCoverage(colour, coverage_.data(), area_.Width, area_.Height, at(area_.X, area_.Y));
  }

 private:
  static gp::PointF at(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }
  // The whole pixels `r` touches, one more on each side, within `within`; empty for bounds of
  // points that are not numbers (a damaged file).
  static gp::Rect wholePixels(const gp::RectF& r, const gp::RectF& within) {
    if (!(std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height))) return {};
    const double left = std::max(std::floor(double{r.X}) - 1, std::floor(double{within.X}));
    const double top = std::max(std::floor(double{r.Y}) - 1, std::floor(double{within.Y}));
    const double right = std::min(std::ceil(double{r.X} + r.Width) + 1, std::ceil(double{within.X} + within.Width));
    const double bottom = std::min(std::ceil(double{r.Y} + r.Height) + 1, std::ceil(double{within.Y} + within.Height));
    if (right <= left || bottom <= top) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left), static_cast<int>(bottom - top)};
  }

  gp::Rect area_{};
  bool usable_ = false;
  gp::SmoothingMode smoothing_;  // the page's, for the pieces
  std::vector<std::uint8_t> coverage_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace

int DrawablePenWidth(int width, int areaWidth, int areaHeight) {
  const double diagonal = std::ceil(std::hypot(std::max(areaWidth, 1), std::max(areaHeight, 1)));
  return static_cast<int>(std::min<double>(width, diagonal));
}

int TOneStrokeInfoList::Add(std::unique_ptr<TOneStrokeInfo> stroke) {
  std::lock_guard g(lock_);
  return TXmlObjectList::Add(std::move(stroke));
}

std::unique_ptr<TOneStrokeInfo> TOneStrokeInfoList::TakeFirst() {
  std::lock_guard g(lock_);
  if (Count() == 0) return nullptr;
  return std::unique_ptr<TOneStrokeInfo>(static_cast<TOneStrokeInfo*>(Extract(GetItems(0))));
}

TStrokePaintResult TOneStrokeInfoList::Paint(gp::Graphics& graphics, platform::Millis budgetMs) {
  TStrokePaintResult result;
  const platform::Millis start = platform::nowMs();
  const platform::Millis deadline = budgetMs >= platform::kInfinite - start ? platform::kInfinite : start + budgetMs;
  for (int i = 0; i < Count(); ++i) {
    TOneStrokeInfo* stroke = GetItems(i);
    if (stroke->LineDiagonals() > kMaxStrokeDiagonals) {
      if (result.overlong++ == 0) result.firstOverlong = i;
      continue;
    }
    if (platform::nowMs() >= deadline || !stroke->Paint(graphics, deadline)) {
      result.unreached = Count() - i;
      result.firstUnreached = i;
      break;
    }
  }
  return result;
}

double TOneStrokeInfo::LineDiagonals() const {
  if (PenType == ptRectEraser) return 0;
  const double diagonal = std::hypot(std::max(platform::win::GetScreenWidth(), 1), std::max(platform::win::GetScreenHeight(), 1));
  const auto& points = points_->GetPointArray();
  double diagonals = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double length = std::hypot(double{points[i].X} - points[i - 1].X, double{points[i].Y} - points[i - 1].Y);
    // NaN and infinite coordinates (damaged files) count as a whole diagonal, as far points do.
    diagonals += length < diagonal ? length / diagonal : 1.0;
  }
  return diagonals;
}

bool TOneStrokeInfo::Paint(gp::Graphics& graphics, platform::Millis deadline) {
  penEx_->SetWidth(
      static_cast<float>(DrawablePenWidth(PenWidth, platform::win::GetScreenWidth(), platform::win::GetScreenHeight())));
  // The stored colour is a COLORREF; only its red, green and blue count.
  const gp::ARGB colour = vcl::ColorToArgb(PenColor & 0x00FFFFFF);
  penEx_->Brush()->SetSolidColor(colour);
  penEx_->SetDashStyle(gp::DashStyleSolid);
  const auto& points = points_->GetPointArray();
  if (PenType == ptRectEraser) {
    penEx_->SetDashStyle(gp::DashStyleDash);
    if (points.empty()) return true;
    const int x1 = truncated(points.front().X), y1 = truncated(points.front().Y);
    const int x2 = truncated(points.back().X), y2 = truncated(points.back().Y);
    const gp::RectF rect{static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y2)),
                         static_cast<float>(std::abs(x1 - x2)), static_cast<float>(std::abs(y1 - y2))};
    if (rect.Width > 0 && rect.Height > 0) graphics.fillRectangle(penEx_->Brush()->GetGPBrush(), rect);
    return true;
  }
  if (points.size() < 2) return true;
  std::optional<gp::GraphicsStateGuard> keep;
  if (PenType == ptEraser) {
    // The eraser's pixels must be exactly the key colour, so no anti-aliasing for it; the
    // strokes after it are smoothed again as they were when drawn.
    keep.emplace(graphics);
    graphics.setSmoothingMode(gp::SmoothingModeDefault);
  }
  const gp::Pen& pen = penEx_->GetGPPen();
  const std::span<const gp::PointF> all(points);
  if (all.size() <= static_cast<std::size_t>(kStrokePaintPiecePoints)) {
    graphics.drawLines(pen, all);
    return true;
  }
  // Each piece starts back on the line the one before drew, at least as far before its end as a
  // mitred join reaches (five widths at the miter limit of 10) and four pixels (half a piece at
  // most), so every join is drawn whole by one of them and the pixels around each flat end
  // inside the line are covered whole by the other; the stored caps (an arrow) stay at the
  // line's two ends.
  const double overlap = 5.0 * penEx_->GetWidth() + 4;
  auto nextFirst = [&](std::size_t first, std::size_t end) {
    std::size_t next = end - 1;
    for (double length = 0; next > first + kStrokePaintPiecePoints / 2 && !(length >= overlap); --next)
      length += std::hypot(double{all[next].X} - all[next - 1].X, double{all[next].Y} - all[next - 1].Y);
    return next;
  };
  gp::Pen head(pen), middle(pen), tail(pen);
  head.setEndCap(gp::LineCapFlat);
  middle.setStartCap(gp::LineCapFlat);
  middle.setEndCap(gp::LineCapFlat);
  tail.setStartCap(gp::LineCapFlat);
  auto piecePen = [&](bool first, bool last) -> const gp::Pen& { return first ? head : last ? tail : middle; };
  // The shared segments would be inked twice, their smoothed edges darker than the line drawn
  // at once: the pieces' coverages meet in one mask, each pixel taking the most any piece gave
  // it, and the colour is laid through it once. Where the page cannot take a mask as it is
  // (a scaling transform), the pieces are drawn on it one over another.
  TPieceCoverage coverage(graphics);
  bool whole = false;
  for (std::size_t first = 0, count = 0;; first = nextFirst(first, first + count)) {
    if (first > 0 && platform::nowMs() >= deadline) break;
    count = std::min<std::size_t>(kStrokePaintPiecePoints, all.size() - first);
    const bool last = first + count == all.size();
    const gp::Pen& piece = piecePen(first == 0, last);
    if (coverage.usable())
      coverage.add(piece, all.subspan(first, count));
    else
      graphics.drawLines(piece, all.subspan(first, count));
    if (last) {
      whole = true;
      break;
    }
  }
  if (coverage.usable()) coverage.fill(graphics, colour);
  return whole;
}

ZORV_PUBLISHED(TOneStrokeInfo,
               prop("PenColor", &Self::PenColor),
               prop("PenEx", &Self::PenEx),
               prop("PenType", &Self::PenType),
               prop("PenWidth", &Self::PenWidth),
               prop("Points", &Self::Points))
ZORV_PUBLISHED(TOneStrokeInfoList)
ZORV_PUBLISHED(TResourceAppropriateFile, prop("OneStrokeInfoList", &Self::OneStrokeInfoList))

}  // namespace hubdeck
