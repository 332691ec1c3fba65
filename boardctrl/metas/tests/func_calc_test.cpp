#include "boardctrl/metas/func_calc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "boardctrl/expression/errors.h"
#include "boardctrl/model/func_curve.h"

namespace boardctrl {
namespace {

std::unique_ptr<TParamValueList> Params(std::vector<std::pair<std::string, long double>> items) {
  auto list = std::make_unique<TParamValueList>();
  for (auto& [name, value] : items) {
    auto param = std::make_unique<TParamValue>();
    param->ParamName = name;
    param->ParamValue = value;
    list->Add(std::move(param));
  }
  return list;
}

struct CalcCase {
  const char* name;
  std::string formula;
  std::string varName;
  std::vector<std::pair<std::string, long double>> params;
  long double x;
  long double expected;
};

TEST(FuncCalc, EvaluatesTheFormulaWithItsVariableAndParameters) {
  const CalcCase cases[] = {
      {"square of a negative base", "x^2", "x", {}, -3, 9},
      {"the variable ignores case", "2*X+1", "x", {}, 4, 9},
      {"a parameter", "a*x", "x", {{"A", 2}}, 3, 6},
      {"variable y", "y/2", "y", {}, 5, 2.5},
      {"a parameter shadows the variable", "x*2", "x", {{"x", 5}}, 1, 10},
      {"of two equal names the later wins", "a", "x", {{"a", 1}, {"A", 3}}, 0, 3},
      {"a function of the variable", "SIN(x)+COS(0)", "x", {}, 0, 1},
  };
  for (const CalcCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto params = Params(c.params);
    TFuncCalc calc;
    calc.VarName = c.varName;
    calc.SetFormula(c.formula);
    calc.SetParamList(params.get());
    EXPECT_NEAR(static_cast<double>(calc.Calc(c.x)), static_cast<double>(c.expected), 1e-12);
  }
}

TEST(FuncCalc, RaisesParseAndEvaluationErrors) {
  TFuncCalc calc;
  calc.SetFormula("b*x");  // b is no parameter
  EXPECT_THROW(calc.Calc(1), EExpression);
  calc.VarName = "y";
  calc.SetFormula("x+1");  // x is not the variable of a curve of y
  EXPECT_THROW(calc.Calc(1), EExpression);
  calc.VarName = "x";
  calc.SetFormula("1/x");
  EXPECT_THROW(calc.Calc(0), std::exception);
  EXPECT_DOUBLE_EQ(static_cast<double>(calc.Calc(4)), 0.25);
  calc.SetFormula("");
  EXPECT_THROW(calc.Calc(0), EExpression);
}

// The formula is read again at every value: an argument checked while parsing fails only where
// its value is out of range.
TEST(FuncCalc, ParsesAgainForEveryValue) {
  TFuncCalc calc;
  calc.SetFormula("ARCSIN(x)");
  EXPECT_THROW(calc.Calc(2), std::exception);
  EXPECT_NEAR(static_cast<double>(calc.Calc(1)), 1.5707963267948966, 1e-12);
  // Parameters may change between readings.
  const auto params = Params({{"k", 1}});
  calc.SetParamList(params.get());
  calc.SetFormula("k*x");
  EXPECT_EQ(calc.Calc(3), 3);
  params->GetItem(0)->ParamValue = 4;
  EXPECT_EQ(calc.Calc(3), 12);
  calc.SetParamList(nullptr);
  EXPECT_THROW(calc.Calc(3), EExpression);
}

}  // namespace
}  // namespace boardctrl
