#pragma once
// TZorvDegree: one angle held in radians and degrees at once. Containers test NonZero to know
// that they are turned.

#include <memory>

#include "base/xml_persistent.h"

namespace zorv {

class TZorvDegree : public TXmlPersistent {
  ZORV_CLASS(TZorvDegree, TXmlPersistent)

 public:
  TZorvDegree() = default;

  // Radian is published; Degree follows it.
  float GetRadian() const { return radian_; }
  void SetRadian(float value);
  float GetDegree() const { return degree_; }
  void SetDegree(float value);
  bool IsZero() const { return isZero_; }
  bool NonZero() const { return !isZero_; }

 private:
  float radian_ = 0;
  float degree_ = 0;
  bool isZero_ = true;
};

}  // namespace zorv
