#include "annotation/app/office/mouse_action.h"

namespace annotation {

ZORV_PUBLISHED(TMouseActionData,
               prop("Button", &Self::Button),
               prop("Mode", &Self::Mode),
               prop("Shift", &Self::Shift),
               prop("X", &Self::X),
               prop("Y", &Self::Y))

ZORV_PUBLISHED(TMouseActionDataList)

void TMouseActionDataList::Push(std::unique_ptr<TMouseActionData> action) {
  {
    std::lock_guard g(mutex_);
    Add(std::move(action));
  }
  pushed_.notifyAll();
}

std::unique_ptr<TMouseActionData> TMouseActionDataList::Pop(std::stop_token stop) {
  std::unique_lock l(mutex_);
  if (!pushed_.wait(l, stop, [&] { return Count() > 0; })) return nullptr;
  return std::unique_ptr<TMouseActionData>(static_cast<TMouseActionData*>(Extract(GetItems(0))));
}

}  // namespace annotation
