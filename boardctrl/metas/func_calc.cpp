#include "boardctrl/metas/func_calc.h"

#include <algorithm>

#include "boardctrl/expression/ansi_text.h"
#include "boardctrl/expression/literals.h"
#include "boardctrl/model/func_curve.h"

namespace boardctrl {

namespace {

// Whether a UTF-8 name written by the host is the identifier the parser read (upper-cased,
// in the language's code page). Names are nearly always ASCII, which needs no conversion.
bool NamesIdentifier(const std::string& name, const AnsiString& id) {
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return AnsiUpperCase(ascii ? name : Utf8ToAnsi(name)) == id;
}

}  // namespace

TFuncCalc::TFuncCalc() {
  expr_.SetOnIDProc([this](const AnsiString& id, std::unique_ptr<TParameterList>& params, IValue& value) {
    ResolveIdentifier(id, params, value);
  });
  expr_.SetRaiseError(true);
}

void TFuncCalc::SetFormula(const std::string& formula) { formula_ = Utf8ToAnsi(formula); }

Extended TFuncCalc::Calc(Extended x) {
  x_ = x;
  expr_.Parse(formula_);
  const IValue root = expr_.Value();
  return root ? root->AsFloat() : 0;
}

void TFuncCalc::ResolveIdentifier(const AnsiString& id, std::unique_ptr<TParameterList>& /*params*/,
                                  IValue& value) const {
  // Arguments written after a name are left to the parser, which drops them.
  value.reset();
  if (NamesIdentifier(VarName, id)) value = std::make_shared<TFloatLiteral>(x_);
  if (!params_) return;
  for (int i = 0; i < params_->Count(); ++i) {
    const TParamValue& param = *params_->GetItem(i);
    if (NamesIdentifier(param.ParamName, id)) value = std::make_shared<TFloatLiteral>(param.ParamValue);
  }
}

}  // namespace boardctrl
