#include "platform/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/net/poll_set.h"
#include "platform/shared_library.h"
#include "platform/system_info.h"

namespace platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr std::size_t kMaxFrames = 64;
constexpr std::size_t kAltStackSize = 64 * 1024;
// addr2line gets this long to answer for one module; a crash report must not hang.
constexpr int kSymboliserTimeoutMs = 10000;

// Text appended into a fixed buffer, cut (never overflowing) when it is full.
class Text {
 public:
  Text(char* buf, std::size_t size) : buf_(buf), size_(size) { buf_[0] = 0; }
  Text& add(const char* s) { return add(s, std::strlen(s)); }
  Text& add(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n && len_ + 1 < size_; ++i) buf_[len_++] = s[i];
    buf_[len_] = 0;
    return *this;
  }
  Text& hex(std::uint64_t v, int minDigits) {
    char digits[17];
    int n = 0;
    do {
      digits[n++] = "0123456789ABCDEF"[v & 0xF];
      v >>= 4;
    } while (v != 0 || n < minDigits);
    while (n > 0) add(&digits[--n], 1);
    return *this;
  }
  Text& dec(std::int64_t v) {
    char digits[21];
    int n = 0;
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (v < 0) add("-", 1);
    while (n > 0) add(&digits[--n], 1);
    return *this;
  }
  const char* c_str() const { return buf_; }
  std::size_t size() const { return len_; }

 private:
  char* buf_;
  std::size_t size_;
  std::size_t len_ = 0;
};

void writeAll(int fd, const char* s, std::size_t n) {
  while (fd >= 0 && n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}
void writeText(int fd, const char* s) { writeAll(fd, s, std::strlen(s)); }

void setField(char* field, const char* s, std::size_t n) { Text(field, StackFrameRecord::kFieldSize).add(s, n); }
void setField(char* field, const char* s) { setField(field, s, std::strlen(s)); }

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Everything the handler uses, prepared at installation.
struct CrashDumpState {
  bool installed = false;
  char reportPrefix[PATH_MAX] = {};  // "<folder>/<program>_<tag>_"; empty: no report file
  char programPath[PATH_MAX] = {};
  char symboliser[PATH_MAX] = {};  // addr2line, empty when there is none
  struct sigaction previous[kSignalCount] = {};
};
CrashDumpState state;
std::mutex installLock;
std::atomic<bool> reportsOn{false};  // state.installed, for threads that start without the lock
std::atomic<pid_t> reportingThread{0};
StackFrameRecord frameRecords[kMaxFrames];

// --- symbolising through addr2line --------------------------------------------------------

char symbolOutput[64 * 1024];
char addressTexts[kMaxFrames][24];
char* symboliserArgs[kMaxFrames + 8];

// Milliseconds of the monotonic clock. The handler cannot use the process clock seam (it
// takes locks), so the symboliser's time-out reads the system clock directly.
std::int64_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Runs "addr2line -C -f -e <module> <addresses...>" and returns the bytes it printed (two
// lines per address: function, then file:line), or 0 when it could not run.
std::size_t runSymboliser(const char* module, const std::uintptr_t* addresses, std::size_t count) {
  if (state.symboliser[0] == 0 || count == 0) return 0;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return 0;
  std::size_t argc = 0;
  symboliserArgs[argc++] = state.symboliser;
  symboliserArgs[argc++] = const_cast<char*>("-C");
  symboliserArgs[argc++] = const_cast<char*>("-f");
  symboliserArgs[argc++] = const_cast<char*>("-e");
  symboliserArgs[argc++] = const_cast<char*>(module);
  for (std::size_t i = 0; i < count; ++i) {
    Text(addressTexts[i], sizeof addressTexts[i]).add("0x").hex(addresses[i], 1);
    symboliserArgs[argc++] = addressTexts[i];
  }
  symboliserArgs[argc] = nullptr;

  pid_t pid = _Fork();  // no fork handlers: they may take locks the crashed process holds
  if (pid == 0) {
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    for (int s : kSignals) sigaction(s, &dfl, nullptr);
    int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(fds[1], 1);
    if (devNull >= 0) {
      ::dup2(devNull, 0);
      ::dup2(devNull, 2);
    }
    char* env[] = {nullptr};
    ::execve(state.symboliser, symboliserArgs, env);
    ::_exit(127);
  }
  ::close(fds[1]);
  std::size_t got = 0;
  if (pid > 0) {
    const std::int64_t deadline = monotonicMs() + kSymboliserTimeoutMs;
    while (got + 1 < sizeof symbolOutput) {
      std::int64_t left = deadline - monotonicMs();
      if (left <= 0 || net::waitReadableInSignalHandler(fds[0], static_cast<int>(left)) == 0) {
        ::kill(pid, SIGKILL);
        break;
      }
      ssize_t r = ::read(fds[0], symbolOutput + got, sizeof symbolOutput - 1 - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(fds[0]);
  symbolOutput[got] = 0;
  return got;
}

// Takes the next line of `text` (from `pos`), without its line feed.
bool nextLine(const char* text, std::size_t size, std::size_t& pos, const char*& line, std::size_t& len) {
  if (pos >= size) return false;
  line = text + pos;
  const void* nl = std::memchr(line, '\n', size - pos);
  len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - line) : size - pos;
  pos += len + 1;
  return true;
}

bool known(const char* s, std::size_t n) { return n > 0 && !(n == 2 && std::memcmp(s, "??", 2) == 0); }

// Fills function, file and line of a record from one addr2line answer ("??" = unknown). Its
// function is taken only with a source file: without debugging information addr2line names
// the nearest symbol before the address, in a stripped library the export that happens to
// precede an internal function, so the loader's answer (the symbol holding the address, or
// none) stays.
void applySymbol(StackFrameRecord& r, const char* fn, std::size_t fnLen, const char* loc, std::size_t locLen) {
  // "file:line" or "file:line (discriminator n)"
  const char* paren = static_cast<const char*>(std::memchr(loc, '(', locLen));
  if (paren) locLen = static_cast<std::size_t>(paren - loc);
  while (locLen > 0 && loc[locLen - 1] == ' ') --locLen;
  std::size_t colon = locLen;
  while (colon > 0 && loc[colon - 1] != ':') --colon;
  if (colon == 0) return;
  const char* file = loc;
  std::size_t fileLen = colon - 1;
  const char* line = loc + colon;
  std::size_t lineLen = locLen - colon;
  if (!known(file, fileLen)) return;
  setField(r.file, file, fileLen);
  if (known(fn, fnLen)) setField(r.function, fn, fnLen);
  if (lineLen > 0 && line[0] >= '1' && line[0] <= '9') setField(r.line, line, lineLen);
}

// Where each frame lies: the module's path and the address addr2line needs.
struct FrameSite {
  const char* modulePath = nullptr;
  std::uintptr_t moduleAddress = 0;
  bool resolved = false;
};
FrameSite sites[kMaxFrames];
std::uintptr_t batch[kMaxFrames];
std::size_t batchIndex[kMaxFrames];

void symbolise(StackFrameRecord* frames, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (sites[i].resolved || !sites[i].modulePath) continue;
    // One addr2line run per module, for all its frames.
    std::size_t n = 0;
    for (std::size_t j = i; j < count; ++j) {
      if (sites[j].resolved || !sites[j].modulePath || std::strcmp(sites[j].modulePath, sites[i].modulePath) != 0)
        continue;
      batch[n] = sites[j].moduleAddress;
      batchIndex[n++] = j;
      sites[j].resolved = true;
    }
    std::size_t size = runSymboliser(sites[i].modulePath, batch, n);
    std::size_t pos = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const char *fn, *loc;
      std::size_t fnLen, locLen;
      if (!nextLine(symbolOutput, size, pos, fn, fnLen) || !nextLine(symbolOutput, size, pos, loc, locLen)) break;
      applySymbol(frames[batchIndex[k]], fn, fnLen, loc, locLen);
    }
  }
}

// --- the handler --------------------------------------------------------------------------

CrashEvent eventFrom(int sig, const siginfo_t* info, const void* context) {
  CrashEvent e;
  e.signal = sig;
  if (info) {
    e.code = info->si_code;
    e.faultAddress = reinterpret_cast<std::uintptr_t>(info->si_addr);
  }
  if (const auto* uc = static_cast<const ucontext_t*>(context)) {
#if defined(__x86_64__)
    e.pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    e.sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__i386__)
    e.pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
    e.sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_ESP]);
#elif defined(__aarch64__)
    e.pc = static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
    e.sp = static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#endif
  }
  return e;
}

// Ends the process with `sig`'s default action (and its core dump, where the system keeps
// them): a fault faults again on return, a sent signal (abort, kill) is sent again.
void dieOf(int sig) {
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // blocked while this handler runs: delivered when it returns
}

int signalIndex(int sig) {
  for (int i = 0; i < kSignalCount; ++i)
    if (kSignals[i] == sig) return i;
  return -1;
}

void crashDumpFilter(int sig, siginfo_t* info, void* context) {
  int index = signalIndex(sig);
  if (index < 0) return;
  const struct sigaction& prev = state.previous[index];
  // A handler the host had (a JVM's, a sanitizer's) goes first, as it would without the SDK:
  // only faults nobody else handles are reported.
  if ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction) {
    prev.sa_sigaction(sig, info, context);
    return;
  }
  if (!(prev.sa_flags & SA_SIGINFO) && prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) {
    prev.sa_handler(sig);
    return;
  }
  const bool sent = !info || info->si_code <= 0;
  if (prev.sa_handler == SIG_IGN && sent && sig != SIGABRT) return;  // ignored, as before

  const pid_t self = static_cast<pid_t>(currentThreadId());
  pid_t none = 0;
  if (!reportingThread.compare_exchange_strong(none, self)) {
    // Another thread is writing its report and will end the process.
    if (none != self)
      for (;;) ::pause();
    dieOf(sig);
    return;
  }
  char name[PATH_MAX + 32];
  const char* reportName = nullptr;
  if (state.reportPrefix[0]) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The low 32 bits of the seconds, as the report names always had them.
    Text(name, sizeof name).add(state.reportPrefix).dec(static_cast<std::int32_t>(now.tv_sec)).add(".crashed");
    reportName = name;
  }
  writeCrashReport(eventFrom(sig, info, context), reportName);
  dieOf(sig);
}

void readProgramPath() {
  ssize_t n = ::readlink("/proc/self/exe", state.programPath, sizeof state.programPath - 1);
  state.programPath[n > 0 ? n : 0] = 0;
}

// Finds addr2line on $PATH (read at installation, not in the handler).
void findSymboliser(char* out, std::size_t size) {
  out[0] = 0;
  const char* path = std::getenv("PATH");
  if (!path || !*path) path = "/usr/bin:/bin";
  while (*path) {
    const char* end = std::strchr(path, ':');
    std::size_t n = end ? static_cast<std::size_t>(end - path) : std::strlen(path);
    char candidate[PATH_MAX];
    Text t(candidate, sizeof candidate);
    t.add(path, n).add("/addr2line");
    if (n > 0 && candidate[0] == '/' && ::access(candidate, X_OK) == 0) {
      Text(out, size).add(candidate);
      return;
    }
    path += n;
    if (*path == ':') ++path;
  }
}

// An alternate signal stack for the calling thread, with a guard page below it so that a
// handler running out of it faults instead of writing over other memory. Null when the
// thread has one already or none could be made.
void* giveThreadAltStack() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return nullptr;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  void* mem = ::mmap(nullptr, kAltStackSize + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mem == MAP_FAILED) return nullptr;
  ::mprotect(mem, page, PROT_NONE);
  stack_t alt{};
  alt.ss_sp = static_cast<char*>(mem) + page;
  alt.ss_size = kAltStackSize;
  if (::sigaltstack(&alt, nullptr) != 0) {
    ::munmap(mem, kAltStackSize + page);
    return nullptr;
  }
  return mem;
}

}  // namespace

ThreadCrashStack::ThreadCrashStack() {
  if (reportsOn.load()) mapping_ = giveThreadAltStack();
}

ThreadCrashStack::~ThreadCrashStack() {
  if (!mapping_) return;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  stack_t current{};
  // Only our own stack, and not while a handler runs on it.
  if (::sigaltstack(nullptr, &current) != 0 || current.ss_sp != static_cast<char*>(mapping_) + page ||
      (current.ss_flags & SS_ONSTACK))
    return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  if (::sigaltstack(&off, nullptr) == 0) ::munmap(mapping_, kAltStackSize + page);
}

std::uint32_t crashErrorCode(const CrashEvent& e) {
  switch (e.signal) {
    case SIGSEGV: {
      // A fault right at the stack pointer is the stack running out.
      std::uintptr_t d = e.faultAddress > e.sp ? e.faultAddress - e.sp : e.sp - e.faultAddress;
      return e.code > 0 && e.sp != 0 && d < 64 * 1024 ? 0xC00000FD : 0xC0000005;
    }
    case SIGBUS: return e.code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL: return e.code == ILL_PRVOPC || e.code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
      switch (e.code) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
      }
    case SIGABRT: return 0x40000015;  // the runtime ended the program (abort)
    default: return 0;
  }
}

std::size_t walkCrashStack(std::uintptr_t pc, StackFrameRecord* frames, std::size_t max) {
  if (!state.installed && state.symboliser[0] == 0) findSymboliser(state.symboliser, sizeof state.symboliser);
  void* raw[kMaxFrames + 16];
  int n = backtrace(raw, static_cast<int>(sizeof raw / sizeof raw[0]));
  int start = -1;
  for (int i = 0; i < n && start < 0; ++i)
    if (reinterpret_cast<std::uintptr_t>(raw[i]) == pc) start = i;
  // The faulting frame first, then its callers; without a match (no unwind information at
  // the fault) the fault's address and everything below this walk.
  std::uintptr_t addresses[kMaxFrames];
  std::size_t count = 0;
  if (start < 0 && pc != 0) addresses[count++] = pc;
  for (int i = start < 0 ? 1 : start; i < n && count < kMaxFrames; ++i)
    addresses[count++] = reinterpret_cast<std::uintptr_t>(raw[i]);
  if (count > max) count = max;
  if (count > kMaxFrames) count = kMaxFrames;

  for (std::size_t i = 0; i < count; ++i) {
    StackFrameRecord& r = frames[i];
    setField(r.module, "N/A");
    setField(r.function, "N/A");
    setField(r.file, "N/A");
    setField(r.line, "N/A");
    sites[i] = FrameSite{};
    // Callers' addresses are return addresses: look up the call before them.
    const std::uintptr_t lookup = i == 0 ? addresses[i] : addresses[i] - 1;
    CodeLocation code;
    if (!locateCode(reinterpret_cast<void*>(lookup), code)) continue;
    // The program itself has no name in the loader's list: use its file.
    const char* path = code.modulePath ? code.modulePath : "";
    if (code.mainProgram) {
      if (state.programPath[0] == 0) readProgramPath();
      if (state.programPath[0]) path = state.programPath;
    }
    if (path[0]) setField(r.module, baseName(path));
    if (code.symbolName && code.symbolName[0]) setField(r.function, code.symbolName);
    if (!path[0] || path[0] != '/') continue;
    // addr2line reads addresses of the file: take off where the loader put it.
    sites[i].modulePath = path;
    sites[i].moduleAddress = lookup - code.loadBias;
  }
  symbolise(frames, count);
  return count;
}

int writeCrashReport(const CrashEvent& e, const char* reportFileName, int consoleFd) {
  int file = -1;
  if (reportFileName) {
    file = ::open(reportFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (file < 0) writeText(consoleFd, "*************create crashed file failed!!!*************\n");
  }
  auto both = [&](const char* s, std::size_t n) {
    writeAll(consoleFd, s, n);
    writeAll(file, s, n);
  };
  char errorCode[32], address[32], flags[32];
  Text(errorCode, sizeof errorCode).hex(crashErrorCode(e), 8);
  Text(address, sizeof address).hex(e.pc, 8);
  Text(flags, sizeof flags).hex(static_cast<std::uint32_t>(e.code), 8);
  static char line[4 * StackFrameRecord::kFieldSize + 64];
  Text t(line, sizeof line);
  t.add("*****************************Application crashed**************************************\n");
  t.add("ErrorCode: ").add(errorCode).add("\nAddress: ").add(address).add("\nFlags: ").add(flags);
  t.add("\nCallStack: \n");
  both(t.c_str(), t.size());

  std::size_t count = walkCrashStack(e.pc, frameRecords, kMaxFrames);
  for (std::size_t i = 0; i < count; ++i) {
    const StackFrameRecord& r = frameRecords[i];
    Text f(line, sizeof line);
    f.add(r.module).add(":[").add(r.function).add("](").add(r.file).add(":").add(r.line).add(")\n");
    both(f.c_str(), f.size());
  }
  both("********************************************************************************\n", 81);
  if (file >= 0) ::close(file);
  return 1;
}

bool installCrashHandler(const std::string& buildTag, const std::string& reportFolder) {
  std::lock_guard g(installLock);
  if (state.installed) return true;

  readProgramPath();
  char folder[PATH_MAX] = {};
  Text f(folder, sizeof folder);
  if (reportFolder.empty() || reportFolder[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) f.add(cwd);
    if (!reportFolder.empty()) f.add("/").add(reportFolder.c_str());
  } else {
    f.add(reportFolder.c_str());
  }
  // A name that does not fit is left out rather than cut into another path.
  std::string prefix = std::string(folder) + "/" + baseName(state.programPath) + "_" + buildTag + "_";
  state.reportPrefix[0] = 0;
  if (folder[0] && state.programPath[0] && prefix.size() + 24 < sizeof state.reportPrefix)
    Text(state.reportPrefix, sizeof state.reportPrefix).add(prefix.c_str());
  findSymboliser(state.symboliser, sizeof state.symboliser);

  void* warm[4];
  backtrace(warm, 4);  // loads the unwinder now, not inside the handler

  // A stack for the handler after a stack overflow on this thread; threads the SDK starts
  // get theirs as they start (ThreadCrashStack). This one is never freed: the host's thread
  // may outlive an unloaded library.
  giveThreadAltStack();

  struct sigaction sa{};
  sa.sa_sigaction = crashDumpFilter;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int s : kSignals) sigaddset(&sa.sa_mask, s);  // a fault inside the report ends the process
  for (int i = 0; i < kSignalCount; ++i) {
    if (sigaction(kSignals[i], &sa, &state.previous[i]) != 0) {
      while (--i >= 0) sigaction(kSignals[i], &state.previous[i], nullptr);
      return false;
    }
  }
  state.installed = true;
  reportsOn = true;
  return true;
}

void uninstallCrashHandler() {
  std::lock_guard g(installLock);
  if (!state.installed) return;
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction now{};
    if (sigaction(kSignals[i], nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == crashDumpFilter)
      sigaction(kSignals[i], &state.previous[i], nullptr);
  }
  state.installed = false;
  reportsOn = false;
}

bool crashHandlerInstalled() {
  std::lock_guard g(installLock);
  return state.installed;
}

}  // namespace platform
