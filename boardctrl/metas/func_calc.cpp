#include "boardctrl/metas/func_calc.h"

#include <algorithm>

#include "boardctrl/expression/ansi_text.h"
#include "boardctrl/expression/errors.h"
#include "boardctrl/expression/literals.h"
#include "boardctrl/model/func_curve.h"

namespace boardctrl {

namespace {

// A UTF-8 name written by the host as the parser reads identifiers: upper-cased, in the
// language's code page. Names are nearly always ASCII, which needs no conversion.
AnsiString IdentifierOf(const std::string& name) {
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return AnsiUpperCase(ascii ? name : Utf8ToAnsi(name));
}

}  // namespace

TFuncCalc::TFuncCalc() {
  expr_.SetOnIDProc([this](const AnsiString& id, std::unique_ptr<TParameterList>& params, IValue& value) {
    ResolveIdentifier(id, params, value);
  });
  expr_.SetRaiseError(true);
}

void TFuncCalc::SetFormula(const std::string& formula) {
  formula_ = Utf8ToAnsi(formula);
  readFailure_.reset();
}

void TFuncCalc::SetParamList(const TParamValueList* params) {
  params_ = params;
  readFailure_.reset();
}

Extended TFuncCalc::Calc(Extended x) {
  // The names are read once per reading, so a formula's identifiers cost the same however
  // many parameters the curve has: the variable first, each parameter shadowing it, of two
  // equal names the later. Each parameter is a step of the reading's work, counted with its
  // parsing.
  values_.clear();
  values_[IdentifierOf(VarName)] = x;
  if (params_)
    for (int i = 0; i < params_->Count(); ++i) {
      TEvaluationBudget::CountParseStep();
      const TParamValue& param = *params_->GetItem(i);
      values_[IdentifierOf(param.ParamName)] = param.ParamValue;
    }
  if (readFailure_ && readFailure_->varName == VarName) throw EExpression(readFailure_->message);
  try {
    expr_.Parse(formula_);
  } catch (const EExpressionBudget&) {
    throw;  // the paint's work is spent, not the formula at fault
  } catch (const EExpression& e) {
    if (expr_.NestedTooDeep()) readFailure_ = ReadFailure{e.what(), VarName};
    throw;
  }
  const IValue root = expr_.Value();
  TEvaluationBudget budget(TEvaluationBudget::kReadingSteps, TEvaluationBudget::kReadingTextBytes);
  return root ? root->AsFloat() : 0;
}

void TFuncCalc::ResolveIdentifier(const AnsiString& id, std::unique_ptr<TParameterList>& /*params*/,
                                  IValue& value) const {
  // Arguments written after a name are left to the parser, which drops them.
  value.reset();
  if (const auto found = values_.find(id); found != values_.end()) value = std::make_shared<TFloatLiteral>(found->second);
}

}  // namespace boardctrl
