#pragma once
// Word's document windows under the overlay: a finished stroke drawn as a freeform into the
// document of the window under it, and a right-button drag replayed as scrolling of Word's
// active window. Main thread only.

#include <memory>

#include "annotation/app/office/office_mark.h"
#include "platform/office/office.h"
#include "platform/win/windows.h"

namespace annotation {

class TLine;

class TWordMark : public TOfficeScrollReplay {
 public:
  // Class "_WwG" whose parent's parent is of class "_WwF".
  static bool IsWordWindow(platform::win::HWND window);
  // Word's window object of a document window; null when there is none.
  static std::shared_ptr<platform::office::WordWindow> GetWordWindowObject(platform::win::HWND window);
  // The running Word (none is started); null when there is none or it does not answer.
  static std::unique_ptr<platform::office::WordApplication> ConnectWord();
  // True when the shape was made; fewer than four points, no Word window under the stroke or
  // an automation error: false.
  static bool DrawLine(const TLine& line);

 protected:
  bool SmallScroll(int down, int toRight) override;
};

}  // namespace annotation
