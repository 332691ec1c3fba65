#pragma once
// Type casts, written as a type name with one parameter: BOOLEAN('true'), INTEGER('$10'), ...

#include <optional>
#include <string_view>

#include "boardctrl/expression/expression.h"

namespace boardctrl {

// The target of a type name (OBJECT, STRING, FLOAT, INTEGER, ENUMERATED, BOOLEAN), or nothing.
std::optional<TExprType> TypeCastTarget(std::string_view name);

class TTypeCast : public TFunction {
 public:
  // Raises for ENUMERATED, for a parameter count other than one and for casts between Object
  // and a type it cannot become.
  TTypeCast(std::unique_ptr<TParameterList> params, TExprType target);

  bool AsBoolean() const override;
  Extended AsFloat() const override;
  std::int64_t AsInteger() const override;
  THostObject* AsObject() const override;
  AnsiString AsString() const override;
  TExprType ExprType() const override { return target_; }
  bool CheckParameters() const override { return ParamCount() == 1; }
  const char* ClassName() const override { return "TTypeCast"; }

 private:
  TExprType target_;
  TExprType source_;
};

}  // namespace boardctrl
