#pragma once
// Document records: per user, the slide last shown of each document a teaching platform asked
// Hubdeck to watch, so a document opened again continues where it stopped. Stored as XML
// (root TResourceFiles, list FileInfoList/Items, one TFileInfo element per document).

#include <memory>
#include <mutex>
#include <string>

#include "base/xml_object_list.h"
#include "base/xml_persistent.h"

namespace hubdeck {

class TFileInfo : public zorv::TXmlPersistent {
  ZORV_CLASS(TFileInfo, zorv::TXmlPersistent)
 public:
  int FileId = 0;         // the document's id (viewFileId of the commands)
  std::string FileName;   // the document's path
  int GoSlideIndex = 1;   // slide to continue at
};

class TFileInfoList : public zorv::TXmlObjectListOf<TFileInfo> {
  ZORV_CLASS(TFileInfoList, zorv::TXmlObjectListOf<TFileInfo>)
 public:
  TFileInfoList() = default;
  // Appends under the list's own lock.
  int Add(std::unique_ptr<TFileInfo> item);

 private:
  std::mutex lock_;
};

class TResourceFiles : public zorv::TXmlPersistent {
  ZORV_CLASS(TResourceFiles, zorv::TXmlPersistent)
 public:
  TFileInfoList* FileInfoList() const { return list_.get(); }

 private:
  std::unique_ptr<TFileInfoList> list_ = std::make_unique<TFileInfoList>();
};

// Guards reading and changing the entries of the loaded records (process-wide, re-entrant as
// a critical section is). Never taken together with the Office list's lock.
std::recursive_mutex& FileInfoLock();

}  // namespace hubdeck
