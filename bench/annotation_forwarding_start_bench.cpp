// A later start of Annotation that hands its parameters to the running instance and ends, as a
// sibling program's command does, beside a C program that only reaches the running instance
// (reads the single-instance block and connects to the instance's socket). Goal: the
// forwarding start under 30 ms and within 3x of the C program. The instance runs without a
// display, in a runtime folder of the bench's own.
//
// Figures (release build, one run of five repetitions, medians of the wall time from spawning
// to reaping; 8 cores shared with other builds, load average 6): the forwarding start 2.95 ms,
// the whole program forwarding 112 ms (what every start took before the small start: 168
// shared libraries to load), the C program 1.83 ms: 1.6x. Earlier runs the same hour: 3.12 ms
// against 1.52 ms; with libstdc++ loaded as a shared library 9.5 ms against 1.8 ms.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "annotation_instance_bench_support.h"

namespace {

namespace fs = std::filesystem;

using bench_support::kAnnotationBlock;

// A start's exit code; -1 when it could not start or did not end within 60 s.
int run(const std::vector<std::string>& args) {
  const pid_t pid = platform::testing::StartChild(args, platform::testing::OwnEnvironment());
  return pid < 0 ? -1 : platform::testing::WaitChild(pid, std::chrono::seconds(60));
}

// The running instance, in a runtime folder of its own, on no display.
struct Instance {
  Instance() {
    std::string base = "/tmp/bench-forwarding-XXXXXX";
    if (!::mkdtemp(base.data())) return;
    runtime = base;
    ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
    ::setenv("XDG_DATA_HOME", base.c_str(), 1);
    ::unsetenv("DISPLAY");
    pid = platform::testing::StartChild({ANNOTATION_PATH}, platform::testing::OwnEnvironment());
    if (pid < 0) return;
    ready = bench_support::waitUntilReceiving(base, std::chrono::seconds(20));
  }
  ~Instance() { bench_support::endInstance(pid, runtime); }
  std::string runtime;
  pid_t pid = -1;
  bool ready = false;
};

Instance& instance() {
  static Instance i;
  return i;
}

void BM_ForwardingStart(benchmark::State& state) {
  if (!instance().ready) return state.SkipWithError("the instance did not start");
  for (auto _ : state)
    if (run({ANNOTATION_PATH, "hctNone"}) != 0) return state.SkipWithError("the start did not forward");
}
BENCHMARK(BM_ForwardingStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same hand-over made by the whole program (what every start was before the small start
// existed: it loads the program's 167 libraries first).
void BM_ForwardingStartOfTheWholeProgram(benchmark::State& state) {
  if (!instance().ready) return state.SkipWithError("the instance did not start");
  for (auto _ : state)
    if (run({ANNOTATION_PROGRAM_PATH, "hctNone"}) != 0) return state.SkipWithError("the start did not forward");
}
BENCHMARK(BM_ForwardingStartOfTheWholeProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CProgramReachingTheInstance(benchmark::State& state) {
  if (!instance().ready) return state.SkipWithError("the instance did not start");
  const std::string folder = instance().runtime + "/classroom-tools";
  for (auto _ : state)
    if (run({ONE_APP_CONNECT_PATH, folder + "/" + kAnnotationBlock, folder}) != 0)
      return state.SkipWithError("the C program did not reach the instance");
}
BENCHMARK(BM_CProgramReachingTheInstance)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
