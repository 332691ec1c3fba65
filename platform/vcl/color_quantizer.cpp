#include "color_quantizer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <unordered_map>

namespace vcl::detail {

namespace {

constexpr int kBins = 32 * 32 * 32;

int binOf(int r, int g, int b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); }

struct Box {
  std::vector<int> bins;
  std::uint64_t count = 0;
  int range = 0;  // widest channel range, in 5-bit steps
  int axis = 0;
};

void measure(Box& box, const std::vector<std::uint32_t>& counts) {
  int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
  box.count = 0;
  for (int bin : box.bins) {
    const int c[3] = {bin >> 10, (bin >> 5) & 31, bin & 31};
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    box.count += counts[bin];
  }
  box.range = 0;
  for (int k = 0; k < 3; ++k)
    if (hi[k] - lo[k] > box.range) box.range = hi[k] - lo[k], box.axis = k;
}

std::vector<TGIFColor> medianCut(const std::vector<std::uint32_t>& counts, const std::vector<std::array<std::uint64_t, 3>>& sums,
                                 int maxColors) {
  std::vector<Box> boxes(1);
  for (int bin = 0; bin < kBins; ++bin)
    if (counts[bin]) boxes[0].bins.push_back(bin);
  measure(boxes[0], counts);
  while (static_cast<int>(boxes.size()) < maxColors) {
    // Split the box with the most pixels among those that can still be split.
    int pick = -1;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
      if (boxes[i].bins.size() > 1 && (pick < 0 || boxes[i].count * (boxes[i].range + 1) >
                                                       boxes[pick].count * (boxes[pick].range + 1)))
        pick = i;
    if (pick < 0) break;
    Box& box = boxes[pick];
    const int shift = box.axis == 0 ? 10 : box.axis == 1 ? 5 : 0;
    std::sort(box.bins.begin(), box.bins.end(), [shift](int a, int b) { return ((a >> shift) & 31) < ((b >> shift) & 31); });
    std::uint64_t half = box.count / 2, running = 0;
    std::size_t cut = 1;
    for (std::size_t i = 0; i < box.bins.size() - 1; ++i) {
      running += counts[box.bins[i]];
      cut = i + 1;
      if (running >= half) break;
    }
    Box other;
    other.bins.assign(box.bins.begin() + static_cast<std::ptrdiff_t>(cut), box.bins.end());
    box.bins.resize(cut);
    measure(box, counts);
    measure(other, counts);
    boxes.push_back(std::move(other));
  }
  std::vector<TGIFColor> palette;
  for (const Box& box : boxes) {
    std::uint64_t s[3] = {0, 0, 0};
    for (int bin : box.bins)
      for (int k = 0; k < 3; ++k) s[k] += sums[bin][k];
    const std::uint64_t n = box.count ? box.count : 1;
    palette.push_back({static_cast<std::uint8_t>(s[0] / n), static_cast<std::uint8_t>(s[1] / n), static_cast<std::uint8_t>(s[2] / n)});
  }
  return palette;
}

int nearest(const std::vector<TGIFColor>& palette, int r, int g, int b) {
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
    const int dr = palette[i].Red - r, dg = palette[i].Green - g, db = palette[i].Blue - b;
    const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

}  // namespace

QuantizedPixels QuantizeColors(const std::uint32_t* pixels, int width, int height, int stride, int maxColors,
                               bool floydSteinberg, bool reserveTransparent) {
  QuantizedPixels result;
  result.indexes.resize(static_cast<std::size_t>(width) * height);
  maxColors = std::clamp(maxColors, 2, 256);
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * stride + x]; };
  bool hasTransparent = false;
  std::uint32_t firstTransparent = 0;
  if (reserveTransparent)
    for (int y = 0; y < height && !hasTransparent; ++y)
      for (int x = 0; x < width; ++x)
        if ((at(x, y) >> 24) == 0) {
          hasTransparent = true;
          firstTransparent = at(x, y);
          break;
        }
  if (hasTransparent) --maxColors;
  auto isTransparent = [&](std::uint32_t c) { return hasTransparent && (c >> 24) == 0; };
  // Placed after the colours are chosen; the indexes of transparent pixels are fixed up then.
  auto finish = [&](QuantizedPixels& q) {
    if (!hasTransparent) return;
    const auto index = static_cast<std::uint8_t>(q.palette.size());
    q.palette.push_back({static_cast<std::uint8_t>(firstTransparent >> 16), static_cast<std::uint8_t>(firstTransparent >> 8),
                         static_cast<std::uint8_t>(firstTransparent)});
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (isTransparent(at(x, y))) q.indexes[static_cast<std::size_t>(y) * width + x] = index;
  };

  // Few colours: the palette is exact and no dithering is needed.
  std::unordered_map<std::uint32_t, std::uint8_t> exact;
  bool fits = true;
  for (int y = 0; y < height && fits; ++y)
    for (int x = 0; x < width; ++x) {
      if (isTransparent(at(x, y))) continue;
      const std::uint32_t rgb = at(x, y) & 0xFFFFFF;
      if (exact.count(rgb)) continue;
      if (static_cast<int>(exact.size()) == maxColors) {
        fits = false;
        break;
      }
      const auto index = static_cast<std::uint8_t>(exact.size());
      exact.emplace(rgb, index);
      result.palette.push_back({static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)});
    }
  if (fits) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (!isTransparent(at(x, y))) result.indexes[static_cast<std::size_t>(y) * width + x] = exact[at(x, y) & 0xFFFFFF];
    if (result.palette.empty()) result.palette.push_back({0, 0, 0});
    finish(result);
    return result;
  }

  std::vector<std::uint32_t> counts(kBins, 0);
  std::vector<std::array<std::uint64_t, 3>> sums(kBins, {0, 0, 0});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = at(x, y);
      if (isTransparent(c)) continue;
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      const int bin = binOf(r, g, b);
      ++counts[bin];
      sums[bin][0] += r, sums[bin][1] += g, sums[bin][2] += b;
    }
  result.palette = medianCut(counts, sums, maxColors);

  std::vector<int> cache(kBins, -1);
  auto lookup = [&](int r, int g, int b) {
    int& slot = cache[binOf(r, g, b)];
    if (slot < 0) slot = nearest(result.palette, (r & 0xF8) | 4, (g & 0xF8) | 4, (b & 0xF8) | 4);
    return slot;
  };
  // Error rows for Floyd-Steinberg: this row and the next, with a pixel of margin each side.
  std::vector<std::array<int, 3>> thisRow(static_cast<std::size_t>(width) + 2, {0, 0, 0}),
      nextRow(static_cast<std::size_t>(width) + 2, {0, 0, 0});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = at(x, y);
      if (isTransparent(c)) continue;
      int v[3] = {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
      if (floydSteinberg)
        for (int k = 0; k < 3; ++k) v[k] = std::clamp(v[k] + thisRow[x + 1][k] / 16, 0, 255);
      const int index = lookup(v[0], v[1], v[2]);
      result.indexes[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(index);
      if (!floydSteinberg) continue;
      const TGIFColor& p = result.palette[index];
      const int e[3] = {v[0] - p.Red, v[1] - p.Green, v[2] - p.Blue};
      for (int k = 0; k < 3; ++k) {
        thisRow[x + 2][k] += e[k] * 7;
        nextRow[x][k] += e[k] * 3;
        nextRow[x + 1][k] += e[k] * 5;
        nextRow[x + 2][k] += e[k];
      }
    }
    std::swap(thisRow, nextRow);
    std::fill(nextRow.begin(), nextRow.end(), std::array<int, 3>{0, 0, 0});
  }
  finish(result);
  return result;
}

}  // namespace vcl::detail
