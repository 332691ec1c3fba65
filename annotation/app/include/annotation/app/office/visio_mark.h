#pragma once
// Visio's drawing windows under the overlay: a finished stroke drawn as a polyline on the
// active page (one undo step in Visio), and a right-button drag replayed as panning of the
// view. Main thread only.

#include <memory>
#include <string>

#include "annotation/app/office/office_mark.h"
#include "platform/office/office.h"
#include "platform/win/windows.h"

namespace annotation {

class TLine;

class TVisioMark : public TOfficeReplay {
 public:
  // Class "VISIOG".
  static bool IsVisioWindow(platform::win::HWND window);
  // The running Visio (none is started); null when there is none or it does not answer.
  static std::unique_ptr<platform::office::VisioApplication> ConnectVisio();
  // True when the polyline was made. The drawing area is taken as centred in the window under
  // the stroke. No Visio, no window or page, a drawing area or view of no size, or an
  // automation error: false; the undo scope is closed in every case.
  static bool DrawLine(const TLine& line);
  // The line weight formula: the pen width in pixels at `pixelsPerInch`, as points at the
  // zoom, with two decimals and a period whatever the locale ("3.00 pt").
  static std::string WeightFormula(double penWidth, int pixelsPerInch, double zoom);

  // The drag: the view follows the pointer by the exact distance once it moved more than
  // 7 pixels from the last point; Visio is attached from the press to the release.
  void ReplayDown(int x, int y) override;
  void ReplayMove(int x, int y) override;
  void ReplayUp() override;

 private:
  int lastX_ = 0, lastY_ = 0;
  std::unique_ptr<platform::office::VisioApplication> app_;
};

}  // namespace annotation
