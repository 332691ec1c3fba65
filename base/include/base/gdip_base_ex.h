#pragma once
// TZorvGDIPBaseEx: the base of the persistent descriptions (pens, brushes, fonts, images) that
// build their GDI+ object on first use. Every change marks the object dirty; the descendant
// rebuilds its GDI+ object at its next use, replacing it, never patching it.

#include "base/xml_persistent.h"

namespace zorv {

class TZorvGDIPBaseEx : public TXmlPersistent {
  ZORV_CLASS(TZorvGDIPBaseEx, TXmlPersistent)

 public:
  // Marks the GDI+ object for rebuilding, then notifies as TXmlPersistent does.
  void Changed() override;
  bool IsDirty() const { return dirty_; }

 protected:
  TZorvGDIPBaseEx() = default;
  void ClearDirty() const { dirty_ = false; }
  // The setters' rule: store and notify only when the value differs.
  template <class T>
  void StoreChanged(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }

 private:
  mutable bool dirty_ = true;
};

}  // namespace zorv
