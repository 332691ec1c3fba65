#pragma once
// The process's multi-pen list (GetMultiPenList) is the program's one: a test that switches
// multi-pen mode or the current pen holds this for its whole run, and the mode and the pen
// go back to what they were when it ends, however it ends.

#include "boardctrl/foundation/multi_pen_list.h"

namespace boardctrl::testing {

class ScopedMultiPenList {
 public:
  ScopedMultiPenList()
      : enabled_(annotation::GetMultiPenList().Enabled()), penId_(annotation::GetMultiPenList().CurrentPenId()) {}
  ~ScopedMultiPenList() {
    annotation::TMultiPenList& pens = annotation::GetMultiPenList();
    pens.SetEnabled(enabled_);
    pens.SetCurrentPenId(penId_);
  }
  ScopedMultiPenList(const ScopedMultiPenList&) = delete;
  ScopedMultiPenList& operator=(const ScopedMultiPenList&) = delete;

 private:
  bool enabled_;
  int penId_;
};

}  // namespace boardctrl::testing
