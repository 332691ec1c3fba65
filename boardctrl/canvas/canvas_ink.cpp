// What the canvas draws straight onto its bitmap between paints while a pen creates: the
// newest segment of freehand ink, an art pen's newest region, the colour pen's bands, and the
// pen eraser's ring. A paint renders the page again and forgets all of it.
#include <algorithm>
#include <array>
#include <cmath>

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

constexpr std::int32_t kRoundCap = 2;

// The pen set's pen of the design data (null without one).
annotation::TBoardPenEx* currentPen(const TRuvoDesignData& design) {
  return design.CurrentPenData ? design.CurrentPenData->GetPen() : nullptr;
}

// The segments 0 .. n - 3 of the stroke whose area may meet that of the newest one (n - 2 to
// n - 1), as runs of consecutive points: the part of the stroke's earlier ink the newest
// segment could paint over. Each segment's box grown by the pen's full width (half for each
// of the two) stands for its area.
gp::Path nearbyEarlierInk(const TStrokeTrail& trail, float width) {
  const std::vector<gp::PointF>& points = trail.Points();
  const std::size_t n = points.size();
  const gp::PointF a = points[n - 2], b = points[n - 1];
  const gp::RectF newest{std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y)};
  gp::Path path;
  std::vector<gp::PointF> run;
  const auto flush = [&] {
    if (run.size() >= 2) {
      path.startFigure();
      path.addLines(run);
    }
    run.clear();
  };
  std::size_t next = 0;  // the segment that continues the run
  for (const std::size_t i : trail.SegmentsNear(newest, width + 1, n - 2)) {
    if (i != next || run.empty()) {
      flush();
      run.push_back(points[i]);
    }
    run.push_back(points[i + 1]);
    next = i + 1;
  }
  flush();
  return path;
}

// Cuts the area the pen covers along `earlier` (page units) out of the clip of `g`, which holds
// the view transform, so the ink drawn next leaves the stroke's own ink alone. The outline is
// built and set in client pixels: libgdiplus misplaces a clip path set under a scaled transform,
// and lays aliased strokes of an unscaled one half a pixel right and down of their geometry, so
// there the cut-out moves with them. Round joins, since the ink was laid segment by segment with
// round caps.
void excludeEarlierInk(gp::Graphics& g, gp::Path& earlier, float penWidth) {
  const gp::Matrix view = g.transform();
  const std::array<float, 6> e = view.elements();
  const bool unscaled = e[0] == 1 && e[1] == 0 && e[2] == 0 && e[3] == 1;
  earlier.transform(view);
  gp::Pen outline(0xFF000000, penWidth * std::hypot(e[0], e[1]));
  outline.setLineCap(gp::LineCapRound, gp::LineCapRound, gp::DashCapRound);
  outline.setLineJoin(gp::LineJoinRound);
  earlier.widen(outline, nullptr, gp::kDefaultFlatness);
  if (unscaled) {
    gp::Matrix halfPixel;
    halfPixel.translate(0.5f, 0.5f);
    earlier.transform(halfPixel);
  }
  g.resetTransform();
  g.setClip(earlier, gp::CombineModeExclude);
  g.setTransform(view);
}

}  // namespace

void TRuvoCustomImage::clearStrokeTrail(int penId) {
  if (penId >= 0 && penId <= kMaxPenId) strokeTrails_[static_cast<std::size_t>(penId)].Clear();
}

void TRuvoCustomImage::DrawStrokeIncrement() {
  TMouseData& mouse = mouseDataList_->Current();
  const TShapePointList& points = *mouse.Points();
  const int n = points.Count();
  if (n < 2 || mouse.PenId < 0 || mouse.PenId > kMaxPenId) return;
  TRuvoDesignData& design = DesignDataOfPen(mouse.PenId);
  annotation::TBoardPenEx* penEx = currentPen(design);
  const TMetaClass* cls = design.InsertTemplate()->MetaClass;
  if (!penEx || !cls) return;
  if (penEx->GetStartCap() != kRoundCap) penEx->SetStartCap(kRoundCap);
  if (penEx->GetEndCap() != kRoundCap) penEx->SetEndCap(kRoundCap);
  strokePen_ = &penEx->GetGPPen();
  const bool airBrush = cls->SpraysInk();
  const bool opaque = penEx->Brush()->GetAlpha() == 255;
  TStrokeTrail& trail = strokeTrails_[static_cast<std::size_t>(mouse.PenId)];
  trail.Update(points);
  const std::vector<gp::PointF>& array = trail.Points();
  // The paint drew the page without this stroke's newest state: the whole of it once. Over
  // translucent ink the paint showed already that would lay it twice: the newest part only.
  const bool painted = paintedStroke_[static_cast<std::size_t>(mouse.PenId)];
  const bool wholeStroke = firstSegmentPending_ && (opaque || !painted);
  gp::Bitmap* surface = nullptr;
  if (wholeStroke || airBrush) {
    surface = SurfaceBitmap();
  } else {
    // Only the newest segment's pixels change.
    const gp::PointF a = array[static_cast<std::size_t>(n - 2)], b = array[static_cast<std::size_t>(n - 1)];
    const gp::RectF segment{std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y)};
    surface = SurfaceBitmap(PageToClientRect(segment, strokePen_->width() * GetZoomer().Factor() / 2 + 2));
  }
  if (!surface) return;

  const auto graphics = SurfaceGraphics();  // the control's coordinates
  gp::Graphics& g = *graphics;
  ApplyViewTransform(g);
  // Opaque ink is smoothed like the finished stroke; the screen-marking and gesture pens draw
  // plain. Translucent ink stays aliased, so its clip below meets it pixel for pixel.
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
        g.drawLines(*strokePen_, array);
      return;
    }
  }
  if (!opaque && n > 2) {
    // The new segment must not darken ink this stroke already laid: the widened earlier
    // stroke is cut out of the clip. Only the earlier segments near the new one can meet it.
    gp::Path earlier = nearbyEarlierInk(trail, penEx->GetWidth());
    if (earlier.pointCount() > 0) excludeEarlierInk(g, earlier, strokePen_->width());
  }
  if (airBrush)
    TAirBrushPenMeta::DrawSprayLists(g, *penEx, GetSprayPointsList(*penStates_, mouse.PenId), true);
  else
    g.drawLine(*strokePen_, array[static_cast<std::size_t>(n - 2)], array[static_cast<std::size_t>(n - 1)]);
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
  if (draw == TCreationDraw::ArtPenSegment) {
    // Each segment was drawn as it came, unsnapped: within a pixel of the pen's snapped region.
    const TBaseArtPenRegion* region = GetArtPenRegion(*penStates_, mouse.PenId);
    if (!region || region->StrokeRegion().isEmpty()) return vcl::TRect{};
    return PageToClientRect(GrowRect(region->StrokeRegion().bounds(), 1));
  }
  if (!sprays && !bands && !ink) return std::nullopt;
  const annotation::TBoardPenEx* penEx = currentPen(design);
  if (!penEx) return std::nullopt;
  if (sprays) {
    const std::optional<gp::RectF> dots = TAirBrushPenMeta::SprayDrawnBounds(GetSprayPointsList(*penStates_, mouse.PenId));
    if (!dots) return std::nullopt;
    return dots->Width <= 0 && dots->Height <= 0 ? vcl::TRect{} : PageToClientRect(*dots);
  }
  const TShapePointList& points = *mouse.Points();
  if (points.Count() == 0) return vcl::TRect{};
  // The points drawn with the pen (the ink with round caps).
  const std::optional<float> reach = PenOutlineReach(penEx->GetGPPen());
  if (!reach) return std::nullopt;
  return PageToClientRect(GrowRect(points.GetBounds(-1), *reach));
}

void TRuvoCustomImage::DrawArtPenSegment(int penId) {
  const gp::Region* segment = GetLastAddRegion(*penStates_, penId);
  const annotation::TBoardPenEx* penEx = currentPen(DesignDataOfPen(penId));
  gp::Bitmap* surface = SurfaceBitmap();
  if (!segment || segment->isEmpty() || !penEx || !surface) return;
  const auto graphics = SurfaceGraphics();  // the control's coordinates
  gp::Graphics& g = *graphics;
  ApplyViewTransform(g);
  g.fillRegion(penEx->Brush()->GetGPBrush(), *segment);
}

void TRuvoCustomImage::DrawColorPenStroke() {
  TMouseData& mouse = mouseDataList_->Current();
  TRuvoDesignData& design = DesignDataOfPen(mouse.PenId);
  const annotation::TBoardPenEx* penEx = currentPen(design);
  const TMetaClass* cls = design.InsertTemplate()->MetaClass;
  gp::Bitmap* surface = SurfaceBitmap();
  if (!penEx || !cls || !surface) return;
  const auto graphics = SurfaceGraphics();  // the control's coordinates
  gp::Graphics& g = *graphics;
  ApplyViewTransform(g);
  zorv::TZorvGDIPfn::SetSmoothing(g, true);
  cls->DrawCreating(g, *mouse.Points(), penEx->GetGPPen(), penEx->Brush()->GetGPBrush(), design);
}

namespace {

// The ring's ellipse of diameter `a` centred on the client point, inverted on the canvas.
void invertRing(vcl::TCanvas& canvas, int x, int y, int a) {
  const vcl::TPen pen = canvas.Pen;
  const vcl::TBrush brush = canvas.Brush;
  canvas.Pen.Mode = vcl::pmNot;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = vcl::psSolid;
  canvas.Brush.Style = vcl::bsClear;
  const int left = x - a / 2, top = y - a / 2;
  canvas.Ellipse(left, top, left + a, top + a);
  canvas.Pen = pen;
  canvas.Brush = brush;
}

}  // namespace

vcl::TCanvas& TRuvoCustomImage::ringCanvas() {
  if (!ringCanvas_)
    ringCanvas_ = std::make_unique<vcl::TCanvas>([this] { return SurfaceBitmap(eraserRing_.Bounds()); }, vcl::TCanvas::Clip{},
                                                 [this] { return SurfaceOrigin(); });
  return *ringCanvas_;
}

void TRuvoCustomImage::ShowEraserRing(int clientX, int clientY) {
  HideEraserRing();
  TEraserRing& ring = eraserRing_;
  ring.diameter = static_cast<int>(zorv::RoundHalfEven(zorv::Extended(ring.size) * GetZoomer().Factor()));
  ring.x = clientX;
  ring.y = clientY;
  invertRing(ringCanvas(), clientX, clientY, ring.diameter);
  ring.shown = true;
}

void TRuvoCustomImage::HideEraserRing() {
  if (!eraserRing_.shown) return;
  invertRing(ringCanvas(), eraserRing_.x, eraserRing_.y, eraserRing_.diameter);
  eraserRing_.shown = false;
}

}  // namespace boardctrl
