#include "screen_mark_info.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

void TOneStrokeInfoList::Paint(gp::Graphics& graphics) {
  for (int i = 0; i < Count(); ++i) GetItems(i)->Paint(graphics);
}

void TOneStrokeInfo::Paint(gp::Graphics& graphics) {
  penEx_->SetWidth(
      static_cast<float>(DrawablePenWidth(PenWidth, platform::win::GetScreenWidth(), platform::win::GetScreenHeight())));
  // The stored colour is a COLORREF; only its red, green and blue count.
  penEx_->Brush()->SetSolidColor(vcl::ColorToArgb(PenColor & 0x00FFFFFF));
  penEx_->SetDashStyle(gp::DashStyleSolid);
  const auto& points = points_->GetPointArray();
  if (PenType == ptRectEraser) {
    penEx_->SetDashStyle(gp::DashStyleDash);
    if (points.empty()) return;
    const int x1 = truncated(points.front().X), y1 = truncated(points.front().Y);
    const int x2 = truncated(points.back().X), y2 = truncated(points.back().Y);
    const gp::RectF rect{static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y2)),
                         static_cast<float>(std::abs(x1 - x2)), static_cast<float>(std::abs(y1 - y2))};
    if (rect.Width > 0 && rect.Height > 0) graphics.fillRectangle(penEx_->Brush()->GetGPBrush(), rect);
    return;
  }
  if (points.size() < 2) return;
  if (PenType != ptEraser) {
    graphics.drawLines(penEx_->GetGPPen(), points);
    return;
  }
  // The eraser's pixels must be exactly the key colour, so no anti-aliasing for it; the
  // strokes after it are smoothed again as they were when drawn.
  gp::GraphicsStateGuard keep(graphics);
  graphics.setSmoothingMode(gp::SmoothingModeDefault);
  graphics.drawLines(penEx_->GetGPPen(), points);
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
