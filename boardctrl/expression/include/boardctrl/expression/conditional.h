#pragma once
// IF(condition, a, b): reads the condition, then only the option it chooses (unlike the math
// function IIF, which reads both).

#include "boardctrl/expression/expression.h"

namespace boardctrl {

class TConditional : public TFunction {
 public:
  // The node's type is that of the second parameter; fewer than two parameters raise.
  explicit TConditional(std::unique_ptr<TParameterList> params);

  bool CheckParameters() const override;
  bool AsBoolean() const override { return Chosen()->AsBoolean(); }
  Extended AsFloat() const override { return Chosen()->AsFloat(); }
  std::int64_t AsInteger() const override { return Chosen()->AsInteger(); }
  AnsiString AsString() const override { return Chosen()->AsString(); }
  TExprType ExprType() const override { return type_; }
  const char* ClassName() const override { return "TConditional"; }

 private:
  const IValue& Chosen() const { return Param(0)->AsBoolean() ? Param(1) : Param(2); }

  TExprType type_;
};

}  // namespace boardctrl
