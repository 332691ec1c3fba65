#include "boardctrl/foundation/multi_pen_list.h"

#include <algorithm>
#include <exception>

#include "platform/assert.h"
#include "platform/debug_output.h"

namespace boardctrl {

void TMethodList::Add(const TMethod& method) { entries_.push_back(Entry{nextSerial_++, method}); }

void TMethodList::Remove(const TMethod& method) {
  std::erase_if(entries_, [&](const Entry& e) { return e.Method == method; });
}

TMethod TMethodList::GetItem(int index) const {
  ZORV_ASSERT(index >= 0 && index < Count(), "method list index out of range");
  return entries_[static_cast<std::size_t>(index)].Method;
}

bool TMethodList::Holds(std::uint64_t serial) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.Serial == serial; });
}

void TPenChangeCallbackList::Notify(platform::TObject* sender, int penId) {
  for (const Entry& e : Snapshot()) {
    if (!Holds(e.Serial)) continue;  // removed by an earlier callback
    try {
      reinterpret_cast<Function>(e.Method.Code)(e.Method.Data, sender, penId);
    } catch (const std::exception& ex) {
      platform::debugOutput(std::string("TMultiPenList: pen change callback failed: ") + ex.what());
    } catch (...) {
      platform::debugOutput("TMultiPenList: pen change callback failed");
    }
  }
}

TMultiPenList::TMultiPenList() : switchOffCallbacks_(std::make_unique<TPenChangeCallbackList>()) {}

TMultiPenList::~TMultiPenList() = default;

void TMultiPenList::SetEnabled(bool flag) {
  // Pens in the middle of something finish it as themselves, while the mode is still on.
  if (enabled_ && !flag) switchOffCallbacks_->Notify(this, 0);
  enabled_ = flag;
}

TMultiPenList& GetMultiPenList() {
  static TMultiPenList list;
  return list;
}

}  // namespace boardctrl
