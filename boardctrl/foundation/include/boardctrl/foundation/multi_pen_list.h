#pragma once
// The pens the board knows (identifiers 0 to 10 at start; the canvas may add others), which
// one is current, whether multi-pen mode is on, and the methods told when the current pen
// changes, so every per-pen list switches to the new pen's entry. Main thread only.
//
// A method is a receiver object and a function (the original's method pointer): two entries
// are the same method when both are equal. Callbacks run over a snapshot of the list taken
// before the first call, so a callback may add or remove entries: an entry removed meanwhile
// is skipped, one added meanwhile is first called at the next change. An exception of one
// callback is written to the debugger output and the next callback still runs.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/xml_object_list.h"
#include "base/xml_persistent.h"

namespace annotation {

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

class TMultiPen : public zorv::TXmlPersistent {
  ZORV_CLASS(TMultiPen, zorv::TXmlPersistent)

 public:
  explicit TMultiPen(int penId = 0) : penId_(penId) {}
  int PenId() const { return penId_; }

 private:
  int penId_;
};

class TMultiPenList : public zorv::TXmlObjectListOf<TMultiPen> {
  ZORV_CLASS(TMultiPenList, zorv::TXmlObjectListOf<TMultiPen>)

 public:
  static constexpr int kFirstPens = 11;  // identifiers 0 to 10

  TMultiPenList();
  ~TMultiPenList() override;

  void AddPen(int penId);
  // The first pen with the identifier, null when there is none.
  TMultiPen* FindPen(int penId) const;

  int CurrentPenId() const { return currentPenId_; }
  // A different identifier is stored (and added when unknown), then every callback is told.
  void SetCurrentPenId(int penId);
  bool Enabled() const { return enabled_; }
  // Switching off first tells SwitchOffCallbacks (with the current pen), then makes pen 0
  // current and tells the callbacks of that like any change.
  void SetEnabled(bool flag);

  TPenChangeCallbackList& Callbacks() { return *callbacks_; }
  // Told when multi-pen mode is about to go off (still on while they run).
  TPenChangeCallbackList& SwitchOffCallbacks() { return *switchOffCallbacks_; }

 private:
  int currentPenId_ = 0;
  bool enabled_ = false;
  std::unique_ptr<TPenChangeCallbackList> callbacks_;
  std::unique_ptr<TPenChangeCallbackList> switchOffCallbacks_;
};

// The process's list, made on first use.
TMultiPenList& GetMultiPenList();

}  // namespace annotation
