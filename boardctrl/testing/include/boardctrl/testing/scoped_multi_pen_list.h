#pragma once
// Multi-pen mode (GetMultiPenList) is the program's one: a test that switches it holds this for
// its whole run, and the mode goes back to what it was when it ends, however it ends.

#include "boardctrl/foundation/multi_pen_list.h"

namespace boardctrl::testing {

class ScopedMultiPenList {
 public:
  ScopedMultiPenList() : enabled_(GetMultiPenList().Enabled()) {}
  ~ScopedMultiPenList() { GetMultiPenList().SetEnabled(enabled_); }
  ScopedMultiPenList(const ScopedMultiPenList&) = delete;
  ScopedMultiPenList& operator=(const ScopedMultiPenList&) = delete;

 private:
  bool enabled_;
};

}  // namespace boardctrl::testing
