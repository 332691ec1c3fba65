#include <gtest/gtest.h>

#include <vector>

#include "expression_test_support.h"

namespace boardctrl {
namespace {

using testing::FixedSettings;
using testing::Eval;

class ExpressionParser : public ::testing::Test {
 protected:
  platform::ScopedFormatSettings locale_{FixedSettings()};
};

struct Case {
  const char* formula;
  const char* expected;
};

TEST_F(ExpressionParser, TextToValueOrMessage) {
  const Case cases[] = {
      {"  1 + 2  ", "Integer:3"},
      {"1+2*3", "Integer:7"},
      {"2^3^2", "Float:64"},
      {"-2^2", "Float:4"},
      {"2* -3", "Integer:-6"},
      {"2 * - 3", "Integer:-6"},
      {"(((1)))", "Integer:1"},
      {"'it''s'", "string:it's"},
      {"''", "string:"},
      {"'汉字'", "string:汉字"},
      {"$ff", "Integer:255"},
      {"$FFFFFFFF", "Integer:-1"},
      {"$80000000", "Integer:-2147483648"},
      {"$000000000000ff", "Integer:255"},
      {"1.5e-3", "Float:0.0015"},
      {"1.E2", "Float:100"},
      {"12", "Integer:12"},
      {"12.0", "Float:12"},
      {"2147483647", "Integer:2147483647"},
      {"2147483648", "Float:2147483648"},
      {"TRUE", "Boolean:TRUE"},
      {"false", "Boolean:FALSE"},
      {"NOT(TRUE)", "Boolean:FALSE"},
      {"NOT TRUE AND FALSE", "Boolean:FALSE"},
      {"1 and 3", "Integer:1"},
      {"5 Mod 3", "Integer:2"},
      {"sin(0)", "Float:0"},
      {"SIN ( 0 )", "Float:0"},
      {"1 AND 0 = 0", "Boolean:TRUE"},
      {"x<=-1", "Unknown Identifier X"},
      // Failures, with the exact message.
      {"", "表达式不能为空"},
      {"1 2", "“2”不是合法的表达式"},
      {"1)", "“)”不是合法的表达式"},
      {"1 汉", "“汉”不是合法的表达式"},
      {"1AND2", "“A”不是合法的表达式"},
      {"2*-3", "*- 不是合法的运算符"},
      {"1<-1", "<- 不是合法的运算符"},
      {"1<=-1", "Boolean:FALSE"},
      {"1< -1", "Boolean:FALSE"},
      {"2--3", "-- 不是合法的运算符"},
      {"1<=-+1", "-+ 不是合法的运算符"},
      {"*2", "opMult not allowed here"},
      {"DIV 2", "opDiv not allowed here"},
      {"1+", "Unexpected end of factor"},
      {"(1", " ) expected"},
      {"()", "Unexpected end of factor"},
      {"SIN(1", "Incorrectly formed parameters"},
      {"PI()", "Unexpected end of factor"},
      {"MAX(1,)", "Unexpected end of factor"},
      {"#", "Syntax error"},
      {"1 + #", "Syntax error"},
      {"'abc", "Unterminated string"},
      {"$", "Invalid char in hex number"},
      {"$100000000", "Invalid char in hex number"},
      {"$g", "Invalid char in hex number"},
      {"1.2.3", "Bad numeric format"},
      {"1e5e2", "Bad numeric format"},
      {"1e+5", "Bad numeric format"},
      {"1e", "Bad numeric format"},
      {"1e5.2", "Bad numeric format"},
      {"12345678901234567890123456789", "Bad numeric format"},
      {"NOTE", "Unknown Identifier NOTE"},
      {"ORDER", "Unknown Identifier ORDER"},
      {"[my var]", "Unknown Identifier [MY VAR"},
      {"NOT 1.5", "Operator opNot incompatible with Float"},
      {"'a' - 'b' + 1", "Operator opMinus incompatible with string"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula), c.expected) << c.formula;
}

TEST_F(ExpressionParser, NumberOfTwentyEightCharactersIsRead) {
  EXPECT_EQ(Eval(std::string(28, '1')), "Float:1.11111111111111E27");
}

TEST_F(ExpressionParser, HexLiteralOfTwoHundredFiftySixDigitsIsTooLong) {
  EXPECT_EQ(Eval("$" + std::string(255, '0') + "1"), "Hex string too long");
  EXPECT_EQ(Eval("$" + std::string(254, '0') + "1"), "Integer:1");
}

TEST_F(ExpressionParser, TextLengthIsLimitedTo10240Characters) {
  EXPECT_EQ(Eval("1" + std::string(10239, ' ')), "Integer:1");
  EXPECT_EQ(Eval("1" + std::string(10240, ' ')), "表达式长度不能超过 10240 个字符");
  EXPECT_EQ(Eval(std::string("1+\0" "2", 4)), "表达式不能存在零字符");
}

TEST_F(ExpressionParser, DeepNestingEndsWithTheParsersError) {
  const std::string tooDeep = "表达式嵌套层数不能超过 500 层";
  EXPECT_EQ(Eval(std::string(5000, '(') + "1" + std::string(5000, ')')), tooDeep);
  std::string signs;
  for (int i = 0; i < 5000; ++i) signs += "- ";
  EXPECT_EQ(Eval(signs + "1"), tooDeep);
  std::string calls;
  for (int i = 0; i < 2000; ++i) calls += "ABS(";
  EXPECT_EQ(Eval(calls + "1" + std::string(2000, ')')), tooDeep);
  // The limit itself: 500 levels of each kind parse, 501 do not.
  auto nested = [](int levels, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += "1";
    for (int i = 0; i < levels; ++i) text += close;
    return text;
  };
  struct Limit {
    const char* open;
    const char* close;
    const char* atLimit;
  };
  for (const Limit& l : {Limit{"(", ")", "Integer:1"}, Limit{"- ", "", "Integer:1"}, Limit{"ABS(", ")", "Float:1"},
                         Limit{"NOT ", "", "Integer:1"}}) {
    SCOPED_TRACE(l.open);
    EXPECT_EQ(Eval(nested(TExpr::kMaxDepth, l.open, l.close)), l.atLimit);
    EXPECT_EQ(Eval(nested(TExpr::kMaxDepth + 1, l.open, l.close)), tooDeep);
  }
  // Well inside the limit everything still works.
  EXPECT_EQ(Eval(std::string(400, '(') + "1" + std::string(400, ')')), "Integer:1");
  std::string sum = "1";
  for (int i = 0; i < 400; ++i) sum += "+1";
  EXPECT_EQ(Eval(sum), "Integer:401");
}

TEST_F(ExpressionParser, FlatChainsFillTheWholeTextLimit) {
  // Nesting is bounded, not the chain: 5120 operators in 10240 characters parse, evaluate and
  // free (the tree is as high as the chain is long; this runs in the sanitizer build too).
  auto chain = [](const std::string& unit, const std::string& last) {
    std::string text;
    while (text.size() + unit.size() + last.size() <= TExpr::kMaxLength) text += unit;
    return text + last;
  };
  struct Case {
    std::string text;
    std::string result;
  };
  const Case cases[] = {
      {chain("1+", "10"), "Integer:5129"},
      {chain("1*", "10"), "Integer:10"},
      {chain("1-", "10"), "Integer:-5127"},
      {chain("'a'+", "'a'"), "string:" + std::string(2560, 'a')},
      {chain("1.5+", "0"), "Float:3838.5"},
      {chain("(1+1)+", "1"), "Integer:3413"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 8));
    EXPECT_LE(c.text.size(), TExpr::kMaxLength);
    EXPECT_EQ(Eval(c.text), c.result);
  }
  EXPECT_EQ(Eval(chain("1+", "10") + "+1"), "表达式长度不能超过 10240 个字符");
}

TEST_F(ExpressionParser, IdentifiersReachTheHostUpperCased) {
  std::vector<std::string> seen;
  std::vector<int> counts;
  TIdentifierProc proc = [&](const AnsiString& id, std::unique_ptr<TParameterList>& params, IValue& value) {
    seen.push_back(AnsiToUtf8(id));
    counts.push_back(params ? params->Count() : -1);
    value = std::make_shared<TFloatLiteral>(2);
  };
  EXPECT_EQ(Eval("sin(x) + F(1, 2) + [my var] + {a} + b", proc), "Float:8.90929742682568");
  EXPECT_EQ(seen, (std::vector<std::string>{"X", "F", "[MY VAR", "{A", "B"}));
  EXPECT_EQ(counts, (std::vector<int>{-1, 2, -1, -1, -1}));
  EXPECT_EQ(Eval("sin(x)", proc), Eval("SIN(X)", proc));
}

TEST_F(ExpressionParser, BracketedIdentifierKeepsDoubleByteCharactersWhole) {
  // 0x81 0x5D is one GBK character whose second byte is "]".
  AnsiString seen;
  TZorvExpr expr;
  expr.SetOnIDProc([&](const AnsiString& id, std::unique_ptr<TParameterList>&, IValue& value) {
    seen = id;
    value = std::make_shared<TIntegerLiteral>(1);
  });
  ASSERT_TRUE(expr.Parse("[a\x81\x5D" "b]+1"));
  EXPECT_EQ(seen, "[A\x81\x5D" "B");
  EXPECT_EQ(expr.Value()->AsInteger(), 2);
}

TEST_F(ExpressionParser, HostMayTakeTheParameterList) {
  struct Twice : TFunction {
    using TFunction::TFunction;
    Extended AsFloat() const override { return 2 * Param(0)->AsFloat(); }
    TExprType ExprType() const override { return TExprType::Float; }
    bool CheckParameters() const override { return ParamCount() == 1; }
    const char* ClassName() const override { return "Twice"; }
  };
  TIdentifierProc proc = [](const AnsiString& id, std::unique_ptr<TParameterList>& params, IValue& value) {
    if (id == "TWICE") value = std::make_shared<Twice>(std::move(params));
  };
  EXPECT_EQ(Eval("TWICE(21)", proc), "Float:42");
  EXPECT_EQ(Eval("TWICE(1, 2)", proc), "Invalid parameters to TWICE");
  EXPECT_EQ(Eval("THRICE(1)", proc), "Unknown Identifier THRICE");
}

TEST_F(ExpressionParser, FailedParseReportsInOrderAndRaisesOnlyWhenAsked) {
  for (bool raise : {false, true}) {
    TZorvExpr expr;
    ASSERT_TRUE(expr.Parse("1"));
    expr.SetRaiseError(raise);
    std::vector<std::string> events;
    expr.SetOnSyntaxError([&](TExpr* sender) {
      EXPECT_EQ(sender, &expr.State());
      events.push_back("syntax");
    });
    expr.SetOnAdvancedSyntaxError([&](TExpr* sender, const std::string& message) {
      EXPECT_EQ(sender, &expr.State());
      events.push_back("advanced: " + message);
    });
    if (raise) {
      try {
        expr.Parse("1+");
        ADD_FAILURE() << "no exception";
      } catch (const EExpression& e) {
        events.push_back(std::string("raised: ") + e.what());
      }
    } else {
      EXPECT_FALSE(expr.Parse("1+"));
    }
    EXPECT_EQ(expr.Value(), nullptr);
    std::vector<std::string> expected{"syntax", "advanced: Unexpected end of factor"};
    if (raise) expected.push_back("raised: Unexpected end of factor");
    EXPECT_EQ(events, expected);
  }
}

TEST_F(ExpressionParser, RejectedTextDoesNotBecomeTheExpression) {
  TZorvExpr expr;
  ASSERT_TRUE(expr.Parse("1+1"));
  EXPECT_EQ(expr.Expression(), "1+1");
  EXPECT_FALSE(expr.Parse(""));
  EXPECT_EQ(expr.Expression(), "1+1");
  EXPECT_FALSE(expr.Parse("1+"));
  EXPECT_EQ(expr.Expression(), "1+");
  expr.SetExpression("2");
  EXPECT_EQ(expr.Expression(), "2");
  EXPECT_EQ(expr.Value(), nullptr);
}

TEST_F(ExpressionParser, RunTimeErrorsWhileParsingAreReported) {
  // The argument check of ARCSIN reads its value during the parse.
  EXPECT_EQ(Eval("ARCSIN(1/0)"), "Floating point division by zero");
  TZorvExpr expr;
  expr.SetOnIDProc([](const AnsiString&, std::unique_ptr<TParameterList>&, IValue&) {
    throw std::runtime_error("host failed");
  });
  expr.SetRaiseError(true);
  EXPECT_THROW(
      {
        try {
          expr.Parse("A");
        } catch (const EExpression& e) {
          EXPECT_STREQ(e.what(), "host failed");
          throw;
        }
      },
      EExpression);
}

TEST_F(ExpressionParser, StatisticsHandlerReachesNodesInsideOperatorsAndCalls) {
  int calls = 0;
  TStatDataList list;
  TGetStatDataListProc proc = [&](TStatType, TStatDataList*& out) {
    ++calls;
    out = &list;
  };
  EXPECT_EQ(Eval("1 + ABS(SUM(2) * (SUM(3)))", {}, proc), "Float:7");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(list.size(), 2u);
}

}  // namespace
}  // namespace boardctrl
