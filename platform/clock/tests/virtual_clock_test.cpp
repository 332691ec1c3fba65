#include "platform/virtual_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread.h"

namespace platform {
namespace {

TEST(VirtualClock, SleepOfALoneThreadMovesTimeAtOnce) {
  VirtualClock vc;
  ScopedClock use(vc);
  Millis start = nowMs();
  sleepMs(600'000);
  EXPECT_EQ(nowMs() - start, 600'000);
  EXPECT_EQ(vc.epochMs(), 1'700'000'000'000 + 600'000);
}

TEST(VirtualClock, AStoppableSleepEndsAtItsTimeOrAtOnceOnAStop) {
  VirtualClock vc;
  ScopedClock use(vc);
  std::stop_source source;
  EXPECT_TRUE(sleepMs(30, source.get_token()));
  EXPECT_EQ(nowMs(), 30);
  // The sleeper holds virtual time still while the stop comes.
  std::jthread sleeper = startJThread("sleeper", [](std::stop_token stop) { EXPECT_FALSE(sleepMs(kInfinite, stop)); });
  sleeper.request_stop();
  sleeper.join();
  source.request_stop();
  EXPECT_FALSE(sleepMs(1000, source.get_token()));
  EXPECT_EQ(nowMs(), 30);
}

TEST(VirtualClock, AdvanceWakesAWaiterWhoseDeadlinePassed) {
  VirtualClock vc;
  ScopedClock use(vc);
  std::mutex m;
  ClockCondition cond;
  std::atomic<bool> timedOut{false};
  ClockThread self;  // the test thread takes part, so time waits for it
  std::thread waiter = startThread("waiter", [&] {
    std::unique_lock lock(m);
    timedOut = !cond.waitUntil(lock, 5'000, [] { return false; });
  });
  vc.advance(4'999);
  EXPECT_FALSE(timedOut.load());
  vc.advance(1);
  waiter.join();
  EXPECT_TRUE(timedOut.load());
  EXPECT_EQ(nowMs(), 5'000);
}

// Two attached threads: the worker waits up to 600 s for a flag; the main thread sleeps 10 s
// and then sets it. Time must stop at 10 s (the earliest deadline), not at 600 s.
TEST(VirtualClock, TimeMovesToTheEarliestDeadlineWhenAllThreadsBlock) {
  VirtualClock vc;
  ScopedClock use(vc);
  ClockThread self;
  std::mutex m;
  ClockCondition cond;
  bool flag = false;
  Millis wokeAt = -1;
  bool got = false;
  std::thread worker = startThread("worker", [&] {
    std::unique_lock lock(m);
    got = cond.waitFor(lock, 600'000, [&] { return flag; });
    wokeAt = nowMs();
  });
  sleepMs(10'000);
  {
    std::lock_guard g(m);
    flag = true;
  }
  cond.notifyAll();
  worker.join();
  EXPECT_TRUE(got);
  EXPECT_EQ(wokeAt, 10'000);
}

TEST(VirtualClock, SleepersWakeInDeadlineOrder) {
  VirtualClock vc;
  ScopedClock use(vc);
  std::mutex m;
  std::vector<int> order;
  std::vector<std::thread> threads;
  {
    ClockThread self;  // hold time still until every sleeper has started
    for (int i : {3, 1, 2})
      threads.push_back(startThread("sleeper", [&, i] {
        sleepMs(i * 1000);
        std::lock_guard g(m);
        order.push_back(i);
      }));
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(nowMs(), 3000);
}

// A worker's wait for work: it ends when the work comes or at once on a stop (also one
// requested before the wait began), on either clock, and holds no deadline that time would
// move to. The work or the stop comes once the worker has looked and let the mutex go, so
// only the wake-up can end the wait; a timed wait ends at its deadline on the clock.
TEST(ClockCondition, AStoppableWaitEndsOnItsConditionOrOnAStop) {
  for (bool virtualTime : {false, true}) {
    for (bool stopIt : {false, true}) {
      SCOPED_TRACE(std::string(virtualTime ? "virtual clock" : "real clock") + (stopIt ? ", stopped" : ", work"));
      VirtualClock vc;
      std::optional<ScopedClock> use;
      if (virtualTime) use.emplace(vc);
      std::mutex m;
      ClockCondition cond;
      bool work = false;  // under m

      std::stop_source stopped;
      stopped.request_stop();
      {
        std::unique_lock lock(m);
        EXPECT_FALSE(cond.wait(lock, stopped.get_token(), [&] { return true; }));
        EXPECT_TRUE(lock.owns_lock());
        EXPECT_TRUE(cond.wait(lock, std::stop_token{}, [&] { return true; }));
      }

      std::atomic<bool> looked{false};
      std::atomic<int> answer{-1};
      const Millis before = nowMs();
      std::jthread worker = startJThread("worker", [&](std::stop_token stop) {
        std::unique_lock lock(m);
        answer = cond.wait(lock, stop, [&] {
          looked = true;
          return work;
        });
      });
      while (!looked) std::this_thread::yield();
      {
        std::lock_guard g(m);
        work = !stopIt;
      }
      if (stopIt) {
        worker.request_stop();
      } else {
        cond.notifyAll();
      }
      worker.join();
      EXPECT_EQ(answer.load(), stopIt ? 0 : 1);
      if (virtualTime) {
        EXPECT_EQ(nowMs(), before);
      }

      std::unique_lock lock(m);
      const Millis start = nowMs();
      EXPECT_FALSE(cond.waitUntil(lock, start + 5, std::stop_token{}, [] { return false; }));
      EXPECT_GE(nowMs(), start + 5);
    }
  }
}

// A stop that comes as the wait ends: the stopping thread runs the wake-up, which takes the
// mutex, while the waiter, holding it, leaves the wait. Neither may wait for the other (a
// deadlock before). The waiter's last look holds the mutex until the stop has begun.
TEST(ClockCondition, AStopAsTheWaitEndsDoesNotDeadlock) {
  std::mutex m;
  ClockCondition cond;
  for (int round = 0; round < 20; ++round) {
    bool work = false;  // under m
    std::atomic<bool> looking{false}, done{false};
    std::jthread worker = startJThread("worker", [&](std::stop_token stop) {
      std::unique_lock lock(m);
      cond.wait(lock, stop, [&] {
        if (!work) return false;
        looking = true;
        while (!stop.stop_requested()) std::this_thread::yield();
        return true;
      });
      done = true;
    });
    {
      std::lock_guard g(m);
      work = true;
    }
    cond.notifyAll();
    while (!looking) std::this_thread::yield();
    worker.request_stop();
    worker.join();
    EXPECT_TRUE(done.load());
  }
}

TEST(RealClock, WaitForTimesOutAndLocalTimeDecodes) {
  std::mutex m;
  ClockCondition cond;
  std::unique_lock lock(m);
  EXPECT_FALSE(cond.waitFor(lock, 1, [] { return false; }));
  EXPECT_TRUE(cond.waitFor(lock, 1, [] { return true; }));
  LocalTime t = toLocalTime(0);
  EXPECT_GE(t.year, 1969);
}

}  // namespace
}  // namespace platform
