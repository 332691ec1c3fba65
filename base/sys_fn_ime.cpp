#include "base/sys_fn.h"

#include "platform/vcl/controls.h"

namespace zorv {

void TZorvSysfn::SetImeName(vcl::TComponent* component) {
  if (!component) return;
  const platform::TPropInfo* ime = component->ClassType().FindProperty("ImeName");
  if (ime && ime->Kind == platform::TTypeKind::tkString && ime->HasWriter()) ime->Access->SetStr(*component, "");
  for (vcl::TComponent* owned : component->ComponentList())
    if (dynamic_cast<vcl::TWinControl*>(owned)) SetImeName(owned);
}

}  // namespace zorv
