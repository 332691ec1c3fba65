#pragma once
// TRuvoPView: the spotlight on a drawing surface. Everything outside one shaped area (a
// spotlight region shape fitted into the view's rectangle) is covered by a translucent colour,
// a coloured ring marks the area's edge; dragging outside the area moves it, dragging the ring
// resizes it. The canvas binds a view to the surface it shows on (cover_surface.h), forwards
// mouse events and lets it paint after the page; unbound, every mouse operation does nothing
// and HitTest gives 0.
//
// Parts under a point: 0 inside the shape (or unbound), 1-8 the ring by direction from the
// rectangle's centre (1 left, 2 top-left, 3 top, ... 8 bottom-left, clockwise on screen), 9
// outside the shape.

#include <cstdint>
#include <memory>
#include <string>

#include "base/xml_persistent.h"
#include "boardctrl/foundation/pview_regions.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/region.h"
#include "boardctrl/model/cover_surface.h"
#include "boardctrl/model/meta_class.h"

namespace platform::gdiplus {
class Graphics;
}

namespace boardctrl {

class TRuvoPView : public zorv::TXmlPersistent {
  ZORV_CLASS(TRuvoPView, zorv::TXmlPersistent)
 public:
  using ARGB = platform::gdiplus::ARGB;
  static constexpr float kMinSide = 100;  // a resized side stays this far from the opposite one

  // A 300 x 150 ellipse centred on the primary screen, unbound.
  TRuvoPView();
  ~TRuvoPView() override;

  ARGB GetBoundsColor() const { return boundsColor_; }
  void SetBoundsColor(ARGB value);
  std::int32_t GetBoundsWidth() const { return boundsWidth_; }
  // A new width rebuilds the ring.
  void SetBoundsWidth(std::int32_t value);
  ARGB GetPViewColor() const { return pviewColor_; }
  void SetPViewColor(ARGB value);
  // The rectangle; loading these stores them without rebuilding the regions.
  float PViewRectFHeight = 150;
  float PViewRectFWidth = 300;
  float PViewRectFX = 0;
  float PViewRectFY = 0;
  bool ShowHandle = false;
  TBasePViewRegion* PViewRegion() const { return region_.get(); }
  std::string GetPViewRegionClassName() const { return region_->ClassName(); }
  // An unregistered name falls back to the ellipse.
  void SetPViewRegionClassName(const std::string& name);

  TCoverSurface* Surface() const { return surface_; }
  // Binds the surface (not owned; none unbinds) and rebuilds the regions.
  void SetSurface(TCoverSurface* surface);
  platform::gdiplus::RectF PViewRect() const { return {PViewRectFX, PViewRectFY, PViewRectFWidth, PViewRectFHeight}; }
  // Nothing when single-equal to the current rectangle; otherwise stored, regions rebuilt.
  void SetPViewRect(const platform::gdiplus::RectF& rect);
  // A new shape of the class unless the current one is of it (or of a descendant); with a
  // surface bound, a shape keeping its aspect takes its height from the width.
  void SetPViewRegionClass(const TPViewRegionClass& cls);
  // The shape fitted into the rectangle and the ring (the shape less the shape shrunk by
  // BoundsWidth); a failure (an empty or non-finite rectangle) keeps the previous regions.
  void RebuildRegion();
  const platform::gdiplus::Region& RingRegion() const { return ring_; }

  int HitTest(int x, int y) const;
  // The surface's cursor over a part.
  static int CursorOfPart(int part);
  void MouseDown(TMouseButton button, int x, int y);
  // A move with the left button held drags what the press took; otherwise the cursor follows.
  void MouseMove(bool leftHeld, int x, int y);
  void MouseUp(TMouseButton button, int x, int y);
  bool Dragging() const { return dragging_; }
  // The surround, the handle when shown, and the ring, within the graphics' clip; nothing while
  // unbound. A move of the hole repaints only where the hole, ring and handle were and are.
  void Draw(platform::gdiplus::Graphics& graphics);

 private:
  void Drag(int x, int y);
  void InvalidateSurface() const;
  // Only the part of the surface within the rectangle (client coordinates) paints again.
  void InvalidateSurface(const platform::gdiplus::RectF& part) const;
  // What Draw draws but the surround: the shape's bounds, the ring and the handle.
  platform::gdiplus::RectF drawnBounds() const;
  // RebuildRegion without the repaint.
  void fitRegions();
  void FillSurround(platform::gdiplus::Graphics& graphics) const;

  // The shape and ring last fitted, at the origin: a hole moved without a change of shape,
  // size or ring width takes copies of them moved into place.
  struct FittedAtOrigin {
    const platform::TClassInfo* shapeClass = nullptr;
    float width = 0, height = 0;
    std::int32_t boundsWidth = 0;
    platform::gdiplus::Region shape, ring;
  };

  ARGB boundsColor_ = 0xFFFF0000;
  std::int32_t boundsWidth_ = 16;
  ARGB pviewColor_ = 0xC8000000;
  platform::gdiplus::Brush ringBrush_;
  platform::gdiplus::Brush surroundBrush_;
  std::unique_ptr<TBasePViewRegion> region_;
  platform::gdiplus::Region ring_ = platform::gdiplus::Region::empty();
  FittedAtOrigin fitted_;
  TCoverSurface* surface_ = nullptr;
  int part_ = 0;
  bool dragging_ = false;
  platform::gdiplus::RectF downRect_{};
  int downX_ = 0, downY_ = 0;
};

}  // namespace boardctrl
