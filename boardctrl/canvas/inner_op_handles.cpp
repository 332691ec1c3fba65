#include "boardctrl/canvas/inner_op_handles.h"

#include "base/gdip_fn.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/path_metas.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// The control-point pictures of the handles.
constexpr int kHandlePicture = 141;
constexpr int kAdjustPointPicture = 130;

// Where DrawInnerOpHandles paints, in the container's unturned frame.
gp::RectF unturnedHandleBounds(const TContainer& container, bool withAdjustPoints) {
  const TRuvoControlPointImage& images = GetControlPointImage();
  const TContainerInnerOp& op = *container.InnerOp();
  gp::RectF all{};
  if (op.CanZoom)
    for (gp::PointF p : container.InnerOpCorners()) all = UniteRects(all, images.DrawnBounds(kHandlePicture, p));
  if (op.CanOffsetX || op.CanOffsetY)
    all = UniteRects(all, images.DrawnBounds(kHandlePicture, container.BoundsQuad().GetBounds().GetCenter()));
  if (withAdjustPoints && container.Meta())
    for (gp::PointF p : container.Meta()->AdjustPoints()->GetPointArray())
      all = UniteRects(all, images.DrawnBounds(kAdjustPointPicture, p));
  const TContainerList& children = *container.ChildConts();
  for (int i = 0; i < children.Count(); ++i) all = UniteRects(all, unturnedHandleBounds(*children.GetCont(i), false));
  return all;
}

}  // namespace

void DrawInnerOpHandles(gp::Graphics& graphics, const TContainer& container, bool withAdjustPoints) {
  const TRuvoControlPointImage& images = GetControlPointImage();
  const TContainerInnerOp& op = *container.InnerOp();
  if (op.CanZoom)
    for (gp::PointF p : container.InnerOpCorners()) images.Draw(graphics, kHandlePicture, p);
  if (op.CanOffsetX || op.CanOffsetY)
    images.Draw(graphics, kHandlePicture, container.BoundsQuad().GetBounds().GetCenter());
  if (withAdjustPoints && container.Meta()) images.DrawList(graphics, kAdjustPointPicture, *container.Meta()->AdjustPoints());
  const TContainerList& children = *container.ChildConts();
  for (int i = 0; i < children.Count(); ++i) DrawInnerOpHandles(graphics, *children.GetCont(i), false);
}

gp::RectF InnerOpHandleBounds(const TContainer& container, bool withAdjustPoints) {
  return container.UnturnedFrameBounds(unturnedHandleBounds(container, withAdjustPoints));
}

TInnerOpDrag::TInnerOpDrag(TContainer& container, int handleCode, float x, float y)
    : container_(container),
      handleCode_(handleCode),
      x_(x),
      y_(y),
      left_(container.GetLeft()),
      top_(container.GetTop()),
      width_(container.GetWidth()),
      height_(container.GetHeight()) {}

void TInnerOpDrag::MoveTo(float x, float y) {
  const float dx = x - x_, dy = y - y_;
  if (handleCode_ == kInnerOpMove) {
    // Each move is relative to the previous one.
    const TContainerInnerOp& op = *container_.InnerOp();
    if (op.CanOffsetX) container_.SetLeft(left_ + dx);
    if (op.CanOffsetY) container_.SetTop(top_ + dy);
    x_ = x;
    y_ = y;
    left_ = container_.GetLeft();
    top_ = container_.GetTop();
    return;
  }
  if (handleCode_ < 0 || handleCode_ > 3) return;
  gp::RectF box;
  switch (handleCode_) {
    case 0: box = {left_ + dx, top_ + dy, width_ - 2 * dx, height_ - 2 * dy}; break;
    case 1: box = {left_ - dx, top_ + dy, width_ + 2 * dx, height_ - 2 * dy}; break;
    case 2: box = {left_ - dx, top_ - dy, width_ + 2 * dx, height_ + 2 * dy}; break;
    default: box = {left_ + dx, top_ - dy, width_ - 2 * dx, height_ + 2 * dy}; break;
  }
  if (box.Width <= 0 || box.Height <= 0) return;
  const gp::RectF fit = zorv::TZorvGDIPfn::CenterFitRectF({0, 0, width_, height_}, box);
  if (fit.Width <= 0 || fit.Height <= 0) return;
  container_.SetLeft(fit.X);
  container_.SetTop(fit.Y);
  container_.SetWidth(fit.Width);
  container_.SetHeight(fit.Height);
}

}  // namespace boardctrl
