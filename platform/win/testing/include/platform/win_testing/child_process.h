#pragma once
// A program started by a test, with pipes on its stdin and stdout, so the test can wait for
// what it reports (a blocking read, never a sleep). Killed and reaped at the end; started as
// every child of a test is (platform/core_testing/child_process.h), so it also dies with the
// thread that started it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/core_testing/child_process.h"

namespace platform::win::testing {

// The child's side: one line on stdout, written at once (no stdio buffering).
inline void writeStdoutLine(const std::string& line) {
  std::string l = line + "\n";
  ssize_t n = ::write(1, l.data(), l.size());
  (void)n;
}

class ChildProcess {
 public:
  enum Output { StdoutOnly, StdoutAndStderr };
  // The exit code of a program that could not be started (a shell's for a command it cannot
  // run); pid() is -1 then and its output ends at once.
  static constexpr int kNotStarted = 127;

  // argv[0] is the program (looked up on PATH when it holds no '/'); it gets this process's
  // environment as it is now, and our stderr unless `output` gives it the stdout pipe.
  explicit ChildProcess(const std::vector<std::string>& argv, Output output = StdoutOnly) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    std::vector<platform::testing::ChildFile> files{{0, in[0]}, {1, out[1]}};
    if (output == StdoutAndStderr) files.push_back({2, out[1]});
    pid_ = platform::testing::StartChild(argv, platform::testing::OwnEnvironment(), files);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
  }
  ~ChildProcess() {
    if (pid_ > 0 && !exitCode_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (stdin_ >= 0) ::close(stdin_);
    if (stdout_ >= 0) ::close(stdout_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  int pid() const { return pid_; }

  // The next line the program writes; nullopt when it ends its output first or the time-out
  // (a bound for a broken build, not a measurement) passes.
  std::optional<std::string> readLine(Millis timeoutMs = 20'000) {
    Millis deadline = nowMs() + timeoutMs;
    for (;;) {
      auto nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      pollfd p{stdout_, POLLIN, 0};
      Millis left = deadline - nowMs();
      if (left <= 0 || clock().poll(&p, 1, left) <= 0) return std::nullopt;
      char buf[512];
      ssize_t n = ::read(stdout_, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      buffer_.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Nothing is written to a program that never started (its pipe has no reader).
  void writeLine(const std::string& line) {
    if (pid_ <= 0) return;
    std::string l = line + "\n";
    ssize_t n = ::write(stdin_, l.data(), l.size());
    (void)n;
  }
  // Waits for the end and returns the exit code (128 + signal when killed, kNotStarted when
  // it never ran).
  int wait() {
    if (exitCode_) return *exitCode_;
    if (pid_ <= 0) {
      exitCode_ = kNotStarted;
    } else {
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return *exitCode_;
  }
  // Waits at most `limitMs` (a bound for a program that hangs, not a measurement) for the end:
  // the exit code, or nullopt while it still runs.
  std::optional<int> waitFor(Millis limitMs) {
    if (exitCode_ || pid_ <= 0) return wait();
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidFd < 0) return wait();
    pollfd p{pidFd, POLLIN, 0};
    const bool ended = clock().poll(&p, 1, limitMs) > 0;
    ::close(pidFd);
    if (!ended) return std::nullopt;
    return wait();
  }
  int kill() {
    if (pid_ > 0 && !exitCode_) ::kill(pid_, SIGKILL);
    return wait();
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1, stdout_ = -1;
  std::string buffer_;
  std::optional<int> exitCode_;
};

// A program run from `folder` (its current folder and its runtime folder) without a display,
// unable to tell where its own file lies: `noOwnPathPreload` (the platform_no_own_path module)
// hides /proc/self/exe and the path it was started by. Its exit code and what it printed.
struct OutputAndExit {
  int exitCode = -1;
  std::string said;
};
inline OutputAndExit RunWithoutOwnPath(const std::string& noOwnPathPreload, const std::string& folder,
                                       const std::vector<std::string>& programAndArgs) {
  const char* asan = ::getenv("ASAN_OPTIONS");
  // The address sanitizer's runtime wants to come first; the preloaded library must, to be seen.
  const std::string asanOptions = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
  std::vector<std::string> argv{"/usr/bin/env", "-C", folder, "-u", "DISPLAY", "-u", "CT_EXE_DIR",
                                "XDG_RUNTIME_DIR=" + folder, "LD_PRELOAD=" + noOwnPathPreload,
                                "ASAN_OPTIONS=" + asanOptions};
  argv.insert(argv.end(), programAndArgs.begin(), programAndArgs.end());
  ChildProcess program(argv, ChildProcess::StdoutAndStderr);
  OutputAndExit result;
  while (auto line = program.readLine()) result.said += *line + "\n";
  result.exitCode = program.wait();
  return result;
}

}  // namespace platform::win::testing
