#pragma once
// SIGTERM, SIGINT and SIGHUP (unless ignored when the program started) kept from a program's
// first line: a signal while it starts is not fatal
// but ends its loop's first run() with exit code 0 (MainLoop::quitOnSignals then wakes the loop).

namespace platform {

// A program calls this first thing in main(), before anything that may take a while. It also
// unblocks the quit signals (replaceProcess hands them over blocked) and ignores SIGPIPE, so a
// write to a peer gone fails with EPIPE instead of ending the program.
void KeepQuitSignals();
// Readable from a quit signal until the loop takes it (-1 before KeepQuitSignals): waits that
// hold the loop poll it to give up at once (ending.h).
int QuitSignalFd();

}  // namespace platform

// Runs KeepQuitSignals before the libraries' and the program's own initialisers (from the
// executable's .preinit_array), so a quit signal while a large program loads is kept too. Once,
// at namespace scope, in a program's main file; never in a shared library.
#define PLATFORM_KEEP_QUIT_SIGNALS_AT_LOAD()                                                     \
  [[gnu::used, gnu::section(".preinit_array")]] static void (*platformKeepQuitSignalsAtLoad)() = \
      ::platform::KeepQuitSignals
