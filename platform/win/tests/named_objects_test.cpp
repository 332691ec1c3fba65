#include "platform/win/named_objects.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/virtual_clock.h"
#include "platform/win_testing/runtime_fixture.h"

namespace platform::win {
namespace {

using NamedObjects = testing::FreshRuntime;

TEST_F(NamedObjects, NamesBecomeFilesOfTheRuntimeFolder) {
  std::string dir = runtimeBase() + "/classroom-tools/";
  EXPECT_EQ(namedObjectPath("{6D1417A3}", ".map"), dir + "{6D1417A3}.map");
  EXPECT_EQ(namedObjectPath("Local\\Shared", ".map"), dir + "Shared.map");
  EXPECT_EQ(namedObjectPath("a/../b\\c", ".mutex"), dir + "a_.._b_c.mutex");
  EXPECT_EQ(namedObjectPath("", ".map"), "");
  EXPECT_EQ(namedObjectPath("..", ".map"), "");
  EXPECT_EQ(namedObjectPath(std::string(201, 'x'), ".map"), "");
}

TEST_F(NamedObjects, MappingIsSharedWhileHeldAndFreshAfterwards) {
  auto first = NamedMapping::createOrOpen("Block", 64);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->existed());
  std::memcpy(first->data(), "hello", 6);
  auto second = NamedMapping::createOrOpen("Block", 64);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->existed());
  EXPECT_STREQ(static_cast<char*>(second->data()), "hello");
  EXPECT_FALSE(NamedMapping::openExisting("Block", 128)) << "larger than the existing block";
  EXPECT_TRUE(NamedMapping::openExisting("Block", 64));
  first.reset();
  second.reset();
  EXPECT_FALSE(NamedMapping::openExisting("Block", 64)) << "no one holds it any more";
  auto again = NamedMapping::createOrOpen("Block", 64);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->existed());
  EXPECT_EQ(static_cast<char*>(again->data())[0], 0);
}

TEST_F(NamedObjects, MutexExcludesOtherHoldersAndTimesOut) {
  VirtualClock vc;
  ScopedClock use(vc);
  NamedMutex a("{GUID}"), b("{GUID}");
  ASSERT_TRUE(a.valid());
  EXPECT_TRUE(a.lock(0));
  EXPECT_FALSE(b.lock(300));
  EXPECT_EQ(nowMs(), 300);
  a.unlock();
  EXPECT_TRUE(b.lock(0));
  EXPECT_TRUE(b.owned());
  EXPECT_FALSE(NamedMutex("").valid());
}

// Whether thread `tid` of this process sleeps (its state in /proc is S).
bool Sleeping(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = all.rfind(')');
  return close != std::string::npos && close + 2 < all.size() && all[close + 2] == 'S';
}

TEST_F(NamedObjects, WaitersAreServedInTheOrderTheyCame) {
  NamedMutex holder("{GUID}");
  ASSERT_TRUE(holder.lock(0));
  constexpr int kWaiters = 8;
  std::mutex m;
  std::vector<int> served;
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i) {
    std::atomic<pid_t> tid{0};
    waiters.emplace_back([&, i] {
      NamedMutex mine("{GUID}");
      tid = static_cast<pid_t>(::syscall(SYS_gettid));
      // A bound for a broken run, not a measurement.
      if (!mine.lock(60'000)) return;
      {
        std::lock_guard g(m);
        served.push_back(i);
      }
      mine.unlock();
    });
    // The next one comes once this one sleeps in its wait.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((tid == 0 || !Sleeping(tid)) && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    if (!Sleeping(tid)) {
      ADD_FAILURE() << "waiter " << i << " never waited";
      break;
    }
  }
  holder.unlock();
  for (auto& w : waiters) w.join();
  std::vector<int> arrived(kWaiters);
  for (int i = 0; i < kWaiters; ++i) arrived[i] = i;
  EXPECT_EQ(served, arrived);
}

TEST_F(NamedObjects, AMutexOfTheSameThreadThroughAnotherObjectIsRefusedNotDeadlocked) {
  NamedMutex a("{GUID}"), b("{GUID}");
  ASSERT_TRUE(a.lock(0));
  EXPECT_TRUE(a.lock(0)) << "the owner's own object";
  EXPECT_FALSE(b.lock(50));
  std::thread other([] {
    NamedMutex c("{GUID}");
    EXPECT_FALSE(c.lock(0));
  });
  other.join();
  a.unlock();
  EXPECT_TRUE(b.lock(0));
}

}  // namespace
}  // namespace platform::win
