#include "boardctrl/expression/conditional.h"

#include "boardctrl/expression/errors.h"

namespace boardctrl {

TConditional::TConditional(std::unique_ptr<TParameterList> params) : TFunction(std::move(params)) {
  if (ParamCount() < 2) RaiseExpression("IF must have 3 parameters");
  type_ = Param(1)->ExprType();
}

bool TConditional::CheckParameters() const {
  if (ParamCount() != 3) RaiseExpression("IF must have 3 parameters");
  if (Param(0)->ExprType() != TExprType::Boolean) RaiseExpression("First parameter to If must be Boolean");
  if (Param(1)->ExprType() != Param(2)->ExprType()) RaiseExpression("IF options must be the same type");
  return true;
}

}  // namespace boardctrl
