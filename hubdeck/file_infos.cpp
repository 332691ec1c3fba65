#include "file_infos.h"

namespace hubdeck {

int TFileInfoList::Add(std::unique_ptr<TFileInfo> item) {
  std::lock_guard g(lock_);
  return TXmlObjectList::Add(std::move(item));
}

ZORV_PUBLISHED(TFileInfo,
               prop("FileId", &Self::FileId),
               prop("FileName", &Self::FileName),
               prop("GoSlideIndex", &Self::GoSlideIndex))
ZORV_PUBLISHED(TFileInfoList)
ZORV_PUBLISHED(TResourceFiles, prop("FileInfoList", &Self::FileInfoList))

std::recursive_mutex& FileInfoLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace hubdeck
