#pragma once
// TMetaClassList: the registry turning the class names of documents, the clipboard and insert
// templates back into meta classes. Only concrete classes are registered, each unit's classes
// by that unit's init function, called once at program start in the registry's order (never
// from static initialisers). Filled and read on the main thread.

#include <string_view>
#include <vector>

#include "boardctrl/model/meta_class.h"

namespace boardctrl {

class TMetaClassList {
 public:
  TMetaClassList() = default;
  TMetaClassList(const TMetaClassList&) = delete;
  TMetaClassList& operator=(const TMetaClassList&) = delete;

  // Appends the class unless this very class is registered already.
  void Register(const TMetaClass& metaClass);
  // The first class, in registration order, whose name equals the name ignoring ASCII case;
  // null when none does (an empty name included).
  const TMetaClass* FindClass(std::string_view name) const;
  // The class at the index (index range asserted).
  const TMetaClass& GetClass(int index) const;
  int Count() const { return static_cast<int>(classes_.size()); }

 private:
  std::vector<const TMetaClass*> classes_;
};

// The process's registry, made on first use.
TMetaClassList& GetMetaClassList();

}  // namespace boardctrl
