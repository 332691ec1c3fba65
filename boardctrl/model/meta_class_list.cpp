#include "boardctrl/model/meta_class_list.h"

#include <algorithm>

#include "platform/assert.h"
#include "platform/class_info.h"

namespace boardctrl {

void TMetaClassList::Register(const TMetaClass& metaClass) {
  if (std::find(classes_.begin(), classes_.end(), &metaClass) != classes_.end()) return;
  classes_.push_back(&metaClass);
}

const TMetaClass* TMetaClassList::FindClass(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const TMetaClass* c : classes_)
    if (platform::SameText(c->ClassName(), name)) return c;
  return nullptr;
}

const TMetaClass& TMetaClassList::GetClass(int index) const {
  ZORV_ASSERT(index >= 0 && index < Count(), "meta class index out of range");
  return *classes_[static_cast<std::size_t>(index)];
}

TMetaClassList& GetMetaClassList() {
  static TMetaClassList list;
  return list;
}

}  // namespace boardctrl
