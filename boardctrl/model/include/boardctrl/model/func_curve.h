#pragma once
// The data of one curve of the function-graph meta (the meta itself belongs to the canvas's
// modules): the formula as typed and as evaluated, its named parameters, the pen, the drawing
// limits and how the axes are labelled. Stored with the document through the published
// properties; the owned objects are made with the curve and only ever loaded in place.

#include <cstdint>
#include <memory>
#include <string>

#include "base/pen_ex.h"
#include "base/xml_object_list.h"

namespace boardctrl {

class TParamValue : public zorv::TXmlPersistent {
  ZORV_CLASS(TParamValue, zorv::TXmlPersistent)

 public:
  TParamValue() = default;
  std::string ParamName;
  long double ParamValue = 0;  // an extended value, stored as float text
};

class TParamValueList : public zorv::TXmlObjectListOf<TParamValue> {
  ZORV_CLASS(TParamValueList, zorv::TXmlObjectListOf<TParamValue>)

 public:
  TParamValueList() = default;
  TParamValue* GetItem(int index) const { return GetItems(index); }
};

class TFuncCurve : public zorv::TXmlPersistent {
  ZORV_CLASS(TFuncCurve, zorv::TXmlPersistent)

 public:
  TFuncCurve();

  std::string CalcExpr;    // the formula in the form the graph evaluates
  std::string Expression;  // the formula as the user typed it
  std::int32_t FormatID = 0;
  bool InverseFunc = false;  // the formula gives x as a function of y
  bool LimitX = false;       // drawn only between MinX and MaxX
  bool LimitY = false;
  float MaxX = 0, MaxY = 0, MinX = 0, MinY = 0;
  bool XUnitUsePI = false;  // the axis is labelled in multiples of pi
  bool YUnitUsePI = false;
  zorv::TZorvPenEx* CurvePenEx() const { return curvePenEx_.get(); }
  TParamValueList* ParamValueList() const { return paramValueList_.get(); }

 private:
  std::unique_ptr<zorv::TZorvPenEx> curvePenEx_;
  std::unique_ptr<TParamValueList> paramValueList_;
};

class TFuncCurveList : public zorv::TXmlObjectListOf<TFuncCurve> {
  ZORV_CLASS(TFuncCurveList, zorv::TXmlObjectListOf<TFuncCurve>)

 public:
  TFuncCurveList() = default;
  TFuncCurve* GetCurve(int index) const { return GetItems(index); }
};

}  // namespace boardctrl
