#include "screen_mark_info.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>

#include "base/float_compare.h"
#include "platform/gdiplus/graphics.h"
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
  penEx_->Brush()->SetSolidColor(vcl::ColorToArgb(PenColor & 0x00FFFFFF));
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
  // Each piece starts on the last segment of the one before, so every join is drawn whole by
  // one of them; the ends inside the line are flat, so the stored caps (an arrow) stay at the
  // line's two ends.
  gp::Pen head(pen), middle(pen), tail(pen);
  head.setEndCap(gp::LineCapFlat);
  middle.setStartCap(gp::LineCapFlat);
  middle.setEndCap(gp::LineCapFlat);
  tail.setStartCap(gp::LineCapFlat);
  for (std::size_t first = 0;; first += kStrokePaintPiecePoints - 2) {
    if (first > 0 && platform::nowMs() >= deadline) return false;
    const std::size_t count = std::min<std::size_t>(kStrokePaintPiecePoints, all.size() - first);
    const bool last = first + count == all.size();
    graphics.drawLines(first == 0 ? head : last ? tail : middle, all.subspan(first, count));
    if (last) return true;
  }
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
