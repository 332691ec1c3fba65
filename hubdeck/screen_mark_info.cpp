#include "screen_mark_info.h"

namespace hubdeck {

int TOneStrokeInfoList::Add(std::unique_ptr<TOneStrokeInfo> stroke) {
  std::lock_guard g(lock_);
  return TXmlObjectList::Add(std::move(stroke));
}

std::unique_ptr<TOneStrokeInfo> TOneStrokeInfoList::TakeFirst() {
  std::lock_guard g(lock_);
  if (Count() == 0) return nullptr;
  return std::unique_ptr<TOneStrokeInfo>(static_cast<TOneStrokeInfo*>(Extract(GetItems(0))));
}

ZORV_PUBLISHED(TOneStrokeInfo,
               prop("PenColor", &Self::PenColor),
               prop("PenType", &Self::PenType),
               prop("PenWidth", &Self::PenWidth),
               prop("Points", &Self::Points))
ZORV_PUBLISHED(TOneStrokeInfoList)
ZORV_PUBLISHED(TResourceAppropriateFile, prop("OneStrokeInfoList", &Self::OneStrokeInfoList))

}  // namespace hubdeck
