#pragma once
// Constant nodes: texts, floats, integers and Booleans written in a formula (or made by a host).

#include "boardctrl/expression/expression.h"

namespace boardctrl {

class TStringLiteral : public TExpression {
 public:
  explicit TStringLiteral(AnsiString value) : value_(std::move(value)) {}
  AnsiString AsString() const override { return value_; }
  TExprType ExprType() const override { return TExprType::String; }
  const char* ClassName() const override { return "TStringLiteral"; }

 private:
  AnsiString value_;
};

class TFloatLiteral : public TExpression {
 public:
  explicit TFloatLiteral(Extended value) : value_(value) {}
  Extended AsFloat() const override { return value_; }
  TExprType ExprType() const override { return TExprType::Float; }
  const char* ClassName() const override { return "TFloatLiteral"; }

 private:
  Extended value_;
};

class TIntegerLiteral : public TExpression {
 public:
  explicit TIntegerLiteral(std::int64_t value) : value_(value) {}
  std::int64_t AsInteger() const override { return value_; }
  TExprType ExprType() const override { return TExprType::Integer; }
  const char* ClassName() const override { return "TIntegerLiteral"; }

 private:
  std::int64_t value_;
};

class TBooleanLiteral : public TExpression {
 public:
  explicit TBooleanLiteral(bool value) : value_(value) {}
  bool AsBoolean() const override { return value_; }
  TExprType ExprType() const override { return TExprType::Boolean; }
  const char* ClassName() const override { return "TBooleanLiteral"; }

 private:
  bool value_;
};

// A float the host changes between readings: the variable of a curve evaluated at many points
// from one parse. The host keeps the referenced value alive as long as the tree.
class TFloatVariable : public TExpression {
 public:
  explicit TFloatVariable(const Extended& value) : value_(value) {}
  Extended AsFloat() const override { return value_; }
  TExprType ExprType() const override { return TExprType::Float; }
  const char* ClassName() const override { return "TFloatVariable"; }

 private:
  const Extended& value_;
};

}  // namespace boardctrl
