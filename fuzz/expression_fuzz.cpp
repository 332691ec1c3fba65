// The board's expression parser and evaluator over formulas taken from documents: a formula
// with the variable X and statistics is parsed, then read in every way at a few points, each
// reading under a work budget as the function graphs read theirs.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "boardctrl/expression/expression.h"
#include "boardctrl/expression/literals.h"
#include "boardctrl/expression/zorv_expr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace boardctrl;
  Extended x = 0;
  TStatDataList stats;
  TZorvExpr expr;
  expr.SetOnIDProc([&](const AnsiString& id, std::unique_ptr<TParameterList>&, IValue& value) {
    if (id == "X") value = std::make_shared<TFloatVariable>(x);
    else if (id == "A") value = std::make_shared<TFloatLiteral>(2.5);
  });
  expr.SetOnGetStatisticalProc([&](TStatType, TStatDataList*& list) { list = &stats; });
  if (!expr.Parse(AnsiString(reinterpret_cast<const char*>(data), size))) return 0;
  const IValue root = expr.Value();
  for (Extended sample : {-2.0L, 0.0L, 0.5L, 3.0L}) {
    x = sample;
    stats.clear();
    const auto read = [](auto reading) {
      TEvaluationBudget budget(TEvaluationBudget::kReadingSteps, TEvaluationBudget::kReadingTextBytes);
      try { reading(); } catch (const std::exception&) {}
    };
    read([&] { root->AsFloat(); });
    read([&] { root->AsInteger(); });
    read([&] { root->AsBoolean(); });
    read([&] { root->AsString(); });
  }
  return 0;
}
