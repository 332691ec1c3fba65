#pragma once
// Starting outside programs and opening documents or URLs with the user's handler. Always an
// argument vector, never a shell string, so nothing in a file name or URL can change what
// runs. Code calls launcher(); tests install a RecordingLauncher (ScopedLauncher) and read
// back what was asked.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace platform {

class MainLoop;

struct StartResult {
  int pid = -1;       // > 0 when started
  std::string error;  // why not, when not
  bool ok() const { return pid > 0; }
};

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts argv[0] (a path; a bare name is looked up in PATH) with the other elements as its
  // arguments, in `workDir` (empty: ours), without waiting for it.
  virtual StartResult startProgram(const std::vector<std::string>& argv, const std::string& workDir = {}) = 0;
  // Opens a file or URL with the user's handler (xdg-open; $CT_OPEN_COMMAND names another
  // program taking the same single argument), without waiting for it. The handler's exit
  // code (waitForExit) tells whether an application took the target.
  virtual StartResult openDocument(const std::string& target) = 0;
  // Waits up to `timeoutMs` (on the process clock) for a program started here to end and
  // returns its exit code (128 + signal when killed); nullopt while it runs or when the pid
  // is not ours.
  virtual std::optional<int> waitForExit(int pid, Millis timeoutMs) = 0;
  // Calls `onExit` from `loop` with the exit code once a program started here ends, without
  // blocking the loop meanwhile; nullopt when that cannot be told (the pid is not ours).
  // Loop thread only.
  using ExitCall = std::function<void(std::optional<int> exitCode)>;
  virtual void whenExited(int pid, MainLoop& loop, ExitCall onExit) = 0;
};

// The full path of the program `name` as a start would find it: a name with '/' is taken as
// it is; a bare name is looked up in the folders of $PATH (default "/bin:/usr/bin"), in order,
// for an executable regular file. Empty entries are skipped: the current folder is never
// searched by accident. nullopt when nothing is found.
std::optional<std::string> findProgramInPath(const std::string& name);

// Whether opening `path` with the user's handler could run code: a desktop entry, a file with
// an execute permission, a file starting as a program, a script or a desktop entry does (ELF,
// "MZ", "#!", "[Desktop Entry]"), or one whose extension names a program or script type
// (".exe", ".sh", ".py", ... or a MIME type of programs and scripts in the desktop's database). Names taken from documents are
// checked with it before they are opened, so a click in a received file never starts a program.
bool isProgramFile(const std::string& path);

// The launcher in use: the system's unless a test installed another.
Launcher& launcher();
void setLauncher(Launcher* l);

class ScopedLauncher {
 public:
  explicit ScopedLauncher(Launcher& l) { setLauncher(&l); }
  ~ScopedLauncher() { setLauncher(nullptr); }
  ScopedLauncher(const ScopedLauncher&) = delete;
  ScopedLauncher& operator=(const ScopedLauncher&) = delete;
};

// posix_spawn with the child in a session of its own (no terminal: a Ctrl-C of ours does not
// end the programs we started, and none of them can wait for input at it, as on Windows),
// standard input from /dev/null and default signal handling. Finished children are
// reaped on each later call, so none lingers as a zombie; their exit codes are kept for a
// later waitForExit.
class SystemLauncher : public Launcher {
 public:
  StartResult startProgram(const std::vector<std::string>& argv, const std::string& workDir = {}) override;
  StartResult openDocument(const std::string& target) override;
  std::optional<int> waitForExit(int pid, Millis timeoutMs) override;
  // Watches the child's pidfd in the loop.
  void whenExited(int pid, MainLoop& loop, ExitCall onExit) override;
  // Starts as startProgram does, with the program's standard output into a pipe: `outputFd`
  // is its reading end (non-blocking, close-on-exec, the caller's to close), -1 when the
  // start failed. The end of the output (EOF) comes when the program and whatever it started
  // closed it; waitForExit then gives its exit code.
  StartResult startProgramReadingOutput(const std::vector<std::string>& argv, int& outputFd);

 private:
  StartResult spawn(const std::vector<std::string>& argv, const std::string& workDir, int outputFd);
  void reapFinished();
  std::mutex m_;
  std::set<int> children_;
  std::map<int, int> exited_;  // pid to exit code of children reaped before anyone asked
};

// Records every request instead of running anything. Thread-safe.
class RecordingLauncher : public Launcher {
 public:
  struct Request {
    enum Kind { Start, Open } kind;
    std::vector<std::string> argv;  // Start: the argument vector
    std::string workDir;            // Start: the working folder asked for
    std::string target;             // Open: the file or URL
  };

  StartResult startProgram(const std::vector<std::string>& argv, const std::string& workDir = {}) override;
  StartResult openDocument(const std::string& target) override;
  std::optional<int> waitForExit(int pid, Millis timeoutMs) override;
  // Answers with waitForExit's code from the loop's next round.
  void whenExited(int pid, MainLoop& loop, ExitCall onExit) override;

  std::vector<Request> requests() const;
  void clear();
  // Makes the following requests fail (as a missing program or handler would).
  void setFailing(bool failing);
  // Exit code reported for the programs "started" here.
  void setExitCode(int code);

 private:
  mutable std::mutex m_;
  std::vector<Request> requests_;
  bool failing_ = false;
  int exitCode_ = 0;
  int nextPid_ = 10000;
};

}  // namespace platform
