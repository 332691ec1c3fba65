#include "platform/persistent.h"

namespace platform {

const TClassInfo& TObject::ClassInfo() {
  static const TClassInfo info("TObject", nullptr, nullptr, {});
  return info;
}

ZORV_PUBLISHED(TPersistent)

void TPersistent::Assign(const TPersistent* source) {
  if (source) {
    source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
  std::string from = source ? source->ClassName() : std::string("nil");
  throw EAssignError("Cannot assign a " + from + " to a " + ClassName());
}

}  // namespace platform
