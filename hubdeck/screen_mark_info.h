#pragma once
// The strokes drawn on the screen-marking overlay, as one page's stroke file keeps them:
// root TResourceAppropriateFile, list OneStrokeInfoList/Items, one TOneStrokeInfo element per
// stroke in drawing order (attributes PenColor, PenType, PenWidth; the pen and the points as
// child elements).

#include <memory>
#include <mutex>

#include "base/pen_ex.h"
#include "platform/clock.h"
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

// Painting a page is bounded, so that a damaged stroke file cannot hold Hubdeck (and with it
// its answers to a quit signal and to later starts) for minutes: one stroke of 300,000 points
// across the screen took cairo over 3 minutes.
// - A stroke whose line is longer than a pen draws in a lesson is not painted. Drawing without
//   lifting the pen through a whole 45-minute lesson, crossing the screen's diagonal every
//   second (far faster than anyone writes or sketches), makes 2,700 diagonals; each segment
//   counts at most one diagonal (the screen clips the rest). Every stroke a pen drew is whole.
// - The page's painting stops once it has taken kStrokePaintBudgetMs (a page of very many long
//   strokes); what follows is not painted. A real page takes a fraction of that: 2,000 strokes,
//   or one stroke of ten minutes, about a quarter of a second (bench_hubdeck_stroke_page).
// Long strokes are drawn in pieces of kStrokePaintPiecePoints points, each overlapping the next
// by a little of the line, so the budget is asked within them and cairo never meets one polyline
// of many thousand points, whose overlaps alone cost it seconds. The pieces meet in one coverage
// mask, so the overlaps are not inked twice.
// Strokes not painted stay in the list as they are, so the next save writes them back.
constexpr double kMaxStrokeDiagonals = 2'700;
constexpr platform::Millis kStrokePaintBudgetMs = 2'000;
constexpr int kStrokePaintPiecePoints = 1'024;

// What a page's painting left out (all strokes stay in the list).
struct TStrokePaintResult {
  int overlong = 0;        // strokes longer than a pen draws in a lesson
  int firstOverlong = -1;  // the first of them (index in the list)
  int unreached = 0;       // strokes not painted whole when the budget ran out
  int firstUnreached = -1;
};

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
  // points to draw (from a damaged file) paints nothing. A long polyline is drawn in pieces,
  // the deadline (monotonic ms) asked before each: false when it passed before the stroke was
  // painted whole.
  bool Paint(platform::gdiplus::Graphics& graphics, platform::Millis deadline = platform::kInfinite);
  // The length of the stroke's line in diagonals of the screen, each segment counted at most
  // one (a rectangle eraser's, which fills one rectangle, is 0).
  double LineDiagonals() const;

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
  // Paints every stroke in drawing order within the bounds above: a stroke longer than a pen
  // draws in a lesson is passed over, and painting stops `budgetMs` after it began.
  TStrokePaintResult Paint(platform::gdiplus::Graphics& graphics, platform::Millis budgetMs = kStrokePaintBudgetMs);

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
