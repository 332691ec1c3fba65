// Evaluates formulas of the board's expression language from the command line, as a function
// curve or a calculated text would: `expression_demo [--x v1,v2,...] formula...`. Each
// formula is parsed once and read at every x (or once without --x); texts are UTF-8.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/float_text.h"
#include "boardctrl/expression/ansi_text.h"
#include "boardctrl/expression/float_text.h"
#include "boardctrl/expression/literals.h"
#include "boardctrl/expression/zorv_expr.h"

using namespace boardctrl;

int main(int argc, char** argv) {
  std::vector<Extended> samples;
  std::vector<std::string> formulas;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--x" && i + 1 < argc) {
      std::string list = argv[++i];
      for (std::size_t start = 0; start <= list.size();) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        if (auto v = TextToFloat(list.substr(start, comma - start), '.')) samples.push_back(*v);
        start = comma + 1;
      }
    } else {
      formulas.push_back(arg);
    }
  }
  if (formulas.empty()) {
    std::fprintf(stderr, "usage: expression_demo [--x v1,v2,...] formula...\n");
    return 2;
  }
  int failures = 0;
  for (const std::string& formula : formulas) {
    Extended x = 0;
    TZorvExpr expr;
    expr.SetOnIDProc([&](const AnsiString& id, std::unique_ptr<TParameterList>&, IValue& value) {
      if (id == "X") value = std::make_shared<TFloatVariable>(x);
    });
    std::string error;
    expr.SetOnAdvancedSyntaxError([&](TExpr*, const std::string& message) { error = message; });
    if (!expr.Parse(Utf8ToAnsi(formula))) {
      std::printf("%s -> error: %s\n", formula.c_str(), error.c_str());
      ++failures;
      continue;
    }
    const IValue root = expr.Value();
    const std::vector<Extended> points = samples.empty() ? std::vector<Extended>{0} : samples;
    for (Extended sample : points) {
      x = sample;
      std::string shown = samples.empty() ? formula : formula + " at x=" + zorv::FloatToStr(sample);
      try {
        std::printf("%s = %s\n", shown.c_str(), AnsiToUtf8(root->AsString()).c_str());
      } catch (const std::exception& e) {
        std::printf("%s -> error: %s\n", shown.c_str(), e.what());
      }
    }
  }
  return failures ? 1 : 0;
}
