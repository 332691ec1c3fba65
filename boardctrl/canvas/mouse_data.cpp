#include "boardctrl/canvas/mouse_data.h"

#include <cmath>

#include "boardctrl/model/pen_states.h"

namespace boardctrl {

// Nothing of the pointer state is stored.
ZORV_PUBLISHED(TMouseData)
ZORV_PUBLISHED(TMouseDataList)

TMouseData::TMouseData(int penId, TPenStates* pens) : PenId(penId), points_(std::make_unique<TShapePointList>()) {
  if (pens) pens->DesignData(penId);
}

TMouseData::~TMouseData() = default;

TMouseRecord TMouseData::PreviewRecord(TPenStates& pens) const {
  TMouseRecord record;
  record.Pens = &pens;
  record.Button = static_cast<std::uint8_t>(Button);
  record.X = static_cast<std::int32_t>(std::lround(FX));
  record.Y = static_cast<std::int32_t>(std::lround(FY));
  record.PenId = PenId;
  return record;
}

TMouseDataList::TMouseDataList(TPenStates& pens) : pens_(pens) {
  for (int id = 0; id < kFirstPens; ++id) Add(std::make_unique<TMouseData>(id, &pens_));
}

TMouseDataList::~TMouseDataList() = default;

TMouseData& TMouseDataList::Of(int penId) {
  if (TMouseData* found = FindByPenId(penId)) return *found;
  auto added = std::make_unique<TMouseData>(penId, &pens_);
  TMouseData& item = *added;
  Add(std::move(added));
  return item;
}

TMouseData* TMouseDataList::FindByPenId(int penId) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItems(i)->PenId == penId) return GetItems(i);
  return nullptr;
}

int TIntList::Get(int index) const { return index >= 1 && index <= kCells ? cells_[index - 1] : 0; }

void TIntList::Put(int index, int value) {
  if (index >= 1 && index <= kCells) cells_[index - 1] = value;
}

int TIntList::Find(int key) const {
  for (int i = 0; i < kCells; ++i)
    if (cells_[i] == key) return i + 1;
  return -1;
}

int TIntList::SlotOf(int key) {
  if (const int found = Find(key); found != -1) return found;
  for (int i = 0; i < kCells; ++i)
    if (cells_[i] == -1) {
      cells_[i] = key;
      return i + 1;
    }
  return -1;
}

std::array<std::uint8_t, 11>& PenSlotDown() {
  static std::array<std::uint8_t, 11> slots{};
  return slots;
}

}  // namespace boardctrl
