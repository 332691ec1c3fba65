#include "platform/vcl/img_list.h"

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/status.h"

namespace vcl {

namespace gdip = platform::gdiplus;

ZORV_PUBLISHED(TCustomImageList,
  prop("Height", &Self::Height, &Self::SetHeight),
  prop("Width", &Self::Width, &Self::SetWidth))
ZORV_PUBLISHED(TImageList)

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}
TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::changed() {
  if (OnChange) OnChange(this);
}

void TCustomImageList::SetWidth(int v) {
  if (v <= 0 || v == width_) return;
  width_ = v;
  Clear();
}

void TCustomImageList::SetHeight(int v) {
  if (v <= 0 || v == height_) return;
  height_ = v;
  Clear();
}

int TCustomImageList::Add(const gdip::Bitmap& picture) {
  if (picture.isEmpty()) return -1;
  // A strip wider than one image holds several side by side.
  const int count = picture.width() > width_ ? picture.width() / width_ : 1;
  const int first = Count();
  for (int i = 0; i < count; ++i) {
    auto image = std::make_unique<gdip::Bitmap>(width_, height_);
    gdip::Graphics g(*image);
    g.setInterpolationMode(gdip::InterpolationModeNearestNeighbor);
    const float srcWidth = count > 1 ? float(width_) : float(picture.width());
    g.drawImage(picture, gdip::RectF{0, 0, float(width_), float(height_)},
                gdip::RectF{float(i * width_), 0, srcWidth, float(picture.height())});
    images_.push_back(std::move(image));
  }
  changed();
  return first;
}

int TCustomImageList::AddFile(const std::filesystem::path& file) {
  try {
    return Add(gdip::Bitmap::load(file));
  } catch (const std::exception&) {
    return -1;
  }
}

void TCustomImageList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  images_.erase(images_.begin() + index);
  changed();
}

void TCustomImageList::Clear() {
  if (images_.empty()) return;
  images_.clear();
  changed();
}

const gdip::Bitmap* TCustomImageList::Image(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return images_[static_cast<std::size_t>(index)].get();
}

void TCustomImageList::Draw(gdip::Graphics& g, int x, int y, int index, bool enabled) const {
  const gdip::Bitmap* image = Image(index);
  if (!image) return;
  if (enabled) {
    g.drawImage(*image, gdip::RectF{float(x), float(y), float(width_), float(height_)});
    return;
  }
  // Greyed: the image's luminance, half transparent.
  gdip::Bitmap grey(width_, height_);
  {
    auto src = image->lockBits(gdip::Bitmap::LockRead);
    auto dst = grey.lockBits(gdip::Bitmap::LockWrite);
    for (int py = 0; py < height_; ++py)
      for (int px = 0; px < width_; ++px) {
        const std::uint32_t c = src.at(px, py);
        const std::uint32_t l = (((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
        dst.at(px, py) = ((c >> 25) << 24) | (l << 16) | (l << 8) | l;
      }
  }
  g.drawImage(grey, gdip::RectF{float(x), float(y), float(width_), float(height_)});
}

}  // namespace vcl
