#pragma once
// The strokes drawn on the screen-marking overlay, as one page's stroke file keeps them:
// root TResourceAppropriateFile, list OneStrokeInfoList/Items, one TOneStrokeInfo element per
// stroke in drawing order (attributes PenColor, PenType, PenWidth; the points as a child
// element).

#include <memory>
#include <mutex>

#include "base/point_f_list.h"
#include "base/xml_object_list.h"
#include "base/xml_persistent.h"

namespace hubdeck {

// ptPen1 pen, ptPen2 bold pen, ptEraser freehand eraser, ptRectEraser rectangle eraser (its
// stroke has two points, the corners), ptCutPic (nothing in Hubdeck makes it).
ZORV_ENUM(TPenTypeScreenMark, ptPen1, ptPen2, ptEraser, ptRectEraser, ptCutPic)

class TOneStrokeInfo : public zorv::TXmlPersistent {
  ZORV_CLASS(TOneStrokeInfo, zorv::TXmlPersistent)
 public:
  TPenTypeScreenMark PenType = ptPen1;
  int PenWidth = 0;
  int PenColor = 0;  // 0x00BBGGRR
  // The stroke's points in overlay pixels.
  zorv::TZorvPointFList* Points() const { return points_.get(); }

 private:
  std::unique_ptr<zorv::TZorvPointFList> points_ = std::make_unique<zorv::TZorvPointFList>();
};

// The overlay appends strokes while the main thread takes them: both under the list's lock.
class TOneStrokeInfoList : public zorv::TXmlObjectListOf<TOneStrokeInfo> {
  ZORV_CLASS(TOneStrokeInfoList, zorv::TXmlObjectListOf<TOneStrokeInfo>)
 public:
  TOneStrokeInfoList() = default;
  int Add(std::unique_ptr<TOneStrokeInfo> stroke);
  // Removes the first stroke and hands it over; null when the list is empty.
  std::unique_ptr<TOneStrokeInfo> TakeFirst();

 private:
  std::mutex lock_;
};

class TResourceAppropriateFile : public zorv::TXmlPersistent {
  ZORV_CLASS(TResourceAppropriateFile, zorv::TXmlPersistent)
 public:
  TOneStrokeInfoList* OneStrokeInfoList() const { return list_.get(); }

 private:
  std::unique_ptr<TOneStrokeInfoList> list_ = std::make_unique<TOneStrokeInfoList>();
};

}  // namespace hubdeck
