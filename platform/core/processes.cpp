#include "platform/processes.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace platform {

namespace {

namespace fs = std::filesystem;

std::string upperAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Numeric field `n` (3 or more) of /proc/<pid>/stat: 4 is the parent's process id, 22 the start
// time in clock ticks after boot. The command name (field 2) may hold blanks and parentheses,
// so the fields are counted after its last ')'.
std::optional<unsigned long long> statField(const fs::path& procDir, int n) {
  std::string text;
  try {
    std::ifstream in(procDir / "stat");
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    // The process ended between the open and the read: the read fails (ESRCH), and the
    // stream's buffer throws for a failed read whatever the stream's exception mask.
    return std::nullopt;
  }
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int i = 3; i < n; ++i)
    if (!(fields >> field)) return std::nullopt;
  unsigned long long value = 0;
  if (!(fields >> value)) return std::nullopt;
  return value;
}

std::optional<unsigned long long> startTime(const fs::path& procDir) { return statField(procDir, 22); }

// Through syscall(2): glibc 2.36's <sys/pidfd.h> declares the wrappers without C linkage.
int openProcess(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
bool signalProcess(int pidfd, int signal) { return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0; }

}  // namespace

bool killOwnProcessesByName(const std::string& exeName) {
  const std::string wanted = upperAscii(exeName);
  // The kernel names a process's executable by its resolved path: a whole path given through
  // a symbolic link (or with "." and "..") is compared in that form too.
  std::string wantedResolved;
  std::error_code ec;
  if (exeName.find('/') != std::string::npos) wantedResolved = upperAscii(fs::weakly_canonical(exeName, ec).string());
  bool ended = false;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
    const std::string pidText = entry.path().filename().string();
    if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9)
      continue;
    struct stat st{};
    if (::stat(entry.path().c_str(), &st) != 0 || st.st_uid != ::getuid()) continue;
    const auto started = startTime(entry.path());
    std::error_code linkError;
    std::string exe = fs::read_symlink(entry.path() / "exe", linkError).string();
    if (!started || linkError || exe.empty()) continue;  // kernel threads and processes gone meanwhile
    // A program whose file was replaced or removed since it started (an update) still runs
    // under its name: the system marks such a file.
    constexpr std::string_view kGone = " (deleted)";
    if (exe.ends_with(kGone)) exe.erase(exe.size() - kGone.size());
    const std::string exeUpper = upperAscii(exe);
    if (upperAscii(fs::path(exe).filename().string()) != wanted && exeUpper != wanted &&
        (wantedResolved.empty() || exeUpper != wantedResolved))
      continue;
    const int pidfd = openProcess(static_cast<pid_t>(std::stol(pidText)));
    if (pidfd < 0) continue;
    // The descriptor holds this process whatever becomes of its number; it is the one matched
    // when its start time is unchanged.
    if (startTime(entry.path()) == started && signalProcess(pidfd, SIGKILL)) ended = true;
    ::close(pidfd);
  }
  return ended;
}

bool isProcessOrDescendant(int pid, int ancestor) {
  // A chain ends at the first process (1) or the kernel (0); the bound only guards a /proc
  // that changes under the walk.
  for (int step = 0; step < 256 && pid > 0; ++step) {
    if (pid == ancestor) return true;
    const auto parent = statField(fs::path("/proc") / std::to_string(pid), 4);
    if (!parent || *parent == static_cast<unsigned long long>(pid)) return false;
    pid = static_cast<int>(*parent);
  }
  return false;
}

std::string replaceProcess(const std::string& path, char** argv) {
  argv[0] = const_cast<char*>(path.c_str());
  // The handlers are lost at the exec, the mask is not: a quit signal that comes while the new
  // program loads waits blocked until its KeepQuitSignals unblocks it, instead of killing it.
  sigset_t quit, before;
  sigemptyset(&quit);
  sigaddset(&quit, SIGTERM);
  sigaddset(&quit, SIGINT);
  sigaddset(&quit, SIGHUP);
  ::pthread_sigmask(SIG_BLOCK, &quit, &before);
  ::execv(path.c_str(), argv);
  const int failure = errno;
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return std::strerror(failure);
}

}  // namespace platform
