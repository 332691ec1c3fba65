#include "boardctrl/model/creation_preview.h"

#include "base/gdip_fn.h"
#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/path_metas.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/region.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

void DrawCreationPreview(gp::Graphics& graphics, TRuvoDesignData& data, const TMouseRecord& mouse) {
  DrawCreationPreview(graphics, data, *data.CreationPoints(), mouse);
}

void DrawCreationPreview(gp::Graphics& graphics, TRuvoDesignData& data, TShapePointList& points,
                         const TMouseRecord& mouse) {
  const TMetaClass* metaClass = data.InsertTemplate()->MetaClass;
  const TMetaClass* design = data.InsertTemplate()->DesignClass;
  if (!metaClass || !design || points.Count() == 0 || !data.CurrentPenData) return;
  const int penId = data.PenId();
  const TBoardPenEx& penEx = *data.CurrentPenData->GetPen();
  const gp::Pen& pen = penEx.GetGPPen();
  switch (metaClass->CreationPreview()) {
    case TCreationPreview::None: return;
    // The page under it is rendered anew at each paint: the whole stroke so far is filled.
    case TCreationPreview::ArtPenSegment: TBaseArtPenMetaClass::DrawCreatingRegion(graphics, mouse); return;
    case TCreationPreview::SprayedDots:
      TAirBrushPenMeta::DrawSprayLists(graphics, penEx, GetSprayPointsList(TPenStates::Of(data), penId), false);
      return;
    // The compasses stand on the mouse, which the points alone do not tell.
    case TCreationPreview::CompassesArc:
    case TCreationPreview::CompassesSector: {
      gp::GraphicsStateGuard state(graphics);
      zorv::TZorvGDIPfn::SetSmoothing(graphics, true);
      if (metaClass->CreationPreview() == TCreationPreview::CompassesSector)
        TCompassesMeta::DrawCreatingPie(graphics, points, pen, mouse);
      else
        TCompassesMeta::DrawCreatingArc(graphics, points, pen, mouse);
      return;
    }
    case TCreationPreview::Drawn:
    case TCreationPreview::ClassDrawn: break;
  }
  if (design->IsFreehand() && metaClass->CreationPreview() != TCreationPreview::ClassDrawn) {
    // Live ink, round ended as the canvas lays it between paints.
    if (points.Count() >= 2) graphics.drawLines(RoundCapped(pen), points.GetPointArray());
    return;
  }
  gp::GraphicsStateGuard state(graphics);
  zorv::TZorvGDIPfn::SetSmoothing(graphics, true);
  metaClass->DrawCreating(graphics, points, pen, data.Formats()->BrushEx()->GetGPBrush(), data);
}

}  // namespace boardctrl
