#include "boardctrl/fill/page_flood_filler.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/pages.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// Page coordinates beyond this are not drawn into a mask: the origin and the far edge must
// stay within int.
constexpr double kMaxFloodFillCoordinate = 1 << 30;

constexpr gp::ARGB kTransparentGround = 0x00000000;
constexpr gp::ARGB kWhiteGround = 0xFFFFFFFF;

// Draws every container of the page on the ground and marks the cells whose pixel is no
// longer the ground. The graphics draws into the pixels, the mask's origin at their (0, 0);
// the grounds are the same premultiplied or not.
void MarkDrawn(TRuvoPage& page, gp::ARGB ground, gp::Graphics& graphics, const std::uint32_t* pixels,
               TFloodFillMask& mask) {
  graphics.clear(ground);
  page.Draw(graphics, kPaintDraw | kPaintNoQuality | kPaintSolidPens, 0);
  const std::size_t count = mask.Cells.size();
  std::uint8_t* cells = mask.Cells.data();
  for (std::size_t i = 0; i < count; ++i) cells[i] |= pixels[i] != ground;
}

}  // namespace

TQueueLinearFloodFiller::TQueueLinearFloodFiller(TRuvoPage& page) : page_(page) {
  const gp::RectF bounds = page.GetContentBounds();
  // Every pixel the box touches.
  const double left = std::floor(bounds.X), top = std::floor(bounds.Y);
  const double right = std::ceil(bounds.X + bounds.Width), bottom = std::ceil(bounds.Y + bounds.Height);
  const double width = right - left, height = bottom - top;
  // NaN fails every comparison, so it lands here too.
  const bool placeable = std::abs(left) <= kMaxFloodFillCoordinate && std::abs(top) <= kMaxFloodFillCoordinate &&
                         width >= 0 && width <= kMaxFloodFillSide && height >= 0 && height <= kMaxFloodFillSide &&
                         width * height <= static_cast<double>(kMaxFloodFillCells);
  if (!placeable) return;
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  originX_ = static_cast<int>(left);
  originY_ = static_cast<int>(top);
}

TFloodFillMask TQueueLinearFloodFiller::BuildMask() const {
  TFloodFillMask mask(width_, height_);
  if (width_ == 0 || height_ == 0) return mask;
  // One bitmap drawn on both grounds in turn: the mask keeps what each ground showed. It is
  // premultiplied, cairo's own form, so nothing is converted on the way in or out.
  std::vector<std::uint32_t> pixels(mask.Cells.size());
  gp::Bitmap bitmap = gp::Bitmap::premultipliedOver(pixels.data(), width_, height_);
  gp::Graphics graphics(bitmap);
  graphics.setSmoothingMode(gp::SmoothingModeNone);
  graphics.translateTransform(static_cast<float>(-originX_), static_cast<float>(-originY_));
  MarkDrawn(page_, kTransparentGround, graphics, pixels.data(), mask);
  MarkDrawn(page_, kWhiteGround, graphics, pixels.data(), mask);
  return mask;
}

std::optional<gp::Path> TQueueLinearFloodFiller::FloodFill(int x, int y) {
  // The cheap refusals come before the page is drawn.
  if (width_ <= 3 && height_ <= 3) return std::nullopt;
  const long long cellX = static_cast<long long>(x) - originX_, cellY = static_cast<long long>(y) - originY_;
  if (cellX < 0 || cellY < 0 || cellX > width_ - 1 || cellY > height_ - 1) return std::nullopt;
  TFloodFillMask mask = BuildMask();
  const auto spans = LinearFloodFill(mask, static_cast<int>(cellX), static_cast<int>(cellY));
  if (!spans) return std::nullopt;
  return SpanOutline(*spans);
}

}  // namespace boardctrl
