#include "boardctrl/expression/operators.h"

#include <cmath>
#include <limits>

#include "base/float_text.h"
#include "boardctrl/expression/errors.h"

namespace boardctrl {
namespace {

bool IsRelational(TOperator op) { return op >= TOperator::opEq; }

[[noreturn]] void InternalError(int code) { RaiseExpression("Internal parser error. Code %d", {std::to_string(code)}); }

std::int64_t Wrap(std::uint64_t v) { return static_cast<std::int64_t>(v); }

}  // namespace

std::optional<TExprType> OperatorResultType(TOperator op, TExprType type) {
  using enum TOperator;
  const bool equality = op == opEq || op == opNEq;
  switch (type) {
    case TExprType::Object:
      if (equality) return TExprType::Boolean;
      break;
    case TExprType::String:
      if (op == opPlus) return TExprType::String;
      if (IsRelational(op)) return TExprType::Boolean;
      break;
    case TExprType::Float:
      if (op == opExp || op == opMult || op == opDivide || op == opPlus || op == opMinus) return TExprType::Float;
      if (IsRelational(op)) return TExprType::Boolean;
      break;
    case TExprType::Integer:
      if (op == opExp || op == opDivide) return TExprType::Float;
      if (IsRelational(op)) return TExprType::Boolean;
      return TExprType::Integer;  // NOT * DIV MOD AND SHL SHR + - OR XOR
    case TExprType::Enumerated:
      break;
    case TExprType::Boolean:
      if (op == opNot || op == opAnd || op == opOr || op == opXor || equality) return TExprType::Boolean;
      break;
  }
  return std::nullopt;
}

TExprType CommonType(TExprType left, TExprType right) {
  const bool lo = left == TExprType::Object, ro = right == TExprType::Object;
  if (lo && ro) return TExprType::Object;
  if (lo || ro) RaiseExpression("Type %s is incompatible with type %s", {ExprTypeName(left), ExprTypeName(right)});
  return left < right ? left : right;
}

Extended CheckFloat(Extended value) {
  if (std::isnan(value)) throw EInvalidOp();
  if (std::isinf(value)) throw EOverflow();
  return value;
}

std::int64_t WholeToInt64(Extended whole) {
  if (!(whole > -9223372036854775809.0L && whole < 9223372036854775808.0L)) throw EInvalidOp();
  return static_cast<std::int64_t>(whole);
}

Extended Power(Extended base, Extended exponent) {
  if (base == 0) {
    if (exponent > 0) return 0;
    if (exponent < 0) throw EZeroDivide();
    throw EInvalidOp();
  }
  const bool whole = exponent == std::trunc(exponent);
  if (base < 0 && !whole) throw EInvalidOp();
  if (whole && std::fabs(exponent) <= 1024) {
    // Whole powers by squaring: exact for small ones and much faster than a logarithm.
    unsigned n = static_cast<unsigned>(std::fabs(exponent));
    Extended result = 1, factor = base;
    for (; n; n >>= 1, factor *= factor)
      if (n & 1) result *= factor;
    return CheckFloat(exponent < 0 ? 1 / result : result);
  }
  return CheckFloat(std::pow(base, exponent));
}

// ---- TUnaryOp

TUnaryOp::TUnaryOp(TOperator op, IValue operand) : op_(op), operand_(std::move(operand)) {
  if (op != TOperator::opNot && op != TOperator::opPlus && op != TOperator::opMinus)
    RaiseExpression("%s 不是合法的一元运算符", {OperatorName(op)});
  NoteChild(operand_);
  operandType_ = operand_->ExprType();
  resultType_ = OperatorResultType(op_, operandType_);
}

TExprType TUnaryOp::ExprType() const {
  if (!resultType_) RaiseExpression("Operator %s incompatible with %s", {OperatorName(op_), ExprTypeName(operandType_)});
  return *resultType_;
}

bool TUnaryOp::AsBoolean() const {
  TEvaluationBudget::CountStep();
  if (op_ == TOperator::opNot) return !operand_->AsBoolean();
  return TExpression::AsBoolean();
}

Extended TUnaryOp::AsFloat() const {
  TEvaluationBudget::CountStep();
  switch (op_) {
    case TOperator::opPlus: return operand_->AsFloat();
    case TOperator::opMinus: return -operand_->AsFloat();
    default: return TExpression::AsFloat();
  }
}

std::int64_t TUnaryOp::AsInteger() const {
  TEvaluationBudget::CountStep();
  switch (op_) {
    case TOperator::opNot:
      if (operandType_ == TExprType::Integer) return ~operand_->AsInteger();
      if (operandType_ == TExprType::Boolean) return operand_->AsBoolean() ? 0 : 1;
      InternalError(6);
    case TOperator::opPlus: return operand_->AsInteger();
    default: return Wrap(0 - static_cast<std::uint64_t>(operand_->AsInteger()));
  }
}

// ---- TBinaryOp

TBinaryOp::TBinaryOp(TOperator op, IValue left, IValue right)
    : op_(op), left_(std::move(left)), right_(std::move(right)) {
  NoteChild(left_);
  NoteChild(right_);
  commonType_ = CommonType(left_->ExprType(), right_->ExprType());
  if (op < TOperator::opExp || op > TOperator::opXor) RaiseExpression("%s is not a simple binary operator", {OperatorName(op)});
  resultType_ = OperatorResultType(op_, commonType_);
}

TExprType TBinaryOp::ExprType() const {
  if (!resultType_) RaiseExpression("Operator %s incompatible with %s", {OperatorName(op_), ExprTypeName(commonType_)});
  return *resultType_;
}

bool TBinaryOp::AsBoolean() const {
  TEvaluationBudget::CountStep();
  switch (op_) {
    case TOperator::opAnd: return left_->AsBoolean() && right_->AsBoolean();
    case TOperator::opOr: return left_->AsBoolean() || right_->AsBoolean();
    case TOperator::opXor: return left_->AsBoolean() != right_->AsBoolean();
    default: InternalError(13);
  }
}

Extended TBinaryOp::AsFloat() const {
  TEvaluationBudget::CountStep();
  switch (ExprType()) {
    case TExprType::Float: {
      const Extended l = left_->AsFloat(), r = right_->AsFloat();
      switch (op_) {
        case TOperator::opExp: return Power(l, r);
        case TOperator::opMult: return CheckFloat(l * r);
        case TOperator::opDivide:
          if (r == 0) {
            if (l == 0) throw EInvalidOp();
            throw EZeroDivide();
          }
          return CheckFloat(l / r);
        case TOperator::opPlus: return CheckFloat(l + r);
        case TOperator::opMinus: return CheckFloat(l - r);
        default: InternalError(11);
      }
    }
    case TExprType::Integer: return static_cast<Extended>(AsInteger());
    case TExprType::Boolean: return AsBoolean() ? 1 : 0;
    default: return 0;
  }
}

std::int64_t TBinaryOp::AsInteger() const {
  TEvaluationBudget::CountStep();
  switch (ExprType()) {
    case TExprType::Integer: {
      const std::int64_t l = left_->AsInteger(), r = right_->AsInteger();
      const std::uint64_t ul = static_cast<std::uint64_t>(l), ur = static_cast<std::uint64_t>(r);
      switch (op_) {
        case TOperator::opMult: return Wrap(ul * ur);
        case TOperator::opDiv:
        case TOperator::opMod:
          if (r == 0) throw EDivByZero();
          // The one quotient that does not fit wraps, as every other integer operation does.
          if (r == -1) return op_ == TOperator::opDiv ? Wrap(0 - ul) : 0;
          return op_ == TOperator::opDiv ? l / r : l % r;
        case TOperator::opAnd: return l & r;
        case TOperator::opOr: return l | r;
        case TOperator::opXor: return l ^ r;
        case TOperator::opShl:
        case TOperator::opShr: {
          const unsigned count = static_cast<unsigned>(ur & 0xFF);
          if (count >= 64) return 0;
          return Wrap(op_ == TOperator::opShl ? ul << count : ul >> count);
        }
        case TOperator::opPlus: return Wrap(ul + ur);
        case TOperator::opMinus: return Wrap(ul - ur);
        default: InternalError(12);
      }
    }
    case TExprType::Boolean: return AsBoolean() ? 1 : 0;
    default: return 0;
  }
}

AnsiString TBinaryOp::AsString() const {
  TEvaluationBudget::CountStep();
  switch (ExprType()) {
    case TExprType::String:
      if (op_ != TOperator::opPlus) InternalError(10);
    {
      AnsiString text = CheckTextLength(left_->AsString() + right_->AsString());
      TEvaluationBudget::CountText(text.size());
      return text;
    }
    case TExprType::Float: return zorv::FloatToStr(AsFloat());
    case TExprType::Integer: return std::to_string(AsInteger());
    case TExprType::Boolean: return BoolText(AsBoolean());
    default: return {};
  }
}

// ---- TRelationalOp

TRelationalOp::TRelationalOp(TOperator op, IValue left, IValue right)
    : op_(op), left_(std::move(left)), right_(std::move(right)) {
  NoteChild(left_);
  NoteChild(right_);
  commonType_ = CommonType(left_->ExprType(), right_->ExprType());
  if (!IsRelational(op)) RaiseExpression("%s is not relational operator", {OperatorName(op)});
}

namespace {

template <typename T>
bool Compare(TOperator op, const T& a, const T& b) {
  switch (op) {
    case TOperator::opEq: return a == b;
    case TOperator::opNEq: return a != b;
    case TOperator::opLT: return a < b;
    case TOperator::opGT: return a > b;
    case TOperator::opLTE: return a <= b;
    default: return a >= b;
  }
}

// Floats are equal within a relative 1e-11 of the smaller one, so 0.1 + 0.2 = 0.3.
bool NearlyEqual(Extended a, Extended b) { return std::fabs(a - b) <= std::fabs(std::min(a, b)) / 1e11L; }

bool CompareFloat(TOperator op, Extended a, Extended b) {
  switch (op) {
    case TOperator::opEq: return NearlyEqual(a, b);
    case TOperator::opNEq: return !NearlyEqual(a, b);
    case TOperator::opLT: return a < b;
    case TOperator::opGT: return a > b;
    case TOperator::opLTE: return a < b || NearlyEqual(a, b);
    default: return a > b || NearlyEqual(a, b);
  }
}

}  // namespace

bool TRelationalOp::AsBoolean() const {
  TEvaluationBudget::CountStep();
  switch (commonType_) {
    case TExprType::String: return Compare(op_, left_->AsString(), right_->AsString());
    case TExprType::Float: return CompareFloat(op_, left_->AsFloat(), right_->AsFloat());
    case TExprType::Integer: return Compare(op_, left_->AsInteger(), right_->AsInteger());
    case TExprType::Boolean:
      if (op_ != TOperator::opEq && op_ != TOperator::opNEq)
        RaiseExpression("cannot apply %s to boolean operands", {OperatorName(op_)});
      return Compare(op_, left_->AsBoolean(), right_->AsBoolean());
    default: return false;
  }
}

}  // namespace boardctrl
