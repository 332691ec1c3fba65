#include "annotation/app/popups/pen_preview.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/shape_point_list.h"
#include "platform/clock.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/region.h"

namespace annotation {

namespace gp = platform::gdiplus;

namespace {

constexpr float kEnd = 32;      // the straight samples' distance from the box's sides
constexpr float kArtEnd = 8;    // the art pens'
constexpr float kSprayStep = 4;

// An art pen's two-point stroke, filled with the pen's brush. The region's segment output is
// a region of the sample's own, so a stroke in progress elsewhere keeps its last segment.
void drawArtSample(gp::Graphics& g, std::unique_ptr<boardctrl::TBaseArtPenRegion> region,
                   const boardctrl::TBoardPenEx& pen, int width, int height, bool timedBySpeed) {
  const float w = pen.GetWidth();
  const float y0 = std::nearbyint((static_cast<float>(height) - w) / 2);  // halves to even
  const float x0 = kArtEnd, x1 = static_cast<float>(width) - w - kArtEnd;
  region->SetNibWidth(w);
  gp::Region segment = gp::Region::empty();
  // Time 0 would mark the first point as no point at all.
  const std::uint32_t start = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(platform::nowMs()));
  region->AddPoint(start, segment, x0, y0);
  // The brushes thin with speed: 1 pixel per millisecond between the two points.
  const std::uint32_t end =
      timedBySpeed ? start + static_cast<std::uint32_t>(std::lround(x1 - x0)) : start;
  region->AddPoint(end, segment, x1, y0);
  g.fillRegion(pen.Brush()->GetGPBrush(), region->StrokeRegion());
}

}  // namespace

void DrawPenPreview(gp::Graphics& g, int width, int height, const boardctrl::TRuvoPenData& pens,
                    TPenPreviewSprays& sprays) {
  const boardctrl::TBoardPenEx* pen = pens.GetPen();
  if (!pen) return;
  const float w = pen->GetWidth();
  const float mid = static_cast<float>(height) / 2;
  const gp::PointF from{kEnd, mid}, to{static_cast<float>(width) - kEnd, mid};
  gp::Pen line(pen->Brush()->GetGPBrush(), w);
  line.setStartCap(gp::LineCapRound);
  line.setEndCap(gp::LineCapRound);
  g.setSmoothingMode(w > 1 ? gp::SmoothingModeAntiAlias : gp::SmoothingModeNone);
  switch (pens.GetStyle()) {
    case boardctrl::bpsHighlightPen:
      line.setColor((pen->Brush()->GetMainColor() & 0x00FFFFFFu) | 0x80000000u);
      g.drawLine(line, from, to);
      break;
    case boardctrl::bpsPaibiPen:
      drawArtSample(g, std::make_unique<boardctrl::TPaibiRegion>(), *pen, width, height, false);
      break;
    case boardctrl::bpsMaobiPen:
      drawArtSample(g, std::make_unique<boardctrl::TMaobiRegion>(), *pen, width, height, true);
      break;
    case boardctrl::bpsSoftPen:
      drawArtSample(g, std::make_unique<boardctrl::TSoftPenRegion>(), *pen, width, height, true);
      break;
    case boardctrl::bpsColorPen: {
      boardctrl::TShapePointList points;
      points.AddPoint(from);
      points.AddPoint(to);
      const auto& colorPens = static_cast<const boardctrl::TColorPenMetaClass&>(boardctrl::TColorPenMeta::MetaClassInfo());
      colorPens.DrawBands(g, points, *pen, &pens);
      g.resetClip();
      break;
    }
    case boardctrl::bpsAirBrushPen:
      if (!sprays.Built) {
        sprays.Points.Clear();
        for (float x = kEnd; x < to.X; x += kSprayStep) boardctrl::TAirBrushPenMeta::SprayAt({x, mid}, sprays.Points, w, sprays.Random);
        sprays.Built = true;
      }
      boardctrl::TAirBrushPenMeta::DrawSprayPoints(g, *pen, sprays.Points);
      break;
    default:
      g.drawLine(line, from, to);
      break;
  }
}

}  // namespace annotation
