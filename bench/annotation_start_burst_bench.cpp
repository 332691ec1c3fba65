// Bursts of later starts of Annotation, each handing a pen command over to the running program
// on an X server (Xvfb, started here), as a sibling program's buttons pressed in a hurry do:
// the `annotation` start program forwards to `annotation-program`, started first. Arg: the
// starts of the burst, launched 100 at a time (a wave is reaped before the next is launched);
// the commands alternate between a pen (the live overlay opens) and Esc (it closes), so the
// program's loop has real work while the next starts wait. Counters: starts that ended with 0
// and with anything else, the longest and the mean wait of a start (spawn to reap), whether
// the program still runs after the burst. Goal:
// every start ends with 0, and no start waits longer than the starts before it in its wave
// need (the guard serves them in the order they came; the hand-over is answered ahead of the
// commands the loop still runs).
//
// Measured (release, 1024 x 768 x 24 Xvfb, 8 cores shared with other builds, load average
// 11-13; the 1000 run after the 500 against the same program, three runs):
//   500 starts:  every start 0; 3.46 s, 3.16 s, 3.01 s in all; longest wait 744, 532, 542 ms;
//                mean 252, 244, 247 ms
//   1000 starts: every start 0; 7.97 s, 5.63 s, 6.93 s in all; longest wait 1323, 501, 612 ms;
//                mean 298, 216, 282 ms
// The program still ran after each burst (counted in the last two runs). The longest wait is about what the 99 starts ahead in
// its wave need (a few ms each). Before the guard served in order and the hand-over was
// answered ahead of the loop's work, 1000 starts took 303 s and 684 of them ended with 1
// after waiting out their 30 s.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "annotation_on_x_server_bench_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kAtOnce = 100;

bench_support::AnnotationOnXServer& instance() {
  static bench_support::AnnotationOnXServer i(ANNOTATION_PATH, 1024, 768);
  return i;
}

struct Outcome {
  int zero = 0, other = 0;
  double longestMs = 0, totalMs = 0;
};

// One wave: `count` starts launched at once, each reaped as it ends.
void wave(int first, int count, const std::string& errors, Outcome& out) {
  std::map<pid_t, Clock::time_point> started;
  const std::vector<std::string> environment = platform::testing::OwnEnvironment();
  for (int i = first; i < first + count; ++i) {
    const char* command = i % 2 == 0 ? "hctNormalPen" : "hctEsc";
    const pid_t pid = platform::testing::StartChild(
        {ANNOTATION_PATH, command}, environment,
        {{1, -1, "/dev/null", O_WRONLY}, {2, -1, errors, O_WRONLY | O_APPEND | O_CREAT}});
    if (pid > 0)
      started[pid] = Clock::now();
    else
      ++out.other;
  }
  while (!started.empty()) {
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, 0);
    if (pid <= 0) break;
    const auto it = started.find(pid);
    if (it == started.end()) continue;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - it->second).count();
    started.erase(it);
    out.longestMs = std::max(out.longestMs, ms);
    out.totalMs += ms;
    (WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out.zero : out.other) += 1;
  }
}

void BM_BurstOfForwardedStarts(benchmark::State& state) {
  if (!instance().ready) return state.SkipWithError("the program did not start on Xvfb");
  const int starts = static_cast<int>(state.range(0));
  const std::string errors = (instance().folder / "starts.err").string();
  Outcome out;
  for (auto _ : state) {
    out = {};
    fs::remove(errors);
    for (int first = 0; first < starts; first += kAtOnce) wave(first, std::min(kAtOnce, starts - first), errors, out);
  }
  state.counters["exit_0"] = out.zero;
  state.counters["exit_other"] = out.other;
  state.counters["longest_wait_ms"] = out.longestMs;
  state.counters["mean_wait_ms"] = starts > 0 ? out.totalMs / starts : 0;
  // The program survived the burst (1: still running).
  state.counters["program_running"] = ::kill(instance().pid, 0) == 0 && ::waitpid(instance().pid, nullptr, WNOHANG) == 0;
  // The first reason a start gave, if any did.
  std::ifstream in(errors);
  std::string reason;
  if (std::getline(in, reason)) state.SetLabel(reason);
}
BENCHMARK(BM_BurstOfForwardedStarts)->Arg(500)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
