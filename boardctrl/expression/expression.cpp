#include "boardctrl/expression/expression.h"

#include <algorithm>

#include <algorithm>

#include "base/float_text.h"
#include "boardctrl/expression/ansi_text.h"
#include "boardctrl/expression/errors.h"
#include "boardctrl/expression/object_property.h"

namespace boardctrl {
namespace {

const TTypeInfo kStringInfo{TTypeKind::String, "string", {}};
const TTypeInfo kFloatInfo{TTypeKind::Float, "Extended", {}};
const TTypeInfo kIntegerInfo{TTypeKind::Integer, "Int64", {}};
const TTypeInfo kBooleanInfo{TTypeKind::Enumeration, "Boolean", {"False", "True"}};

}  // namespace

const char* ExprTypeName(TExprType type) {
  switch (type) {
    case TExprType::Object: return "Object";
    case TExprType::String: return "string";
    case TExprType::Float: return "Float";
    case TExprType::Integer: return "Integer";
    case TExprType::Enumerated: return "Enumerated";
    case TExprType::Boolean: return "Boolean";
  }
  return "";
}

const char* OperatorName(TOperator op) {
  static const char* const names[] = {"opNot", "opExp", "opMult", "opDivide", "opDiv", "opMod", "opAnd",
                                      "opShl", "opShr", "opPlus", "opMinus", "opOr",  "opXor", "opEq",
                                      "opNEq", "opLT",  "opGT",  "opLTE",    "opGTE"};
  return names[static_cast<int>(op)];
}

bool IsNumeric(TExprType t) {
  return t == TExprType::Float || t == TExprType::Integer || t == TExprType::Enumerated || t == TExprType::Boolean;
}
bool IsOrdinal(TExprType t) { return t == TExprType::Integer || t == TExprType::Enumerated || t == TExprType::Boolean; }
bool IsPlain(TExprType t) { return t != TExprType::Object; }

const AnsiString& CheckTextLength(const AnsiString& text) {
  CheckTextLength(text.size());
  return text;
}

void CheckTextLength(std::size_t length) {
  if (length > kMaxTextLength) RaiseExpression("Text longer than %d bytes", {std::to_string(kMaxTextLength)});
}

AnsiString BoolText(bool value) { return value ? "TRUE" : "FALSE"; }

namespace {
thread_local TEvaluationBudget* openBudget = nullptr;  // the innermost open budget
}  // namespace

TEvaluationBudget::TEvaluationBudget(std::int64_t maxSteps, std::int64_t maxTextBytes, bool countParsing)
    : stepsLeft_(maxSteps), textLeft_(maxTextBytes), countParsing_(countParsing), outer_(openBudget) {
  openBudget = this;
}

TEvaluationBudget::~TEvaluationBudget() { openBudget = outer_; }

void TEvaluationBudget::CountStep() {
  for (TEvaluationBudget* budget = openBudget; budget; budget = budget->outer_)
    if (--budget->stepsLeft_ < 0) throw EExpressionBudget("The formula takes too many steps");
}

void TEvaluationBudget::CountParseStep() {
  for (TEvaluationBudget* budget = openBudget; budget; budget = budget->outer_)
    if (budget->countParsing_ && --budget->stepsLeft_ < 0) throw EExpressionBudget("The formula takes too many steps");
}

void TEvaluationBudget::CountText(std::size_t bytes) {
  const auto counted = static_cast<std::int64_t>(std::min<std::size_t>(bytes, kMaxTextLength + 1));
  for (TEvaluationBudget* budget = openBudget; budget; budget = budget->outer_)
    if ((budget->textLeft_ -= counted) < 0) throw EExpressionBudget("The formula produces too much text");
}

void TEvaluationBudget::CheckText(std::size_t bytes) {
  const auto counted = static_cast<std::int64_t>(std::min<std::size_t>(bytes, kMaxTextLength + 1));
  for (TEvaluationBudget* budget = openBudget; budget; budget = budget->outer_)
    if (budget->textLeft_ < counted) throw EExpressionBudget("The formula produces too much text");
}

bool TExpression::AsBoolean() const { RaiseExpression("Cannot read %s as boolean", {ExprTypeName(ExprType())}); }

Extended TExpression::AsFloat() const {
  switch (ExprType()) {
    case TExprType::Integer:
    case TExprType::Enumerated:
    case TExprType::Boolean: return static_cast<Extended>(AsInteger());
    default: RaiseExpression("Cannot read %s as Float", {ExprTypeName(ExprType())});
  }
}

std::int64_t TExpression::AsInteger() const {
  if (ExprType() == TExprType::Boolean) return AsBoolean() ? 1 : 0;
  RaiseExpression("Cannot read %s as Integer", {ExprTypeName(ExprType())});
}

THostObject* TExpression::AsObject() const { RaiseExpression("Cannot read %s as object", {ExprTypeName(ExprType())}); }

AnsiString TExpression::AsString() const {
  switch (ExprType()) {
    case TExprType::Object: {
      THostObject* obj = AsObject();
      return obj ? Utf8ToAnsi(obj->ClassName()) : AnsiString();
    }
    case TExprType::Float: return zorv::FloatToStr(AsFloat());
    case TExprType::Integer: return std::to_string(AsInteger());
    case TExprType::Enumerated: {
      const TTypeInfo& info = GetTypeInfo();
      std::int64_t v = AsInteger();
      if (v >= 0 && v < static_cast<std::int64_t>(info.EnumNames.size())) return Utf8ToAnsi(info.EnumNames[v]);
      return std::to_string(v);
    }
    case TExprType::Boolean: return BoolText(AsBoolean());
    case TExprType::String: break;
  }
  RaiseExpression("Cannot read %s as string", {ExprTypeName(ExprType())});
}

bool TExpression::CheckParameters() const { return true; }

const TTypeInfo& TExpression::GetTypeInfo() const {
  switch (ExprType()) {
    case TExprType::String: return kStringInfo;
    case TExprType::Float: return kFloatInfo;
    case TExprType::Integer: return kIntegerInfo;
    case TExprType::Boolean: return kBooleanInfo;
    default: RaiseExpression("Cannot provide TypeInfo for %s", {ClassName()});
  }
}

std::string TExpression::GetTypeName() const { return GetTypeInfo().Name; }

bool TExpression::CanReadAs(TExprType type) const {
  TExprType mine = ExprType();
  if (mine == type) return true;
  return mine != TExprType::Object && type != TExprType::Object && mine >= type;
}

void TExpression::NoteChild(const IValue& child) {
  if (child) depth_ = std::max(depth_, child->Depth() + 1);
}

const IValue& TParameterList::Param(int index) const {
  if (index < 0 || index >= Count()) RaiseExpression("List index out of bounds (%d)", {std::to_string(index)});
  return items_[index];
}

TFunction::TFunction(std::unique_ptr<TParameterList> params) : params_(std::move(params)) {
  for (int i = 0; i < ParamCount(); ++i) NoteChild(params_->Param(i));
}

const IValue& TFunction::Param(int index) const {
  TEvaluationBudget::CountStep();
  if (!params_) RaiseExpression("List index out of bounds (%d)", {std::to_string(index)});
  return params_->Param(index);
}

}  // namespace boardctrl
