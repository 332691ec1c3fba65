#pragma once
// Helpers for the expression tests: formulas and results are written in UTF-8 and converted
// to the language's ANSI texts at the edge; results read "<type>:<text>".

#include <functional>
#include <map>
#include <string>

#include "boardctrl/expression/ansi_text.h"
#include "boardctrl/expression/errors.h"
#include "boardctrl/expression/literals.h"
#include "boardctrl/expression/zorv_expr.h"
#include "platform/locale.h"

namespace boardctrl::testing {

// The locale every expression test runs under: "." decimals, "," thousands.
inline platform::FormatSettings FixedSettings() {
  platform::FormatSettings s;
  s.decimalSeparator = '.';
  s.thousandSeparator = ',';
  s.dateSeparator = '-';
  s.timeSeparator = ':';
  s.shortDateFormat = "yyyy-mm-dd";
  s.longTimeFormat = "hh:nn:ss";
  return s;
}

// Variables a test formula may name; each becomes a literal of its value.
struct Variables {
  std::map<std::string, IValue> values;

  TIdentifierProc Proc() {
    return [this](const AnsiString& id, std::unique_ptr<TParameterList>&, IValue& value) {
      auto it = values.find(id);
      if (it != values.end()) value = it->second;
    };
  }
};

struct Outcome {
  bool parsed = false;
  std::string text;  // "<type>:<value>", or the message of the failure
};

// Parses `formula` and reads the root as a string: "Float:3.5", "string:ab", or the parse
// error's message, or "raised: <message>" when reading the value failed.
inline std::string Eval(const std::string& formula, const TIdentifierProc& ids = {},
                       const TGetStatDataListProc& stats = {}) {
  TZorvExpr expr;
  expr.SetOnIDProc(ids);
  expr.SetOnGetStatisticalProc(stats);
  std::string message;
  expr.SetOnAdvancedSyntaxError([&](TExpr*, const std::string& m) { message = m; });
  if (!expr.Parse(Utf8ToAnsi(formula))) return message;
  try {
    IValue v = expr.Value();
    std::string type = ExprTypeName(v->ExprType());
    return type + ":" + AnsiToUtf8(v->AsString());
  } catch (const std::exception& e) {
    return std::string("raised: ") + e.what();
  }
}

}  // namespace boardctrl::testing
