#pragma once
// The expression parser: turns a formula such as "2*SIN(x)+a" into a tree of value nodes.
// Hosts add their own identifiers (variables, constants, functions) through OnIDProc. A failed
// parse is reported to OnSyntaxError, then OnAdvancedSyntaxError with the message, and raised
// again as EExpression when RaiseError is set; otherwise Parse answers false.
//
// Formulas come from documents, so besides the length limit the nesting of the text and the
// height of the tree are bounded: evaluating or freeing a tree never recurses without limit.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "boardctrl/expression/expression.h"

namespace boardctrl {

class TExpr;

// Resolves an identifier that is not built in. `ID` is upper-cased; `AParameterList` is the
// parsed argument list, or null when the name was written without parentheses (the host may
// take it into its node). Leaving `Value` null means "unknown".
using TIdentifierProc =
    std::function<void(const AnsiString& ID, std::unique_ptr<TParameterList>& AParameterList, IValue& Value)>;
using TExprErrorEvent = std::function<void(TExpr* Sender)>;
// The message is UTF-8.
using TAdvancedSyntaxError = std::function<void(TExpr* Sender, const std::string& AErrorMsg)>;

// Parser state: the settings, the cursor and the root of the last successful parse.
class TExpr {
 public:
  static constexpr std::size_t kMaxLength = 10240;
  // Deepest nesting of brackets, unary operators and calls a formula may have.
  static constexpr int kMaxDepth = 500;

  bool Parse(const AnsiString& text);
  // Whether the last Parse failed on kMaxDepth: a fault of the formula's shape, whatever
  // values its names stand for.
  bool NestedTooDeep() const { return nestedTooDeep_; }

  AnsiString Expression;
  bool RaiseError = false;
  TIdentifierProc OnIDProc;
  TGetStatDataListProc OnGetStatisticalProc;
  TExprErrorEvent OnSyntaxError;
  TAdvancedSyntaxError OnAdvancedSyntaxError;
  IValue Value;

 private:
  enum Level { kRelational, kSimple, kTerm, kPower };
  struct ScannedOperator {
    TOperator op;
    std::size_t length;
  };

  static void CheckText(const AnsiString& text);
  bool ReportError(const std::string& message);
  IValue ParseExpression() { return ParseBinaryLevel(kRelational); }
  IValue ParseBinaryLevel(Level level);
  IValue ParseOperand();
  IValue ParseFactor();
  IValue ParseIdentifier();
  IValue ParseString();
  IValue ParseHex();
  IValue ParseNumber();
  AnsiString ReadIdentifier();
  bool ScanOperator(ScannedOperator& found) const;
  void SkipBlanks();
  bool AtOperandEnd() const;
  char At(std::size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }
  // Hands the statistics handler to a node the parser made and checks its height.
  const IValue& Attach(const IValue& node);

  std::string_view text_;
  std::size_t pos_ = 0;
  int nesting_ = 0;
  bool nestedTooDeep_ = false;
};

// The expression component: the parser state and its settings behind properties.
class TZorvExpr {
 public:
  TZorvExpr() : expr_(std::make_unique<TExpr>()) {}

  // Parses `text` (ANSI code page); true when a tree was built, which Value then gives.
  bool Parse(const AnsiString& text) { return expr_->Parse(text); }
  bool NestedTooDeep() const { return expr_->NestedTooDeep(); }
  // The root of the last successful parse; null after a failed one.
  IValue Value() const { return expr_->Value; }

  const AnsiString& Expression() const { return expr_->Expression; }
  void SetExpression(const AnsiString& text) { expr_->Expression = text; }
  bool RaiseError() const { return expr_->RaiseError; }
  void SetRaiseError(bool raise) { expr_->RaiseError = raise; }
  void SetOnIDProc(TIdentifierProc proc) { expr_->OnIDProc = std::move(proc); }
  void SetOnGetStatisticalProc(TGetStatDataListProc proc) { expr_->OnGetStatisticalProc = std::move(proc); }
  void SetOnSyntaxError(TExprErrorEvent event) { expr_->OnSyntaxError = std::move(event); }
  void SetOnAdvancedSyntaxError(TAdvancedSyntaxError event) { expr_->OnAdvancedSyntaxError = std::move(event); }
  // The parser state, which is the sender of the error events.
  TExpr& State() { return *expr_; }

 private:
  std::unique_ptr<TExpr> expr_;
};

}  // namespace boardctrl
