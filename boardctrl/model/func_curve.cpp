#include "boardctrl/model/func_curve.h"

namespace boardctrl {

ZORV_PUBLISHED(TParamValue, prop("ParamName", &Self::ParamName), prop("ParamValue", &Self::ParamValue))
ZORV_PUBLISHED(TParamValueList)

ZORV_PUBLISHED(TFuncCurve,
               prop("CalcExpr", &Self::CalcExpr),
               prop("CurvePenEx", &Self::CurvePenEx),
               prop("Expression", &Self::Expression),
               prop("FormatID", &Self::FormatID),
               prop("InverseFunc", &Self::InverseFunc),
               prop("LimitX", &Self::LimitX),
               prop("LimitY", &Self::LimitY),
               prop("MaxX", &Self::MaxX),
               prop("MaxY", &Self::MaxY),
               prop("MinX", &Self::MinX),
               prop("MinY", &Self::MinY),
               prop("ParamValueList", &Self::ParamValueList),
               prop("XUnitUsePI", &Self::XUnitUsePI),
               prop("YUnitUsePI", &Self::YUnitUsePI))
ZORV_PUBLISHED(TFuncCurveList)

TFuncCurve::TFuncCurve()
    : curvePenEx_(std::make_unique<zorv::TZorvPenEx>()), paramValueList_(std::make_unique<TParamValueList>()) {}

}  // namespace boardctrl
