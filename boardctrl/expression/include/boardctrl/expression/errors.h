#pragma once
// Errors of the expression language. EExpression carries the language's own messages; the
// arithmetic errors stand for the ones the original's runtime raised from the floating-point
// unit and the integer divider, with the same texts, so hosts can tell the two apart.

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace boardctrl {

class EExpression : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A reading that did more work than its budget allows (TEvaluationBudget).
class EExpressionBudget : public EExpression {
 public:
  using EExpression::EExpression;
};

class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

class EDivByZero : public std::runtime_error {
 public:
  EDivByZero() : std::runtime_error("Division by zero") {}
};

// Fills the "%s" and "%d" markers of a message pattern with `args`, in order.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

[[noreturn]] void RaiseExpression(std::string_view pattern, std::initializer_list<std::string_view> args = {});

}  // namespace boardctrl
