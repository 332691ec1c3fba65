#pragma once
// The strokes the overlay collects over Office windows. A finished stroke waits in the overlay's
// TLineList until the Office line thread (office_threads.h) has the main thread draw it into
// the Office document under it; the list is then its only owner.

#include <memory>
#include <mutex>

#include "base/pen_ex.h"
#include "base/point_f_list.h"
#include "base/xml_object_list.h"
#include "base/xml_persistent.h"
#include "platform/clock.h"
#include "platform/win/windows.h"

namespace annotation {

ZORV_ENUM(TLineTypeEnum, lteScreen, lteOffice, lteEraser)
// The Office application under a stroke; the values are also the replay kinds of
// TSnapViewThread (1 Word, 2 Excel, 3 Visio).
ZORV_ENUM(TWndTypeEnum, wteUnknown, wteWord, wteExcel, wteVisio, wtePowerPoint)

// One stroke: its points in screen pixels, its pen, the window under the press that began it
// and the Office application there. lteScreen while it waits, lteOffice once drawn.
class TLine : public zorv::TXmlPersistent {
  ZORV_CLASS(TLine, zorv::TXmlPersistent)

 public:
  // No points; a pen of width 8 with an opaque red solid brush and round start and end caps.
  TLine();
  ~TLine() override;

  platform::win::HWND DownWnd = 0;
  TLineTypeEnum LineType = lteScreen;
  TWndTypeEnum WndType = wteUnknown;
  zorv::TZorvPenEx* PenEx() const { return penEx_.get(); }
  zorv::TZorvPointFList* Points() const { return points_.get(); }

 private:
  std::unique_ptr<zorv::TZorvPenEx> penEx_;
  std::unique_ptr<zorv::TZorvPointFList> points_;
};

// The overlay's waiting strokes. The overlay (main thread) appends, the line thread scans and
// removes; both hold Mutex() for every access to the items, and the line thread never holds it
// while it waits for the main thread.
class TLineList : public zorv::TXmlObjectListOf<TLine> {
  ZORV_CLASS(TLineList, zorv::TXmlObjectListOf<TLine>)

 public:
  TLineList() = default;

  std::mutex& Mutex() const { return mutex_; }
  // Appends under the lock, then notifies LineAdded(); the list owns the line.
  void AddLine(std::unique_ptr<TLine> line);
  // Notified after each AddLine; the line thread waits on it under Mutex().
  platform::ClockCondition& LineAdded() { return added_; }
  // The item at the index; the caller holds the lock.
  TLine* GetItem(int index) const { return GetItems(index); }

 private:
  mutable std::mutex mutex_;
  platform::ClockCondition added_;
};

}  // namespace annotation
