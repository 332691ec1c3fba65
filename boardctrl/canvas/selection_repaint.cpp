// Where a selection shows on the canvas, in client pixels.
#include "boardctrl/canvas/selection_repaint.h"

#include "boardctrl/canvas/inner_op_handles.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/selection.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// The client pixels of a page rectangle grown by `margin`; none for a rectangle of no size
// (nothing drawn).
vcl::TRect clientRect(const TRuvoCustomImage& canvas, const gp::RectF& page, float margin = 2) {
  if (page.Width <= 0 && page.Height <= 0) return {};
  return canvas.PageToClientRect(page, margin);
}

// A turned, zoomed outline clipped close to it is stroked a little short of what an unclipped
// stroke shows (its dashes near a corner are left out): the outlines' part of a paint is cut
// wider.
constexpr float kOutlineMargin = 6;

// The frame is drawn in shown coordinates: the page scaled by the zoom, past the view offset.
vcl::TRect frameRect(const TRuvoCustomImage& canvas, TSelectContList& selection, std::uint16_t leftOut = 0) {
  const float factor = canvas.GetZoomer().Factor();
  TStretchRotatePoints& frame = *selection.Frame();
  frame.SetZoomRate(factor);
  const gp::RectF shown =
      frame.DrawnBounds(selection.FrameState(), selection.FrameFlags & selection.HandleSet & ~leftOut);
  return clientRect(canvas, {shown.X / factor, shown.Y / factor, shown.Width / factor, shown.Height / factor});
}

// What the meta of a single selected line or curve draws over it: a line's points, a curve's
// origin handle; turned with the container.
vcl::TRect metaHandlesRect(const TRuvoCustomImage& canvas, const TContainer& single) {
  const TBaseMeta& meta = *single.Meta();
  const auto* line = dynamic_cast<const TBaseLineMeta*>(&meta);
  const gp::RectF own = line ? line->LinePointsBounds() : meta.OriginHandleBounds();
  if (own.Width <= 0 && own.Height <= 0) return {};
  return clientRect(canvas, single.TurnedBounds(own));
}

bool boundLine(const TContainer& container) {
  const auto* line = dynamic_cast<const TBaseLineMeta*>(container.Meta());
  return line && (!line->StartLinkPtGUID.empty() || !line->EndLinkPtGUID.empty());
}

bool holdsConstruction(const TContainer& container) {
  if (container.IsConstruction()) return true;
  const TContainerList& children = *container.ChildConts();
  for (int i = 0; i < children.Count(); ++i)
    if (holdsConstruction(*children.GetCont(i))) return true;
  return false;
}

}  // namespace

std::optional<vcl::TRect> SelectionShownRect(const TRuvoCustomImage& canvas, TSelectContList& selection) {
  vcl::TRect shown{};
  for (int i = 0; i < selection.Count(); ++i) {
    const TContainer& container = *selection.GetCont(i);
    const std::optional<gp::RectF> drawn = container.DrawnBounds();
    if (!drawn) return std::nullopt;
    shown = vcl::UnionRect(shown, clientRect(canvas, *drawn));
    if (canvas.ShowLinkPoints) shown = vcl::UnionRect(shown, clientRect(canvas, container.LinkPointBounds()));
  }
  if (selection.Count() == 0) return shown;
  if (selection.Count() == 1) {
    const TContainer& single = *selection.GetCont(0);
    const TBaseMeta* meta = single.Meta();
    const bool line = meta && meta->IsLineMeta();
    if (line || (meta && meta->IsFuncCurveMeta())) shown = vcl::UnionRect(shown, metaHandlesRect(canvas, single));
    // Of the lines only a straight one shows its frame, never turned.
    if (line) return meta->IsBeelineMeta() ? vcl::UnionRect(shown, frameRect(canvas, selection, kFrameRotate)) : shown;
    if (!single.Prop()->Locked)
      shown = vcl::UnionRect(shown, clientRect(canvas, InnerOpHandleBounds(single, meta != nullptr)));
  }
  return vcl::UnionRect(shown, frameRect(canvas, selection));
}

std::optional<vcl::TRect> SelectionsShownRect(const TRuvoCustomImage& canvas) {
  const TSelectContListList& selections = *canvas.Graphic()->Selections();
  vcl::TRect shown{};
  for (int i = 0; i < selections.Count(); ++i) {
    const std::optional<vcl::TRect> one = SelectionShownRect(canvas, *selections.GetItem(i));
    if (!one) return std::nullopt;
    shown = vcl::UnionRect(shown, *one);
  }
  return shown;
}

vcl::TRect SelectionOutlineRect(const TRuvoCustomImage& canvas, const TSelectContList& selection) {
  vcl::TRect shown{};
  for (int i = 0; i < selection.Count(); ++i) {
    const TContainer& container = *selection.GetCont(i);
    shown = vcl::UnionRect(shown, clientRect(canvas, container.OutlineBounds(), kOutlineMargin));
    if (canvas.ShowLinkPoints) shown = vcl::UnionRect(shown, clientRect(canvas, container.LinkPointBounds()));
  }
  return shown;
}

std::optional<vcl::TRect> FollowersShownRect(const TRuvoCustomImage& canvas) {
  const TContainerList& page = *canvas.Graphic()->CurrentConts();
  vcl::TRect shown{};
  for (int i = 0; i < page.Count(); ++i) {
    const TContainer& container = *page.GetCont(i);
    // A line bound to a link point or a construction, rebuilt after each step.
    if (container.Selected || !(boundLine(container) || holdsConstruction(container))) continue;
    const std::optional<gp::RectF> drawn = container.DrawnBounds();
    if (!drawn) return std::nullopt;
    shown = vcl::UnionRect(shown, clientRect(canvas, *drawn));
  }
  return shown;
}

std::optional<vcl::TRect> SelectionAndFollowersShownRect(const TRuvoCustomImage& canvas, TSelectContList& selection) {
  const std::optional<vcl::TRect> shown = SelectionShownRect(canvas, selection);
  const std::optional<vcl::TRect> followers = FollowersShownRect(canvas);
  if (!shown || !followers) return std::nullopt;
  return vcl::UnionRect(*shown, *followers);
}

vcl::TRect ShownLinkPointsRect(const TRuvoCustomImage& canvas) {
  if (!canvas.ShowLinkPoints) return {};
  const TContainerList& page = *canvas.Graphic()->CurrentConts();
  vcl::TRect shown{};
  for (int i = 0; i < page.Count(); ++i) shown = vcl::UnionRect(shown, clientRect(canvas, page.GetCont(i)->LinkPointBounds()));
  return shown;
}

}  // namespace boardctrl
