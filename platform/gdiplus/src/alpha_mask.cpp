#include "platform/gdiplus/alpha_mask.h"

#include <utility>

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/status.h"

#include "mask_over.h"

namespace platform::gdiplus {

std::optional<OneColourMask> AlphaMask::ofOneColour(const Bitmap& picture, const Rect& part) {
  if (part.Width <= 0 || part.Height <= 0 || part.X < 0 || part.Y < 0 || part.X > picture.width() - part.Width ||
      part.Y > picture.height() - part.Height)
    return std::nullopt;
  // What drawing the part 1:1 adds to a page: the part drawn over nothing, as premultiplied
  // pixels, which is what the page's compositing reads.
  const int width = part.Width, height = part.Height;
  std::vector<std::uint32_t> drawn(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  {
    Bitmap over = Bitmap::premultipliedOver(drawn.data(), width, height);
    Graphics graphics(over);
    graphics.drawImage(picture, RectF{0, 0, static_cast<float>(width), static_cast<float>(height)},
                       RectF{static_cast<float>(part.X), static_cast<float>(part.Y), static_cast<float>(width),
                             static_cast<float>(height)});
  }
  std::uint32_t rgb = 0;
  bool opaqueSeen = false;
  for (std::uint32_t p : drawn)
    if (p >> 24 == 0xFF) {
      rgb = p & 0xFFFFFF;
      opaqueSeen = true;
      break;
    }
  if (!opaqueSeen) return std::nullopt;
  // Each pixel must be that colour at its own coverage, premultiplied as the composing
  // (mask_over) will make it, so filling through the mask puts exactly the picture's pixels.
  for (std::uint32_t p : drawn)
    if (p != detail::premultiplied((p & 0xFF000000) | rgb)) return std::nullopt;

  std::vector<std::uint8_t> bytes(drawn.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) bytes[i] = static_cast<std::uint8_t>(drawn[i] >> 24);
  return OneColourMask{0xFF000000 | rgb,
                       AlphaMask(std::make_shared<const Coverage>(Coverage{width, height, std::move(bytes)}))};
}

AlphaMask::AlphaMask(std::shared_ptr<const Coverage> coverage) : coverage_(std::move(coverage)) {}

int AlphaMask::width() const { return coverage_->width; }
int AlphaMask::height() const { return coverage_->height; }

const std::uint8_t* AlphaMask::row(int y) const {
  return coverage_->bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(coverage_->width);
}

std::uint8_t AlphaMask::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) throw Error(InvalidParameter, "outside the alpha mask");
  return row(y)[x];
}

}  // namespace platform::gdiplus
