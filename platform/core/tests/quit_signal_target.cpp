// A program that gets SIGTERM before its main runs, from a static object's constructor: it
// must end in order, 0 when its main finds the signal kept, 2 when not (143 when the signal
// killed it). Built twice: with its quit signals kept from load (CT_KEEP_AT_LOAD), and plain,
// where only a mask handed over by replaceProcess keeps the signal waiting.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "platform/quit_signals.h"

#ifdef CT_KEEP_AT_LOAD
PLATFORM_KEEP_QUIT_SIGNALS_AT_LOAD();
#endif

namespace {
struct SignalWhileLoading {
  SignalWhileLoading() { ::kill(::getpid(), SIGTERM); }
} signalWhileLoading;
}  // namespace

int main() {
  platform::KeepQuitSignals();
  pollfd quit{platform::QuitSignalFd(), POLLIN, 0};
  return ::poll(&quit, 1, 5000) == 1 ? 0 : 2;
}
