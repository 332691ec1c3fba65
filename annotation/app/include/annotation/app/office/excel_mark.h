#pragma once
// Excel's sheet windows under the overlay: a finished stroke drawn as a freeform on the active
// worksheet, and a right-button drag replayed as scrolling of Excel's active window. Main
// thread only.

#include <memory>

#include "annotation/app/office/office_mark.h"
#include "platform/office/office.h"
#include "platform/win/windows.h"

namespace annotation {

class TLine;

class TExcelMark : public TOfficeScrollReplay {
 public:
  // Class "EXCEL7".
  static bool IsExcelWindow(platform::win::HWND window);
  // The running Excel (none is started); null when there is none or it does not answer.
  static std::unique_ptr<platform::office::ExcelApplication> ConnectExcel();
  // True when the shape was made. Fewer than four points, no Excel, no active window, a chart
  // as the active sheet or an automation error: false (a shape made before the error stays).
  // The shape's fill is left as Excel makes it.
  static bool DrawLine(const TLine& line);

 protected:
  bool SmallScroll(int down, int toRight) override;
};

}  // namespace annotation
