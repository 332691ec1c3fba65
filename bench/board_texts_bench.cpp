// Typesetting a subject formula (TSubjectSymbolMeta::Typeset, the glyphs handed to a sink that
// keeps nothing) of 1,000 to 64,000 bytes of mixed Chinese and ASCII, as a document may hold
// (goal: time linear in the length, so a long formula cannot stall the page's drawing).

#include <benchmark/benchmark.h>

#include <string>

#include "boardctrl/model/text_metas.h"

namespace {

void BM_TypesetFormula(benchmark::State& state) {
  std::string value;
  while (value.size() < static_cast<std::size_t>(state.range(0))) value += "水H2O [a b] ";
  float last = 0;
  for (auto _ : state) {
    boardctrl::TSubjectSymbolMeta::Typeset(value, {0, 0}, 18,
                                           [&](const boardctrl::TFormulaGlyph& glyph) { last = glyph.X; });
    benchmark::DoNotOptimize(last);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TypesetFormula)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
