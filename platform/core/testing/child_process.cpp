#include "platform/core_testing/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace platform::testing {

namespace {

// The program to run: `name` itself when it holds a '/', else the first executable of that
// name on PATH ("" when there is none).
std::string ProgramPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t begin = 0; begin <= dirs.size();) {
    std::size_t colon = dirs.find(':', begin);
    if (colon == std::string::npos) colon = dirs.size();
    const std::string dir = colon > begin ? dirs.substr(begin, colon - begin) : ".";
    const std::string candidate = dir + "/" + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    begin = colon + 1;
  }
  return {};
}

void CloseAll(const std::vector<int>& fds) {
  for (int fd : fds) ::close(fd);
}

}  // namespace

std::vector<std::string> OwnEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  return env;
}

pid_t StartChild(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 const std::vector<ChildFile>& files, const std::filesystem::path& folder) {
  if (args.empty()) {
    errno = EINVAL;
    return -1;
  }
  // Everything the child needs is made here: between fork and exec only async-signal-safe calls.
  std::string program = ProgramPath(args[0]);
  if (program.empty()) {
    errno = ENOENT;
    return -1;
  }
  // A relative path names the program from our folder, not the child's.
  if (!folder.empty() && program.front() != '/') program = std::filesystem::absolute(program).string();
  const std::string folderText = folder.string();
  std::vector<std::string> argvText = args;
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText = environment;
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<int> opened;
  std::vector<std::pair<int, int>> moves;  // target, source
  int highest = 2;
  for (const ChildFile& f : files) {
    int source = f.source;
    if (source < 0) {
      source = ::open(f.path.c_str(), f.flags | O_CLOEXEC, 0600);
      if (source < 0) {
        const int error = errno;
        CloseAll(opened);
        errno = error;
        return -1;
      }
      opened.push_back(source);
    }
    moves.emplace_back(f.target, source);
    highest = std::max({highest, f.target, source});
  }
  // The child reports a failed exec on this pipe; a successful exec closes it empty.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    const int error = errno;
    CloseAll(opened);
    errno = error;
    return -1;
  }
  highest = std::max({highest, report[0], report[1]});
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    int error = 0;
    // Killed with the thread that started it; a parent gone before that took effect ends it here.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) error = errno;
    else if (::getppid() != parent) error = ESRCH;
    // Sources first moved above every target, so placing one target never overwrites another's source.
    std::vector<int>::size_type i = 0;
    for (; !error && i < moves.size(); ++i) {
      const int copy = ::fcntl(moves[i].second, F_DUPFD_CLOEXEC, highest + 1);
      if (copy < 0) error = errno;
      else moves[i].second = copy;
    }
    for (i = 0; !error && i < moves.size(); ++i)
      if (::dup2(moves[i].second, moves[i].first) < 0) error = errno;
    if (!error && !folderText.empty() && ::chdir(folderText.c_str()) != 0) error = errno;
    if (!error) {
      ::execve(program.c_str(), argv.data(), envp.data());
      error = errno;
    }
    ssize_t n = ::write(report[1], &error, sizeof error);
    (void)n;
    ::_exit(127);
  }
  const int forkError = errno;
  ::close(report[1]);
  CloseAll(opened);
  if (pid < 0) {
    ::close(report[0]);
    errno = forkError;
    return -1;
  }
  int error = 0;
  ssize_t n;
  while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (n > 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    errno = error;
    return -1;
  }
  return pid;
}

pid_t SpawnChild(const std::vector<std::string>& args, const std::map<std::string, std::string>& variables,
                 const std::filesystem::path& output, const std::set<std::string>& without) {
  std::vector<std::string> env;
  for (const std::string& entry : OwnEnvironment()) {
    const std::string name = entry.substr(0, entry.find('='));
    if (!variables.count(name) && !without.count(name)) env.push_back(entry);
  }
  for (const auto& [name, value] : variables) env.push_back(name + "=" + value);
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) return -1;
  const pid_t pid = StartChild(args, env, {{0, -1, "/dev/null", O_RDONLY}, {1, out}, {2, out}});
  const int error = errno;
  ::close(out);
  errno = error;
  return pid;
}

std::string ChildOutput(const std::filesystem::path& output) {
  std::ifstream in(output, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int WaitChild(pid_t pid, std::chrono::milliseconds limit, int* status) {
  if (pid <= 0) return -1;  // never started: no child to wait for, nor to kill
  const auto end = std::chrono::steady_clock::now() + limit;
  // Its end is seen through a process descriptor; without one it is asked for every 5 ms.
  const int watch = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  int got = 0;
  int code = -1;
  for (;;) {
    const pid_t r = ::waitpid(pid, &got, WNOHANG);
    if (r == pid) {
      if (status) *status = got;
      code = WIFEXITED(got) ? WEXITSTATUS(got) : -1;
      break;
    }
    if (r < 0 && errno != EINTR) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &got, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    if (watch >= 0) {
      pollfd p{watch, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1'000'000)));
    } else {
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
    }
  }
  if (watch >= 0) ::close(watch);
  return code;
}

int EndChild(pid_t pid, std::chrono::milliseconds limit) {
  if (pid <= 0) return -1;
  ::kill(pid, SIGTERM);
  return WaitChild(pid, limit);
}

}  // namespace platform::testing
