#include "base/degree.h"

#include "base/float_compare.h"
#include "base/math_fn.h"

namespace zorv {

ZORV_PUBLISHED(TZorvDegree, prop("Radian", &Self::GetRadian, &Self::SetRadian))

void TZorvDegree::SetDegree(float value) {
  if (SameSingle(value, degree_)) return;
  degree_ = value;
  radian_ = TZorvMathfn::DegToRad(value);
  isZero_ = SameExtended(degree_, 0);
  Changed();
}

void TZorvDegree::SetRadian(float value) {
  if (SameSingle(value, radian_)) return;
  radian_ = value;
  degree_ = TZorvMathfn::RadToDeg(value);
  isZero_ = SameExtended(degree_, 0);
  Changed();
}

}  // namespace zorv
