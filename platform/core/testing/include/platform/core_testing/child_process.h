#pragma once
// The child processes of the tests and the benches (Xvfb, a window manager, a program under
// test, a peer): started with variables of their own, output to a file or a pipe, waited for
// with a limit (a child that does not end in time is killed), and killed by the kernel when the
// thread that started them ends, so a test or bench that crashes or is killed leaves no server
// or program running. Only for tests and benches: the programs start theirs without this
// signal (platform/launcher.h).

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform::testing {

// A descriptor the child is given as `target`: a copy of our `source`, or else `path` opened
// with `flags` (created 0600 when O_CREAT is among them).
struct ChildFile {
  int target;
  int source = -1;
  std::string path = {};
  int flags = 0;
};

// Starts args[0] (looked up on PATH when it holds no '/') with `environment` ("NAME=value"
// entries) and `files`, in `folder` when one is given; other descriptors are passed on as
// posix_spawn would (those opened close-on-exec are not). The child gets SIGKILL when the
// calling THREAD ends: start it from a thread that outlives it (the main thread of a test or
// bench). -1 with errno set when it cannot start, a program that is missing or cannot run
// included.
pid_t StartChild(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 const std::vector<ChildFile>& files = {}, const std::filesystem::path& folder = {});
// This process's environment, as StartChild takes it.
std::vector<std::string> OwnEnvironment();

// StartChild with this process's environment, `variables` replacing
// their names and those named in `without` left out; stdout and stderr appended to `output`.
// -1 when it cannot start.
pid_t SpawnChild(const std::vector<std::string>& args, const std::map<std::string, std::string>& variables,
                 const std::filesystem::path& output = "/dev/null", const std::set<std::string>& without = {});
// What children wrote to `output` so far ("" without the file).
std::string ChildOutput(const std::filesystem::path& output);
// Waits for `pid` to end: its exit code; -1 when a signal ended it or it still ran after
// `limit` (then it is killed and reaped). `status`, when given, gets the wait status (as
// waitpid tells it) of an end within the limit and is left alone otherwise.
int WaitChild(pid_t pid, std::chrono::milliseconds limit, int* status = nullptr);
// SIGTERM, then WaitChild.
int EndChild(pid_t pid, std::chrono::milliseconds limit);

}  // namespace platform::testing
