#pragma once
// TFuncCalc: one formula of a function curve evaluated for one value of its variable through
// the expression language. The variable ("x", or "y" for curves of y) and the curve's named
// parameters are the formula's identifiers, compared ignoring case; a parameter shadows the
// variable, and of two parameters with one name the later wins.
//
// Every Calc parses the formula again, with the value written into the tree as a constant:
// results, errors included, are those of the formula as the user wrote it at that value. Only
// a formula nested past the language's depth is read once: that fault does not depend on the
// value, so later readings raise the same error at once (it would otherwise take milliseconds
// to fail at every sample).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "boardctrl/expression/zorv_expr.h"

namespace boardctrl {

class TParamValueList;

class TFuncCalc {
 public:
  TFuncCalc();

  // The variable's name as written in formulas ("x" at creation).
  std::string VarName = "x";

  // The formula, UTF-8 (kept in the language's code page).
  void SetFormula(const std::string& formula);
  // The named parameters, not owned; null for none.
  void SetParamList(const TParamValueList* params);

  // The formula's value at x. Parse and evaluation errors are raised to the caller
  // (EExpression, or the arithmetic errors of errors.h); a reading past its budget
  // (TEvaluationBudget's reading budget) raises EExpressionBudget, which will fail the same
  // way at every x.
  Extended Calc(Extended x);

 private:
  void ResolveIdentifier(const AnsiString& id, std::unique_ptr<TParameterList>& params, IValue& value) const;

  TZorvExpr expr_;
  AnsiString formula_;
  const TParamValueList* params_ = nullptr;
  std::unordered_map<AnsiString, Extended> values_;  // the identifiers of the current reading
  // Why the formula, nested too deep, could not be read, and the variable's name it was read with.
  struct ReadFailure {
    std::string message;
    std::string varName;
  };
  std::optional<ReadFailure> readFailure_;
};

}  // namespace boardctrl
