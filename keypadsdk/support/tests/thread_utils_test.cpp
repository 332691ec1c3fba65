#include "keypadsdk/thread_utils.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/thread.h"
#include "platform/virtual_clock.h"

namespace keypad {
namespace {

struct Counter : CThread {
  explicit Counter(std::atomic<int>& r) : runs(r) {}
  ~Counter() override { join(); }
  void run() override { ++runs; }
  std::atomic<int>& runs;
};

TEST(CThread, StartsOnceAndJoinsInTheDestructor) {
  std::atomic<int> runs{0};
  auto t = std::make_unique<Counter>(runs);
  t->start("worker");
  t->start("worker");  // already started: nothing new
  EXPECT_TRUE(t->started());
  t.reset();
  EXPECT_EQ(runs, 1);
}

TEST(ThreadUtils, TimeAndTextsFollowTheClockSeam) {
  platform::VirtualClock clock(1'700'000'000'000);  // 2023-11-14 22:13:20 UTC
  platform::ScopedClock scoped(clock);
  std::uint64_t t0 = getTickMs();
  sleepMs(600'000);
  EXPECT_EQ(getTickMs() - t0, 600'000u);
  EXPECT_EQ(todayText().size(), 8u);
  EXPECT_EQ(nowTimeText().size(), 6u);
}

TEST(ScopedBaseLock, NestedGuardsOnOneThreadReleaseFully) {
  BaseLock lock;
  {
    ScopedBaseLock outer(lock);
    {
      ScopedBaseLock inner(lock);
      EXPECT_EQ(lock.counter, 2);
    }
    EXPECT_EQ(lock.counter, 1);
    outer.release();
    outer.release();  // a second release does nothing
    EXPECT_EQ(lock.counter, 0);
  }
  bool other = false;
  std::thread t([&] {
    other = lock.tryLock();
    if (other) lock.unlock();
  });
  t.join();
  EXPECT_TRUE(other);
}

// Each guard gives back its own level: an outer guard released before an inner one leaves the
// lock held by the inner one only, and once both are released another thread takes it.
TEST(ScopedBaseLock, OutOfOrderReleaseGivesBackEachLevel) {
  BaseLock lock;
  auto otherThreadTakes = [&] {
    bool took = false;
    std::thread t([&] {
      took = lock.tryLock();
      if (took) lock.unlock();
    });
    t.join();
    return took;
  };
  {
    ScopedBaseLock outer(lock);
    ScopedBaseLock inner(lock);
    outer.release();
    EXPECT_EQ(lock.counter, 1);
    EXPECT_FALSE(otherThreadTakes());
    inner.release();
    EXPECT_EQ(lock.counter, 0);
    EXPECT_TRUE(otherThreadTakes());
  }
  EXPECT_EQ(lock.counter, 0);  // the scope ends without a second release
  EXPECT_TRUE(otherThreadTakes());
}

TEST(ScopedBaseLock, WaitingForTheLockLetsVirtualTimeMove) {
  platform::VirtualClock clock;
  platform::ScopedClock scoped(clock);
  platform::ClockThread self;
  BaseLock lock;
  std::atomic<bool> holding{false};
  std::thread holder = platform::startThread("holder", [&] {
    ScopedBaseLock g(lock);
    holding = true;
    sleepMs(5000);  // an exchange with a long wait
  });
  while (!holding) std::this_thread::yield();
  platform::Millis before = platform::nowMs();
  {
    ScopedBaseLock g(lock);  // blocks on the clock until the holder's 5 s pass
    EXPECT_GE(platform::nowMs() - before, 5000);
  }
  holder.join();
}

}  // namespace
}  // namespace keypad
