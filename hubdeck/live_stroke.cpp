#include "live_stroke.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hubdeck {

namespace gp = platform::gdiplus;

namespace {

// Caps reach at most half the width times this (a square cap's corner), and the smoothed
// edge and the drawing's half-pixel offsets a little more.
constexpr float kCapReach = 1.5f;
constexpr float kEdge = 2.0f;

}  // namespace

void TLiveStroke::Start(const gp::Pen& pen, gp::PointF first, int areaWidth, int areaHeight) {
  Clear();
  halfWidth_ = std::max(pen.width(), 1.0f) / 2;
  miterJoins_ = pen.lineJoin() == gp::LineJoinMiter || pen.lineJoin() == gp::LineJoinMiterClipped;
  miterLimit_ = std::max(pen.miterLimit(), 1.0f);
  bevelPastLimit_ = pen.lineJoin() == gp::LineJoinMiter && !pen.usesOwnStroking();
  if (areaWidth != areaWidth_ || areaHeight != areaHeight_) {
    areaWidth_ = std::max(areaWidth, 0);
    areaHeight_ = std::max(areaHeight, 0);
    columns_ = (areaWidth_ + kCell - 1) / kCell;
    rows_ = (areaHeight_ + kCell - 1) / kCell;
    cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
    usedCells_.clear();
  }
  vertices_.push_back(first);
  reach_.push_back({});  // no segment ends at the first vertex
}

void TLiveStroke::Clear() {
  for (std::uint32_t c : usedCells_) cells_[c].clear();
  usedCells_.clear();
  vertices_.clear();
  reach_.clear();
  bounds_ = {};
}

float TLiveStroke::joinReach(std::size_t vertex) const {
  if (vertex == 0 || vertex + 1 >= vertices_.size() || !miterJoins_) return kCapReach;
  const gp::PointF a = vertices_[vertex - 1], b = vertices_[vertex], c = vertices_[vertex + 1];
  const double ux = b.X - a.X, uy = b.Y - a.Y, vx = c.X - b.X, vy = c.Y - b.Y;
  const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  if (!(lu > 0) || !(lv > 0)) return miterLimit_;
  // The miter's length over the half width is 1 / sin(half the angle between the segments);
  // past the limit the join is cut at the limit, or (cairo's plain miter) bevelled.
  const double cosTurn = (ux * vx + uy * vy) / (lu * lv);
  const double sinHalf = std::sqrt(std::max(0.0, (1 + cosTurn) / 2));
  const double miter = sinHalf > 0 ? 1 / sinHalf : std::numeric_limits<double>::infinity();
  if (miter > miterLimit_ && bevelPastLimit_) return kCapReach;
  return static_cast<float>(std::clamp<double>(miter, kCapReach, std::max(miterLimit_, kCapReach)));
}

vcl::TRect TLiveStroke::reachOf(std::size_t segment) const {
  const gp::PointF a = vertices_[segment - 1], b = vertices_[segment];
  const float e = halfWidth_ * std::max(joinReach(segment - 1), joinReach(segment)) + kEdge;
  // In doubles and held to the area: points and widths far outside it stay outside.
  auto low = [](double v, int limit) { return static_cast<int>(std::clamp(std::floor(v), -1.0, double(limit))); };
  auto high = [](double v, int limit) { return static_cast<int>(std::clamp(std::floor(v) + 1, 0.0, double(limit))); };
  const vcl::TRect r{low(double(std::min(a.X, b.X)) - e, areaWidth_), low(double(std::min(a.Y, b.Y)) - e, areaHeight_),
                     high(double(std::max(a.X, b.X)) + e, areaWidth_),
                     high(double(std::max(a.Y, b.Y)) + e, areaHeight_)};
  return vcl::IntersectRect(r, {0, 0, areaWidth_, areaHeight_});
}

void TLiveStroke::index(std::size_t segment) {
  const vcl::TRect& r = reach_[segment];
  if (r.IsEmpty()) return;
  const auto k = static_cast<std::uint32_t>(segment);
  for (int row = r.Top / kCell; row <= (r.Bottom - 1) / kCell; ++row)
    for (int column = r.Left / kCell; column <= (r.Right - 1) / kCell; ++column) {
      const auto c = static_cast<std::uint32_t>(row * columns_ + column);
      std::vector<std::uint32_t>& cell = cells_[c];
      if (cell.empty()) usedCells_.push_back(c);
      if (cell.empty() || cell.back() != k) cell.push_back(k);
    }
}

vcl::TRect TLiveStroke::Add(gp::PointF point) {
  if (vertices_.empty() || (point.X == vertices_.back().X && point.Y == vertices_.back().Y)) return {};
  if (!std::isfinite(point.X) || !std::isfinite(point.Y)) return {};
  vertices_.push_back(point);
  const std::size_t last = vertices_.size() - 1;
  // The vertex before now joins two segments: the segment ending there reaches its join.
  if (last >= 2) {
    reach_[last - 1] = reachOf(last - 1);
    index(last - 1);
    bounds_ = vcl::UnionRect(bounds_, reach_[last - 1]);
  }
  reach_.push_back(reachOf(last));
  index(last);
  bounds_ = vcl::UnionRect(bounds_, reach_[last]);
  // The ink changes only at the new segment and at the vertex before it, where the stroke's
  // end becomes a join: both within the new segment's reach.
  return reach_[last];
}

std::vector<std::span<const gp::PointF>> TLiveStroke::FiguresNear(const vcl::TRect& part) const {
  std::vector<std::span<const gp::PointF>> figures;
  const vcl::TRect p = vcl::IntersectRect(part, {0, 0, areaWidth_, areaHeight_});
  if (p.IsEmpty() || vertices_.size() < 2) return figures;
  std::vector<std::uint32_t> near;
  for (int row = p.Top / kCell; row <= (p.Bottom - 1) / kCell; ++row)
    for (int column = p.Left / kCell; column <= (p.Right - 1) / kCell; ++column)
      for (std::uint32_t k : cells_[static_cast<std::size_t>(row * columns_ + column)])
        if (!vcl::IntersectRect(reach_[k], p).IsEmpty()) near.push_back(k);
  std::sort(near.begin(), near.end());
  near.erase(std::unique(near.begin(), near.end()), near.end());
  // Consecutive segments are one figure, so their joins are drawn as the whole stroke's are;
  // each figure goes on for kContext segments beyond those that reach the part.
  const std::size_t segments = vertices_.size() - 1;
  std::size_t from = 0, to = 0;  // the figure being gathered: segments from..to
  auto flush = [&] { figures.emplace_back(vertices_.data() + from - 1, to - from + 2); };
  for (std::size_t i = 0; i < near.size(); ++i) {
    const std::size_t first = std::max<std::size_t>(near[i], kContext + 1) - kContext;
    const std::size_t last = std::min<std::size_t>(near[i] + kContext, segments);
    if (i > 0 && first <= to + 1) {
      to = std::max(to, last);
      continue;
    }
    if (i > 0) flush();
    from = first;
    to = last;
  }
  if (!near.empty()) flush();
  return figures;
}

}  // namespace hubdeck
