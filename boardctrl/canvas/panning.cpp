// Panning the page with the pointer (command type 8), in client coordinates. With
// OffsetLimited and a page picture, the picture keeps covering the control: its right and
// bottom edges never come inside, its top-left corner never moves into the view.
#include <memory>

#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/ruvo_cursor.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/zoomer.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/screen_object.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

constexpr int kPanDragging = 2;
constexpr int kOpenHandCursor = 329, kGrabbingHandCursor = 330;

// One axis of the clamp: the picture (size x factor) covers the client from the offset on.
float clampAxis(float offset, float client, float picture) {
  if (client > picture + offset) offset = client - picture;
  if (offset > 0) offset = 0;
  return offset;
}

// Panning works in client points and keeps its drag in the pen's points, which are no
// creation's: the paint shows no creation previews meanwhile.
class TPanHandler : public TInputHandler {
 public:
  TTraits Traits() const override { return {.clientPoints = true, .contextMenu = false, .creationPreviews = false}; }
  // The open hand shows at the first hover; no drag is held over from before.
  void Entered(TRuvoCustomImage& canvas) override {
    canvas.CurrentPen().mouse.PointsState = 0;
    canvas.SetCursor(vcl::crDefault);
  }
  void Left(TRuvoCustomImage& canvas) override { canvas.SetCursor(vcl::crDefault); }
  void Press(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override;
  // The release changes no pixels (a drag's moves repainted the view as it panned).
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage&, const TMouseData&) const override {
    return vcl::TRect{};
  }
};

void TPanHandler::Press(TRuvoCustomImage& canvas, TMouseData& mouse) {
  if (mouse.PointsState == 1) return;
  mouse.PointsState = kPanDragging;
  TShapePointList& points = *mouse.Points();
  points.Clear();
  points.AddPoint({float(mouse.X), float(mouse.Y)});
  points.AddPoint({float(mouse.X), float(mouse.Y)});
  canvas.SetCursor(TRuvoCursor::GetCursor(kGrabbingHandCursor));
}

void TPanHandler::Move(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TShapePointList& points = *mouse.Points();
  if (mouse.PointsState != kPanDragging || points.Count() < 2) {
    canvas.SetCursor(TRuvoCursor::GetCursor(kOpenHandCursor));
    mouse.PointsState = 0;
    return;
  }
  points.SetFirstPoint(points.LastPoint());
  points.SetLastPoint({float(mouse.X), float(mouse.Y)});
  float x = canvas.GetOffsetX() + points.LastPoint().X - points.FirstPoint().X;
  float y = canvas.GetOffsetY() + points.LastPoint().Y - points.FirstPoint().Y;
  TRuvoPageProp& prop = *canvas.Graphic()->CurrentPage()->Prop();
  if (canvas.OffsetLimited && !prop.Picture()->IsEmpty()) {
    const gp::Bitmap& picture = prop.Picture()->GetGPImage();
    const float f = float(canvas.GetZoomer().ZoomRate()) / 100;
    x = clampAxis(x, float(canvas.ClientWidth()), float(picture.width()) * f);
    y = clampAxis(y, float(canvas.ClientHeight()), float(picture.height()) * f);
  }
  canvas.SetOffset(x, y);
  canvas.Invalidate();
}

void TPanHandler::Release(TRuvoCustomImage& canvas, TMouseData& mouse) {
  vcl::Screen().SetCursor(vcl::crDefault);
  mouse.PointsState = 0;
  canvas.PanEnded();
}

}  // namespace

void InstallPanCommand(TRuvoCustomImage& canvas) {
  canvas.AddInputHandler(std::make_unique<TPanHandler>(), {cmd::Pan});
}

}  // namespace boardctrl
