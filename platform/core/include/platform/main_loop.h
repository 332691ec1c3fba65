#pragma once
// The message loop of a program's main thread: posted calls, calls from worker threads that
// wait for the main thread (VCL's Synchronize) or not (Queue), timers with integer ids, file
// descriptors to watch (the window layer's socket), and a clean end on SIGTERM and Ctrl-C.
// All waiting goes through the clock seam, so timers run on virtual time in tests.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace platform {

class MainLoop {
 public:
  using Call = std::function<void()>;

  // The loop belongs to the thread that creates it. At most one loop is "the" main loop of
  // the process (the first created); MainLoop::main() returns it or nullptr.
  MainLoop();
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  static MainLoop* main();
  bool isLoopThread() const;

  // Queues a call for the loop thread; never runs it inline. Any thread.
  void post(Call call);
  // Runs `call` on the loop thread and returns after it ran; inline when called on the loop
  // thread. An exception thrown by the call is rethrown here. Returns false, without running
  // the call, once the loop has ended.
  bool runOnMainAndWait(Call call);
  // The same, withdrawn when a stop is requested before the call began: it then never runs
  // and this returns false at once. A call already running is waited for. A thread that
  // waits here can therefore be stopped and joined by the loop thread without a deadlock.
  bool runOnMainAndWait(Call call, std::stop_token stop);

  // SetTimer-like: (re)arms timer `id` to fire every `intervalMs` until killed. Loop thread only.
  void setTimer(std::uint32_t id, Millis intervalMs, Call onTimer);
  bool killTimer(std::uint32_t id);

  // Watches a readable file descriptor; the handler runs on the loop thread.
  void watchFd(int fd, Call onReadable);
  void unwatchFd(int fd);

  // Descriptors of the calling thread that every loop running on this thread serves, whenever
  // the loop was made. The window layer's per-thread message queue registers here, so windows
  // created before the loop (or outliving it) are served alike. Calling thread only.
  static void watchThreadFd(int fd, Call onReadable);
  static void unwatchThreadFd(int fd);

  // Runs until quit(); returns the exit code.
  int run();
  // Runs, as run() does, until `done` answers true (asked after each round of work) or quit()
  // is called; a quit stays pending, so the run() this is nested in ends too. Loop thread only
  // (modal windows wait for the person here).
  void runUntil(const std::function<bool()>& done);
  // The same, ending also once `limitMs` of the clock passed (a wait never goes beyond it);
  // returns whether `done` answered true. Tests keep the loop running this way while they
  // wait for what it shows.
  bool runUntil(const std::function<bool()>& done, Millis limitMs);
  void quit(int exitCode = 0);
  bool quitting() const;
  // Runs what is due now without blocking (posted calls, due timers, ready descriptors).
  // Returns the number of calls run.
  int processPending();

  // SIGTERM, SIGINT and SIGHUP end run() with exit code 0 (the handler only wakes the loop).
  void quitOnSignals();
  // Whether a quit signal ended run(): a program keeps then what a person would lose (the
  // session ends at logout) before it goes. Loop thread only.
  bool quitBySignal() const { return quitBySignal_; }

  // Runs `call` when the loop is destroyed, first thing in its destructor: what keeps a
  // reference to the loop (a display watching its socket) forgets it then. Loop thread only.
  void atEnd(Call call);

 private:
  struct Timer {
    Millis interval;
    Millis due;
    std::uint64_t armedOrder;
    Call call;
  };
  int runDue();
  void wake();
  Millis nextTimerDue();
  void waitForWork(Millis deadline);

  std::thread::id owner_;
  int wakeFd_ = -1;  // eventfd: posts, quits and signals wake the loop

  mutable std::mutex m_;  // guards posted_, ended_, quit_, exitCode_
  std::vector<Call> posted_;
  bool quit_ = false;
  bool ended_ = false;
  bool quitBySignal_ = false;  // loop thread only
  int exitCode_ = 0;
  ClockCondition doneCond_;  // synchronous callers wait here

  // Loop-thread state.
  std::map<std::uint32_t, Timer> timers_;
  std::uint64_t armCounter_ = 0;
  std::map<int, Call> fds_;
  std::vector<Call> atEnd_;
};

}  // namespace platform
