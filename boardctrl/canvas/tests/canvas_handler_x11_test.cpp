// A descendant's own command type on a real X server (the test program's Xvfb): its input
// handler alone gives the type its gesture, its preview and its marks, and Esc cuts it short
// through the handler's Cancel. Input goes through XTest and what shows is read back from the
// root.

#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "boardctrl/canvas/input_handler.h"
#include "boardctrl/canvas/ruvo_image.h"
#include "platform/gdiplus/brush.h"
#include "canvas_x11_fixture.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using platform::x11::testing::Picture;
using platform::x11::testing::Rect;

// A command type no tool of the base uses.
constexpr std::uint8_t kStampType = 40;
// Where the canvas lies on the screen.
constexpr Rect kCanvas{100, 100, 500, 400};
// The screen's 0xRRGGBB of the preview and the stamps.
constexpr std::uint32_t kPreviewGreen = 0x00C000, kStampBlue = 0x0000FF;

// Drags out a box: green while the pen is down (drawn over the cached page), a blue stamp when
// it lifts (drawn over the page at every paint). Cut short, the box goes and nothing is stamped.
class TStampHandler : public TInputHandler {
 public:
  void Press(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    from_ = {mouse.ClientX, mouse.ClientY};
    to_ = *from_;
  }
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    if (!mouse.Pressed || !from_) return;
    const vcl::TRect before = box();
    to_ = {mouse.ClientX, mouse.ClientY};
    canvas.Invalidate(vcl::UnionRect(before, box()));
  }
  void Release(TRuvoCustomImage&, TMouseData&) override {
    released_ = {};
    if (!from_) return;
    released_ = box();
    stamps_.push_back(released_);
    from_.reset();
  }
  // Where the preview was is where the stamp now shows.
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage&, const TMouseData&) const override { return released_; }
  void Cancel(TRuvoCustomImage& canvas, TMouseData&) override {
    if (!from_) return;
    canvas.Invalidate(box());
    from_.reset();
  }
  bool DrawPreview(TRuvoCustomImage& canvas, gp::Graphics& graphics) override {
    DrawCachedPage(canvas, graphics);
    if (from_) fill(graphics, box(), 0xFF00C000);
    return true;
  }
  void DrawOverPage(TRuvoCustomImage&, gp::Graphics& graphics) override {
    for (const vcl::TRect& stamp : stamps_) fill(graphics, stamp, 0xFF0000FF);
  }

 private:
  vcl::TRect box() const {
    return {std::min(from_->X, to_.X), std::min(from_->Y, to_.Y), std::max(from_->X, to_.X) + 1,
            std::max(from_->Y, to_.Y) + 1};
  }
  static void fill(gp::Graphics& graphics, const vcl::TRect& rect, gp::ARGB colour) {
    graphics.fillRectangle(gp::Brush::solid(colour), gp::RectF{float(rect.Left), float(rect.Top), float(rect.Width()),
                                                               float(rect.Height())});
  }
  std::optional<vcl::TPoint> from_;
  vcl::TPoint to_{};
  vcl::TRect released_{};
  std::vector<vcl::TRect> stamps_;
};

// The descendant: its own command type with its own handler, nothing of the base's fields.
class TStampCanvas : public TRuvoImage {
 public:
  explicit TStampCanvas(vcl::TComponent* owner) : TRuvoImage(owner) {
    AddInputHandler(std::make_unique<TStampHandler>(), {kStampType});
  }
};

class CanvasHandlerX11 : public testing::CanvasX11Test {
 protected:
  void SetUp() override {
    CanvasX11Test::SetUp();
    canvas_ = new TStampCanvas(form_.get());
    canvas_->SetBounds(0, 0, kCanvas.right - kCanvas.left, kCanvas.bottom - kCanvas.top);
    ASSERT_TRUE(ShowForm(kCanvas));
    canvas_->ChangeCommandType(kStampType);
  }
  // The box between two client points, inset by 2 pixels.
  static Rect inner(int x0, int y0, int x1, int y1) {
    return {kCanvas.left + x0 + 2, kCanvas.top + y0 + 2, kCanvas.left + x1 - 2, kCanvas.top + y1 - 2};
  }
  static int area(const Rect& r) { return (r.right - r.left) * (r.bottom - r.top); }

  TStampCanvas* canvas_ = nullptr;
};

TEST_F(CanvasHandlerX11, ADescendantsCommandTypeDrawsItsPreviewWhileDraggedAndItsMarkAfter) {
  const Rect box = inner(40, 50, 160, 130);
  screen_.moveTo(kCanvas.left + 40, kCanvas.top + 50);
  screen_.press();
  screen_.moveTo(kCanvas.left + 100, kCanvas.top + 90);
  screen_.moveTo(kCanvas.left + 160, kCanvas.top + 130);
  ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(box, kPreviewGreen, 8) == area(box); })) << screen_.saveRoot("preview");
  EXPECT_EQ(screen_.count(kCanvas, kStampBlue, 8), 0);

  screen_.release();
  ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(box, kStampBlue, 8) == area(box); })) << screen_.saveRoot("stamp");
  const Picture shot = screen_.grab();
  EXPECT_EQ(shot.count(kCanvas, kPreviewGreen, 8), 0) << screen_.saveRoot("preview left");
  // Outside the box the page stays white (above the page-number line).
  EXPECT_EQ(shot.count(inner(200, 150, 380, 230), 0xFFFFFF), area(inner(200, 150, 380, 230)));
}

TEST_F(CanvasHandlerX11, EscCutsTheDescendantsGestureShortThroughItsHandler) {
  const Rect box = inner(60, 60, 200, 160);
  screen_.moveTo(kCanvas.left + 60, kCanvas.top + 60);
  screen_.press();
  screen_.moveTo(kCanvas.left + 200, kCanvas.top + 160);
  ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(box, kPreviewGreen, 8) == area(box); })) << screen_.saveRoot("preview");

  screen_.key(XK_Escape);
  ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(kCanvas, kPreviewGreen, 8) == 0; })) << screen_.saveRoot("cut short");
  // The release that still comes is a hover: nothing is stamped.
  screen_.moveTo(kCanvas.left + 220, kCanvas.top + 180);
  screen_.release();
  screen_.click(kCanvas.left + 300, kCanvas.top + 250);
  const Rect clicked{kCanvas.left + 300, kCanvas.top + 250, kCanvas.left + 301, kCanvas.top + 251};
  ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(clicked, kStampBlue, 8) == 1; }))
      << screen_.saveRoot("click");
  EXPECT_EQ(screen_.count(box, kStampBlue, 8), 0) << screen_.saveRoot("stamped");
}

TEST_F(CanvasHandlerX11, TheBasesRubberBandShowsWhileDraggedAndGoesAtTheRelease) {
  canvas_->ChangeCommandType(cmd::Select);
  // The band's top edge, and the page inside it, off its edges.
  const Rect edge{kCanvas.left + 60, kCanvas.top + 49, kCanvas.left + 180, kCanvas.top + 52};
  const Rect inside = inner(44, 54, 196, 146);
  const auto marked = [&](const Rect& r) { return area(r) - screen_.count(r, 0xFFFFFF, 8); };
  screen_.moveTo(kCanvas.left + 40, kCanvas.top + 50);
  screen_.press();
  screen_.moveTo(kCanvas.left + 120, kCanvas.top + 100);
  screen_.moveTo(kCanvas.left + 200, kCanvas.top + 150);
  ASSERT_TRUE(screen_.waitUntil([&] { return marked(edge) >= 40; })) << screen_.saveRoot("band");
  EXPECT_EQ(marked(inside), 0) << screen_.saveRoot("band inside");

  screen_.release();
  ASSERT_TRUE(screen_.waitUntil([&] { return marked(edge) == 0; })) << screen_.saveRoot("band left");
}

}  // namespace
}  // namespace boardctrl
