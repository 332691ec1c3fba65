#include "platform/launcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/file_associations.h"
#include "platform/main_loop.h"
#include "platform/system_info.h"

extern char** environ;

namespace platform {
namespace {

std::atomic<Launcher*> installed{nullptr};

std::optional<int> exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}

std::string lowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

// Extensions Windows or a Linux desktop runs rather than shows.
constexpr std::string_view kProgramExtensions[] = {
    ".appimage", ".bash", ".bat", ".cmd", ".com", ".cpl", ".csh", ".desktop", ".exe", ".hta", ".jar",
    ".jnlp", ".js", ".jse", ".ksh", ".lnk", ".msc", ".msi", ".msp", ".pif", ".pl", ".ps1", ".py", ".pyw",
    ".rb", ".reg", ".run", ".scr", ".sh", ".vbe", ".vbs", ".wsf", ".wsh", ".zsh"};

// MIME types of programs and scripts, as the desktop's database names them.
constexpr std::string_view kProgramMimePrefixes[] = {
    "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
    "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
    "application/x-msdownload", "application/x-msi", "application/vnd.microsoft.portable-executable",
    "application/x-java-archive", "application/java-archive", "application/x-java-jnlp-file",
    "application/x-perl", "application/x-ruby", "text/x-python", "application/x-python", "text/x-perl",
    "text/x-shellscript", "application/x-csh"};

}  // namespace

bool isProgramFile(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string ext = lowerAscii(fs::path(path).extension().string());
  if (!ext.empty()) {
    if (std::find(std::begin(kProgramExtensions), std::end(kProgramExtensions), ext) != std::end(kProgramExtensions))
      return true;
    const std::string mime = associations::mimeTypeOfExtension(ext);
    for (std::string_view prefix : kProgramMimePrefixes)
      if (mime.rfind(prefix, 0) == 0) return true;
  }
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::is_regular_file(status)) return false;
  constexpr fs::perms anyExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  if ((status.permissions() & anyExec) != fs::perms::none) return true;
  char head[64] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(head, sizeof head);
  const std::string_view start(head, static_cast<std::size_t>(in.gcount()));
  if (start.starts_with("\x7F" "ELF") || start.starts_with("#!") || start.starts_with("MZ")) return true;
  // A desktop entry under another name: the desktop tells it by these bytes (its MIME
  // database looks for the group header within the first 32 bytes) and may run it.
  const std::size_t group = start.find("[Desktop Entry]");
  return (group != std::string_view::npos && group <= 32) || start.starts_with("[Desktop Action") ||
         start.starts_with("[KDE Desktop Entry]");
}

std::optional<std::string> findProgramInPath(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/bin:/usr/bin";
  while (!dirs.empty()) {
    auto colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

Launcher& launcher() {
  static SystemLauncher system;
  Launcher* l = installed.load();
  return l ? *l : system;
}

void setLauncher(Launcher* l) { installed.store(l); }

void SystemLauncher::reapFinished() {
  std::lock_guard g(m_);
  for (auto it = children_.begin(); it != children_.end();) {
    int status;
    const pid_t r = ::waitpid(*it, &status, WNOHANG);
    if (r != 0) {
      // Ended (reaped now: its code kept for a later question) or no longer ours.
      if (r == *it)
        if (const std::optional<int> code = exitCodeOf(status)) exited_[r] = *code;
      it = children_.erase(it);
    } else {
      ++it;
    }
  }
}

StartResult SystemLauncher::startProgram(const std::vector<std::string>& argv, const std::string& workDir) {
  return spawn(argv, workDir, -1);
}

StartResult SystemLauncher::startProgramReadingOutput(const std::vector<std::string>& argv, int& outputFd) {
  outputFd = -1;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {-1, std::string("cannot make a pipe: ") + std::strerror(errno)};
  StartResult result = spawn(argv, {}, ends[1]);
  ::close(ends[1]);
  if (!result.ok()) {
    ::close(ends[0]);
    return result;
  }
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  outputFd = ends[0];
  return result;
}

StartResult SystemLauncher::spawn(const std::vector<std::string>& argv, const std::string& workDir, int outputFd) {
  reapFinished();
  StartResult result;
  if (argv.empty() || argv[0].empty()) {
    result.error = "no program given";
    return result;
  }
  // The program is found here, before the child changes folder, as the shell would find it.
  const std::optional<std::string> program = findProgramInPath(argv[0]);
  if (!program) {
    result.error = "cannot start " + argv[0] + ": " + std::strerror(ENOENT);
    return result;
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // Started programs read nothing of ours, as programs a Windows GUI starts have no console:
  // nothing can stall them waiting for input or a password at our terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGTERM, SIGINT, SIGPIPE, SIGCHLD, SIGHUP}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  pid_t pid = -1;
  int rc = posix_spawn(&pid, program->c_str(), &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    result.error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return result;
  }
  {
    std::lock_guard g(m_);
    children_.insert(pid);
    exited_.erase(pid);  // an earlier child's code under a pid now reused
    // Codes nobody asked for are dropped past a bound, lowest pids first.
    constexpr std::size_t kKeptCodes = 256;
    while (exited_.size() > kKeptCodes) exited_.erase(exited_.begin());
  }
  result.pid = pid;
  return result;
}

StartResult SystemLauncher::openDocument(const std::string& target) {
  if (target.empty()) return {-1, "nothing to open"};
  const char* handler = std::getenv("CT_OPEN_COMMAND");
  // xdg-open knows no "--": a relative name beginning with '-' would be read as an option.
  std::string arg = target.front() == '-' ? "./" + target : target;
  return startProgram({handler && *handler ? handler : "xdg-open", arg});
}

std::optional<int> SystemLauncher::waitForExit(int pid, Millis timeoutMs) {
  {
    std::lock_guard g(m_);
    if (auto kept = exited_.find(pid); kept != exited_.end()) {
      const int code = kept->second;
      exited_.erase(kept);
      return code;
    }
    if (!children_.count(pid)) return std::nullopt;
  }
  int status;
  pid_t r = ::waitpid(pid, &status, WNOHANG);
  if (r == 0 && timeoutMs != 0) {
    // The pidfd becomes readable when the child ends; the wait runs on the process clock.
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      clock().poll(&p, 1, timeoutMs == kInfinite ? -1 : timeoutMs);
      ::close(fd);
      r = ::waitpid(pid, &status, WNOHANG);
    } else if (timeoutMs == kInfinite) {
      // No pidfds (a kernel before 5.3, or a sandbox refusing the call): the endless wait
      // blocks in waitpid itself.
      while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
      }
    } else {
      // ...and a bounded one looks again in short steps of the process clock.
      constexpr Millis kStep = 10;
      for (Millis waited = 0; r == 0 && waited < timeoutMs; waited += kStep) {
        clock().sleepMs(std::min(kStep, timeoutMs - waited));
        r = ::waitpid(pid, &status, WNOHANG);
      }
    }
  }
  if (r == 0) return std::nullopt;
  {
    std::lock_guard g(m_);
    children_.erase(pid);
  }
  return r == pid ? exitCodeOf(status) : std::nullopt;
}

void SystemLauncher::whenExited(int pid, MainLoop& loop, ExitCall onExit) {
  bool running;
  {
    std::lock_guard g(m_);
    running = children_.count(pid) > 0;
  }
  // The pidfd becomes readable when the child ends; it is not reaped before we ask.
  const int fd = running ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
  if (fd < 0) {
    // Ended already, not ours, or no pidfds here: the answer there is now.
    loop.post([this, pid, onExit = std::move(onExit)] { onExit(waitForExit(pid, 0)); });
    return;
  }
  loop.watchFd(fd, [this, pid, fd, &loop, onExit = std::move(onExit)] {
    loop.unwatchFd(fd);
    ::close(fd);
    onExit(waitForExit(pid, 0));
  });
}

StartResult RecordingLauncher::startProgram(const std::vector<std::string>& argv, const std::string& workDir) {
  std::lock_guard g(m_);
  requests_.push_back({Request::Start, argv, workDir, {}});
  StartResult r;
  if (failing_ || argv.empty()) {
    r.error = "cannot start " + (argv.empty() ? std::string("(nothing)") : argv[0]);
  } else {
    r.pid = nextPid_++;
  }
  return r;
}

StartResult RecordingLauncher::openDocument(const std::string& target) {
  std::lock_guard g(m_);
  requests_.push_back({Request::Open, {}, {}, target});
  StartResult r;
  if (failing_ || target.empty()) {
    r.error = "cannot open " + target;
  } else {
    r.pid = nextPid_++;
  }
  return r;
}

std::optional<int> RecordingLauncher::waitForExit(int pid, Millis) {
  std::lock_guard g(m_);
  if (pid < 10000 || pid >= nextPid_) return std::nullopt;
  return exitCode_;
}

void RecordingLauncher::whenExited(int pid, MainLoop& loop, ExitCall onExit) {
  // Asked now: the launcher may be gone by the loop's next round.
  loop.post([code = waitForExit(pid, 0), onExit = std::move(onExit)] { onExit(code); });
}

std::vector<RecordingLauncher::Request> RecordingLauncher::requests() const {
  std::lock_guard g(m_);
  return requests_;
}

void RecordingLauncher::clear() {
  std::lock_guard g(m_);
  requests_.clear();
}

void RecordingLauncher::setFailing(bool failing) {
  std::lock_guard g(m_);
  failing_ = failing;
}

void RecordingLauncher::setExitCode(int code) {
  std::lock_guard g(m_);
  exitCode_ = code;
}

}  // namespace platform
