// What the canvas draws straight onto its bitmap between paints while a pen creates: the
// newest segment of freehand ink, an art pen's newest region, the colour pen's bands, and the
// pen eraser's ring. A paint renders the page again and forgets all of it but translucent
// freehand ink, which each stroke keeps in its mask and the paint lays again over the page.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/canvas/stroke_trail.h"
#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/path_metas.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/zoomer.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/region.h"
#include "platform/vcl/canvas.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// The pen set's pen of the design data (null without one).
TBoardPenEx* currentPen(const TRuvoDesignData& design) {
  return design.CurrentPenData ? design.CurrentPenData->GetPen() : nullptr;
}

// Translucent ink of one colour goes through the stroke's mask: laid segment by segment
// straight onto the control, it would darken wherever the stroke meets its own ink. Opaque ink
// laid again over itself changes nothing, and the air brush's dots overlap in the finished
// spray as they do while it sprays: both are drawn straight onto the control.
bool inksThroughMask(const TBoardPenEx& pen, bool sprays) {
  const zorv::TZorvBrushEx& brush = *pen.Brush();
  return !sprays && brush.GetAlpha() != 255 && brush.GetBrushType() == gp::BrushTypeSolidColor;
}

// Where an air brush's sprays (or the newest one) show on the canvas: empty without dots,
// nullopt for a dot that is no number.
std::optional<vcl::TRect> sprayRect(const TRuvoCustomImage& canvas, const zorv::TZorvPointFListList& sprays,
                                    bool onlyLast) {
  zorv::TZorvPointFListList last;
  last.SetOwnsObjects(false);
  if (onlyLast && sprays.Count() > 0) last.Add(sprays.GetItems(sprays.Count() - 1));
  const std::optional<gp::RectF> dots = TAirBrushPenMeta::SprayDrawnBounds(onlyLast ? last : sprays);
  if (!dots) return std::nullopt;
  return dots->Width <= 0 && dots->Height <= 0 ? vcl::TRect{} : canvas.PageToClientRect(*dots);
}

// Where the points drawn with the pen (round caps) reach on the canvas; nullopt when the pen's
// reach is not known.
std::optional<vcl::TRect> pointsInkRect(const TRuvoCustomImage& canvas, const TShapePointList& points,
                                        const TBoardPenEx& pen) {
  if (points.Count() == 0) return vcl::TRect{};
  const std::optional<float> reach = PenOutlineReach(RoundCapped(pen.GetGPPen()));
  if (!reach) return std::nullopt;
  return canvas.PageToClientRect(GrowRect(points.GetBounds(-1), *reach));
}

}  // namespace

void TRuvoCustomImage::clearStrokeTrail(int penId) {
  TPenSession* session = findSession(penId);
  if (!session) return;
  session->strokeTrail.Clear();
  session->inkMask.Clear();
}

void TRuvoCustomImage::DrawStrokeIncrement(TMouseData& mouse) {
  const TShapePointList& points = *mouse.Points();
  const int n = points.Count();
  if (n < 2 || mouse.PenId < 0 || mouse.PenId > kMaxPenId) return;
  TRuvoDesignData& design = DesignDataOfPen(mouse.PenId);
  TBoardPenEx* penEx = currentPen(design);
  const TMetaClass* cls = design.InsertTemplate()->MetaClass;
  if (!penEx || !cls) return;
  // The segments laid one by one join up with round ends; the stroke made keeps the pen's own.
  const gp::Pen strokePen = RoundCapped(penEx->GetGPPen());
  const bool airBrush = cls->SpraysInk();
  TPenSession& session = PenSession(mouse.PenId);
  TStrokeTrail& trail = session.strokeTrail;
  const bool trailAgain = trail.Update(points);
  if (inksThroughMask(*penEx, airBrush)) {
    drawInkThroughMask(mouse.PenId, strokePen, penEx->Brush()->GetSolidColor(), trailAgain);
    return;
  }
  const std::vector<gp::PointF>& array = trail.Points();
  // The paint drew the page without this stroke's newest state: the whole of it once. Over
  // translucent ink the paint showed already that would lay it twice: the newest part only.
  const bool opaque = penEx->Brush()->GetAlpha() == 255;
  const bool painted = session.strokePainted;
  const bool wholeStroke = firstSegmentPending_ && (opaque || !painted);
  // Only the pixels this move draws change: the whole stroke's or its newest segment's, the
  // air brush's sprays or its newest one.
  std::optional<vcl::TRect> changed;
  if (airBrush) {
    changed = sprayRect(*this, GetSprayPointsList(*penStates_, mouse.PenId), !wholeStroke);
  } else if (wholeStroke) {
    changed = inkReach(array, strokePen);
  } else {
    const gp::PointF a = array[static_cast<std::size_t>(n - 2)], b = array[static_cast<std::size_t>(n - 1)];
    const gp::RectF segment{std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y)};
    changed = PageToClientRect(segment, strokePen.width() * GetZoomer().Factor() / 2 + 2);
  }
  gp::Bitmap* surface = changed ? SurfaceBitmap(*changed) : SurfaceBitmap();
  if (!surface) return;

  const auto graphics = SurfaceGraphics();  // the control's coordinates
  gp::Graphics& g = *graphics;
  ApplyViewTransform(g);
  // Opaque ink is smoothed like the finished stroke; the screen-marking and gesture pens draw
  // plain. Translucent ink drawn here (sprays, patterned ink) stays aliased.
  if (opaque)
    zorv::TZorvGDIPfn::SetGraphicsQuality(g, cls->SmoothsInk());
  else
    g.setSmoothingMode(gp::SmoothingModeNone);
  if (firstSegmentPending_) {
    firstSegmentPending_ = false;
    if (wholeStroke) {
      if (airBrush)
        TAirBrushPenMeta::DrawSprayLists(g, *penEx, GetSprayPointsList(*penStates_, mouse.PenId), false);
      else
        g.drawLines(strokePen, array);
      return;
    }
  }
  if (airBrush)
    TAirBrushPenMeta::DrawSprayLists(g, *penEx, GetSprayPointsList(*penStates_, mouse.PenId), true);
  else
    g.drawLine(strokePen, array[static_cast<std::size_t>(n - 2)], array[static_cast<std::size_t>(n - 1)]);
}

TInkMask::TView TRuvoCustomImage::inkView() const {
  // The transform ApplyViewTransform sets.
  gp::Matrix pageToClient;
  pageToClient.translate(GetOffsetX(), GetOffsetY());
  const TZoomer& zoomer = GetZoomer();
  if (zoomer.ZoomRate() != 100) pageToClient.scale(zoomer.Factor(), zoomer.Factor());
  return {pageToClient.elements(), {0, 0, ClientWidth(), ClientHeight()}};
}

vcl::TRect TRuvoCustomImage::inkReach(std::span<const gp::PointF> points, const gp::Pen& pen) const {
  // A segment alone has no joins: its round caps reach half the width. The joins of a whole
  // polyline may reach further.
  const float reach = points.size() == 2 ? pen.width() / 2 : PenOutlineReach(pen).value_or(pen.width() * 2);
  float left = points[0].X, top = points[0].Y, right = left, bottom = top;
  for (const gp::PointF p : points) {
    left = std::min(left, p.X);
    top = std::min(top, p.Y);
    right = std::max(right, p.X);
    bottom = std::max(bottom, p.Y);
  }
  return PageToClientRect({left, top, right - left, bottom - top}, reach * GetZoomer().Factor() + 2);
}

vcl::TRect TRuvoCustomImage::drawWholeStrokeIntoMask(int penId, const gp::Pen& pen, gp::ARGB colour) {
  TPenSession& live = PenSession(penId);
  TInkMask& mask = live.inkMask;
  const std::vector<gp::PointF>& points = live.strokeTrail.Points();
  mask.Reset(inkView(), colour);
  if (points.size() < 2) return {};
  return mask.Add(pen, points, inkReach(points, pen));
}

void TRuvoCustomImage::drawInkThroughMask(int penId, const gp::Pen& pen, gp::ARGB colour, bool trailAgain) {
  TPenSession& live = PenSession(penId);
  TInkMask& mask = live.inkMask;
  const std::vector<gp::PointF>& points = live.strokeTrail.Points();
  vcl::TRect added;
  if (!mask.InUse()) {
    // The stroke's first ink through the mask. A paint that showed the stroke drew it as its
    // preview, which the page painted again there replaces.
    added = drawWholeStrokeIntoMask(penId, pen, colour);
    if (live.strokePainted) {
      Invalidate(inkReach(points, pen));
      return;
    }
  } else if (mask.View() != inkView()) {
    // The view changed under the stroke: drawn again whole, and the view painted again (its
    // ink may have been anywhere).
    drawWholeStrokeIntoMask(penId, pen, colour);
    Invalidate();
    return;
  } else if (trailAgain) {
    // The points were replaced: drawn again whole, and painted again where the old ink lay
    // and the new one reaches.
    const vcl::TRect before = mask.Bounds();
    drawWholeStrokeIntoMask(penId, pen, colour);
    Invalidate(vcl::UnionRect(before, inkReach(points, pen)));
    return;
  } else {
    const std::span<const gp::PointF> newest(points.data() + points.size() - 2, 2);
    added = mask.Add(pen, newest, inkReach(newest, pen));
  }
  if (added.IsEmpty() || !SurfaceBitmap(added)) return;
  const auto graphics = SurfaceGraphics();  // the control's coordinates
  mask.FillNew(*graphics);
}

void TRuvoCustomImage::drawLiveInk(gp::Graphics& g) {
  // A graphics' first saved state is dear (libgdiplus makes room for all it may save).
  if (std::none_of(sessions_.begin(), sessions_.end(), [](const auto& entry) { return entry.second->inkMask.InUse(); }))
    return;
  gp::GraphicsStateGuard state(g);
  g.resetTransform();
  for (const auto& [pen, session] : sessions_) {
    TInkMask& mask = session->inkMask;
    if (!mask.InUse()) continue;
    if (mask.View() != inkView()) {
      // Drawn in another view (panned, zoomed, resized): the stroke again in this one.
      const TBoardPenEx* penEx = currentPen(DesignDataOfPen(pen));
      if (!penEx) continue;
      drawWholeStrokeIntoMask(pen, RoundCapped(penEx->GetGPPen()), penEx->Brush()->GetSolidColor());
    }
    mask.Fill(g);
  }
}

std::optional<vcl::TRect> TRuvoCustomImage::liveInkRect(const TMouseData& mouse) {
  const TRuvoDesignData& design = DesignDataOfPen(mouse.PenId);
  const TRuvoMetaXmlData& insert = *design.InsertTemplate();
  const TMetaClass* cls = insert.MetaClass;
  const TMetaClass* driver = insert.DesignClass ? insert.DesignClass : cls;
  if (!cls) return std::nullopt;
  const TCreationDraw draw = cls->CreationDraw();
  const bool sprays = driver->IsFreehand() && cls->SpraysInk();
  // The colour pen's bands are drawn along the points with the pen, the outer one as wide.
  const bool bands = draw == TCreationDraw::ColorPenStroke;
  const bool ink = driver->IsFreehand() && !sprays && draw == TCreationDraw::Default &&
                   cls->CreationPreview() == TCreationPreview::Drawn;
  if (driver->IsFreehand() && draw == TCreationDraw::PenEraser) return vcl::TRect{};
  if (draw == TCreationDraw::ArtPenSegment) return artPenStrokeRect(mouse.PenId);
  if (!sprays && !bands && !ink) return std::nullopt;
  const TBoardPenEx* penEx = currentPen(design);
  if (!penEx) return std::nullopt;
  if (sprays) return sprayRect(*this, GetSprayPointsList(*penStates_, mouse.PenId), false);
  return pointsInkRect(*this, *mouse.Points(), *penEx);
}

vcl::TRect TRuvoCustomImage::artPenStrokeRect(int penId) {
  // Each segment was drawn as it came, unsnapped: within a pixel of the pen's snapped region.
  const TBaseArtPenRegion* region = GetArtPenRegion(*penStates_, penId);
  if (!region || region->StrokeRegion().isEmpty()) return {};
  return PageToClientRect(GrowRect(region->StrokeRegion().bounds(), 1));
}

void TRuvoCustomImage::DrawArtPenSegment(int penId) {
  const gp::Region* segment = GetLastAddRegion(*penStates_, penId);
  const TBoardPenEx* penEx = currentPen(DesignDataOfPen(penId));
  if (!segment || segment->isEmpty() || !penEx) return;
  // Filled unsnapped: within a pixel of the segment's region.
  gp::Bitmap* surface = SurfaceBitmap(PageToClientRect(GrowRect(segment->bounds(), 1)));
  if (!surface) return;
  const auto graphics = SurfaceGraphics();  // the control's coordinates
  gp::Graphics& g = *graphics;
  ApplyViewTransform(g);
  g.fillRegion(penEx->Brush()->GetGPBrush(), *segment);
}

void TRuvoCustomImage::DrawColorPenStroke(TMouseData& mouse) {
  TRuvoDesignData& design = DesignDataOfPen(mouse.PenId);
  const TBoardPenEx* penEx = currentPen(design);
  const TMetaClass* cls = design.InsertTemplate()->MetaClass;
  if (!penEx || !cls) return;
  // The bands are drawn again along all the points, the outer one as wide as the pen.
  const std::optional<vcl::TRect> changed = pointsInkRect(*this, *mouse.Points(), *penEx);
  gp::Bitmap* surface = changed ? SurfaceBitmap(*changed) : SurfaceBitmap();
  if (!surface) return;
  const auto graphics = SurfaceGraphics();  // the control's coordinates
  gp::Graphics& g = *graphics;
  ApplyViewTransform(g);
  zorv::TZorvGDIPfn::SetSmoothing(g, true);
  cls->DrawCreating(g, *mouse.Points(), penEx->GetGPPen(), penEx->Brush()->GetGPBrush(), design);
}

namespace {

// The pixels the canvas's ellipse of diameter `a` (pen 1 wide, inverted) covers, from the
// corner of its box: drawn once on scratch bitmaps, so each move inverts exactly what the
// canvas would without a mask bitmap and a graphics of its own. A strip of rows at a time: a
// wide ring's whole box would be a bitmap of the square of its diameter.
std::vector<vcl::TPoint> ringOffsets(int a) {
  constexpr int kMargin = 4;  // the figure's reach past its box, and more
  constexpr int kStripRows = 64;
  const int side = a + 2 * kMargin;
  std::vector<vcl::TPoint> offsets;
  for (int top = 0; top < side; top += kStripRows) {
    gp::Bitmap scratch(side, std::min(kStripRows, side - top));
    vcl::TCanvas canvas([&scratch] { return &scratch; }, vcl::TCanvas::Clip{}, [] { return vcl::TPoint{0, 0}; });
    canvas.Pen.Mode = vcl::pmNot;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = vcl::psSolid;
    canvas.Brush.Style = vcl::bsClear;
    canvas.Ellipse(kMargin, kMargin - top, kMargin + a, kMargin + a - top);
    const gp::BitmapLock pixels = scratch.lockBits(gp::Bitmap::LockRead);
    for (int y = 0; y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x)
        if (pixels.at(x, y) != 0) offsets.push_back({x - kMargin, y + top - kMargin});
  }
  return offsets;
}

}  // namespace

void TRuvoCustomImage::invertEraserRing(const TEraserRing& ring, const vcl::TRect* within) {
  const int diameter = ring.diameter;
  if (diameter <= 0) return;  // the canvas draws no ellipse without a size
  auto cached = ringPixels_.find(diameter);
  if (cached == ringPixels_.end()) {
    // The sizes in use: one per pen at most, unless the sizes changed meanwhile.
    if (ringPixels_.size() > std::size_t{kMaxPenId}) ringPixels_.clear();
    cached = ringPixels_.emplace(diameter, ringOffsets(diameter)).first;
  }
  gp::Bitmap* surface = SurfaceBitmap(ring.Bounds());
  if (!surface || surface->isEmpty()) return;
  const vcl::TPoint origin = SurfaceOrigin();
  const int left = ring.x - diameter / 2 - origin.X, top = ring.y - diameter / 2 - origin.Y;
  const int width = surface->width(), height = surface->height();
  // Pixel by pixel: a lock would convert the whole bitmap for a ring's few pixels.
  for (const vcl::TPoint offset : cached->second) {
    const int px = left + offset.X, py = top + offset.Y;
    if (within && !within->Contains({px + origin.X, py + origin.Y})) continue;
    if (px >= 0 && px < width && py >= 0 && py < height) surface->setPixel(px, py, surface->pixel(px, py) ^ 0x00FFFFFFu);
  }
}

void TRuvoCustomImage::ShowEraserRing(TPenSession& pen, int clientX, int clientY) {
  HideEraserRing(pen);
  TEraserRing& ring = pen.eraserRing;
  // A ring wider than twice the view's diagonal has no pixel in the view, wherever in it the
  // pointer is: none is drawn (the eraser's size is the user's, and unbounded).
  const zorv::Extended diameter = zorv::Extended(ring.size) * GetZoomer().Factor();
  const zorv::Extended widestShown = 2 * std::hypot(zorv::Extended(ClientWidth()), zorv::Extended(ClientHeight())) + 2;
  ring.diameter = diameter > 0 && diameter <= widestShown ? static_cast<int>(zorv::RoundHalfEven(diameter)) : 0;
  ring.x = clientX;
  ring.y = clientY;
  invertEraserRing(ring);
  ring.shown = true;
}

void TRuvoCustomImage::HideEraserRing(TPenSession& pen) {
  TEraserRing& ring = pen.eraserRing;
  if (!ring.shown) return;
  invertEraserRing(ring);
  ring.shown = false;
}

void TRuvoCustomImage::dropEraserRing(TPenSession& pen) {
  if (!pen.eraserRing.shown) return;
  const vcl::TRect where = pen.eraserRing.Bounds();
  HideEraserRing(pen);
  Invalidate(where);
}

void TRuvoCustomImage::dropArtPenStroke(int penId) {
  const vcl::TRect where = artPenStrokeRect(penId);
  EndArtPenStroke(*penStates_, penId);
  if (!where.IsEmpty()) Invalidate(where);
}

bool TRuvoCustomImage::EraserRingShown() const {
  return std::any_of(sessions_.begin(), sessions_.end(), [](const auto& entry) { return entry.second->eraserRing.shown; });
}

}  // namespace boardctrl
