#pragma once
// The right-button drags over Office windows that the replay thread (office_threads.h) plays
// back as scrolling: one action per press, move and release, in screen pixels.

#include <memory>
#include <mutex>
#include <stop_token>

#include "base/xml_object_list.h"
#include "base/xml_persistent.h"
#include "platform/clock.h"
#include "platform/vcl/controls.h"

namespace annotation {

ZORV_ENUM(TMouseActionMode, mamDown, mamMove, mamUp)

class TMouseActionData : public zorv::TXmlPersistent {
  ZORV_CLASS(TMouseActionData, zorv::TXmlPersistent)

 public:
  TMouseActionData() = default;

  vcl::TMouseButton Button = vcl::mbLeft;
  TMouseActionMode Mode = mamDown;
  vcl::TShiftState Shift;
  int X = 0;
  int Y = 0;
};

// A replay thread's queue: the main thread pushes, the replay thread pops, both under the
// list's one lock.
class TMouseActionDataList : public zorv::TXmlObjectListOf<TMouseActionData> {
  ZORV_CLASS(TMouseActionDataList, zorv::TXmlObjectListOf<TMouseActionData>)

 public:
  TMouseActionDataList() = default;

  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }
  // Appends under the lock and wakes the replay thread; the list owns the action.
  void Push(std::unique_ptr<TMouseActionData> action);
  // Waits for an action and takes the first out under the lock (the caller owns it); null
  // once `stop` is requested.
  std::unique_ptr<TMouseActionData> Pop(std::stop_token stop);
  // The item at the index; the caller holds the lock.
  TMouseActionData* GetItem(int index) const { return GetItems(index); }

 private:
  std::mutex mutex_;
  platform::ClockCondition pushed_;
};

}  // namespace annotation
