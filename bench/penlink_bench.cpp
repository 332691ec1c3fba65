// penlink: runs penlink_bench.js under node (the add-on is a Node module) and reports what it
// measured: pen events delivered to JavaScript per second, and the latency from an access
// point's send to the JavaScript callback.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/core_testing/child_process.h"

namespace {

// What the node script printed (its figures as one JSON line); "" when it did not run or failed.
std::string runNode() {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  const pid_t pid = platform::testing::StartChild({"node", PENLINK_BENCH_SCRIPT, PENLINK_DIR},
                                                  platform::testing::OwnEnvironment(), {{1, out[1]}});
  ::close(out[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; pid > 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  if (platform::testing::WaitChild(pid, std::chrono::minutes(5)) != 0) return {};
  return said;
}

double field(const std::string& json, const std::string& name) {
  auto at = json.find("\"" + name + "\":");
  return at == std::string::npos ? -1 : std::stod(json.substr(at + name.size() + 3));
}

void BM_PenlinkToJavaScript(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    out = runNode();
    if (out.find("eventsPerSecond") == std::string::npos) {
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
