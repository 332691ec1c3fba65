#pragma once
// TShapePointList: the point list of the board's metas and eraser strokes, a TZorvPointFList
// that also knows whether its figure is closed (a freehand stroke finished with Ctrl, a
// polygon). The flag is persisted as the attribute "ClosedFigure" beside the point data.

#include "base/point_f_list.h"

namespace boardctrl {

class TShapePointList : public zorv::TZorvPointFList {
  ZORV_CLASS(TShapePointList, zorv::TZorvPointFList)

 public:
  TShapePointList() = default;

  bool ClosedFigure() const { return closedFigure_; }
  void SetClosedFigure(bool value);

  // Also opens the figure again.
  void Clear() override;
  // From another shape list: its points and ClosedFigure; from a plain point list: its points
  // (the figure opens).
  void Assign(const platform::TPersistent* source) override;
  // The points of `source` replace these with its ClosedFigure, moved rather than copied (a
  // finished stroke's thousands of points); `source` is left empty and open.
  void TakePoints(TShapePointList& source);
  void LoadFromXmlNode(platform::XmlNode node) override;

 private:
  bool closedFigure_ = false;
};

}  // namespace boardctrl
