#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardctrl/expression/date_time_text.h"
#include "boardctrl/expression/math_functions.h"
#include "expression_test_support.h"
#include "platform/virtual_clock.h"

namespace boardctrl {
namespace {

using testing::Eval;
using testing::FixedSettings;

class ExpressionFunctions : public ::testing::Test {
 protected:
  platform::ScopedFormatSettings locale_{FixedSettings()};
};

struct Case {
  const char* formula;
  const char* expected;
};

TEST_F(ExpressionFunctions, MathFunctions) {
  const Case cases[] = {
      {"TRUNC(-2.7)", "Integer:-2"},
      {"TRUNC(1e30)", "raised: Invalid floating point operation"},
      {"ROUND(2.5)", "Integer:2"},
      {"ROUND(3.5)", "Integer:4"},
      {"ROUND(-2.5)", "Integer:-2"},
      {"ROUND(-2.6)", "Integer:-3"},
      {"CEIL(1.1)", "Float:2"},
      {"CEIL(-1.1)", "Float:-1"},
      {"CEIL(3000000000.5)", "Float:3000000001"},
      {"FRAC(-1.25)", "Float:-0.25"},
      {"INT(-1.5)", "Float:-1"},
      {"ABS(-3)", "Float:3"},
      {"SQR(3)", "Float:9"},
      {"SQRT(16)", "Float:4"},
      {"SQRT(-1)", "raised: Invalid floating point operation"},
      {"EXP(0)", "Float:1"},
      {"EXP(100000)", "raised: Floating point overflow"},
      {"LN(1)", "Float:0"},
      {"LN(0)", "raised: Floating point division by zero"},
      {"LN(-1)", "raised: Invalid floating point operation"},
      {"SIN", "Invalid parameter to SIN"},
      {"SIN(1, 2)", "Invalid parameter to SIN"},
      {"SIN('a')", "Invalid parameter to SIN"},
      {"SIN(1e19)", "Float:0"},
      {"COS(0)", "Float:1"},
      {"TAN(0)", "Float:0"},
      {"COT(0)", "raised: Floating point division by zero"},
      {"ARCTAN(1) * 4", "Float:3.14159265358979"},
      {"PI", "Float:3.14159265358979"},
      {"PI(7)", "Float:3.14159265358979"},
      {"ARCSIN(2)", "Invalid parameter to ARCSIN"},
      {"ARCSIN(1)", "Float:1.5707963267949"},
      {"ARCSIN(1.0000000001)", "Float:1.5707963267949"},
      {"ARCSIN(1.00001)", "Invalid parameter to ARCSIN"},
      {"ARCCOS(-1)", "Float:3.14159265358979"},
      {"ARCCOS(0.5)", "Float:1.0471975511966"},
      {"ARCCOT(0)", "Float:1.5707963267949"},
      {"ARCCOT(1)", "Float:0.785398163397448"},
      {"ARCCOT(-1)", "Float:2.35619449019234"},
      {"LOG(2, 8)", "Float:3"},
      {"LOG(10, 1000)", "Float:3"},
      {"LOG(1, 8)", "raised: Floating point division by zero"},
      {"LOG(2, 0)", "raised: Floating point division by zero"},
      {"POWER(2, 10)", "Float:1024"},
      {"POWER(-2, 3)", "Float:-8"},
      {"POWER(0, 2)", "Float:0"},
      {"POWER(-8, 1/3)", "raised: Invalid floating point operation"},
      {"DTOR(180)", "Float:3.14159265358979"},
      {"RTOD(PI)", "Float:180"},
      {"FROUND(2.675, 2)", "Float:2.68"},
      {"FROUND(1.5, 0)", "Float:2"},
      {"FROUND(2.5, -3)", "Float:3"},
      {"FROUND(-0.0000001, 3)", "Float:0"},
      {"FROUND(-2.675, 2)", "Float:-2.67"},
      {"FROUND(1/3, 2000000000)", "Float:0.333333334333333"},
      {"FROUND(1, 1.5)", "Invalid parameter to FROUND"},
      {"MAX(1, 5, 3)", "Float:5"},
      {"MAX(1, TRUE)", "Float:1"},
      {"MIN(4)", "Float:4"},
      {"MIN(3, 1, 2)", "Float:1"},
      {"MAX()", "Unexpected end of factor"},
      {"MAX(1, 'a')", "Invalid parameter to MAX"},
      {"IIF(1 < 2, 10, 20)", "Float:10"},
      {"IIF(1 > 2, 10, 20)", "Float:20"},
      {"IIF(1, 10, 20)", "Invalid parameter to IIF"},
      {"ORD('A')", "Integer:65"},
      {"ORD('')", "Integer:0"},
      {"ORD('汉')", "Integer:186"},  // the first byte of its code-page form
      {"ORD(1)", "Integer:49"},
      {"STRTOINT('42')", "Integer:42"},
      {"STRTOINT('$FF')", "Integer:255"},
      {"STRTOINT('-$10')", "Integer:-16"},
      {"STRTOINT('x')", "Integer:0"},
      {"STRTOINT('2147483648')", "Integer:0"},
      {"STRTOFLOAT('1.5')", "Float:1.5"},
      {"STRTOFLOAT('abc')", "Float:0"},
      {"STRTOFLOAT('1e99999')", "Float:0"},
      {"COUNT(1, 2)", "Invalid parameter to COUNT"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula), c.expected) << c.formula;
}

TEST_F(ExpressionFunctions, StrToFloatUsesTheSystemDecimalSeparator) {
  platform::FormatSettings comma = FixedSettings();
  comma.decimalSeparator = ',';
  platform::ScopedFormatSettings scoped(comma);
  EXPECT_EQ(Eval("STRTOFLOAT('1,5')"), "Float:1,5");
  EXPECT_EQ(Eval("STRTOFLOAT('1.5')"), "Float:0");
  EXPECT_EQ(Eval("FLOAT('1.5')"), "Float:1,5");
  EXPECT_EQ(Eval("1.5 + 1"), "Float:2,5");
}

TEST_F(ExpressionFunctions, StringFunctions) {
  const Case cases[] = {
      {"UPPER('abc汉')", "string:ABC汉"},
      {"LOWER('ABC')", "string:abc"},
      {"COPY('abcdef', 2, 3)", "string:bcd"},
      {"COPY('abc', 0, 2)", "string:ab"},
      {"COPY('abc', 2, 100)", "string:bc"},
      {"COPY('abc', 4, 1)", "string:"},
      {"COPY('abc', 1, 0)", "string:"},
      {"MID('abcdef', 3, 2)", "string:cd"},
      {"COPY('abc', 'x', 1)", "Invalid parameter to COPY"},
      {"POS('b', 'abc')", "Integer:2"},
      {"POS('', 'abc')", "Integer:0"},
      {"POS('d', 'abc')", "Integer:0"},
      {"LENGTH('汉')", "Integer:2"},
      {"LENGTH(123)", "Integer:3"},
      {"TRIM('  a b  ')", "string:a b"},
      {"INTTOSTR(-42)", "string:-42"},
      {"INTTOSTR(1.5)", "Invalid parameter to INTTOSTR"},
      {"STR(1.5)", "string:1.5"},
      {"STR(TRUE)", "string:TRUE"},
      {"CHR(65)", "string:A"},
      {"CHR(321)", "string:A"},
      {"REVERSE('ab汉')", "string:汉ba"},
      {"REPLACE('aXa', 'x', 'y')", "string:aya"},
      {"REPLACE('abc', '', 'y')", "string:abc"},
      {"REPLACE('汉字', '字', 'Z')", "string:汉Z"},
      {"FORMATFLOAT('0.00', 3.14159)", "string:3.14"},
      {"FORMATFLOAT('#,##0.00', 1234567.891)", "string:1,234,567.89"},
      {"FORMATDATETIME('yyyy-mm-dd hh:nn:ss', 45351.5)", "string:2024-02-29 12:00:00"},
      {"CHSNUM(10)", "string:十"},
      {"RMBNUM(12)", "string:壹拾贰圆整"},
      {"UPPER(OBJECT(1))", "Type Object is incompatible with type Integer"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula), c.expected) << c.formula;
}

TEST_F(ExpressionFunctions, SearchesStartOnCharacterBoundaries) {
  // The GBK bytes of 乚 are 0x81 0x5D: its second byte must not match "]".
  EXPECT_EQ(AnsiFind("\x81\x5D]", "]", 0, false), 2u);
  EXPECT_EQ(AnsiUpperCase("\x81\x61" "a"), "\x81\x61" "A");
}

TEST_F(ExpressionFunctions, RangeChecksReadTheirArgumentOnce) {
  // Each ARCSIN checks the value of its argument; reading it twice per level would take
  // 2^200 steps here.
  std::string nested;
  for (int i = 0; i < 200; ++i) nested += "ARCSIN(";
  EXPECT_EQ(Eval(nested + "0" + std::string(200, ')')), "Float:0");
}

TEST_F(ExpressionFunctions, TextsAreBounded) {
  std::string formula = "'aaaaaaaaaa'";
  for (int i = 0; i < 7; ++i) formula = "REPLACE(" + formula + ", 'a', 'aaaaaaaaaa')";
  EXPECT_EQ(Eval(formula), "raised: Text longer than 1048576 bytes");
}

// The formulas that stalled a paint: text functions nested hundreds deep over a text of
// 1 MiB (made by REPLACE from 1 KiB), and its concatenating and searching kin.
std::string DeepTextFormula(const std::string& function, int depth) {
  std::string formula = "'" + std::string(1024, 'a') + "'";
  for (int i = 0; i < 5; ++i) formula = "REPLACE(" + formula + ", 'a', 'aaaa')";
  for (int i = 0; i < depth; ++i) formula = function + "(" + formula + ")";
  return formula;
}

TEST_F(ExpressionFunctions, AReadingStopsAtItsBudgetOfStepsAndText) {
  std::string flat = "1";
  for (int i = 0; i < 5000; ++i) flat += "+1";
  // 512 KiB joined to one more byte at each of 20 levels.
  std::string concatenated = "'" + std::string(2048, 'a') + "'";
  for (int i = 0; i < 4; ++i) concatenated = "REPLACE(" + concatenated + ", 'a', 'aaaa')";
  for (int i = 0; i < 20; ++i) concatenated = "(" + concatenated + "+'b')";
  struct Row {
    const char* name;
    std::string formula;
    std::int64_t steps, text;
    const char* expected;  // null: the budget stops it
  } rows[] = {
      {"a curve's formula", "2*SIN(0)+3^2", TEvaluationBudget::kMaxSteps, TEvaluationBudget::kMaxTextBytes, "Float:9"},
      {"the longest flat chain", flat, TEvaluationBudget::kMaxSteps, TEvaluationBudget::kMaxTextBytes, "Integer:5001"},
      {"UPPER 400 deep over 1 MiB", "LENGTH(" + DeepTextFormula("UPPER", 400) + ")", TEvaluationBudget::kMaxSteps,
       TEvaluationBudget::kMaxTextBytes, nullptr},
      {"TRIM 400 deep over 1 MiB", "POS('b', " + DeepTextFormula("TRIM", 400) + ")",
       TEvaluationBudget::kMaxSteps, TEvaluationBudget::kMaxTextBytes, nullptr},
      {"20 concatenations of 512 KiB", "LENGTH(" + concatenated + ")", TEvaluationBudget::kMaxSteps,
       TEvaluationBudget::kMaxTextBytes, nullptr},
      // Read as text: the sum's text, two additions and two additions of its left side.
      {"4 steps with 3", "1+2+3+4", 3, TEvaluationBudget::kMaxTextBytes, nullptr},
      {"4 steps with 4", "1+2+3+4", 4, TEvaluationBudget::kMaxTextBytes, "Integer:10"},
      // Ten bytes joined, and the two of the count's text.
      {"12 bytes with 11", "LENGTH('abcd'+'efghij')", TEvaluationBudget::kMaxSteps, 11, nullptr},
      {"12 bytes with 12", "LENGTH('abcd'+'efghij')", TEvaluationBudget::kMaxSteps, 12, "Integer:10"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TEvaluationBudget budget(row.steps, row.text);
    const std::string result = Eval(row.formula);
    if (row.expected) {
      EXPECT_EQ(result, row.expected);
    } else {
      EXPECT_EQ(result.rfind("raised: The formula ", 0), 0u) << result;
    }
  }
  // Without a budget the language has only its own limits.
  EXPECT_EQ(Eval("1+2+3+4"), "Integer:10");
}

// A host that parses a formula again at every reading (a function graph) asks its budget to
// count the parsing too: a step per operand and per operator read, up to a syntax error as
// well. Other budgets count the evaluation alone. A text REPLACE would make past the budget is
// refused before it is made.
TEST_F(ExpressionFunctions, ABudgetCountsParsingWhenAskedTo) {
  const auto read = [](const std::string& formula, std::int64_t steps, std::int64_t text, bool countParsing) {
    TEvaluationBudget budget(steps, text, countParsing);
    TZorvExpr expr;
    expr.SetRaiseError(true);
    try {
      expr.Parse(Utf8ToAnsi(formula));
      return AnsiToUtf8(expr.Value()->AsString());
    } catch (const EExpressionBudget&) {
      return std::string("over budget");
    } catch (const EExpression&) {
      return std::string("bad formula");
    }
  };
  const struct {
    const char* name;
    std::string formula;
    std::int64_t steps, text;
    bool countParsing;
    std::string expected;
  } rows[] = {
      // 4 operands and 3 operators read, then the 4 steps of reading the sum as text.
      {"11 steps with 10", "1+2+3+4", 10, 100, true, "over budget"},
      {"11 steps with 11", "1+2+3+4", 11, 100, true, "10"},
      {"parsing not counted", "1+2+3+4", 4, 100, false, "10"},
      // 3 operands and 3 operators read before the bracket that ends the formula too early.
      {"a syntax error past the budget", "1+2+3+)", 5, 100, true, "over budget"},
      {"a syntax error within it", "1+2+3+)", 7, 100, true, "bad formula"},
      // 40 bytes made from 10: refused with 39 left, whether parsing counts or not.
      {"REPLACE past the text budget", "REPLACE('aaaaaaaaaa', 'a', 'bbbb')", 100, 39, false, "over budget"},
      {"REPLACE within it", "REPLACE('aaaaaaaaaa', 'a', 'bbbb')", 100, 40, false, std::string(40, 'b')},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(read(row.formula, row.steps, row.text, row.countParsing), row.expected);
  }
}

TEST_F(ExpressionFunctions, TypeCasts) {
  const Case cases[] = {
      {"INTEGER('12')", "Integer:12"},
      {"INTEGER('$10')", "Integer:16"},
      {"INTEGER('9223372036854775807')", "Integer:9223372036854775807"},
      {"INTEGER('1.5')", "raised: Cannot convert 1.5 to integer"},
      {"INTEGER(2.9)", "Integer:2"},
      {"INTEGER(-2.9)", "Integer:-2"},
      {"INTEGER(TRUE)", "Integer:1"},
      {"BOOLEAN('true')", "Boolean:TRUE"},
      {"BOOLEAN('False')", "Boolean:FALSE"},
      {"BOOLEAN('yes')", "raised: Cannot convert YES to Boolean"},
      {"BOOLEAN(0.0)", "Boolean:FALSE"},
      {"BOOLEAN(1e-31)", "Boolean:FALSE"},
      {"BOOLEAN(1E-29)", "Boolean:TRUE"},
      {"BOOLEAN(2)", "Boolean:TRUE"},
      {"FLOAT", "Invalid parameters to typecast"},
      {"FLOAT(1, 2)", "Invalid parameters to typecast"},
      {"FLOAT('2.5')", "Float:2.5"},
      {"FLOAT('x')", "raised: Cannot convert x to float"},
      {"FLOAT(2)", "Float:2"},
      {"STRING(12)", "string:12"},
      {"STRING(12) + 1", "string:121"},
      {"ENUMERATED(1)", "Cannot cast to enumerated"},
      {"ENUMERATED", "Cannot cast to enumerated"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula), c.expected) << c.formula;
}

TEST_F(ExpressionFunctions, Conditional) {
  const Case cases[] = {
      {"IF(1 < 2, 'a', 'b')", "string:a"},
      {"IF(1 > 2, 'a', 'b')", "string:b"},
      {"IF(TRUE, 1, 2) + 1", "Integer:2"},
      {"IF(FALSE, 1/0, 2.0)", "Float:2"},
      {"IF(1, 2, 3)", "First parameter to If must be Boolean"},
      {"IF(TRUE, 1, 'a')", "IF options must be the same type"},
      {"IF(TRUE)", "IF must have 3 parameters"},
      {"IF", "IF must have 3 parameters"},
      {"IF(TRUE, 1, 2, 3)", "IF must have 3 parameters"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula), c.expected) << c.formula;
}

// T(n) reads as n and records the read, so the tests see what a function asks and when.
struct Tracer {
  std::vector<int> reads;
  TIdentifierProc Proc() {
    return [this](const AnsiString& id, std::unique_ptr<TParameterList>& params, IValue& value) {
      if (id != "T" || !params || params->Count() != 1) return;
      struct Traced : TFunction {
        Traced(std::unique_ptr<TParameterList> p, std::vector<int>& log) : TFunction(std::move(p)), log_(log) {}
        std::int64_t AsInteger() const override {
          const std::int64_t v = Param(0)->AsInteger();
          log_.push_back(static_cast<int>(v));
          return v;
        }
        bool AsBoolean() const override { return AsInteger() != 0; }
        TExprType ExprType() const override { return TExprType::Integer; }
        const char* ClassName() const override { return "Traced"; }
        std::vector<int>& log_;
      };
      value = std::make_shared<Traced>(std::move(params), reads);
    };
  }
};

TEST_F(ExpressionFunctions, IfReadsOnlyTheChosenOptionWhileIifReadsBothFirst) {
  Tracer iff;
  EXPECT_EQ(Eval("IF(T(1) > 0, T(2), T(3))", iff.Proc()), "Integer:2");
  EXPECT_EQ(iff.reads, (std::vector<int>{1, 2}));
  Tracer iif;
  EXPECT_EQ(Eval("IIF(T(1) > 0, T(2), T(3))", iif.Proc()), "Float:2");
  EXPECT_EQ(iif.reads, (std::vector<int>{2, 3, 1}));
}

TEST_F(ExpressionFunctions, StatisticsRecordIntoTheHostsList) {
  EXPECT_EQ(Eval("SUM(3)"), "Float:0");
  std::vector<TStatType> asked;
  TStatDataList list;
  TGetStatDataListProc proc = [&](TStatType kind, TStatDataList*& out) {
    asked.push_back(kind);
    out = &list;
  };
  const Case cases[] = {
      {"SUM(3)", "Float:3"},     {"AVERAGE(4)", "Float:4"}, {"TOP(5)", "Float:5"},
      {"TRAIL(-1)", "Float:-1"}, {"COUNT", "Integer:1"},    {"COUNT('x')", "Integer:1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula, {}, proc), c.expected) << c.formula;
  EXPECT_EQ(asked, (std::vector<TStatType>{mfSum, mfAverage, mfTop, mfTrail, mfCount, mfCount}));
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0].Value, 3);
  EXPECT_EQ(list[1].Value, 4);
  EXPECT_EQ(list[1].Count, 1);
  EXPECT_EQ(list[3].Value, -1);
  EXPECT_EQ(list[4].Count, 1);
  // A handler that collects nothing of this kind.
  TGetStatDataListProc none = [](TStatType, TStatDataList*&) {};
  EXPECT_EQ(Eval("AVERAGE(4)", {}, none), "Float:0");
}

TEST_F(ExpressionFunctions, NowReadsTheProcessClock) {
  platform::VirtualClock clock;
  platform::ScopedClock scoped(clock);
  TZorvExpr expr;
  ASSERT_TRUE(expr.Parse("NOW"));
  const Extended now = expr.Value()->AsFloat();
  EXPECT_EQ(now, EncodeDateTime(platform::localNow()));
  // The virtual clock starts in November 2023.
  EXPECT_GT(now, 45230);
  EXPECT_LT(now, 45261);
  clock.advance(86'400'000);
  EXPECT_NEAR(static_cast<double>(expr.Value()->AsFloat() - now), 1.0, 1e-9);
}

}  // namespace
}  // namespace boardctrl
