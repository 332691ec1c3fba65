#include "boardctrl/fill/flood_fill.h"

#include <algorithm>
#include <queue>
#include <span>

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// The running fill: the ranges still to look around, and the spans filled so far. Every span
// is queued once, so the queue never holds more ranges than the fill has spans; it grows with
// the fill instead of being sized for the worst case up front.
class ScanLineFill {
 public:
  explicit ScanLineFill(TFloodFillMask& mask) : mask_(mask) {}

  // Fills the span of free cells through (x, y) and queues it; false when the span reaches
  // the left or right edge of the mask (the area leaks).
  bool LinearFill(int x, int y) {
    std::uint8_t* row = &mask_.Cells[static_cast<std::size_t>(y) * mask_.Width];
    int left = x;
    while (left > 0 && row[left - 1] == 0) --left;
    int right = x;
    while (right < mask_.Width - 1 && row[right + 1] == 0) ++right;
    if (left == 0 || right == mask_.Width - 1) return false;
    std::fill(row + left, row + right + 1, std::uint8_t{1});
    const TFloodFillRange span{left, right, y};
    spans_.push_back(span);
    queue_.push(span);
    return true;
  }

  // Looks above and below every cell of each queued span, its last cell included; rows 0 and
  // Height - 1 are never entered from a neighbour. False at the first leak.
  bool Spread() {
    while (!queue_.empty()) {
      const TFloodFillRange range = queue_.front();
      queue_.pop();
      const bool up = range.Y - 1 > 0;
      const bool down = range.Y + 1 < mask_.Height - 1;
      for (int i = range.StartX; i <= range.EndX; ++i) {
        if (up && mask_.At(i, range.Y - 1) == 0 && !LinearFill(i, range.Y - 1)) return false;
        if (down && mask_.At(i, range.Y + 1) == 0 && !LinearFill(i, range.Y + 1)) return false;
      }
    }
    return true;
  }

  std::vector<TFloodFillRange> TakeSpans() { return std::move(spans_); }

 private:
  TFloodFillMask& mask_;
  std::queue<TFloodFillRange> queue_;
  std::vector<TFloodFillRange> spans_;
};

}  // namespace

std::optional<std::vector<TFloodFillRange>> LinearFloodFill(TFloodFillMask& mask, int x, int y) {
  if (mask.Width <= 3 && mask.Height <= 3) return std::nullopt;
  if (x < 0 || y < 0 || x > mask.Width - 1 || y > mask.Height - 1) return std::nullopt;
  // A seed on ink has no area around it to fill.
  if (mask.At(x, y) != 0) return std::nullopt;
  ScanLineFill fill(mask);
  if (!fill.LinearFill(x, y) || !fill.Spread()) return std::nullopt;
  return fill.TakeSpans();
}

namespace {

// Spans united in one piece: below this a piece is cheap to unite however it looks.
constexpr std::size_t kSpansPerPiece = 64;

// The rectangles of the spans in one path, made at once: adding them one by one copies the
// path each time.
gp::Path SpanRectangles(std::span<const TFloodFillRange> spans) {
  std::vector<gp::PointF> points;
  std::vector<std::uint8_t> types;
  points.reserve(spans.size() * 4);
  types.reserve(spans.size() * 4);
  for (const TFloodFillRange& span : spans) {
    const float left = static_cast<float>(span.StartX), right = static_cast<float>(span.EndX + 1);
    const float top = static_cast<float>(span.Y), bottom = top + 1;
    points.insert(points.end(), {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    types.insert(types.end(), {gp::PathPointTypeStart, gp::PathPointTypeLine, gp::PathPointTypeLine,
                               gp::PathPointTypeLine | gp::PathPointTypeCloseSubpath});
  }
  return gp::Path(points, types, gp::FillModeAlternate);
}

// The outline of the spans (sorted by row), united half by half: the union joins each pair of
// touching edges by walking the whole figure it belongs to, so uniting all rows at once grows
// with the square of the outline for an area with many holes; halves keep the figures small
// until the last few joins.
gp::Path UniteSpans(std::span<const TFloodFillRange> spans) {
  if (spans.size() <= kSpansPerPiece) {
    gp::Path piece = SpanRectangles(spans);
    piece.windingModeOutline(nullptr, 0.25f);
    return piece;
  }
  const std::size_t half = spans.size() / 2;
  gp::Path both = UniteSpans(spans.first(half));
  both.addPath(UniteSpans(spans.subspan(half)), false);
  both.windingModeOutline(nullptr, 0.25f);
  return both;
}

}  // namespace

gp::Path SpanOutline(const std::vector<TFloodFillRange>& spans) {
  if (spans.empty()) return gp::Path(gp::FillModeAlternate);
  std::vector<TFloodFillRange> rows(spans);
  std::stable_sort(rows.begin(), rows.end(), [](const TFloodFillRange& a, const TFloodFillRange& b) { return a.Y < b.Y; });
  return UniteSpans(rows);
}

}  // namespace boardctrl
