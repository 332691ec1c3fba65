#pragma once
// Host programs run as processes of their own by the tests (a C host that exits, a JVM): the
// environment they get, a time limit (real time: another process), and what they printed.

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core_testing/child_process.h"

namespace keypad::test {

struct ProcessRun {
  bool ended = false;  // within the time limit
  int status = -1;
  std::string out;      // standard output (and error, when asked for)
  long long endNs = 0;  // the monotonic clock when its end was seen
};

inline long long monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// This process's environment without the variables starting with one of `prefixes`.
inline std::vector<std::string> environmentWithout(std::initializer_list<const char*> prefixes) {
  std::vector<std::string> env;
  for (const std::string& v : platform::testing::OwnEnvironment()) {
    bool drop = false;
    for (const char* p : prefixes) drop = drop || v.rfind(p, 0) == 0;
    if (!drop) env.push_back(v);
  }
  return env;
}

// Runs `args` (args[0] the program's path) with `env` in `folder`, standard output (and error,
// with `withErrors`) into `folder`/`outName`; a process still running after `limit` is killed.
inline ProcessRun runProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                             const std::filesystem::path& folder, const std::string& outName,
                             std::chrono::seconds limit, bool withErrors = false) {
  const std::filesystem::path out = folder / outName;
  ProcessRun r;
  const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (outFd >= 0) {
    std::vector<platform::testing::ChildFile> files{{1, outFd}};
    if (withErrors) files.push_back({2, outFd});
    const pid_t pid = platform::testing::StartChild(args, env, files, folder);
    ::close(outFd);
    // No wait status is -1: r.status stays so when it did not end in time.
    platform::testing::WaitChild(pid, limit, &r.status);
    r.ended = r.status != -1;
    if (r.ended) r.endNs = monotonicNs();
  }
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  r.out = s.str();
  return r;
}

}  // namespace keypad::test
