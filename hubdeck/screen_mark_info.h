#pragma once
// The strokes drawn on the screen-marking overlay, as one page's stroke file keeps them:
// root TResourceAppropriateFile, list OneStrokeInfoList/Items, one TOneStrokeInfo element per
// stroke in drawing order (attributes PenColor, PenType, PenWidth; the pen and the points as
// child elements).

#include <memory>
#include <mutex>

#include "base/pen_ex.h"
#include "base/point_f_list.h"
#include "base/xml_object_list.h"
#include "base/xml_persistent.h"

namespace platform::gdiplus {
class Graphics;
}

namespace hubdeck {

// ptPen1 pen, ptPen2 bold pen, ptEraser freehand eraser, ptRectEraser rectangle eraser (its
// stroke has two points, the corners), ptCutPic (nothing in Hubdeck makes it).
ZORV_ENUM(TPenTypeScreenMark, ptPen1, ptPen2, ptEraser, ptRectEraser, ptCutPic)

// The widest pen worth drawing on an area of that size: its diagonal, so a stroke anywhere on
// it can cover all of it. Wider widths (a command's or a file's) are drawn as that; a pen far
// wider than what it draws on comes out as a band in the wrong place.
int DrawablePenWidth(int width, int areaWidth, int areaHeight);

class TOneStrokeInfo : public zorv::TXmlPersistent {
  ZORV_CLASS(TOneStrokeInfo, zorv::TXmlPersistent)
 public:
  TPenTypeScreenMark PenType = ptPen1;
  int PenWidth = 0;
  int PenColor = 0;  // 0x00BBGGRR
  // The pen the stroke is painted with. Strokes drawn on the overlay keep its defaults;
  // Paint sets its width, colour and dashes from the stroke, and its caps and join stay as
  // stored.
  zorv::TZorvPenEx* PenEx() const { return penEx_.get(); }
  // The stroke's points in overlay pixels.
  zorv::TZorvPointFList* Points() const { return points_.get(); }

  // Paints the stroke: a rectangle eraser fills the rectangle between its first and last
  // point with the colour; other strokes are one open polyline. A freehand eraser is drawn
  // without anti-aliasing, so the pixels it covers are exactly its colour (the overlay's key
  // colour); the graphics' smoothing mode is as before afterwards. A stroke without enough
  // points to draw (from a damaged file) paints nothing.
  void Paint(platform::gdiplus::Graphics& graphics);

 private:
  std::unique_ptr<zorv::TZorvPenEx> penEx_ = std::make_unique<zorv::TZorvPenEx>();
  std::unique_ptr<zorv::TZorvPointFList> points_ = std::make_unique<zorv::TZorvPointFList>();
};

// The overlay appends strokes while the main thread takes them: both under the list's lock.
// Painting reads the list without the lock, on the main thread.
class TOneStrokeInfoList : public zorv::TXmlObjectListOf<TOneStrokeInfo> {
  ZORV_CLASS(TOneStrokeInfoList, zorv::TXmlObjectListOf<TOneStrokeInfo>)
 public:
  TOneStrokeInfoList() = default;
  int Add(std::unique_ptr<TOneStrokeInfo> stroke);
  // Removes the first stroke and hands it over; null when the list is empty.
  std::unique_ptr<TOneStrokeInfo> TakeFirst();
  // Paints every stroke in drawing order.
  void Paint(platform::gdiplus::Graphics& graphics);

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
