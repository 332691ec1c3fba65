#pragma once
// Which board pens are pressed while multi-pen mode is off (PenSlotDown) is the process's, as
// all canvases share it: a test holds this for its whole run, starts with no board pen pressed,
// and the slots it found are back when it ends, however it ends.

#include <type_traits>

#include "boardctrl/canvas/mouse_data.h"

namespace boardctrl::testing {

class ScopedPenSlots {
 public:
  ScopedPenSlots() : saved_(PenSlotDown()) { PenSlotDown().fill(false); }
  ~ScopedPenSlots() { PenSlotDown() = saved_; }
  ScopedPenSlots(const ScopedPenSlots&) = delete;
  ScopedPenSlots& operator=(const ScopedPenSlots&) = delete;

 private:
  std::remove_reference_t<decltype(PenSlotDown())> saved_;
};

}  // namespace boardctrl::testing
