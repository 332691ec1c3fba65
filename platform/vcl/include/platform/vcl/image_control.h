#pragma once
// TImage: a control showing a picture (picture.h): drawn at its top-left corner, centred, or
// stretched over the control (keeping its proportions when Proportional), over the parent's
// pixels where the picture is transparent. A TGIFImage with Animate on plays: its frames are
// composed by a TGIFRenderer and advanced by their delays on a TTimer of the main loop, so
// tests step them on the virtual clock. The animation starts again whenever the picture or its
// graphic changes, and ends on the last frame when the GIF's rounds are over.

#include <memory>

#include "platform/vcl/controls.h"
#include "platform/vcl/gif_image.h"
#include "platform/vcl/picture.h"

namespace vcl {

class TTimer;

class TImage : public TGraphicControl {
  ZORV_CLASS(TImage, TGraphicControl)
 public:
  explicit TImage(TComponent* owner = nullptr);
  ~TImage() override;

  TPicture* Picture() const { return picture_.get(); }
  void SetPicture(const TPicture* picture) { picture_->Assign(picture); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  bool Center() const { return center_; }
  void SetCenter(bool v);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool v);

  // Whether a GIF animation is playing (a timer is armed for its next frame).
  bool Animating() const;
  // The frame of the playing GIF on show; 0 without an animation.
  int AnimationFrame() const;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;

 private:
  void pictureChanged();
  void nextFrame();
  // Where the picture goes in the client.
  TRect destRect(int pictureWidth, int pictureHeight) const;

  std::unique_ptr<TPicture> picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool proportional_ = false;
  std::unique_ptr<TGIFRenderer> renderer_;
  TTimer* timer_ = nullptr;  // owned as a component
};

}  // namespace vcl
