#include "base/gdip_base_ex.h"

namespace zorv {

ZORV_PUBLISHED(TZorvGDIPBaseEx)

void TZorvGDIPBaseEx::Changed() {
  dirty_ = true;
  inherited::Changed();
}

}  // namespace zorv
