#pragma once
// Whether multi-pen mode is on, and the methods told as it goes off. Main thread only.
//
// A method is a receiver object and a function (the original's method pointer): two entries
// are the same method when both are equal. Callbacks run over a snapshot of the list taken
// before the first call, so a callback may add or remove entries: an entry removed meanwhile
// is skipped, one added meanwhile is first called at the next change. An exception of one
// callback is written to the debugger output and the next callback still runs.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/persistent.h"

namespace boardctrl {

// A method pointer: the function and the object it is called for.
struct TMethod {
  void (*Code)() = nullptr;
  void* Data = nullptr;
  bool operator==(const TMethod&) const = default;
};

// An ordered list of methods; duplicates are allowed.
class TMethodList : public platform::TObject {
 public:
  TMethodList() = default;
  TMethodList(const TMethodList&) = delete;
  TMethodList& operator=(const TMethodList&) = delete;

  void Add(const TMethod& method);
  // Deletes every entry equal to the method.
  void Remove(const TMethod& method);
  int Count() const { return static_cast<int>(entries_.size()); }
  // The method at the index (index range asserted).
  TMethod GetItem(int index) const;

 protected:
  struct Entry {
    std::uint64_t Serial;  // tells an entry from a later one holding the same method
    TMethod Method;
  };
  std::vector<Entry> Snapshot() const { return entries_; }
  bool Holds(std::uint64_t serial) const;

 private:
  std::vector<Entry> entries_;
  std::uint64_t nextSerial_ = 1;
};

// Methods taking (sender, pen identifier).
class TPenChangeCallbackList : public TMethodList {
 public:
  using Function = void (*)(void* data, platform::TObject* sender, int penId);

  // The method Member of the object: PenChangeMethod<&TDesignDataList::PenChanged>(this).
  template <auto Member, class C>
  static TMethod PenChangeMethod(C* object) {
    Function call = [](void* data, platform::TObject* sender, int penId) {
      (static_cast<C*>(data)->*Member)(sender, penId);
    };
    return TMethod{reinterpret_cast<void (*)()>(call), object};
  }

  // Calls every entry in order (see the top of this file).
  void Notify(platform::TObject* sender, int penId);
};

// Multi-pen mode: whether several pens draw at once, and the methods told as it goes off. Which
// pen an input belongs to is each canvas's own business.
class TMultiPenList : public platform::TObject {
 public:
  TMultiPenList();
  ~TMultiPenList() override;
  TMultiPenList(const TMultiPenList&) = delete;
  TMultiPenList& operator=(const TMultiPenList&) = delete;

  bool Enabled() const { return enabled_; }
  // Switching off first tells SwitchOffCallbacks (pen id 0, the pen every input runs as from
  // then on), while the mode is still on.
  void SetEnabled(bool flag);

  // Told when multi-pen mode is about to go off (still on while they run).
  TPenChangeCallbackList& SwitchOffCallbacks() { return *switchOffCallbacks_; }

 private:
  bool enabled_ = false;
  std::unique_ptr<TPenChangeCallbackList> switchOffCallbacks_;
};

// The process's list, made on first use.
TMultiPenList& GetMultiPenList();

}  // namespace boardctrl
