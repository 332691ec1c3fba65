#include "annotation/app/overlay/share_memory.h"

namespace annotation {

TShareMemoryObject::TShareMemoryObject()
    : mapping_(platform::win::NamedMapping::createOrOpen(kMouseHookMappingName, sizeof(std::uint32_t))) {}

std::uint32_t* ShareMemoryView() {
  static const TShareMemoryObject instance;
  return instance.View();
}

}  // namespace annotation
