#pragma once
// PowerPoint's slide windows under the overlay, and a finished stroke drawn as a freeform on
// the slide of PowerPoint's active window. Main thread only.

#include <memory>

#include "platform/office/office.h"
#include "platform/win/windows.h"

namespace annotation {

class TLine;

class TPowerPointMark {
 public:
  TPowerPointMark() = delete;

  // Class "paneClassDC" or "mdiClass".
  static bool IsPowerPointWindow(platform::win::HWND window);
  // The running PowerPoint (none is started); null when there is none or it does not answer.
  static std::unique_ptr<platform::office::PowerPointApplication> ConnectPowerPoint();
  // True when the shape was made. Fewer than four points, no PowerPoint, no active window or
  // an automation error: false (a shape made before the error stays on the slide).
  static bool DrawLine(const TLine& line);
};

}  // namespace annotation
