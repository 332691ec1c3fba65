#include "boardctrl/model/locus_pens.h"

namespace boardctrl {

zorv::TZorvLocusPen& GetSelectionLocusPen() {
  static zorv::TZorvLocusPen pen(0xFF000000, 0xFF00FFFF);
  return pen;
}

zorv::TZorvLocusPen& GetDefaultLocusPen() {
  static zorv::TZorvLocusPen pen;
  return pen;
}

}  // namespace boardctrl
