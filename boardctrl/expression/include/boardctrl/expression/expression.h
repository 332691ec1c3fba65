#pragma once
// The value nodes of the expression language. A parsed formula is a tree of reference-counted
// nodes (IValue); the host asks the root for the reading it wants and every node asks its
// children again, nothing is cached. Texts are byte strings in the ANSI code page (CP936).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace boardctrl {

// The language's float: the original computed in 80-bit extended precision.
using Extended = long double;
// A byte string in the ANSI code page (two bytes per Chinese character).
using AnsiString = std::string;

// Value types, in the order that decides the common type of two operands.
enum class TExprType { Object, String, Float, Integer, Enumerated, Boolean };
// "Object", "string", "Float", "Integer", "Enumerated", "Boolean".
const char* ExprTypeName(TExprType type);

enum class TOperator {
  opNot, opExp, opMult, opDivide, opDiv, opMod, opAnd, opShl, opShr, opPlus, opMinus, opOr, opXor,
  opEq, opNEq, opLT, opGT, opLTE, opGTE
};
// "opNot" ... "opGTE".
const char* OperatorName(TOperator op);

// Math function codes; mfSum .. mfTrail are the statistics kinds (TStatType).
enum TMF {
  mfTrunc, mfRound, mfAbs, mfArcTan, mfCos, mfExp, mfFrac, mfInt, mfLn, mfPi, mfSin, mfSqr, mfSqrt,
  mfPower, mfSum, mfCount, mfAverage, mfTop, mfTrail, mfNow, mfOrd, mfStrToInt, mfStrToFloat, mfMax,
  mfMin, mfCeil, mfFRound, mfDTOR, mfRTOD, mfTan, mfIIF, mfArcSin, mfArcCos, mfArcCot, mfCot, mfLog
};
using TStatType = TMF;

// One statistics record the host collects; the list belongs to the host.
struct TStatData {
  Extended Value = 0;
  int Count = 0;
};
using TStatDataList = std::vector<TStatData>;
// Asked by the statistics functions for the host's list of that kind; leaving `AList` null
// means the host collects nothing.
using TGetStatDataListProc = std::function<void(TStatType AStatType, TStatDataList*& AList)>;

// Type descriptors, enough for the enumeration names and type names the language shows.
enum class TTypeKind { Unknown, Integer, Char, Enumeration, Float, String, Class, Other };
struct TTypeInfo {
  TTypeKind Kind = TTypeKind::Unknown;
  std::string Name;
  std::vector<std::string> EnumNames;  // enumerations only, by ordinal
};

class THostObject;
class TExpression;
using IValue = std::shared_ptr<TExpression>;

class TExpression {
 public:
  virtual ~TExpression() = default;

  virtual bool AsBoolean() const;
  virtual Extended AsFloat() const;
  virtual std::int64_t AsInteger() const;
  virtual THostObject* AsObject() const;
  virtual AnsiString AsString() const;
  virtual TExprType ExprType() const = 0;
  // Whether the node's parameters are acceptable; built-in functions raise their own message.
  virtual bool CheckParameters() const;
  virtual const TTypeInfo& GetTypeInfo() const;
  std::string GetTypeName() const;
  // The node's type equals `type`, or neither is Object and the node's type is at or after it.
  bool CanReadAs(TExprType type) const;

  const TGetStatDataListProc& GetStatisticalProc() const { return statProc_; }
  void SetStatisticalProc(const TGetStatDataListProc& proc) { statProc_ = proc; }

  virtual const char* ClassName() const = 0;
  // Height of the tree below and including this node: how deep evaluating and freeing it
  // recurse. The parser's limits (nesting, text length) keep it near half the text length.
  int Depth() const { return depth_; }

 protected:
  // Records a child for the depth bookkeeping (constructors of nodes with operands).
  void NoteChild(const IValue& child);

 private:
  TGetStatDataListProc statProc_;
  int depth_ = 1;
};

// The arguments of a function call, each a counted reference.
class TParameterList {
 public:
  void Add(IValue value) { items_.push_back(std::move(value)); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EExpression for an index outside the list.
  const IValue& Param(int index) const;

 private:
  std::vector<IValue> items_;
};

// Base of every function node; owns its parameter list, which may be none.
class TFunction : public TExpression {
 public:
  explicit TFunction(std::unique_ptr<TParameterList> params);
  const IValue& Param(int index) const;
  int ParamCount() const { return params_ ? params_->Count() : 0; }

 protected:
  std::unique_ptr<TParameterList> params_;
};

// Parameter classes the built-in functions check for.
bool IsNumeric(TExprType type);  // Float, Integer, Enumerated, Boolean
bool IsOrdinal(TExprType type);  // Integer, Enumerated, Boolean
bool IsPlain(TExprType type);    // anything but Object

// Texts a formula builds are bounded, so a short formula that multiplies text (nested
// REPLACE, concatenations of those) cannot exhaust memory: longer ones raise EExpression.
constexpr std::size_t kMaxTextLength = std::size_t{1} << 20;
const AnsiString& CheckTextLength(const AnsiString& text);
void CheckTextLength(std::size_t length);

// The work one reading of a formula may do. Formulas come from documents, and a short one
// can nest text functions hundreds deep over a long text or ask a subtree again at every
// level. While a budget is open on the thread, every step (an operator applied, a function
// reading an argument) and every byte of text a function or operator produces is counted;
// the step or byte past a limit raises EExpressionBudget, a kind of EExpression, so the
// reading fails as a bad formula does. Scopes nest: the work counts against every open
// one (a host may bound one reading and all the readings of a paint).
class TEvaluationBudget {
 public:
  static constexpr std::int64_t kMaxSteps = 100'000;
  static constexpr std::int64_t kMaxTextBytes = std::int64_t{4} << 20;
  // One reading of a formula read many times over (a function graph's samples): far above
  // what a curve's formula needs, and small enough that a curve's readings stay well inside
  // one paint.
  static constexpr std::int64_t kReadingSteps = 20'000;
  static constexpr std::int64_t kReadingTextBytes = std::int64_t{256} << 10;

  // countParsing: reading a formula counts too, a step per operand and per operator, for a
  // host that parses a formula again at every reading (function graphs, at every sample).
  explicit TEvaluationBudget(std::int64_t maxSteps = kMaxSteps, std::int64_t maxTextBytes = kMaxTextBytes,
                             bool countParsing = false);
  ~TEvaluationBudget();
  TEvaluationBudget(const TEvaluationBudget&) = delete;
  TEvaluationBudget& operator=(const TEvaluationBudget&) = delete;

  // Nothing while no budget is open.
  static void CountStep();
  static void CountParseStep();  // against the open budgets that count parsing
  static void CountText(std::size_t bytes);
  // Raises as CountText would, but counts nothing: for text about to be made (and counted).
  static void CheckText(std::size_t bytes);

 private:
  std::int64_t stepsLeft_, textLeft_;
  bool countParsing_;
  TEvaluationBudget* outer_;
};

// "TRUE" / "FALSE".
AnsiString BoolText(bool value);

}  // namespace boardctrl
