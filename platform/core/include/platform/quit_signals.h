#pragma once
// SIGTERM, SIGINT and SIGHUP (unless ignored when the program started) kept from a program's
// first line: a signal while it starts is not fatal
// but ends its loop's first run() with exit code 0 (MainLoop::quitOnSignals then wakes the loop).

namespace platform {

// A program calls this first thing in main(), before anything that may take a while.
void KeepQuitSignals();
// Readable from a quit signal until the loop takes it (-1 before KeepQuitSignals): waits that
// hold the loop poll it to give up at once (ending.h).
int QuitSignalFd();

}  // namespace platform
