#include "boardctrl/model/control_point_image.h"

#include <cmath>
#include <memory>
#include <string>

#include "boardctrl/model/board_resources.h"
#include "platform/assert.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {
constexpr float kHandleSize = 32.0f;
}  // namespace

TRuvoControlPointImage::TRuvoControlPointImage()
    : outlinePen_(0x96000000, 1.0f),
      whiteBrush_(gp::Brush::solid(0x96FFFFFF)),
      greenBrush_(gp::Brush::solid(0x9600FF00)),
      yellowBrush_(gp::Brush::solid(0x96FFFF00)),
      redBrush_(gp::Brush::solid(0x96FF0000)) {
  for (int id = kFirstId; id <= kLastId; ++id) {
    auto bytes = FindBoardBitmap(id);
    ZORV_ASSERT(bytes.has_value(), ("control-point picture " + std::to_string(id) + " is missing").c_str());
    zorv::TZorvBitmap image(gp::Bitmap::decode(*bytes));
    image.ApplyAlpha(false, 0, kKeyColor, true);
    images_.push_back(std::move(image));
  }
}

const zorv::TZorvBitmap& TRuvoControlPointImage::GetImage(int id) const {
  ZORV_ASSERT(id >= kFirstId && id <= kLastId, "no control-point picture of that id");
  return images_[static_cast<std::size_t>(id - kFirstId)];
}

const gp::Brush* TRuvoControlPointImage::circleBrush(int id) const {
  switch (id) {
    case 130: return &yellowBrush_;
    case 135:
    case 136: return &greenBrush_;
    case 137: return &redBrush_;
    case 138: return &whiteBrush_;
    default: return nullptr;
  }
}

void TRuvoControlPointImage::Draw(gp::Graphics& graphics, int id, gp::PointF point) const {
  if (const gp::Brush* circle = circleBrush(id)) {
    // Smoothing stays on afterwards, as the board's handles always left it.
    graphics.setSmoothingMode(gp::SmoothingModeAntiAlias);
    const gp::RectF box{point.X - kHandleSize / 2, point.Y - kHandleSize / 2, kHandleSize, kHandleSize};
    graphics.fillEllipse(*circle, box);
    graphics.drawEllipse(outlinePen_, box);
    if (id == 136 || id == 137) {
      graphics.drawLine(outlinePen_, {box.X, point.Y}, {box.X + kHandleSize, point.Y});
      graphics.drawLine(outlinePen_, {point.X, box.Y}, {point.X, box.Y + kHandleSize});
    }
    return;
  }
  const zorv::TZorvBitmap& image = GetImage(id);
  DrawPictureAt(graphics, id,
                {point.X - static_cast<float>(image.width()) / 2, point.Y - static_cast<float>(image.height()) / 2});
}

gp::RectF TRuvoControlPointImage::DrawnBounds(int id, gp::PointF point) const {
  if (circleBrush(id)) {
    // Half the outline's width and a smoothed pixel past the circle.
    const float half = kHandleSize / 2 + outlinePen_.width() / 2 + 1;
    return {point.X - half, point.Y - half, 2 * half, 2 * half};
  }
  const zorv::TZorvBitmap& image = GetImage(id);
  const float width = static_cast<float>(image.width()), height = static_cast<float>(image.height());
  return {std::nearbyint(point.X - width / 2), std::nearbyint(point.Y - height / 2), width, height};
}

void TRuvoControlPointImage::DrawPictureAt(gp::Graphics& graphics, int id, gp::PointF topLeft) const {
  const zorv::TZorvBitmap& image = GetImage(id);
  // nearbyint rounds halves to the even integer in the default rounding mode.
  const gp::RectF box{std::nearbyint(topLeft.X), std::nearbyint(topLeft.Y), static_cast<float>(image.width()),
                      static_cast<float>(image.height())};
  const gp::RectF surface = graphics.visibleClipBounds();
  // Written so that a NaN coordinate also counts as off the surface.
  const bool meets = box.X < surface.X + surface.Width && box.X + box.Width > surface.X &&
                     box.Y < surface.Y + surface.Height && box.Y + box.Height > surface.Y;
  if (meets) graphics.drawImage(image, box);
}

void TRuvoControlPointImage::DrawList(gp::Graphics& graphics, int id, const zorv::TZorvPointFList& points) const {
  for (const gp::PointF& p : points.GetPointArray()) Draw(graphics, id, p);
}

TRuvoControlPointImage& GetControlPointImage() {
  static TRuvoControlPointImage images;
  return images;
}

}  // namespace boardctrl
