#pragma once
// Host programs run as processes of their own by the tests (a C host that exits, a JVM): the
// environment they get, a time limit (real time: another process), and what they printed.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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
  for (char** e = environ; *e; ++e) {
    const std::string v(*e);
    bool drop = false;
    for (const char* p : prefixes) drop = drop || v.rfind(p, 0) == 0;
    if (!drop) env.push_back(v);
  }
  return env;
}

// Runs `args` (args[0] the program's path) with `env` in `folder`, standard output (and error,
// with `withErrors`) into `folder`/`outName`; a process still running after `limit` is killed.
inline ProcessRun runProcess(std::vector<std::string> args, std::vector<std::string> env,
                             const std::filesystem::path& folder, const std::string& outName,
                             std::chrono::seconds limit, bool withErrors = false) {
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::filesystem::path out = folder / outName;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (withErrors) posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  ProcessRun r;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (spawned == 0 && pid > 0) {
    if (waitpid(pid, &r.status, WNOHANG) == pid) {
      r.ended = true;
      r.endNs = monotonicNs();
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &r.status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  r.out = s.str();
  return r;
}

}  // namespace keypad::test
