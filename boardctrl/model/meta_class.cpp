#include "boardctrl/model/meta_class.h"

#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/shape_point_list.h"

namespace boardctrl {

bool TMetaClass::InheritsFrom(const TMetaClass& other) const {
  for (const TMetaClass* c = this; c != nullptr; c = c->parent_)
    if (c == &other) return true;
  return false;
}

std::unique_ptr<TBaseMeta> TMetaClass::Create(TContainer* /*owner*/) const { return nullptr; }

void TMetaClass::CreatingFinish(TShapePointList& /*points*/, bool& finished) const { finished = false; }

void TMetaClass::CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() != 0) return;
  points.AddXY(static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
  points.AddXY(static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
}

void TMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() == 0) return;
  points.SetLastPoint({static_cast<float>(mouse.X), static_cast<float>(mouse.Y)});
}

void TMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                 bool& finished) const {
  if (mouse.Button == mbRight) {
    points.Clear();
    cancelled = true;
    return;
  }
  if (points.Count() == 0) {
    points.AddXY(static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
    points.AddXY(static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
  }
  finished = true;
}

void TMetaClass::DrawCreating(platform::gdiplus::Graphics& /*graphics*/, TShapePointList& /*points*/,
                              const platform::gdiplus::Pen& /*pen*/, const platform::gdiplus::Brush& /*brush*/,
                              const TRuvoDesignData& design) const {}

std::optional<platform::gdiplus::RectF> TMetaClass::CreatingBounds(const TShapePointList& /*points*/,
                                                                   const platform::gdiplus::Pen& /*pen*/,
                                                                   const TMouseRecord& /*mouse*/) const {
  return std::nullopt;
}

}  // namespace boardctrl
