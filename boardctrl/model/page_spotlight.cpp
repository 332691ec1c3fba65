#include "boardctrl/model/page_spotlight.h"

#include <algorithm>
#include <cmath>

#include "base/float_compare.h"
#include "base/sys_fn.h"
#include "boardctrl/model/cursor_shapes.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/pen.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

constexpr int kPartInside = 0;
constexpr int kPartMove = 9;

const TPViewRegionClass& fallbackShape() {
  return PViewRegionClassOf<TEllipsePViewRegion>();
}

bool finiteRect(const gp::RectF& r) {
  return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

}  // namespace

ZORV_PUBLISHED(TRuvoPView,
               prop("BoundsColor", &Self::GetBoundsColor, &Self::SetBoundsColor),
               prop("BoundsWidth", &Self::GetBoundsWidth, &Self::SetBoundsWidth),
               prop("PViewColor", &Self::GetPViewColor, &Self::SetPViewColor),
               prop("PViewRectFHeight", &Self::PViewRectFHeight),
               prop("PViewRectFWidth", &Self::PViewRectFWidth),
               prop("PViewRectFX", &Self::PViewRectFX),
               prop("PViewRectFY", &Self::PViewRectFY),
               prop("PViewRegion", &Self::PViewRegion),
               prop("PViewRegionClassName", &Self::GetPViewRegionClassName, &Self::SetPViewRegionClassName),
               prop("ShowHandle", &Self::ShowHandle))

TRuvoPView::TRuvoPView()
    : ringBrush_(gp::Brush::solid(boundsColor_)),
      surroundBrush_(gp::Brush::solid(pviewColor_)),
      region_(fallbackShape().Create()) {
  const zorv::TZorvSize screen = zorv::TZorvSysfn::GetScreenSize();
  PViewRectFX = static_cast<float>(screen.cx / 2 - 150);
  PViewRectFY = static_cast<float>(screen.cy / 2 - 75);
  RebuildRegion();
}

TRuvoPView::~TRuvoPView() = default;

void TRuvoPView::InvalidateSurface() const {
  if (surface_) surface_->Invalidate();
}

void TRuvoPView::InvalidateSurface(const gp::RectF& part) const {
  if (!surface_) return;
  if (!finiteRect(part)) return surface_->Invalidate();
  auto pixel = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
  surface_->Invalidate({pixel(std::floor(part.X)), pixel(std::floor(part.Y)), pixel(std::ceil(part.X + part.Width)),
                        pixel(std::ceil(part.Y + part.Height))});
}

gp::RectF TRuvoPView::drawnBounds() const {
  gp::RectF bounds = region_->bounds();
  auto unite = [&bounds](const gp::RectF& r) {
    if (r.Width <= 0 || r.Height <= 0) return;
    if (bounds.Width <= 0 || bounds.Height <= 0) {
      bounds = r;
      return;
    }
    const float left = std::min(bounds.X, r.X), top = std::min(bounds.Y, r.Y);
    const float right = std::max(bounds.X + bounds.Width, r.X + r.Width), bottom = std::max(bounds.Y + bounds.Height, r.Y + r.Height);
    bounds = {left, top, right - left, bottom - top};
  };
  unite(ring_.bounds());
  if (ShowHandle) {
    // The handle's line from the centre, half as long again as the way to the corner, 48 wide.
    const float x0 = PViewRectFX + PViewRectFWidth / 2, y0 = PViewRectFY + PViewRectFHeight / 2;
    const float x1 = x0 + 1.5f * PViewRectFWidth / 2, y1 = y0 + 1.5f * PViewRectFHeight / 2;
    unite({std::min(x0, x1) - 24, std::min(y0, y1) - 24, std::abs(x1 - x0) + 48, std::abs(y1 - y0) + 48});
  }
  // The smoothing's pixel around.
  return {bounds.X - 2, bounds.Y - 2, bounds.Width + 4, bounds.Height + 4};
}

void TRuvoPView::SetBoundsColor(ARGB value) {
  if (value == boundsColor_) return;
  boundsColor_ = value;
  ringBrush_ = gp::Brush::solid(value);
  InvalidateSurface();
}

void TRuvoPView::SetBoundsWidth(std::int32_t value) {
  if (value == boundsWidth_) return;
  boundsWidth_ = value;
  RebuildRegion();
  InvalidateSurface();
}

void TRuvoPView::SetPViewColor(ARGB value) {
  if (value == pviewColor_) return;
  pviewColor_ = value;
  surroundBrush_ = gp::Brush::solid(value);
  InvalidateSurface();
}

void TRuvoPView::SetPViewRegionClassName(const std::string& name) {
  const TPViewRegionClass* cls = PViewRegionClassList().FindClass(name);
  SetPViewRegionClass(cls ? *cls : fallbackShape());
}

void TRuvoPView::SetSurface(TCoverSurface* surface) {
  if (surface == surface_) return;
  surface_ = surface;
  RebuildRegion();
}

void TRuvoPView::SetPViewRect(const gp::RectF& rect) {
  if (zorv::SameSingle(rect.X, PViewRectFX) && zorv::SameSingle(rect.Y, PViewRectFY) &&
      zorv::SameSingle(rect.Width, PViewRectFWidth) && zorv::SameSingle(rect.Height, PViewRectFHeight))
    return;
  const gp::RectF before = drawnBounds();
  PViewRectFX = rect.X;
  PViewRectFY = rect.Y;
  PViewRectFWidth = rect.Width;
  PViewRectFHeight = rect.Height;
  fitRegions();
  // The surround is the same colour everywhere: only where the hole was and is changes.
  InvalidateSurface(before);
  InvalidateSurface(drawnBounds());
}

void TRuvoPView::SetPViewRegionClass(const TPViewRegionClass& cls) {
  if (region_->InheritsFrom(*cls.Info)) return;
  region_ = cls.Create();
  if (!surface_) return;
  if (cls.KeepsAspect()) {
    const gp::RectF bounds = region_->GetBoundsOnWindow(0);
    if (bounds.Width != 0) PViewRectFHeight = PViewRectFWidth * (bounds.Height / bounds.Width);
  }
  RebuildRegion();
  InvalidateSurface();
}

void TRuvoPView::RebuildRegion() {
  fitRegions();
  InvalidateSurface();
}

void TRuvoPView::fitRegions() {
  if (!surface_) return;
  try {
    const gp::RectF rect = PViewRect();
    // A rectangle from a document may be anything: only a finite one with a size is fitted,
    // so a bad one keeps the regions there were.
    if (finiteRect(rect) && rect.Width > 0 && rect.Height > 0) {
      const TPViewRegionClass& cls = region_->RegionClass();
      if (fitted_.shapeClass != cls.Info || fitted_.width != rect.Width || fitted_.height != rect.Height ||
          fitted_.boundsWidth != boundsWidth_) {
        // Shapes are measured in world units, so any graphics stands for the window's.
        gp::Bitmap window(1, 1);
        gp::Graphics graphics(window);
        std::unique_ptr<TBasePViewRegion> shape = cls.Create();
        shape->FitToRect({0, 0, rect.Width, rect.Height}, graphics);
        gp::Region ring = gp::Region::empty();
        ring.unite(*shape);
        const float inset = static_cast<float>(boundsWidth_);
        std::unique_ptr<TBasePViewRegion> inner = cls.Create();
        inner->FitToRect({inset, inset, rect.Width - 2 * inset, rect.Height - 2 * inset}, graphics);
        ring.exclude(*inner);
        fitted_ = {cls.Info, rect.Width, rect.Height, boundsWidth_, std::move(*shape), std::move(ring)};
      }
      static_cast<gp::Region&>(*region_) = fitted_.shape;
      region_->translate(rect.X, rect.Y);
      ring_ = fitted_.ring;
      ring_.translate(rect.X, rect.Y);
    }
  } catch (...) {
    // The view keeps the regions it had (a shrunk shape without a size, a shape without bounds).
  }
}

int TRuvoPView::HitTest(int x, int y) const {
  if (!surface_) return kPartInside;
  const gp::PointF point{static_cast<float>(x), static_cast<float>(y)};
  if (ring_.isVisible(point)) {
    // The centre of the fitted shape, which is the rectangle's unless a rectangle from a
    // document could not be fitted (the regions kept are those of the last good one).
    const gp::RectF shape = region_->bounds();
    const double cx = shape.X + shape.Width / 2.0, cy = shape.Y + shape.Height / 2.0;
    double degrees = std::atan2(y - cy, x - cx) * 180.0 / M_PI;
    if (degrees < 0) degrees += 360.0;
    // Eight sectors of 45 degrees, the first centred on the right; the parts count from the left.
    const int sector = static_cast<int>(std::floor((degrees + 22.5) / 45.0)) % 8;
    return (sector + 4) % 8 + 1;
  }
  if (region_->isVisible(point)) return kPartInside;
  return kPartMove;
}

int TRuvoPView::CursorOfPart(int part) {
  switch (part) {
    case 1:
    case 5: return 301;
    case 2:
    case 6: return 302;
    case 3:
    case 7: return 300;
    case 4:
    case 8: return 303;
    case kPartMove: return kCursorSizeAll;
    default: return kCursorDefault;
  }
}

void TRuvoPView::MouseDown(TMouseButton button, int x, int y) {
  if (!surface_) return;
  if (button == mbLeft) {
    downX_ = x;
    downY_ = y;
    part_ = HitTest(x, y);
    downRect_ = PViewRect();
  }
  dragging_ = true;
}

void TRuvoPView::MouseMove(bool leftHeld, int x, int y) {
  if (!surface_) return;
  if (dragging_ && leftHeld)
    Drag(x, y);
  else
    surface_->SetCursor(CursorOfPart(HitTest(x, y)));
}

void TRuvoPView::MouseUp(TMouseButton, int, int) { dragging_ = false; }

void TRuvoPView::Drag(int mouseX, int mouseY) {
  const float X0 = downRect_.X, Y0 = downRect_.Y, W0 = downRect_.Width, H0 = downRect_.Height;
  const float dx = static_cast<float>(mouseX - downX_), dy = static_cast<float>(mouseY - downY_);
  const bool A = region_->RegionClass().KeepsAspect() && !zorv::SameSingle(W0, 0) && !zorv::SameSingle(H0, 0);
  float X = X0, Y = Y0, W = W0, H = H0;
  const auto leftSide = [&] {
    X = std::min(X0 + dx, X0 + W0 - kMinSide);
    W = X0 + W0 - X;
  };
  const auto topSide = [&] {
    Y = std::min(Y0 + dy, Y0 + H0 - kMinSide);
    H = Y0 + H0 - Y;
  };
  const auto rightSide = [&] { W = std::max(W0 + dx, kMinSide); };
  const auto bottomSide = [&] { H = std::max(H0 + dy, kMinSide); };
  const auto heightFromWidth = [&] { H = H0 * W / W0; };
  const auto widthFromHeight = [&] { W = W0 * H / H0; };
  switch (part_) {
    case 1:
      leftSide();
      if (A) heightFromWidth(), Y = Y0 - (H - H0) / 2;
      break;
    case 2:
      leftSide();
      topSide();
      if (A) heightFromWidth(), Y = Y0 + H0 - H;
      break;
    case 3:
      topSide();
      if (A) widthFromHeight(), X = X0 - (W - W0) / 2;
      break;
    case 4:
      topSide();
      if (A)
        widthFromHeight();
      else
        W = W0 + dx;
      W = std::max(W, kMinSide);
      break;
    case 5:
      rightSide();
      if (A) heightFromWidth(), Y = Y0 - (H - H0) / 2;
      break;
    case 6:
      rightSide();
      if (A)
        heightFromWidth();
      else
        bottomSide();
      break;
    case 7:
      bottomSide();
      if (A) widthFromHeight(), X = X0 - (W - W0) / 2;
      break;
    case 8:
      leftSide();
      if (A)
        heightFromWidth();
      else
        bottomSide();
      break;
    case kPartMove: {
      // The centre stays on the primary screen.
      const zorv::TZorvSize screen = zorv::TZorvSysfn::GetScreenSize();
      X = std::clamp(X0 + dx, -W / 2, std::max(-W / 2, static_cast<float>(screen.cx) - W / 2));
      Y = std::clamp(Y0 + dy, -H / 2, std::max(-H / 2, static_cast<float>(screen.cy) - H / 2));
      break;
    }
    default:
      return;
  }
  SetPViewRect({X, Y, W, H});
  surface_->Update();
}

// The window but the shape's bounds, widened to whole pixels, takes plain rectangle fills; only
// within those bounds is the shape clipped out, so the clip never spans the window.
void TRuvoPView::FillSurround(gp::Graphics& graphics) const {
  const float width = static_cast<float>(surface_->ClientWidth()), height = static_cast<float>(surface_->ClientHeight());
  const gp::RectF shape = region_->bounds();
  const float left = std::clamp(std::floor(shape.X), 0.0f, width);
  const float top = std::clamp(std::floor(shape.Y), 0.0f, height);
  const float right = std::clamp(std::ceil(shape.X + shape.Width), left, width);
  const float bottom = std::clamp(std::ceil(shape.Y + shape.Height), top, height);
  const gp::RectF around[] = {{0, 0, width, top},
                              {0, bottom, width, height - bottom},
                              {0, top, left, bottom - top},
                              {right, top, width - right, bottom - top}};
  for (const gp::RectF& r : around)
    if (r.Width > 0 && r.Height > 0) graphics.fillRectangle(surroundBrush_, r);
  const gp::RectF within{left, top, right - left, bottom - top};
  if (within.Width <= 0 || within.Height <= 0) return;
  gp::Region clip(within);
  clip.exclude(*region_);
  if (clip.isEmpty()) return;
  gp::GraphicsStateGuard state(graphics);
  graphics.setClip(clip, gp::CombineModeIntersect);
  graphics.fillRectangle(surroundBrush_, within);
}

void TRuvoPView::Draw(gp::Graphics& graphics) {
  if (!surface_) return;
  // The caller's clip holds (a paint of a part draws there alone).
  gp::GraphicsStateGuard state(graphics);
  graphics.resetTransform();
  if ((pviewColor_ >> 24) != 0) FillSurround(graphics);
  if (ShowHandle) {
    gp::GraphicsStateGuard outsideShape(graphics);
    graphics.setClip(*region_, gp::CombineModeExclude);
    // From the centre towards the bottom-right corner, half as long again as that distance;
    // the clip shows only the part outside the shape.
    gp::Pen pen(boundsColor_, 48);
    pen.setEndCap(gp::LineCapRound);
    const gp::PointF centre{PViewRectFX + PViewRectFWidth / 2, PViewRectFY + PViewRectFHeight / 2};
    const gp::PointF end{centre.X + 1.5f * PViewRectFWidth / 2, centre.Y + 1.5f * PViewRectFHeight / 2};
    graphics.drawLine(pen, centre, end);
  }
  graphics.fillRegion(ringBrush_, ring_);
}

}  // namespace boardctrl
