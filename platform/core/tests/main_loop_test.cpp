#include "platform/main_loop.h"
#include "platform/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/processes.h"
#include "platform/thread.h"
#include "platform/virtual_clock.h"

namespace platform {
namespace {

TEST(MainLoop, TimersFireByDueTimeAndStopWhenKilled) {
  VirtualClock vc;
  ScopedClock use(vc);
  MainLoop loop;
  std::vector<std::string> fired;
  loop.setTimer(7, 30, [&] { fired.push_back("7@" + std::to_string(nowMs())); });
  loop.setTimer(3, 20, [&] {
    fired.push_back("3@" + std::to_string(nowMs()));
    if (nowMs() >= 40) loop.killTimer(3);
  });
  loop.setTimer(9, 100, [&] { loop.quit(5); });
  EXPECT_EQ(loop.run(), 5);
  EXPECT_EQ(fired, (std::vector<std::string>{"3@20", "7@30", "3@40", "7@60", "7@90"}));
}

TEST(MainLoop, ReArmingATimerIdReplacesIt) {
  VirtualClock vc;
  ScopedClock use(vc);
  MainLoop loop;
  int first = 0, second = 0;
  loop.setTimer(1, 50, [&] { ++first; });
  loop.setTimer(1, 20, [&] {
    ++second;
    loop.quit();
  });
  loop.run();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(nowMs(), 20);
}

TEST(MainLoop, ALimitedRunEndsWhenDoneOrAtItsLimit) {
  VirtualClock vc;
  ScopedClock use(vc);
  MainLoop loop;
  // Nothing happens: it ends at the limit, its wait not going beyond it.
  int fired = 0;
  loop.setTimer(2, 500, [&] { ++fired; });
  EXPECT_FALSE(loop.runUntil([] { return false; }, 30));
  EXPECT_EQ(nowMs(), 30);
  // A timer due within the limit runs; done once it ran.
  EXPECT_TRUE(loop.runUntil([&] { return fired == 1; }, 1000));
  EXPECT_EQ(nowMs(), 500);
  // Posted work runs and ends it at once.
  bool ran = false;
  loop.post([&] { ran = true; });
  EXPECT_TRUE(loop.runUntil([&] { return ran; }, 1000));
  EXPECT_EQ(nowMs(), 500);
  // A quit ends it and stays pending for the loop it is nested in.
  loop.quit(3);
  EXPECT_FALSE(loop.runUntil([] { return false; }, 1000));
  EXPECT_EQ(loop.run(), 3);
}

TEST(MainLoop, WorkerRunOnMainReturnsAfterTheLoopRanTheCall) {
  MainLoop loop;
  std::thread::id ranOn;
  bool returned = false;
  std::thread worker = startThread("worker", [&] {
    returned = loop.runOnMainAndWait([&] { ranOn = std::this_thread::get_id(); });
    loop.post([&] { loop.quit(); });
  });
  loop.run();
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// A post from a worker wakes the loop through its descriptor, which the clock does not see:
// time must not move on until the loop has looked, or the call would run late.
TEST(MainLoop, WorkerPostRunsBeforeVirtualTimeMovesOn) {
  VirtualClock vc;
  ScopedClock use(vc);
  ClockThread attach;
  MainLoop loop;
  Millis ranAt = -1;
  std::mutex m;
  ClockCondition c;
  bool stop = false;
  auto waitForStop = [&](Millis ms) {
    std::unique_lock l(m);
    c.waitFor(l, ms, [&] { return stop; });
  };
  std::thread other = startThread("other", [&] { waitForStop(30); });
  std::thread worker = startThread("worker", [&] {
    sleepMs(20);
    loop.post([&] {
      ranAt = nowMs();
      loop.quit();
    });
    waitForStop(100);
  });
  loop.run();
  {
    std::lock_guard g(m);
    stop = true;
  }
  c.notifyAll();
  worker.join();
  other.join();
  EXPECT_EQ(ranAt, 20);
}

TEST(MainLoop, RunOnMainRethrowsAndRefusesAfterTheEnd) {
  auto loop = std::make_unique<MainLoop>();
  std::string error;
  std::thread worker([&] {
    try {
      loop->runOnMainAndWait([] { throw std::runtime_error("boom"); });
    } catch (const std::exception& e) {
      error = e.what();
    }
    loop->quit();
  });
  loop->run();
  worker.join();
  EXPECT_EQ(error, "boom");
  bool ran = false;
  std::thread late([&] { EXPECT_FALSE(loop->runOnMainAndWait([&] { ran = true; })); });
  late.join();
  EXPECT_FALSE(ran);
}

// Holds the loop thread, when the call that carries it is dropped there, until the worker is
// done with what the call threw. Relaxed on purpose: it orders nothing, so ThreadSanitizer still
// sees whether the loop thread releases anything of the exception after the worker used it.
struct HoldTheDropUntil {
  std::atomic<bool>* done;
  explicit HoldTheDropUntil(std::atomic<bool>& flag) : done(&flag) {}
  HoldTheDropUntil(HoldTheDropUntil&& other) noexcept : done(std::exchange(other.done, nullptr)) {}
  HoldTheDropUntil(const HoldTheDropUntil&) = default;  // std::function asks for it; only moves happen
  ~HoldTheDropUntil() {
    if (done)  // the call itself going, not an object it was moved out of
      while (!done->load(std::memory_order_relaxed)) std::this_thread::yield();
  }
};

// The exception a call throws is handed to its waiter whole: the loop thread keeps nothing of
// it, even when it drops the call only after the waiter is done with the exception (under
// ThreadSanitizer, a release of it there would show as a race with the waiter's use).
TEST(MainLoop, AThrownExceptionIsHandedOverWhole) {
  MainLoop loop;
  std::atomic<bool> done{false};
  std::string error;
  std::thread worker([&] {
    try {
      loop.runOnMainAndWait([hold = HoldTheDropUntil(done)] { throw std::runtime_error("boom"); });
    } catch (const std::exception& e) {
      error = e.what();
    }
    done.store(true, std::memory_order_relaxed);
    loop.quit();
  });
  loop.run();
  worker.join();
  EXPECT_EQ(error, "boom");
}

// The loop thread stops a worker that waits for it and joins it at once: the waiting call is
// withdrawn and never runs, even when the loop gets to its queue later.
TEST(MainLoop, AStopWithdrawsAWaitingCallSoTheLoopThreadCanJoinItsCaller) {
  VirtualClock vc;
  ScopedClock use(vc);
  MainLoop loop;
  std::atomic<bool> ran{false}, returned{true};
  std::jthread worker = startJThread("worker", [&](std::stop_token stop) {
    returned = loop.runOnMainAndWait([&] { ran = true; }, stop);
  });
  // Virtual time passes only once the worker blocks: it then waits with its call queued.
  sleepMs(5);
  worker.request_stop();
  worker.join();
  loop.processPending();
  EXPECT_FALSE(returned);
  EXPECT_FALSE(ran);
  // A stop requested before the call is made refuses it at once.
  std::stop_source stopped;
  stopped.request_stop();
  std::thread late([&] { EXPECT_FALSE(loop.runOnMainAndWait([&] { ran = true; }, stopped.get_token())); });
  late.join();
  loop.processPending();
  EXPECT_FALSE(ran);
}

TEST(MainLoop, QuitSignalsEndTheLoopCleanlyAndSaySo) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    MainLoop loop;
    loop.quitOnSignals();
    loop.post([sig] { ::raise(sig); });
    EXPECT_EQ(loop.run(), 0);
    EXPECT_TRUE(loop.quitBySignal());
  }
  MainLoop quitted;
  quitted.post([&] { quitted.quit(0); });
  EXPECT_EQ(quitted.run(), 0);
  EXPECT_FALSE(quitted.quitBySignal()) << "a quit of the program's own";
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, SIG_DFL);
}

TEST(MainLoop, AHangUpIgnoredAtTheStartStaysIgnored) {
  signal(SIGHUP, SIG_IGN);  // as nohup starts a program
  KeepQuitSignals();
  struct sigaction now{};
  sigaction(SIGHUP, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, SIG_DFL);
}

TEST(MainLoop, ASignalBeforeTheLoopExistsEndsItsFirstRunWithZero) {
  KeepQuitSignals();
  ::raise(SIGTERM);
  MainLoop loop;
  loop.quitOnSignals();
  bool ranFirst = false;
  loop.post([&] { ranFirst = true; });
  EXPECT_EQ(loop.run(), 0);
  EXPECT_TRUE(ranFirst) << "work posted before is still run";
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
}

// A quit signal that comes while a program loads ends it in order (exit code 0), never kills
// it: one started through replaceProcess gets the signals blocked across the exec; one that
// keeps them from load has its handler in before any initialiser runs.
void startThroughReplaceProcess() {
  KeepQuitSignals();
  char name[] = "quit_signal_plain";
  char* argv[] = {name, nullptr};
  replaceProcess(CT_QUIT_SIGNAL_PLAIN, argv);
  std::_Exit(9);
}
void startKeepingFromLoad() {
  ::execl(CT_QUIT_SIGNAL_AT_LOAD, "quit_signal_at_load", nullptr);
  std::_Exit(9);
}
TEST(QuitSignalsDeathTest, ASignalWhileTheProgramLoadsIsKeptForItsLoop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(startThroughReplaceProcess(), ::testing::ExitedWithCode(0), "") << "started through replaceProcess";
  EXPECT_EXIT(startKeepingFromLoad(), ::testing::ExitedWithCode(0), "") << "kept from load";
}

// SIGPIPE is ignored once the quit signals are kept: a write to a pipe nobody reads fails with
// EPIPE for its caller to handle.
TEST(QuitSignalsDeathTest, AWriteToAPeerGoneFailsInsteadOfEndingTheProgram) {
  EXPECT_EXIT(
      {
        KeepQuitSignals();
        int ends[2];
        if (::pipe(ends) != 0) std::_Exit(8);
        ::close(ends[0]);
        const bool failed = ::write(ends[1], "x", 1) < 0 && errno == EPIPE;
        std::_Exit(failed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
