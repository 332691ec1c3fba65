// Where a selection shows on the canvas, in client pixels.
#include "boardctrl/canvas/selection_repaint.h"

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
vcl::TRect frameRect(const TRuvoCustomImage& canvas, TSelectContList& selection) {
  const float factor = canvas.GetZoomer().Factor();
  TStretchRotatePoints& frame = *selection.Frame();
  frame.SetZoomRate(factor);
  const gp::RectF shown = frame.DrawnBounds(selection.FrameState(), selection.FrameFlags & selection.HandleSet);
  return clientRect(canvas, {shown.X / factor, shown.Y / factor, shown.Width / factor, shown.Height / factor});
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
    if (meta && (meta->IsLineMeta() || meta->IsFuncCurveMeta())) return std::nullopt;
    if (!single.Prop()->Locked)
      shown = vcl::UnionRect(shown, clientRect(canvas, single.InnerOpHandleBounds(meta != nullptr)));
  }
  return vcl::UnionRect(shown, frameRect(canvas, selection));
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

bool OthersFollowSelection(const TRuvoCustomImage& canvas) {
  const TContainerList& page = *canvas.Graphic()->CurrentConts();
  for (int i = 0; i < page.Count(); ++i) {
    const TContainer& container = *page.GetCont(i);
    if (!container.Selected && (boundLine(container) || holdsConstruction(container))) return true;
  }
  return false;
}

}  // namespace boardctrl
