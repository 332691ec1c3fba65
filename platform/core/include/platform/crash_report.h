#pragma once
// Crash reports, standing in for Windows' unhandled-exception filter, stack walking and
// minidump writing (the keypad SDK writes its reports through it): when the process dies of a
// fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) that nobody else handles, a readable
// report (fault code, address, symbolised call stack) goes to standard output and to
// "<program>_<tag>_<seconds>.crashed" in the report folder. The process then dies of its signal, so the system's core dump (if
// enabled) stands in for the Windows memory dump.
//
// Everything the handler needs (names, buffers, the symboliser's path) is prepared when it is
// installed; the handler itself only makes async-signal-safe calls (write, open, fork+exec of
// addr2line, waitpid), plus dladdr and the unwinder, which glibc keeps usable there.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// One frame of the call stack; each field is "N/A" until a lookup fills it.
struct StackFrameRecord {
  static constexpr std::size_t kFieldSize = 1024;
  char module[kFieldSize];    // file name of the module, without its folder
  char function[kFieldSize];  // demangled function name
  char file[kFieldSize];      // source file
  char line[kFieldSize];      // line number in decimal
};

// What the report says about the fault.
struct CrashEvent {
  int signal = 0;
  int code = 0;                   // si_code: the kernel's detail (SEGV_MAPERR, SI_TKILL, ...)
  std::uintptr_t pc = 0;          // instruction that faulted
  std::uintptr_t sp = 0;          // stack pointer at the fault
  std::uintptr_t faultAddress = 0;  // si_addr
};

// The Windows exception code a fault corresponds to (0xC0000005 for an access violation,
// 0xC00000FD for a stack overflow, ...), so reports read the same on both systems.
std::uint32_t crashErrorCode(const CrashEvent& e);

// Walks the stack of the calling thread and returns the frames from `pc` on (the frame that
// faulted first); frames are looked up in the modules' symbols and debug information.
// Fills at most `max` records and returns how many.
std::size_t walkCrashStack(std::uintptr_t pc, StackFrameRecord* frames, std::size_t max);

// Writes the report to `consoleFd` and, when it can be created, to `reportFileName` (null:
// no file). Returns 1. Never allocates.
int writeCrashReport(const CrashEvent& e, const char* reportFileName, int consoleFd = 1);

// Installs the handler for the five fatal signals, naming reports after the program file,
// `buildTag` and the time, in `reportFolder` (empty: the current folder at installation).
// A second call does nothing. False when the handler could not be installed.
bool installCrashHandler(const std::string& buildTag, const std::string& reportFolder);
// Gives the calling thread its own stack for the crash handler while crash reports are on, so
// a stack overflow on it is reported too; the stack is freed when the guard ends (at the end
// of the thread's body). A thread that has one already (e.g. from a sanitizer) keeps it.
class ThreadCrashStack {
 public:
  ThreadCrashStack();
  ~ThreadCrashStack();
  ThreadCrashStack(const ThreadCrashStack&) = delete;
  ThreadCrashStack& operator=(const ThreadCrashStack&) = delete;

 private:
  void* mapping_ = nullptr;
};

// Puts back the handlers that were there before, where ours is still installed (the library
// is being unloaded).
void uninstallCrashHandler();
bool crashHandlerInstalled();

}  // namespace platform
