#include "boardctrl/model/shape_point_list.h"

#include <memory>

namespace boardctrl {

ZORV_PUBLISHED(TShapePointList, prop("ClosedFigure", &Self::ClosedFigure, &Self::SetClosedFigure))

void TShapePointList::SetClosedFigure(bool value) {
  if (closedFigure_ == value) return;
  closedFigure_ = value;
  Changed();
}

void TShapePointList::Clear() {
  zorv::TUpdateScope update(*this);
  inherited::Clear();
  SetClosedFigure(false);
}

void TShapePointList::Assign(const platform::TPersistent* source) {
  if (source == this) return;
  zorv::TUpdateScope update(*this);
  if (auto* shape = dynamic_cast<const TShapePointList*>(source)) {
    inherited::Assign(source);
    SetClosedFigure(shape->ClosedFigure());
  } else if (auto* points = dynamic_cast<const zorv::TZorvPointFList*>(source)) {
    // A plain point list is an ancestor, which the published-property rule refuses: copy
    // its points alone.
    Clear();
    for (int i = 0; i < points->Count(); ++i) Add(points->GetItems(i)->Clone());
  } else {
    inherited::Assign(source);
  }
}

void TShapePointList::TakePoints(TShapePointList& source) {
  if (&source == this) return;
  zorv::TUpdateScope update(*this);
  const bool closed = source.ClosedFigure();
  TakeItems(source);
  source.SetClosedFigure(false);
  SetClosedFigure(closed);
}

void TShapePointList::LoadFromXmlNode(platform::XmlNode node) {
  zorv::TUpdateScope update(*this);
  // The point data first (its load clears the list and so the flag), then the attribute.
  inherited::LoadFromXmlNode(node);
  zorv::TXmlPersistent::LoadFromXmlNode(node);
}

}  // namespace boardctrl
