// penlink: runs penlink_bench.js under node (the add-on is a Node module) and reports what it
// measured: pen events delivered to JavaScript per second, and the latency from an access
// point's send to the JavaScript callback.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

double field(const std::string& json, const std::string& name) {
  auto at = json.find("\"" + name + "\":");
  return at == std::string::npos ? -1 : std::stod(json.substr(at + name.size() + 3));
}

void BM_PenlinkToJavaScript(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    // Fixed paths of this build: nothing from outside enters the command.
    FILE* p = popen("node " PENLINK_BENCH_SCRIPT " " PENLINK_DIR, "r");
    if (!p) {
      state.SkipWithError("cannot run node");
      return;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out = buffer;
    if (pclose(p) != 0 || out.find("eventsPerSecond") == std::string::npos) {
      state.SkipWithError("the node benchmark failed");
      return;
    }
  }
  state.counters["events_per_s"] = field(out, "eventsPerSecond");
  state.counters["median_us"] = field(out, "medianUs");
  state.counters["p99_us"] = field(out, "p99Us");
}
BENCHMARK(BM_PenlinkToJavaScript)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
