#include "boardctrl/fill/flood_fill.h"

#include <algorithm>
#include <climits>
#include <queue>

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

// A cell corner, for finding the edge that leaves it.
std::uint64_t CornerKey(int x, int y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) | static_cast<std::uint32_t>(x);
}

// A border edge between a filled and a free cell, directed with the filled side on its right
// (clockwise on a y-down page): a top border runs right, a bottom border left, a left border
// up, a right border down.
struct BorderEdge {
  int fromX, fromY, toX, toY;
};

// Each row's spans merged into sorted half-open cell ranges [first, second).
using RowRanges = std::vector<std::pair<int, int>>;

// Appends the horizontal borders on the line between a row covered by `above` and the row
// below it covered by `below`: where exactly one of the two cells is filled.
void AddHorizontalBorders(const RowRanges& above, const RowRanges& below, int lineY, std::vector<BorderEdge>& edges) {
  std::size_t i = 0, j = 0;
  bool inAbove = false, inBelow = false;
  int from = 0;
  // A sweep over the ends of both rows' ranges: the cells on either side change only there.
  while (i < above.size() || j < below.size()) {
    const int xa = i < above.size() ? (inAbove ? above[i].second : above[i].first) : INT_MAX;
    const int xb = j < below.size() ? (inBelow ? below[j].second : below[j].first) : INT_MAX;
    const int x = std::min(xa, xb);
    if (inAbove != inBelow && from < x) {
      if (inAbove)
        edges.push_back({x, lineY, from, lineY});
      else
        edges.push_back({from, lineY, x, lineY});
    }
    if (xa == x) {
      i += inAbove;
      inAbove = !inAbove;
    }
    if (xb == x) {
      j += inBelow;
      inBelow = !inBelow;
    }
    from = x;
  }
}

}  // namespace

gp::Path SpanOutline(const std::vector<TFloodFillRange>& spans) {
  if (spans.empty()) return gp::Path(gp::FillModeAlternate);
  std::vector<TFloodFillRange> sorted(spans);
  std::sort(sorted.begin(), sorted.end(), [](const TFloodFillRange& a, const TFloodFillRange& b) {
    return a.Y != b.Y ? a.Y < b.Y : a.StartX < b.StartX;
  });
  // One sweep down the rows: each row's ranges give its left and right borders, and the line
  // above it the horizontal borders against the previous row's ranges.
  std::vector<BorderEdge> edges;
  edges.reserve(sorted.size() * 4);
  RowRanges previous, current;
  int previousY = 0;
  const auto finishRow = [&](int y) {
    for (const auto& [first, second] : current) {
      edges.push_back({first, y + 1, first, y});
      edges.push_back({second, y, second, y + 1});
    }
    if (!previous.empty() && previousY != y - 1) {
      AddHorizontalBorders(previous, {}, previousY + 1, edges);
      previous.clear();
    }
    AddHorizontalBorders(previous, current, y, edges);
    previous = std::move(current);
    current.clear();
    previousY = y;
  };
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    const TFloodFillRange& span = sorted[k];
    if (!current.empty() && span.StartX <= current.back().second)
      current.back().second = std::max(current.back().second, span.EndX + 1);
    else
      current.emplace_back(span.StartX, span.EndX + 1);
    if (k + 1 == sorted.size() || sorted[k + 1].Y != span.Y) finishRow(span.Y);
  }
  AddHorizontalBorders(previous, {}, previousY + 1, edges);

  // Chains the edges into closed figures: the borders of filled cells leave every corner as
  // often as they reach it. Where two figures touch at a corner either way on closes a figure;
  // under the alternate fill mode the area is the same.
  std::vector<std::pair<std::uint64_t, std::size_t>> leaving(edges.size());
  for (std::size_t k = 0; k < edges.size(); ++k) leaving[k] = {CornerKey(edges[k].fromX, edges[k].fromY), k};
  std::sort(leaving.begin(), leaving.end());
  std::vector<bool> used(edges.size());
  const auto takeLeaving = [&](int x, int y) -> std::size_t {
    const std::uint64_t key = CornerKey(x, y);
    const auto first = std::lower_bound(leaving.begin(), leaving.end(), std::make_pair(key, std::size_t{0}));
    for (auto it = first; it != leaving.end() && it->first == key; ++it)
      if (!used[it->second]) return it->second;
    return edges.size();
  };
  std::vector<gp::PointF> points;
  std::vector<std::uint8_t> types;
  points.reserve(edges.size());
  types.reserve(edges.size());
  std::vector<std::pair<int, int>> corners;
  for (std::size_t start = 0; start < edges.size(); ++start) {
    if (used[start]) continue;
    corners.clear();
    std::size_t k = start;
    while (k < edges.size()) {
      used[k] = true;
      corners.emplace_back(edges[k].fromX, edges[k].fromY);
      if (edges[k].toX == edges[start].fromX && edges[k].toY == edges[start].fromY) break;
      k = takeLeaving(edges[k].toX, edges[k].toY);
    }
    // Only the corners where the border turns.
    const std::size_t n = corners.size();
    bool first = true;
    for (std::size_t c = 0; c < n; ++c) {
      const auto& [px, py] = corners[(c + n - 1) % n];
      const auto& [x, y] = corners[c];
      const auto& [nx, ny] = corners[(c + 1) % n];
      if ((px == x && x == nx) || (py == y && y == ny)) continue;
      points.push_back({static_cast<float>(x), static_cast<float>(y)});
      types.push_back(first ? gp::PathPointTypeStart : gp::PathPointTypeLine);
      first = false;
    }
    if (!first) types.back() |= gp::PathPointTypeCloseSubpath;
  }
  return gp::Path(points, types, gp::FillModeAlternate);
}

}  // namespace boardctrl
