#pragma once
// The 36 math functions of the language, the statistics functions among them.

#include <optional>
#include <string_view>

#include "boardctrl/expression/expression.h"

namespace boardctrl {

// The code of a math function name (upper case), or nothing.
std::optional<TMF> MathFunctionCode(std::string_view name);
const char* MathFunctionName(TMF code);

class TMathExpression : public TFunction {
 public:
  TMathExpression(std::unique_ptr<TParameterList> params, TMF code) : TFunction(std::move(params)), code_(code) {}

  // Raises "Invalid parameter to <NAME>" unless the parameters fit; ARCSIN and ARCCOS read
  // their argument for its range. Evaluation checks again, reading each argument once.
  bool CheckParameters() const override;
  Extended AsFloat() const override;
  std::int64_t AsInteger() const override;
  TExprType ExprType() const override;
  const char* ClassName() const override { return "TMathExpression"; }

 private:
  void CheckShape() const;  // counts and types of the parameters
  void CheckRange(Extended x) const;  // ARCSIN, ARCCOS
  Extended Statistics() const;
  Extended X() const { return Param(0)->AsFloat(); }

  TMF code_;
};

// The current local date and time as a day count since 1899-12-30 (the fraction is the time
// of day), read from the process clock.
Extended NowAsDateTime();

}  // namespace boardctrl
