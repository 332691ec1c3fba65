#pragma once
// Operator nodes. The operand types fix the node's type when it is made (the common type of
// two operands); an operator the type does not support raises when the node's type is asked,
// that is when it becomes an operand or argument, or when it is read.

#include <optional>

#include "boardctrl/expression/expression.h"

namespace boardctrl {

// The type an operator gives on operands of `type`; nothing when it does not apply.
std::optional<TExprType> OperatorResultType(TOperator op, TExprType type);
// The earlier type of two non-Object types, Object for two Objects; raises otherwise.
TExprType CommonType(TExprType left, TExprType right);
// left ^ right: integer exponents of negative bases work, 0 to a positive power is 0, a
// non-integer power of a negative base raises EInvalidOp.
Extended Power(Extended base, Extended exponent);
// Raises the floating-point error a non-finite result stands for.
Extended CheckFloat(Extended value);
// A whole float as a 64-bit integer; EInvalidOp when it does not fit.
std::int64_t WholeToInt64(Extended whole);

class TUnaryOp : public TExpression {
 public:
  TUnaryOp(TOperator op, IValue operand);
  bool AsBoolean() const override;
  Extended AsFloat() const override;
  std::int64_t AsInteger() const override;
  TExprType ExprType() const override;
  const char* ClassName() const override { return "TUnaryOp"; }

 private:
  TOperator op_;
  IValue operand_;
  TExprType operandType_;
  std::optional<TExprType> resultType_;
};

class TBinaryOp : public TExpression {
 public:
  TBinaryOp(TOperator op, IValue left, IValue right);
  bool AsBoolean() const override;
  Extended AsFloat() const override;
  std::int64_t AsInteger() const override;
  AnsiString AsString() const override;
  TExprType ExprType() const override;
  const char* ClassName() const override { return "TBinaryOp"; }

 private:
  TOperator op_;
  IValue left_, right_;
  TExprType commonType_;
  std::optional<TExprType> resultType_;
};

class TRelationalOp : public TExpression {
 public:
  TRelationalOp(TOperator op, IValue left, IValue right);
  bool AsBoolean() const override;
  Extended AsFloat() const override { return AsBoolean() ? 1 : 0; }
  std::int64_t AsInteger() const override { return AsBoolean() ? 1 : 0; }
  AnsiString AsString() const override { return BoolText(AsBoolean()); }
  TExprType ExprType() const override { return TExprType::Boolean; }
  const char* ClassName() const override { return "TRelationalOp"; }

 private:
  TOperator op_;
  IValue left_, right_;
  TExprType commonType_;
};

}  // namespace boardctrl
