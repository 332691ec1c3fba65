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
  // A client may unregister (or another register) while told: walk a copy.
  const auto clients = clients_;
  for (const auto& [client, onChange] : clients) onChange();
}

void TCustomImageList::RegisterChanges(const TComponent* client, std::function<void()> onChange) {
  UnRegisterChanges(client);
  clients_.emplace_back(client, std::move(onChange));
}

void TCustomImageList::UnRegisterChanges(const TComponent* client) {
  std::erase_if(clients_, [client](const auto& entry) { return entry.first == client; });
}

void TCustomImageList::SetWidth(int v) {
  if (v <= 0 || v == width_) return;
  width_ = v;
  // Told even when empty: bound controls follow the size.
  images_.clear();
  changed();
}

void TCustomImageList::SetHeight(int v) {
  if (v <= 0 || v == height_) return;
  height_ = v;
  images_.clear();
  changed();
}

int TCustomImageList::Add(const gdip::Bitmap& picture) {
  if (picture.isEmpty()) return -1;
  // A strip wider than one image holds several side by side.
  const int count = picture.width() > width_ ? picture.width() / width_ : 1;
  const int first = Count();
  for (int i = 0; i < count; ++i)
    addStretched(picture, count > 1 ? float(width_) : float(picture.width()), float(i * width_));
  changed();
  return first;
}

int TCustomImageList::AddImages(const TCustomImageList& source) {
  if (source.Count() == 0) return -1;
  const int first = Count();
  // Copies first: the source may be this list, which grows meanwhile.
  std::vector<gdip::Bitmap> pictures;
  for (const auto& image : source.images_) pictures.push_back(*image);
  for (const gdip::Bitmap& p : pictures) {
    if (p.width() == width_ && p.height() == height_)
      images_.push_back(std::make_unique<gdip::Bitmap>(p));  // the same pixels, alpha and all
    else
      addStretched(p, float(p.width()), 0);
  }
  changed();
  return first;
}

void TCustomImageList::addStretched(const gdip::Bitmap& picture, float srcWidth, float srcLeft) {
  auto image = std::make_unique<gdip::Bitmap>(width_, height_);
  gdip::Graphics g(*image);
  g.setInterpolationMode(gdip::InterpolationModeNearestNeighbor);
  g.drawImage(picture, gdip::RectF{0, 0, float(width_), float(height_)},
              gdip::RectF{srcLeft, 0, srcWidth, float(picture.height())});
  images_.push_back(std::move(image));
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
