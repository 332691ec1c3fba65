#include "boardctrl/expression/zorv_expr.h"

#include "boardctrl/expression/ansi_text.h"
#include "boardctrl/expression/conditional.h"
#include "boardctrl/expression/errors.h"
#include "boardctrl/expression/float_text.h"
#include "boardctrl/expression/literals.h"
#include "boardctrl/expression/math_functions.h"
#include "boardctrl/expression/object_property.h"
#include "boardctrl/expression/operators.h"
#include "boardctrl/expression/string_functions.h"
#include "boardctrl/expression/type_cast.h"

namespace boardctrl {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@' || c == '"' || c == '[' ||
         c == ']' || c == '{' || c == '}';
}
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
bool IsOperatorChar(char c) {
  return c == '*' || c == '+' || c == '-' || c == '/' || c == '<' || c == '=' || c == '>' || c == '^';
}
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

TOperator SymbolOperator(char c) {
  switch (c) {
    case '*': return TOperator::opMult;
    case '+': return TOperator::opPlus;
    case '-': return TOperator::opMinus;
    case '/': return TOperator::opDivide;
    case '=': return TOperator::opEq;
    case '<': return TOperator::opLT;
    case '>': return TOperator::opGT;
    default: return TOperator::opExp;
  }
}

bool InLevel(int level, TOperator op) {
  using enum TOperator;
  switch (level) {
    case 0: return op >= opEq;
    case 1: return op == opPlus || op == opMinus || op == opOr || op == opXor;
    case 2: return op == opMult || op == opDivide || op == opDiv || op == opMod || op == opAnd || op == opShl || op == opShr;
    default: return op == opExp;
  }
}

IValue CreateBuiltin(const AnsiString& id, std::unique_ptr<TParameterList>& params) {
  if (id == "IF") return std::make_shared<TConditional>(std::move(params));
  if (auto target = TypeCastTarget(id)) return std::make_shared<TTypeCast>(std::move(params), *target);
  if (auto code = MathFunctionCode(id)) return std::make_shared<TMathExpression>(std::move(params), *code);
  if (auto code = StringFunctionCode(id)) return std::make_shared<TStringExpression>(std::move(params), *code);
  return nullptr;
}

// Counts the factors open around the parse position for the life of a ParseFactor call. Every
// bracket, unary operator and call opens one factor and its innermost operand one more, so
// kMaxDepth levels of nesting hold kMaxDepth + 1 factors.
class NestingGuard {
 public:
  NestingGuard(int& nesting, bool& tooDeep) : nesting_(nesting) {
    if (++nesting_ > TExpr::kMaxDepth + 1) {
      tooDeep = true;
      RaiseExpression("表达式嵌套层数不能超过 %d 层", {std::to_string(TExpr::kMaxDepth)});
    }
  }
  ~NestingGuard() { --nesting_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& nesting_;
};

}  // namespace

bool TExpr::Parse(const AnsiString& text) {
  Value.reset();
  std::string message;
  try {
    CheckText(text);
    Expression = text;
    text_ = Expression;
    pos_ = 0;
    nesting_ = 0;
    nestedTooDeep_ = false;
    IValue root = ParseExpression();
    if (pos_ < text_.size())
      RaiseExpression("“%s”不是合法的表达式", {AnsiToUtf8(text_.substr(pos_, AnsiCharLength(text_, pos_)))});
    Value = root;
    return true;
  } catch (const EExpressionBudget&) {
    Value.reset();
    throw;  // the work of the reading's host is spent: the formula is not at fault
  } catch (const std::exception& e) {
    message = e.what();
  }
  return ReportError(message);
}

void TExpr::CheckText(const AnsiString& text) {
  if (text.empty()) RaiseExpression("表达式不能为空");
  if (text.size() > kMaxLength) RaiseExpression("表达式长度不能超过 %d 个字符", {std::to_string(kMaxLength)});
  if (text.find('\0') != AnsiString::npos) RaiseExpression("表达式不能存在零字符");
}

bool TExpr::ReportError(const std::string& message) {
  Value.reset();
  if (OnSyntaxError) OnSyntaxError(this);
  if (OnAdvancedSyntaxError) OnAdvancedSyntaxError(this, message);
  if (RaiseError) throw EExpression(message);
  return false;
}

const IValue& TExpr::Attach(const IValue& node) {
  // Only nesting is bounded (NestingGuard): a flat chain of operators up to the text limit
  // gives a tree as high as the chain is long (at most kMaxLength / 2), which evaluating and
  // freeing recurse through; the tests show that height fits the stack.
  node->SetStatisticalProc(OnGetStatisticalProc);
  return node;
}

void TExpr::SkipBlanks() {
  while (pos_ < text_.size() && text_[pos_] >= 1 && text_[pos_] <= 32) ++pos_;
}

bool TExpr::AtOperandEnd() const { return pos_ >= text_.size() || text_[pos_] == ')' || text_[pos_] == ','; }

bool TExpr::ScanOperator(ScannedOperator& found) const {
  const char c0 = At(pos_);
  if (IsOperatorChar(c0)) {
    const char c1 = At(pos_ + 1);
    if (!IsOperatorChar(c1)) {
      found = {SymbolOperator(c0), 1};
      return true;
    }
    const std::string pair{c0, c1};
    if (pair != "<=" && pair != ">=" && pair != "<>") RaiseExpression("%s 不是合法的运算符", {pair});
    const char c2 = At(pos_ + 2), c3 = At(pos_ + 3);
    if ((c2 == '+' || c2 == '-') && IsOperatorChar(c3)) RaiseExpression("%s 不是合法的运算符", {std::string{c2, c3}});
    found = {pair == "<=" ? TOperator::opLTE : pair == ">=" ? TOperator::opGTE : TOperator::opNEq, 2};
    return true;
  }
  switch (Upper(c0)) {
    case 'A': case 'D': case 'M': case 'N': case 'O': case 'S': case 'X': break;
    default: return false;
  }
  std::string word;
  for (std::size_t p = pos_; word.size() < 4 && IsIdentChar(At(p)); ++p) word += Upper(At(p));
  static const struct {
    const char* word;
    TOperator op;
  } kWords[] = {{"NOT", TOperator::opNot}, {"DIV", TOperator::opDiv}, {"MOD", TOperator::opMod},
                {"AND", TOperator::opAnd}, {"SHL", TOperator::opShl}, {"SHR", TOperator::opShr},
                {"OR", TOperator::opOr},   {"XOR", TOperator::opXor}};
  if (word.size() < 2 || word.size() > 3) return false;
  for (const auto& w : kWords) {
    if (word == w.word) {
      found = {w.op, word.size()};
      return true;
    }
  }
  return false;
}

IValue TExpr::ParseBinaryLevel(Level level) {
  auto next = [&] { return level == kPower ? ParseOperand() : ParseBinaryLevel(static_cast<Level>(level + 1)); };
  IValue left = next();
  for (;;) {
    SkipBlanks();
    if (AtOperandEnd()) break;
    ScannedOperator found;
    if (!ScanOperator(found) || !InLevel(level, found.op)) break;
    TEvaluationBudget::CountParseStep();
    pos_ += found.length;
    IValue right = next();
    if (level == kRelational) left = std::make_shared<TRelationalOp>(found.op, left, right);
    else left = std::make_shared<TBinaryOp>(found.op, left, right);
    Attach(left);
  }
  return Attach(left);
}

IValue TExpr::ParseOperand() {
  SkipBlanks();
  IValue node = ParseFactor();
  SkipBlanks();
  while (node->ExprType() == TExprType::Object && At(pos_) == '.') {
    ++pos_;
    SkipBlanks();
    if (!IsIdentStart(At(pos_))) {
      THostObject* obj = node->AsObject();
      RaiseExpression("Invalid property of object %s", {obj ? obj->ClassName() : std::string("nil")});
    }
    std::size_t start = pos_;
    while (IsIdentChar(At(pos_))) ++pos_;
    node = std::make_shared<TObjectProperty>(node, std::string(text_.substr(start, pos_ - start)));
    Attach(node);
  }
  return Attach(node);
}

IValue TExpr::ParseFactor() {
  NestingGuard guard(nesting_, nestedTooDeep_);
  // Reading the formula is work too, done again at every sample of a function graph.
  TEvaluationBudget::CountParseStep();
  SkipBlanks();
  ScannedOperator found;
  if (ScanOperator(found)) {
    pos_ += found.length;
    if (found.op != TOperator::opNot && found.op != TOperator::opPlus && found.op != TOperator::opMinus)
      RaiseExpression("%s not allowed here", {OperatorName(found.op)});
    IValue operand = ParseFactor();
    return Attach(std::make_shared<TUnaryOp>(found.op, operand));
  }
  const char c = At(pos_);
  IValue node;
  if (c == '\'') {
    node = ParseString();
  } else if (c == '$') {
    node = ParseHex();
  } else if (IsDigit(c)) {
    node = ParseNumber();
  } else if (c == '(') {
    ++pos_;
    node = ParseExpression();
    if (!node) RaiseExpression("invalid sub-expression");
    if (At(pos_) != ')') RaiseExpression(" ) expected");
    ++pos_;
  } else if (IsIdentStart(c)) {
    node = ParseIdentifier();
  } else if (AtOperandEnd()) {
    RaiseExpression("Unexpected end of factor");
  } else {
    RaiseExpression("Syntax error");
  }
  return Attach(node);
}

IValue TExpr::ParseString() {
  ++pos_;
  AnsiString s;
  for (;;) {
    if (pos_ >= text_.size()) RaiseExpression("Unterminated string");
    const char c = text_[pos_++];
    if (c != '\'') {
      s += c;
    } else if (At(pos_) == '\'') {
      s += c;
      ++pos_;
    } else {
      break;
    }
  }
  return Attach(std::make_shared<TStringLiteral>(std::move(s)));
}

IValue TExpr::ParseHex() {
  ++pos_;
  std::string digits;
  while (IsHexDigit(At(pos_))) {
    digits += text_[pos_++];
    if (digits.size() >= 256) RaiseExpression("Hex string too long");
  }
  const std::size_t first = digits.find_first_not_of('0');
  const std::size_t significant = first == std::string::npos ? 0 : digits.size() - first;
  if (digits.empty() || significant > 8) RaiseExpression("Invalid char in hex number");
  const std::uint32_t v = static_cast<std::uint32_t>(std::stoul(digits.substr(first == std::string::npos ? 0 : first), nullptr, 16));
  return Attach(std::make_shared<TIntegerLiteral>(static_cast<std::int32_t>(v)));
}

IValue TExpr::ParseNumber() {
  std::string s;
  bool dot = false, exponent = false;
  for (;;) {
    const char c = At(pos_);
    if (IsDigit(c)) {
      s += c;
      ++pos_;
    } else if (c == '.') {
      if (dot || exponent) RaiseExpression("Bad numeric format");
      dot = true;
      s += c;
      ++pos_;
    } else if (c == 'e' || c == 'E') {
      if (exponent) RaiseExpression("Bad numeric format");
      exponent = true;
      s += 'E';
      ++pos_;
      if (At(pos_) == '-') {
        s += '-';
        ++pos_;
      }
      if (!IsDigit(At(pos_))) RaiseExpression("Bad numeric format");
    } else {
      break;
    }
    if (s.size() > 28) RaiseExpression("Bad numeric format");
  }
  if (!dot && !exponent)
    if (auto i = TextToInt(s, 32)) return Attach(std::make_shared<TIntegerLiteral>(*i));
  if (auto f = TextToFloat(s, '.')) return Attach(std::make_shared<TFloatLiteral>(*f));
  return Attach(std::make_shared<TStringLiteral>(s));
}

AnsiString TExpr::ReadIdentifier() {
  const std::size_t start = pos_;
  const char c = At(pos_);
  if (c == '[' || c == '{') {
    const char close = c == '[' ? ']' : '}';
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != close) pos_ += AnsiCharLength(text_, pos_);
    AnsiString id(text_.substr(start, pos_ - start));
    if (pos_ < text_.size()) ++pos_;
    return AnsiUpperCase(id);
  }
  while (IsIdentChar(At(pos_))) ++pos_;
  return AnsiUpperCase(text_.substr(start, pos_ - start));
}

IValue TExpr::ParseIdentifier() {
  const AnsiString id = ReadIdentifier();
  if (id == "TRUE" || id == "FALSE") return Attach(std::make_shared<TBooleanLiteral>(id == "TRUE"));
  SkipBlanks();
  std::unique_ptr<TParameterList> params;
  if (At(pos_) == '(') {
    params = std::make_unique<TParameterList>();
    do {
      ++pos_;
      params->Add(ParseExpression());
    } while (At(pos_) == ',');
    if (At(pos_) != ')') RaiseExpression("Incorrectly formed parameters");
    ++pos_;
  }
  IValue node = CreateBuiltin(id, params);
  if (node) {
    Attach(node);
  } else if (OnIDProc) {
    OnIDProc(id, params, node);
    if (node) Attach(node);
  }
  if (!node) RaiseExpression("Unknown Identifier %s", {AnsiToUtf8(id)});
  if (!node->CheckParameters()) RaiseExpression("Invalid parameters to %s", {AnsiToUtf8(id)});
  return node;
}

}  // namespace boardctrl
