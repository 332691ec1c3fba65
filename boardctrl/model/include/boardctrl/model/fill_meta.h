#pragma once
// TRuvoFillMeta: the result of the flood-fill tool, an area whose outline is any GDI+ path
// (straight and curved segments, several figures, holes), filled with its brush. The path's
// point types travel in the low byte of each paint point's Time, so the stored paint points
// describe the whole path. Types from documents are checked by the GDI+ layer: an outline it
// refuses gives an empty path, which draws nothing, and the document still loads.

#include "boardctrl/model/path_metas.h"

namespace boardctrl {

class TRuvoFillMetaClass : public TBaseBrushPathMetaClass {
 public:
  using TBaseBrushPathMetaClass::TBaseBrushPathMetaClass;
  // A fill shows nothing while it is made.
  TCreationPreview CreationPreview() const override { return TCreationPreview::None; }
  // The path of the points with their types (alternate fill), appended to the reset path with
  // its first figure connected; empty when GDI+ refuses the types.
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // A plain copy.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TRuvoFillMeta : public TBaseBrushPathMeta {
  BOARD_META(TRuvoFillMeta, TBaseBrushPathMeta)
 public:
  explicit TRuvoFillMeta(TContainer* owner) : TBaseBrushPathMeta(owner) {}
};

// Registers TRuvoFillMeta (later calls change nothing).
void RegisterFillMeta();

}  // namespace boardctrl
