#include "boardctrl/model/fill_meta.h"

#include <cstdint>
#include <vector>

#include "boardctrl/model/meta_class_list.h"
#include "platform/gdiplus/status.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TRuvoFillMeta)
BOARD_META_CLASS(TRuvoFillMeta, TRuvoFillMetaClass)

void TRuvoFillMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  path.reset();
  path.setFillMode(gp::FillModeAlternate);
  if (points.Count() == 0) return;
  const std::vector<gp::PointF>& xy = points.GetPointArray();
  std::vector<std::uint8_t> types;
  types.reserve(xy.size());
  for (int i = 0; i < points.Count(); ++i) types.push_back(static_cast<std::uint8_t>(points.GetItems(i)->GetTime()));
  try {
    const gp::Path outline(xy, types, gp::FillModeAlternate);
    path.addPath(outline, true);
  } catch (const gp::Error&) {
    // Types or points GDI+ would crash on or refuse: nothing to fill.
    path.reset();
  }
}

void TRuvoFillMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                         const TRuvoDesignData& design) const {
  paintPoints.Assign(&creationPoints);
}

void RegisterFillMeta() { GetMetaClassList().Register(TRuvoFillMeta::MetaClassInfo()); }

}  // namespace boardctrl
