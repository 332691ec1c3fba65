#include "boardctrl/fill/flood_fill.h"

#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <string>
#include <vector>

#include "platform/gdiplus/region.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

// A picture of a mask: '#' drawn, '.' free, '+' free and expected to be filled.
TFloodFillMask MaskOf(const std::vector<std::string>& picture) {
  TFloodFillMask mask(static_cast<int>(picture[0].size()), static_cast<int>(picture.size()));
  for (int y = 0; y < mask.Height; ++y)
    for (int x = 0; x < mask.Width; ++x) mask.At(x, y) = picture[y][x] == '#';
  return mask;
}

// The cells covered by the spans, as a picture over the mask's drawn cells; a cell covered
// twice shows as '2'.
std::vector<std::string> Filled(const TFloodFillMask& original, const std::vector<TFloodFillRange>& spans) {
  std::vector<std::string> picture;
  for (int y = 0; y < original.Height; ++y) {
    picture.emplace_back();
    for (int x = 0; x < original.Width; ++x) picture.back() += original.At(x, y) ? '#' : '.';
  }
  for (const TFloodFillRange& span : spans)
    for (int x = span.StartX; x <= span.EndX; ++x) {
      char& cell = picture[span.Y][x];
      cell = cell == '.' ? '+' : '2';
    }
  return picture;
}

std::string Lines(const std::vector<std::string>& picture) {
  std::string text;
  for (const std::string& line : picture) text += "\n" + line;
  return text;
}

TEST(FloodFill, HandMadeMasks) {
  struct Row {
    const char* name;
    std::vector<std::string> picture;
    int x, y;
    bool fills;
  } rows[] = {
      {"closed rectangle: its interior, bounded by the outline",
       {".........",
        ".#######.",
        ".#+++++#.",
        ".#+++++#.",
        ".#######.",
        "........."},
       3, 2, true},
      {"open on the left: leaks",
       {".........",
        ".#######.",
        "..+....#.",
        ".#######.",
        "........."},
       2, 2, false},
      {"open on the right: leaks",
       {".........",
        ".#######.",
        ".#.......",
        ".#######.",
        "........."},
       3, 2, false},
      {"open at the top: filled up to row 1",
       {"##.....##",
        "##+++++##",
        "##+++++##",
        "#########"},
       4, 2, true},
      {"open at the bottom: filled down to row Height - 2",
       {"#########",
        "##+++++##",
        "##+++++##",
        "##.....##"},
       4, 1, true},
      {"seed left of the mask", {"#####", "#...#", "#...#", "#####"}, -1, 1, false},
      {"seed below the mask", {"#####", "#...#", "#...#", "#####"}, 2, 4, false},
      {"seed on ink", {"#####", "#...#", "#...#", "#####"}, 0, 1, false},
      {"3 x 3 box: too small", {"###", "#.#", "###"}, 1, 1, false},
      {"4 x 3 box: large enough", {"####", "#++#", "####"}, 1, 1, true},
      {"1-px column: filled whole, not only the seed's row",
       {"#####",
        "##+##",
        "##+##",
        "##+##",
        "##+##",
        "#####"},
       2, 3, true},
      {"staircase reached only past span ends",
       {"###########",
        "#+++#######",
        "###+#######",
        "###++++####",
        "######+####",
        "######++++#",
        "###########"},
       1, 1, true},
      {"ring: the island stays",
       {"#########",
        "#+++++++#",
        "#++###++#",
        "#++#.#++#",
        "#++###++#",
        "#+++++++#",
        "#########"},
       1, 1, true},
      {"U turn: reached through a lower row and back up",
       {"#########",
        "#+#+++#+#",
        "#+#+#+#+#",
        "#+++#+++#",
        "#########"},
       1, 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TFloodFillMask mask = MaskOf(row.picture);
    const TFloodFillMask original = mask;
    const auto spans = LinearFloodFill(mask, row.x, row.y);
    ASSERT_EQ(spans.has_value(), row.fills);
    if (!row.fills) continue;
    EXPECT_EQ(Lines(Filled(original, *spans)), Lines(row.picture));
    // The filled cells are marked, the others as they were.
    for (int y = 0; y < mask.Height; ++y)
      for (int x = 0; x < mask.Width; ++x) EXPECT_EQ(mask.At(x, y), row.picture[y][x] != '.') << x << "," << y;
    // The outline holds exactly the filled cells.
    const gp::Region outline(SpanOutline(*spans));
    for (int y = 0; y < mask.Height; ++y)
      for (int x = 0; x < mask.Width; ++x)
        EXPECT_EQ(outline.isVisible({x + 0.5f, y + 0.5f}), row.picture[y][x] == '+') << x << "," << y;
  }
}

TEST(FloodFill, TheOutlineIsOneClosedFigurePerAreaAndEmptyForNoSpans) {
  EXPECT_EQ(SpanOutline({}).pointCount(), 0);
  const gp::Path box = SpanOutline({{2, 6, 1}, {2, 6, 2}, {2, 6, 3}});
  const gp::PathData data = box.data();
  ASSERT_GE(data.points.size(), 4u);
  int figures = 0;
  for (std::uint8_t type : data.types) figures += (type & gp::PathPointTypePathTypeMask) == gp::PathPointTypeStart;
  EXPECT_EQ(figures, 1) << "the rows merge into one figure";
  EXPECT_TRUE(data.types.back() & gp::PathPointTypeCloseSubpath);
  EXPECT_EQ(box.fillMode(), gp::FillModeAlternate);
  const gp::RectF bounds = box.bounds();
  EXPECT_FLOAT_EQ(bounds.X, 2);
  EXPECT_FLOAT_EQ(bounds.Y, 1);
  EXPECT_FLOAT_EQ(bounds.Width, 5);
  EXPECT_FLOAT_EQ(bounds.Height, 3);
}

TEST(FloodFill, TheOutlineIsTheBorderOfTheCoveredCells) {
  // Spans in any order, overlapping or touching in a row, rows apart: the outline holds the
  // cells any span covers, with a corner only where the border turns.
  struct Case {
    const char* name;
    std::vector<TFloodFillRange> spans;
    int figures, points;
  };
  const Case cases[] = {
      {"one cell", {{3, 3, 2}}, 1, 4},
      {"a ring: its hole is a figure of its own", {{1, 3, 1}, {1, 1, 2}, {3, 3, 2}, {1, 3, 3}}, 2, 8},
      {"spans overlapping and touching in a row, unsorted", {{4, 6, 1}, {1, 2, 1}, {2, 3, 1}, {7, 7, 1}}, 1, 4},
      {"rows apart make two figures", {{1, 4, 5}, {1, 4, 1}}, 2, 8},
      {"a staircase", {{1, 1, 1}, {1, 2, 2}, {1, 3, 3}}, 1, 8},
      {"cells touching at a corner only", {{1, 1, 1}, {2, 2, 2}}, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const gp::Path outline = SpanOutline(c.spans);
    const gp::PathData data = outline.data();
    int figures = 0;
    for (std::uint8_t type : data.types) figures += (type & gp::PathPointTypePathTypeMask) == gp::PathPointTypeStart;
    EXPECT_EQ(figures, c.figures);
    EXPECT_EQ(static_cast<int>(data.points.size()), c.points);
    const gp::Region region(outline);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        bool covered = false;
        for (const TFloodFillRange& span : c.spans) covered = covered || (span.Y == y && span.StartX <= x && x <= span.EndX);
        EXPECT_EQ(region.isVisible({x + 0.5f, y + 0.5f}), covered) << x << "," << y;
      }
  }
}

// The plain answer: a breadth-first search over free cells, 4-connected, that never steps
// into row 0 or Height - 1 from another row; a reached cell in column 0 or Width - 1 leaks.
std::optional<std::vector<std::uint8_t>> SearchFrom(const TFloodFillMask& mask, int x, int y) {
  const int w = mask.Width, h = mask.Height;
  if ((w <= 3 && h <= 3) || mask.At(x, y)) return std::nullopt;
  std::vector<std::uint8_t> reached(mask.Cells.size());
  std::queue<std::pair<int, int>> queue;
  auto visit = [&](int cx, int cy) {
    std::uint8_t& r = reached[static_cast<std::size_t>(cy) * w + cx];
    if (r || mask.At(cx, cy)) return;
    r = 1;
    queue.push({cx, cy});
  };
  visit(x, y);
  bool leaks = false;
  while (!queue.empty()) {
    const auto [cx, cy] = queue.front();
    queue.pop();
    if (cx == 0 || cx == w - 1) leaks = true;
    if (cx > 0) visit(cx - 1, cy);
    if (cx < w - 1) visit(cx + 1, cy);
    if (cy - 1 > 0) visit(cx, cy - 1);
    if (cy + 1 < h - 1) visit(cx, cy + 1);
  }
  if (leaks) return std::nullopt;
  return reached;
}

TEST(FloodFill, RandomMasksFillWhatAPlainSearchReaches) {
  std::mt19937 random(49);
  int filled = 0, empty = 0;
  std::size_t mostSpans = 0;
  for (int round = 0; round < 400; ++round) {
    const int w = std::uniform_int_distribution<int>(2, 60)(random);
    const int h = std::uniform_int_distribution<int>(2, 60)(random);
    const double ink = std::uniform_real_distribution<double>(0.15, 0.6)(random);
    std::bernoulli_distribution drawn(ink);
    TFloodFillMask mask(w, h);
    for (std::uint8_t& cell : mask.Cells) cell = drawn(random);
    // Mostly closed side columns, so many fills do not leak; now and then a gap.
    std::bernoulli_distribution gap(0.03);
    for (int y = 0; y < h; ++y) {
      mask.At(0, y) = !gap(random);
      mask.At(w - 1, y) = !gap(random);
    }
    const int x = std::uniform_int_distribution<int>(0, w - 1)(random);
    const int y = std::uniform_int_distribution<int>(0, h - 1)(random);
    SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(w) + " x " + std::to_string(h) +
                 " from " + std::to_string(x) + "," + std::to_string(y));
    const TFloodFillMask original = mask;
    const auto expected = SearchFrom(original, x, y);
    const auto spans = LinearFloodFill(mask, x, y);
    ASSERT_EQ(spans.has_value(), expected.has_value());
    if (!spans) {
      ++empty;
      continue;
    }
    ++filled;
    std::vector<std::uint8_t> covered(original.Cells.size());
    for (const TFloodFillRange& span : *spans)
      for (int cx = span.StartX; cx <= span.EndX; ++cx) {
        std::uint8_t& c = covered[static_cast<std::size_t>(span.Y) * w + cx];
        EXPECT_EQ(c, 0) << "a cell in two spans";
        c = 1;
      }
    EXPECT_EQ(covered, *expected);
    for (std::size_t i = 0; i < mask.Cells.size(); ++i)
      ASSERT_EQ(mask.Cells[i], original.Cells[i] | covered[i]) << "cell " << i;
    // The outline, united piece by piece when the spans are many, holds the filled cells.
    const gp::Region outline(SpanOutline(*spans));
    for (int cy = 0; cy < h; ++cy)
      for (int cx = 0; cx < w; ++cx)
        ASSERT_EQ(outline.isVisible({cx + 0.5f, cy + 0.5f}), covered[static_cast<std::size_t>(cy) * w + cx] != 0)
            << cx << "," << cy << " of " << spans->size() << " spans";
    mostSpans = std::max(mostSpans, spans->size());
  }
  EXPECT_GT(mostSpans, 200u) << "some outlines were united in pieces";
  // The masks exercised both outcomes.
  EXPECT_GT(filled, 50);
  EXPECT_GT(empty, 50);
}

TEST(FloodFill, AWideOpenAreaFillsOneSpanPerRow) {
  // A 2000 x 2000 box: about 4 million free cells, one span per row.
  TFloodFillMask mask(2000, 2000);
  for (int y = 0; y < mask.Height; ++y) mask.At(0, y) = mask.At(mask.Width - 1, y) = 1;
  const auto spans = LinearFloodFill(mask, 1000, 1000);
  ASSERT_TRUE(spans);
  EXPECT_EQ(spans->size(), 1998u) << "rows 1 to 1998";
  EXPECT_EQ(spans->front(), (TFloodFillRange{1, 1998, 1000}));
}

}  // namespace
}  // namespace boardctrl
