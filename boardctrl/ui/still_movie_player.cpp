#include "boardctrl/ui/still_movie_player.h"

#include <algorithm>

#include "base/mm_fn.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

// The control the frame is painted on.
class TStillMoviePlayer::TStillView : public vcl::TCustomControl {
 public:
  explicit TStillView(TStillMoviePlayer& player) : player_(player) { SetColor(vcl::clBlack); }

  void Click() override {
    vcl::TCustomControl::Click();
    player_.Play();
  }

 protected:
  void Paint(gp::Graphics& g) override {
    vcl::TCustomControl::Paint(g);
    const vcl::TBitmap* frame = player_.frame_.get();
    if (!frame || frame->Width() <= 0 || frame->Height() <= 0 || Width() <= 0 || Height() <= 0) return;
    // Fitted into the client with the frame's proportions, centred.
    const double scale = std::min(double(Width()) / frame->Width(), double(Height()) / frame->Height());
    const float w = float(frame->Width() * scale), h = float(frame->Height() * scale);
    g.setInterpolationMode(gp::InterpolationModeHighQualityBicubic);
    g.setPixelOffsetMode(gp::PixelOffsetModeHalf);
    g.drawImage(frame->Raster(), gp::RectF{(float(Width()) - w) / 2, (float(Height()) - h) / 2, w, h});
  }

 private:
  TStillMoviePlayer& player_;
};

TStillMoviePlayer::TStillMoviePlayer() : view_(std::make_unique<TStillView>(*this)) {}

TStillMoviePlayer::~TStillMoviePlayer() = default;

vcl::TWinControl& TStillMoviePlayer::Control() { return *view_; }

void TStillMoviePlayer::Resize() { view_->Invalidate(); }

void TStillMoviePlayer::SetURL(const std::string& fileName) {
  url_ = fileName;
  frame_ = zorv::TZorvMMfn::GetVideoFirstFrame(fileName);
  view_->Invalidate();
  if (autoStart_ && !url_.empty()) Play();
}

void TStillMoviePlayer::Play() {
  if (OnError) OnError();
}

void TStillMoviePlayer::Close() {
  url_.clear();
  frame_.reset();
  view_->Invalidate();
}

}  // namespace boardctrl
