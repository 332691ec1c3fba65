#include "platform/vcl/image_control.h"

#include <algorithm>

#include "platform/gdiplus/graphics.h"
#include "platform/vcl/ext_ctrls.h"

namespace vcl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TImage,
  prop("Center", &Self::Center, &Self::SetCenter),
  prop("Proportional", &Self::Proportional, &Self::SetProportional),
  prop("Stretch", &Self::Stretch, &Self::SetStretch))

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
  SetBounds(Left(), Top(), 105, 105);
  timer_ = new TTimer(this);
  timer_->SetEnabled(false);
  timer_->OnTimer = [this](platform::TObject*) { nextFrame(); };
  picture_->OnChange = [this](platform::TObject*) { pictureChanged(); };
}

TImage::~TImage() {
  // The picture's change handler must not reach a half-destroyed image.
  picture_->OnChange = nullptr;
}

void TImage::SetStretch(bool v) {
  stretch_ = v;
  Invalidate();
}

void TImage::SetCenter(bool v) {
  center_ = v;
  Invalidate();
}

void TImage::SetProportional(bool v) {
  proportional_ = v;
  Invalidate();
}

bool TImage::Animating() const { return timer_->Enabled(); }

int TImage::AnimationFrame() const { return renderer_ ? renderer_->FrameIndex() : 0; }

void TImage::pictureChanged() {
  timer_->SetEnabled(false);
  renderer_.reset();
  auto* gif = dynamic_cast<const TGIFImage*>(picture_->Graphic());
  if (gif && gif->Animate() && !gif->Images().empty() && gif->Width() > 0 && gif->Height() > 0) {
    renderer_ = std::make_unique<TGIFRenderer>(*gif);
    if (gif->Images().size() > 1) {
      timer_->SetInterval(renderer_->FrameDelayMs());
      timer_->SetEnabled(true);
    }
  }
  Invalidate();
}

void TImage::nextFrame() {
  if (!renderer_ || !renderer_->NextFrame()) {
    timer_->SetEnabled(false);
    return;
  }
  // Each frame stays for its own delay.
  timer_->SetInterval(renderer_->FrameDelayMs());
  Invalidate();
}

TRect TImage::destRect(int pw, int ph) const {
  const int cw = ClientWidth(), ch = ClientHeight();
  int w = pw, h = ph;
  if (stretch_ || (proportional_ && (pw > cw || ph > ch))) {
    if (proportional_ && pw > 0 && ph > 0) {
      // Fitted into the client with the picture's proportions.
      if (static_cast<long long>(cw) * ph > static_cast<long long>(ch) * pw) {
        h = ch;
        w = static_cast<int>(static_cast<long long>(pw) * ch / ph);
      } else {
        w = cw;
        h = static_cast<int>(static_cast<long long>(ph) * cw / pw);
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  int x = 0, y = 0;
  if (center_) {
    x = (cw - w) / 2;
    y = (ch - h) / 2;
  }
  return {x, y, x + w, y + h};
}

void TImage::Paint(gp::Graphics& g) {
  const TGraphic* graphic = picture_->Graphic();
  if (!graphic) return;
  const gp::Bitmap& pixels = renderer_ ? renderer_->Bitmap() : graphic->Raster();
  if (pixels.isEmpty()) return;
  const TRect r = destRect(pixels.width(), pixels.height());
  // At its own size the picture is copied pixel for pixel.
  const bool ownSize = r.Width() == pixels.width() && r.Height() == pixels.height();
  g.setInterpolationMode(ownSize ? gp::InterpolationModeNearestNeighbor : gp::InterpolationModeHighQualityBicubic);
  g.setPixelOffsetMode(gp::PixelOffsetModeHalf);
  g.drawImage(pixels, gp::RectF{float(r.Left), float(r.Top), float(r.Width()), float(r.Height())});
}

}  // namespace vcl
