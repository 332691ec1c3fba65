#pragma once
// The 16 text functions of the language. Texts are ANSI byte strings: positions and lengths
// count bytes, while case changes, searches and REVERSE keep double-byte characters whole.

#include <optional>
#include <string_view>

#include "boardctrl/expression/expression.h"

namespace boardctrl {

enum TStringFunction {
  sfUpper, sfLower, sfCopy, sfPos, sfLength, sfFormatFloat, sfTrim, sfIntToStr, sfStr, sfChr, sfReverse,
  sfChsNum, sfRmbNum, sfFormatDateTime, sfReplace, sfMid
};

std::optional<TStringFunction> StringFunctionCode(std::string_view name);

class TStringExpression : public TFunction {
 public:
  TStringExpression(std::unique_ptr<TParameterList> params, TStringFunction code)
      : TFunction(std::move(params)), code_(code) {}

  // Raises "Invalid parameter to <NAME>" unless the parameters fit.
  bool CheckParameters() const override;
  AnsiString AsString() const override;
  std::int64_t AsInteger() const override;
  TExprType ExprType() const override;
  const char* ClassName() const override { return "TStringExpression"; }

 private:
  AnsiString S() const { return Param(0)->AsString(); }
  // The text of AsString, before it is counted against the reading's budget.
  AnsiString Produce() const;

  TStringFunction code_;
};

}  // namespace boardctrl
