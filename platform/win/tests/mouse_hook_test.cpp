#include "platform/win/mouse_hook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/core_testing/test_folder.h"
#include "platform/win/input.h"
#include "platform/win_testing/runtime_fixture.h"

namespace platform::win {
namespace {

using MouseHooks = testing::FreshRuntime;

TEST_F(MouseHooks, NewestFirstPassingOnOrSwallowing) {
  std::string order;
  HHOOK older = 0, newer = 0;
  older = SetWindowsHookEx(WH_MOUSE_LL, [&](int code, WPARAM msg, const MSLLHOOKSTRUCT& e) -> LRESULT {
    order += "older ";
    return e.pt.x == 7 ? 1 : CallNextHookEx(older, code, msg, e);
  });
  newer = SetWindowsHookEx(WH_MOUSE_LL, [&](int code, WPARAM msg, const MSLLHOOKSTRUCT& e) -> LRESULT {
    order += "newer:" + std::to_string(msg) + " ";
    return e.pt.x == 5 ? 1 : CallNextHookEx(newer, code, msg, e);
  });
  ASSERT_NE(older, 0u);
  ASSERT_NE(newer, 0u);
  EXPECT_TRUE(LowLevelMouseHookInstalled());
  struct Case {
    int x;
    bool swallowed;
    const char* order;
  };
  const Case cases[] = {{1, false, "newer:513 older "}, {5, true, "newer:513 "}, {7, true, "newer:513 older "}};
  for (const Case& c : cases) {
    order.clear();
    MSLLHOOKSTRUCT e;
    e.pt = {c.x, 2};
    EXPECT_EQ(RunLowLevelMouseHooks(WM_LBUTTONDOWN, e), c.swallowed) << c.x;
    EXPECT_EQ(order, c.order) << c.x;
  }
  EXPECT_TRUE(UnhookWindowsHookEx(newer));
  EXPECT_FALSE(UnhookWindowsHookEx(newer));
  order.clear();
  EXPECT_FALSE(RunLowLevelMouseHooks(WM_MOUSEMOVE, {}));
  EXPECT_EQ(order, "older ");
  EXPECT_TRUE(UnhookWindowsHookEx(older));
  EXPECT_FALSE(LowLevelMouseHookInstalled());
  EXPECT_FALSE(RunLowLevelMouseHooks(WM_LBUTTONDOWN, {}));
  // Only the low-level mouse hook exists here.
  EXPECT_EQ(SetWindowsHookEx(13, [](int, WPARAM, const MSLLHOOKSTRUCT&) -> LRESULT { return 0; }), 0u);
  EXPECT_EQ(SetWindowsHookEx(WH_MOUSE_LL, nullptr), 0u);
}

TEST_F(MouseHooks, TheProcedureRunsOnTheInstallingThread) {
  std::thread::id ranOn;
  const HHOOK hook = SetWindowsHookEx(WH_MOUSE_LL, [&](int, WPARAM, const MSLLHOOKSTRUCT& e) -> LRESULT {
    ranOn = std::this_thread::get_id();
    return e.pt.y;
  });
  std::atomic<int> answered{-1};
  std::thread input([&] {
    MSLLHOOKSTRUCT e;
    e.pt = {0, 1};
    answered = RunLowLevelMouseHooks(WM_RBUTTONDOWN, e) ? 1 : 0;
  });
  // The input's thread waits while this thread runs the procedure.
  while (answered < 0) PumpMessages();
  input.join();
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  UnhookWindowsHookEx(hook);
}

// A press judged on another thread: the judge answers there and the procedure hears nothing;
// a hook without a judge is asked on its own thread, and only until the press's deadline.
TEST_F(MouseHooks, APressIsJudgedOffTheInstallingThreadWithinItsDeadline) {
  std::string heard;
  std::thread::id judgedOn;
  const auto proc = [&](int, WPARAM msg, const MSLLHOOKSTRUCT& e) -> LRESULT {
    heard += std::to_string(msg) + (e.flags & LLMHF_TAKEN ? "taken " : " ");
    return e.pt.x < 100 ? 1 : 0;
  };
  const HHOOK judged = SetWindowsHookEx(WH_MOUSE_LL, proc, [&](WPARAM, const MSLLHOOKSTRUCT& e, Millis) {
    judgedOn = std::this_thread::get_id();
    return e.pt.x < 100;
  });
  const auto judgeElsewhere = [](int x, Millis deadline, bool pump) {
    std::atomic<int> verdict{-1};
    std::thread asker([&] {
      MSLLHOOKSTRUCT e;
      e.pt = {x, 0};
      verdict = static_cast<int>(JudgeLowLevelMousePress(WM_LBUTTONDOWN, e, deadline));
    });
    while (verdict < 0)
      if (pump) PumpMessages();
    asker.join();
    return static_cast<PressVerdict>(verdict.load());
  };
  const Millis far = nowMs() + 60'000;
  EXPECT_EQ(judgeElsewhere(50, far, false), PressVerdict::Taken);
  EXPECT_EQ(judgeElsewhere(150, far, false), PressVerdict::LetThrough);
  EXPECT_NE(judgedOn, std::this_thread::get_id());
  EXPECT_EQ(heard, "") << "a judge's verdict is not the procedure's";
  EXPECT_EQ(judgeElsewhere(50, nowMs() - 1, false), PressVerdict::LetThrough) << "past its deadline";
  UnhookWindowsHookEx(judged);

  const HHOOK asked = SetWindowsHookEx(WH_MOUSE_LL, proc);
  EXPECT_EQ(judgeElsewhere(50, far, true), PressVerdict::TakenAndHeard);
  EXPECT_EQ(judgeElsewhere(150, far, true), PressVerdict::LetThrough);
  EXPECT_EQ(heard, "513 513 ");
  // This thread answers too late: the press went on, and the procedure that takes it hears its
  // release at once.
  heard.clear();
  EXPECT_EQ(judgeElsewhere(50, nowMs(), false), PressVerdict::LetThrough);
  PumpMessages();
  EXPECT_EQ(heard, "513 514 ");
  UnhookWindowsHookEx(asked);
}

}  // namespace
}  // namespace platform::win
