#include "boardctrl/model/simple_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/main_loop.h"
#include "platform/vcl/forms.h"
#include "platform/virtual_clock.h"

namespace boardctrl {
namespace {

class SimpleTimer : public ::testing::Test {
 protected:
  SimpleTimer() {
    clock_.advance(1000);
    Loop();  // the program's main loop, which the timers need
  }
  // The main loop of this thread, on which the timers run.
  static platform::MainLoop& Loop() { return vcl::Application().Loop(); }
  // Moves virtual time on by `ms` in steps of `step`, running the timers due after each.
  void Advance(platform::Millis ms, platform::Millis step) {
    for (platform::Millis t = 0; t < ms; t += step) {
      clock_.advance(step);
      Loop().processPending();
    }
  }

  // (timer id, virtual time) of every tick.
  std::vector<std::pair<std::uint32_t, platform::Millis>> ticks;
  TSimpleTimerEvent Recorder() {
    return [this](TSimpleTimer* sender) { ticks.emplace_back(sender->Id(), platform::nowMs()); };
  }

 private:
  platform::VirtualClock clock_;
  platform::ScopedClock useClock_{clock_};
};

TEST_F(SimpleTimer, TwoTimersTickIndependentlyEachWithItself) {
  const platform::Millis start = platform::nowMs();
  TSimpleTimer fast(30, Recorder()), slow(50, Recorder());
  EXPECT_NE(fast.Id(), slow.Id());
  ASSERT_TRUE(fast.SetEnabled(true));
  ASSERT_TRUE(slow.SetEnabled(true));
  Advance(150, 10);
  std::vector<std::pair<std::uint32_t, platform::Millis>> expected = {
      {fast.Id(), start + 30},  {slow.Id(), start + 50},  {fast.Id(), start + 60},  {fast.Id(), start + 90},
      {slow.Id(), start + 100}, {fast.Id(), start + 120}, {fast.Id(), start + 150}, {slow.Id(), start + 150}};
  // Timers due at the same moment may run in either order.
  std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.second < b.second; });
  std::stable_sort(ticks.begin(), ticks.end(), [](auto& a, auto& b) { return a.second < b.second; });
  ASSERT_EQ(ticks.size(), expected.size());
  for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].second, expected[i].second) << i;
  EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [&](auto& t) { return t.first == slow.Id(); }), 3);
}

TEST_F(SimpleTimer, IntervalZeroPausesWhileEnabledStaysAndANewIntervalRestarts) {
  TSimpleTimer timer(20, Recorder());
  ASSERT_TRUE(timer.SetEnabled(true));
  Advance(40, 10);
  EXPECT_EQ(ticks.size(), 2u);
  timer.SetInterval(0);
  EXPECT_TRUE(timer.GetEnabled());
  Advance(100, 10);
  EXPECT_EQ(ticks.size(), 2u);
  timer.SetInterval(30);
  const platform::Millis restarted = platform::nowMs();
  Advance(30, 10);
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_EQ(ticks.back().second, restarted + 30);
}

TEST_F(SimpleTimer, AnEmptyHandlerStopsTheTicksAndAutoDisableStopsAfterOne) {
  TSimpleTimer quiet(10, Recorder());
  ASSERT_TRUE(quiet.SetEnabled(true));
  quiet.SetOnTimer(nullptr);
  EXPECT_TRUE(quiet.GetEnabled());

  TSimpleTimer once(10, Recorder());
  once.AutoDisable = true;
  ASSERT_TRUE(once.SetEnabled(true));
  Advance(50, 10);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].first, once.Id());
  EXPECT_FALSE(once.GetEnabled());
}

TEST_F(SimpleTimer, StartIsRefusedWithIntervalZeroOrOffTheMainLoopsThread) {
  TSimpleTimer zero(0, Recorder());
  EXPECT_FALSE(zero.SetEnabled(true));
  EXPECT_FALSE(zero.GetEnabled());

  Loop();  // the main loop exists, but belongs to this thread
  bool started = true, enabled = true;
  std::thread other([&] {
    TSimpleTimer elsewhere(50, Recorder());
    started = elsewhere.SetEnabled(true);
    enabled = elsewhere.GetEnabled();
  });
  other.join();
  EXPECT_FALSE(started);
  EXPECT_FALSE(enabled);
}

TEST_F(SimpleTimer, TheSharedHandlerLivesWithTheTimersAndADestroyedTimerNeverTicks) {
  ASSERT_EQ(TSimpleTimerHandler::Instance(), nullptr);
  auto first = std::make_unique<TSimpleTimer>(10, Recorder());
  auto second = std::make_unique<TSimpleTimer>(10, Recorder());
  ASSERT_NE(TSimpleTimerHandler::Instance(), nullptr);
  EXPECT_EQ(TSimpleTimerHandler::Instance()->RefCount(), 2);
  ASSERT_TRUE(first->SetEnabled(true));
  ASSERT_TRUE(second->SetEnabled(true));
  EXPECT_EQ(TSimpleTimerHandler::Instance()->ActiveCount(), 2);
  const std::uint32_t gone = first->Id();
  first.reset();
  EXPECT_EQ(TSimpleTimerHandler::Instance()->ActiveCount(), 1);
  Advance(30, 10);
  for (const auto& tick : ticks) EXPECT_NE(tick.first, gone);
  EXPECT_EQ(ticks.size(), 3u);
  second.reset();
  EXPECT_EQ(TSimpleTimerHandler::Instance(), nullptr);

  TSimpleTimer again(10, Recorder());
  ASSERT_NE(TSimpleTimerHandler::Instance(), nullptr);
  EXPECT_EQ(TSimpleTimerHandler::Instance()->RefCount(), 1);
}

}  // namespace
}  // namespace boardctrl
