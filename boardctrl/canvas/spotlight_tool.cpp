// The spotlight tool (command type 10): the view dimmed but for a hole the pointer moves and
// sizes (the canvas's spotlight view, in client points); a right click leaves the tool.
#include <memory>

#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/page_spotlight.h"
#include "boardctrl/model/pages.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

class TRuvoCustomImage::TSpotlightHandler : public TInputHandler {
 public:
  TTraits Traits() const override {
    // The spotlight covers the page's own reveal cover or spotlight.
    return {.clientPoints = true, .contextMenu = false, .pageExtension = false};
  }
  void Press(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    canvas.spotlightView_->MouseDown(static_cast<TMouseButton>(mouse.Button), mouse.X, mouse.Y);
  }
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    // The view repaints where the hole, its ring and handle were and are.
    canvas.spotlightView_->MouseMove(mouse.Shift.Contains(vcl::ssLeft), mouse.X, mouse.Y);
  }
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    if (mouse.Button != vcl::mbRight) {
      canvas.spotlightView_->MouseUp(static_cast<TMouseButton>(mouse.Button), mouse.X, mouse.Y);
      return;
    }
    canvas.CancelCreating();
    canvas.SetCursor(vcl::crDefault);
    canvas.Invalidate();
  }
  // The spotlight view repaints what it moved; leaving the tool repaints the view.
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage&, const TMouseData&) const override {
    return vcl::TRect{};
  }
  // The page as rendered, dimmed, with the page again in the hole.
  void DrawOverPage(TRuvoCustomImage& canvas, gp::Graphics& graphics) override {
    gp::GraphicsStateGuard state(graphics);
    graphics.resetTransform();
    if (const gp::Bitmap* buffer = canvas.BackBuffer())
      graphics.drawImage(*buffer, gp::RectF{0, 0, float(buffer->width()), float(buffer->height())});
    TRuvoPView& view = *canvas.spotlightView_;
    if (const gp::Region* region = view.PViewRegion()) {
      gp::GraphicsStateGuard withinHole(graphics);
      graphics.setClip(*region, gp::CombineModeIntersect);
      canvas.ApplyViewTransform(graphics);
      canvas.Graphic()->CurrentPage()->Draw(graphics, kPageDrawPerspective, 0);
    }
    view.Draw(graphics);
  }
};

void TRuvoCustomImage::addSpotlightHandler() {
  AddInputHandler(std::make_unique<TSpotlightHandler>(), {cmd::Spotlight});
}

}  // namespace boardctrl
