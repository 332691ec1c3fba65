// A function curve's formula evaluated at 100,000 points from one parse, beside the same
// formula written as a C++ lambda; the ratio of the two times is the cost of the tree.
#include <benchmark/benchmark.h>

#include <cmath>

#include "boardctrl/expression/literals.h"
#include "boardctrl/expression/zorv_expr.h"

namespace {

constexpr int kPoints = 100'000;
constexpr const char* kFormula = "2*SIN(x) + x^2/3 - 1";

double Sample(int i) { return -10.0 + 20.0 * i / kPoints; }

void ParsedExpression(benchmark::State& state) {
  using namespace boardctrl;
  Extended x = 0;
  TZorvExpr expr;
  expr.SetOnIDProc([&](const AnsiString& id, std::unique_ptr<TParameterList>&, IValue& value) {
    if (id == "X") value = std::make_shared<TFloatVariable>(x);
  });
  if (!expr.Parse(kFormula)) state.SkipWithError("formula does not parse");
  const IValue root = expr.Value();
  for (auto _ : state) {
    Extended sum = 0;
    for (int i = 0; i < kPoints; ++i) {
      x = Sample(i);
      sum += root->AsFloat();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(ParsedExpression)->Unit(benchmark::kMillisecond);

void Lambda(benchmark::State& state) {
  const auto f = [](double x) { return 2 * std::sin(x) + std::pow(x, 2) / 3 - 1; };
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
      double x = Sample(i);
      benchmark::DoNotOptimize(x);
      sum += f(x);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(Lambda)->Unit(benchmark::kMillisecond);

}  // namespace
