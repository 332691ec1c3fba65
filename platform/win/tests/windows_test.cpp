#include "platform/win/windows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core_testing/test_folder.h"
#include "platform/debug_output.h"
#include "platform/main_loop.h"
#include "platform/thread.h"
#include "platform/virtual_clock.h"
#include "platform/win/named_objects.h"
#include "platform/win/screen.h"
#include "platform/win_testing/runtime_fixture.h"

namespace platform::win {
namespace {

using Windows = testing::FreshRuntime;

TEST_F(Windows, RegisteredMessagesAreStableNumbersPerName) {
  UINT a = RegisterWindowMessage("ZThreadStatusNotifyMessage");
  UINT b = RegisterWindowMessage("OtherMessage");
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_NE(a, b);
  EXPECT_EQ(RegisterWindowMessage("zthreadstatusnotifymessage"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST_F(Windows, SendOnTheOwnerThreadCallsTheHandlerDirectly) {
  struct Record {
    int value = 0;
  } record;
  std::thread::id ranOn;
  HWND w = CreateWindow("TNotify", "notify", [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    ranOn = std::this_thread::get_id();
    reinterpret_cast<Record*>(lp)->value = static_cast<int>(wp);
    return msg + 1;
  });
  ASSERT_NE(w, 0u);
  EXPECT_EQ(SendMessage(w, WM_USER + 5, 42, reinterpret_cast<LPARAM>(&record)), static_cast<LRESULT>(WM_USER + 6));
  EXPECT_EQ(record.value, 42);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(Windows, SendFromAWorkerWaitsForTheOwnersLoopAndMayCarryAPointer) {
  MainLoop loop;
  std::thread::id ranOn;
  HWND w = CreateWindow("TNotify", "", [&](HWND, UINT, WPARAM, LPARAM lp) -> LRESULT {
    ranOn = std::this_thread::get_id();
    *reinterpret_cast<std::string*>(lp) += " seen";
    return 7;
  });
  std::string text = "record";
  LRESULT result = 0;
  std::thread worker = startThread("reader", [&] {
    result = SendMessage(w, WM_USER, 0, reinterpret_cast<LPARAM>(&text));
    loop.post([&] { loop.quit(); });
  });
  loop.run();
  worker.join();
  EXPECT_EQ(result, 7);
  EXPECT_EQ(text, "record seen");
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(Windows, AnAnswerOnArrivalAnswersOnTheSendersThreadOrLeavesTheMessageToTheOwner) {
  MainLoop loop;
  std::vector<WPARAM> handled;
  HWND w = CreateWindow("TNotify", "", [&](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
    handled.push_back(wp);
    return 7;
  });
  std::atomic<std::thread::id> answeredOn;
  SetArrivalAnswer(w, WM_USER, [&](WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    answeredOn = std::this_thread::get_id();
    if (wp == 2) return std::nullopt;  // this one is the owner's
    return 99;
  });
  // Answered where it arrives: the owner runs nothing meanwhile.
  LRESULT first = 0;
  std::thread sender = startThread("sender", [&] { first = SendMessage(w, WM_USER, 1, 0); });
  const std::thread::id senderId = sender.get_id();
  sender.join();
  EXPECT_EQ(first, 99);
  EXPECT_EQ(answeredOn.load(), senderId);
  EXPECT_TRUE(handled.empty());
  // Left to the owner: the sender waits for the owner's loop, whose handler answers.
  LRESULT second = 0;
  sender = startThread("sender", [&] {
    second = SendMessage(w, WM_USER, 2, 0);
    loop.post([&] { loop.quit(); });
  });
  loop.run();
  sender.join();
  EXPECT_EQ(second, 7);
  EXPECT_EQ(handled, std::vector<WPARAM>{2});
  EXPECT_TRUE(DestroyWindow(w));
}

TEST_F(Windows, ThreadsSendingToEachOtherDoNotDeadlock) {
  // The main thread waits in SendMessage to the worker's window, whose handler sends back to
  // the main thread's window: the waiting main thread runs it meanwhile.
  std::atomic<HWND> workerWindow{0};
  std::atomic<bool> stop{false};
  HWND mainWindow = CreateWindow("TMain", "", [](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT { return wp * 10; });
  std::thread worker = startThread("worker", [&] {
    workerWindow = CreateWindow("TWorker", "", [&](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
      return SendMessage(mainWindow, WM_USER, wp + 1, 0) + 1;
    });
    while (!stop) PumpMessages();
  });
  while (!workerWindow) std::this_thread::yield();
  EXPECT_EQ(SendMessage(workerWindow, WM_USER, 4, 0), 51);
  stop = true;
  worker.join();
  EXPECT_FALSE(IsWindow(workerWindow)) << "a thread's windows end with it";
  EXPECT_EQ(SendMessage(workerWindow, WM_USER, 0, 0), 0);
}

TEST_F(Windows, SendTimesOutWhenTheOwnerDoesNotRunItsMessages) {
  VirtualClock vc;
  ScopedClock use(vc);
  std::atomic<HWND> w{0};
  std::atomic<bool> stop{false};
  int handled = 0;
  std::thread owner([&] {
    w = CreateWindow("TBusy", "", [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++handled; });
    while (!stop) std::this_thread::yield();
    PumpMessages();  // the late message still runs, its answer is dropped
  });
  while (!w) std::this_thread::yield();
  LRESULT r = -1;
  EXPECT_FALSE(SendMessageTimeout(w, WM_USER, 0, 0, 500, &r));
  EXPECT_EQ(r, -1);
  EXPECT_EQ(nowMs(), 500);
  stop = true;
  owner.join();
  EXPECT_EQ(handled, 1);
}

TEST_F(Windows, AWithdrawnSendRunsOnceOrNotAtAll) {
  struct Case {
    const char* name;
    bool ownerBusy;     // the owner does not take messages until the call returned
    Millis handlerMs;   // how long the handler runs once it took the message
    SendOutcome outcome;
    int runs;           // how often the handler ran in the end
  };
  const Case cases[] = {
      {"left in the queue", true, 0, SendOutcome::Withdrawn, 0},
      {"taken, ends within the grace time", false, 200, SendOutcome::Handled, 1},
      {"taken, runs past the grace time", false, 5'000, SendOutcome::Unanswered, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualClock vc;
    ScopedClock use(vc);
    std::atomic<HWND> w{0};
    std::atomic<bool> stop{false};
    std::atomic<int> runs{0};
    auto body = [&] {
      w = CreateWindow("TSlow", "", [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        sleepMs(c.handlerMs);
        return ++runs;
      });
      while (c.ownerBusy && !stop) std::this_thread::yield();
      while (!stop)
        if (PumpMessages() == 0) sleepMs(1);
      PumpMessages();
    };
    // A busy owner stays out of virtual time, so the sender's time-out passes while it spins.
    std::thread owner = c.ownerBusy ? std::thread(body) : startThread("Owner", body);
    while (!w) std::this_thread::yield();
    LRESULT r = -1;
    SendOutcome outcome;
    {
      ClockThread sender;  // time stands while the sender runs between its waits
      outcome = SendMessageOrWithdraw(w, WM_USER, 0, 0, 100, 1'000, &r);
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(r, c.outcome == SendOutcome::Handled ? 1 : -1);
    stop = true;
    owner.join();
    EXPECT_EQ(runs, c.runs);
  }
}

TEST_F(Windows, PostedMessagesRunLaterInOrder) {
  MainLoop loop;
  std::vector<int> seen;
  HWND w = CreateWindow("TQueue", "", [&](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    seen.push_back(static_cast<int>(wp));
    if (wp == 3) loop.quit();
    return 0;
  });
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(PostMessage(w, WM_USER, i, 0));
  EXPECT_TRUE(seen.empty());
  loop.run();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(PostMessage(0x7FFFFFF0, WM_USER, 0, 0));
}

TEST_F(Windows, FindByClassAndTitleInZOrderAndDestroy) {
  std::vector<UINT> destroyed;
  auto proc = [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    destroyed.push_back(msg);
    return 0;
  };
  HWND a = CreateWindow("TMainForm{X}", "first", proc);
  HWND b = CreateWindow("TMainForm{X}", "second", proc);
  HWND c = CreateWindow("TOther", "first", proc);
  EXPECT_NE(a, b);
  EXPECT_EQ(FindWindow("TMainForm{X}"), b) << "the newest is on top";
  EXPECT_EQ(FindWindow("TMainForm{X}", "first"), a);
  EXPECT_EQ(FindWindow(std::nullopt, "first"), c);
  EXPECT_EQ(FindWindow("TNone"), 0u);
  EXPECT_EQ(FindWindow("tmainform{x}"), b) << "class names compare ignoring ASCII case";
  EXPECT_EQ(FindWindow("TMAINFORM{X}", "FIRST"), 0u) << "titles compare exactly";
  EXPECT_EQ(GetClassName(a), "TMainForm{X}");
  EXPECT_EQ(GetWindowProcessId(a), ::getpid());
  BringWindowToTop(a);
  EXPECT_EQ(EnumWindows(), (std::vector<HWND>{a, c, b}));
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  BringWindowToTop(c);
  EXPECT_EQ(EnumWindows(), (std::vector<HWND>{b, c, a})) << "the top-most band stays above";
  EXPECT_TRUE(IsTopMost(b));
  EXPECT_TRUE(DestroyWindow(a));
  EXPECT_EQ(destroyed, std::vector<UINT>{WM_DESTROY});
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(FindWindow("TMainForm{X}", "first"), 0u);
  HWND d = CreateWindow("TMainForm{X}", "first", proc);
  EXPECT_NE(d, a) << "handles are never reused";
  EXPECT_EQ(CreateWindow("", "", proc), 0u);
  EXPECT_EQ(CreateWindow(std::string(300, 'x'), "", proc), 0u);
}

TEST_F(Windows, ShowMoveAndTheWindowUnderAPoint) {
  auto proc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
  HWND back = CreateWindow("TBack", "", proc);
  HWND front = CreateWindow("TFront", "", proc);
  EXPECT_FALSE(IsWindowVisible(back));
  MoveWindow(back, 0, 0, 400, 300);
  MoveWindow(front, 100, 100, 100, 100);
  EXPECT_EQ(GetWindowRect(front), (Rect{100, 100, 200, 200}));
  Point p{130, 90};
  EXPECT_TRUE(ScreenToClient(front, p));
  EXPECT_EQ(p, (Point{30, -10}));
  EXPECT_FALSE(ScreenToClient(0, p));
  EXPECT_EQ(p, (Point{30, -10})) << "unchanged for no window";
  EXPECT_EQ(WindowFromPoint({150, 150}), 0u) << "hidden windows are not hit";
  ShowWindow(back, SW_SHOWNORMAL);
  ShowWindow(front, SW_SHOWNORMAL);
  EXPECT_EQ(GetForegroundWindow(), front);
  EXPECT_EQ(WindowFromPoint({150, 150}), front);
  EXPECT_EQ(WindowFromPoint({50, 50}), back);
  ShowWindow(front, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(front));
  EXPECT_EQ(WindowFromPoint({150, 150}), back);
  const std::vector<ShownWindow> shown = ShownWindowsAt({150, 150});
  ASSERT_EQ(shown.size(), 1u) << "a minimized window keeps its rectangle but is not shown";
  EXPECT_EQ(shown[0].handle, back);
  ShowWindow(front, SW_RESTORE);
  EXPECT_FALSE(IsIconic(front));
  EXPECT_TRUE(SetForegroundWindow(back));
  EXPECT_EQ(GetForegroundWindow(), back);
  EXPECT_EQ(WindowFromPoint({150, 150}), back);
}

TEST_F(Windows, ScreenGeometryCursorAndTaskbar) {
  EXPECT_EQ(GetScreenRect(), (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(GetAppBarState(), ABS_ALWAYSONTOP);
  EXPECT_EQ(GetWorkArea(), (Rect{0, 0, 1920, 1080 - kTaskbarHeight}));
  SetAppBarState(ABS_AUTOHIDE | ABS_ALWAYSONTOP);
  EXPECT_EQ(GetWorkArea(), GetScreenRect());
  EXPECT_EQ(GetVirtualScreenRect(), GetScreenRect());
  SetCursorPos(10, 20);
  EXPECT_EQ(GetCursorPos(), (Point{10, 20}));
  SetCursorPos(-5, 5000);
  EXPECT_EQ(GetCursorPos(), (Point{0, 1079}));
}

TEST_F(Windows, ExtraMonitorsAndTheMonitorNearestAWindow) {
  platform::testing::ScopedEnv env;
  env.set("CT_EXTRA_MONITORS", "1280x1024+1920+0;bad;800x600-800+100");
  const Rect second{1920, 0, 3200, 1024}, left{-800, 100, 0, 700};
  EXPECT_EQ(GetMonitors(), (std::vector<Rect>{GetScreenRect(), second, left}));
  EXPECT_EQ(GetVirtualScreenRect(), (Rect{-800, 0, 3200, 1080}));
  struct Case { Rect r; Rect monitor; };
  const Case cases[] = {
      {{100, 100, 200, 200}, GetScreenRect()},
      {{1800, 10, 2200, 50}, second},        // mostly on the second monitor
      {{2500, 1100, 2500, 1100}, second},    // just below it, empty
      {{-100, 650, -50, 690}, left},
      {{5000, 5000, 5100, 5100}, second},    // beside every monitor: the closest
  };
  for (const Case& c : cases) EXPECT_EQ(GetNearestMonitor(c.r), c.monitor) << c.r.left << "," << c.r.top;
  HWND w = CreateWindow("TOnSecond", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  MoveWindow(w, 2500, 300, 100, 100);
  EXPECT_EQ(GetMonitorRectOfWindow(w), second);
  EXPECT_EQ(GetMonitorRectOfWindow(0), std::nullopt);
  // The pointer goes onto every monitor; beside all of them it stays on the primary one.
  const Case pointer[] = {{{2500, 900, 0, 0}, {2500, 900, 0, 0}},
                          {{-700, 650, 0, 0}, {-700, 650, 0, 0}},
                          {{-700, 50, 0, 0}, {0, 50, 0, 0}},
                          {{3300, 2000, 0, 0}, {1919, 1079, 0, 0}},
                          {{1919, 1079, 0, 0}, {1919, 1079, 0, 0}},
                          {{1920, 1023, 0, 0}, {1920, 1023, 0, 0}},
                          {{1920, 1024, 0, 0}, {1919, 1024, 0, 0}},
                          {{-1, 1079, 0, 0}, {0, 1079, 0, 0}},
                          {{0, 0, 0, 0}, {0, 0, 0, 0}}};
  for (const Case& c : pointer) {
    SetCursorPos(c.r.left, c.r.top);
    EXPECT_EQ(GetCursorPos(), (Point{c.monitor.left, c.monitor.top})) << c.r.left << "," << c.r.top;
  }
}

TEST_F(Windows, ChildWindowFromPointFindsTheInnermostShownChild) {
  auto make = [](const char* cls, HWND parent, Rect r, bool shown = true) {
    HWND w = CreateWindow(cls, "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }, parent);
    MoveWindow(w, r.left, r.top, r.width(), r.height());
    if (shown) ShowWindow(w, SW_SHOW);
    return w;
  };
  const HWND top = make("OpusApp", 0, {0, 0, 800, 600});
  const HWND pane = make("_WwF", top, {10, 100, 790, 590});
  const HWND inner = make("_WwG", pane, {10, 100, 790, 590});
  const HWND hidden = make("Hidden", top, {0, 0, 800, 50}, false);
  const HWND bar = make("Bar", top, {0, 0, 800, 50});
  (void)hidden;
  EXPECT_EQ(ChildWindowFromPoint(top, {400, 300}), inner);
  EXPECT_EQ(ChildWindowFromPoint(top, {400, 20}), bar);
  EXPECT_EQ(ChildWindowFromPoint(top, {5, 95}), top);
  EXPECT_EQ(ChildWindowFromPoint(0, {400, 300}), 0u);
}

TEST_F(Windows, HotKeysHaveOneOwnerAndArriveAsMessages) {
  MainLoop loop;
  std::vector<std::pair<WPARAM, LPARAM>> got;
  auto proc = [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_HOTKEY) got.push_back({wp, lp});
    loop.quit();
    return 0;
  };
  HWND a = CreateWindow("TA", "", proc);
  HWND b = CreateWindow("TB", "", proc);
  const unsigned mods = MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN, f5 = 0x74;
  EXPECT_TRUE(RegisterHotKey(a, 7, mods, f5));
  EXPECT_FALSE(RegisterHotKey(b, 1, mods, f5)) << "the combination is taken";
  EXPECT_FALSE(PressHotKey(MOD_CONTROL, f5));
  EXPECT_TRUE(PressHotKey(mods, f5));
  loop.run();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, 7u);
  EXPECT_EQ(got[0].second, static_cast<LPARAM>(mods | (f5 << 16)));
  EXPECT_TRUE(UnregisterHotKey(a, 7));
  EXPECT_TRUE(RegisterHotKey(b, 1, mods, f5));
}

TEST_F(Windows, WithoutAPrivateRuntimeFolderWindowsStayInsideTheProgram) {
  std::string dir = runtimeBase() + "/classroom-tools";
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);  // open to others: refused
  std::vector<std::string> said;
  setDebugOutputSink([&](std::string_view t) { said.emplace_back(t); });
  MainLoop loop;
  HWND w = CreateWindow("TNotify", "", [](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT { return wp + 1; });
  ASSERT_NE(w, 0u);
  EXPECT_EQ(FindWindow("TNotify"), w);
  EXPECT_NE(RegisterWindowMessage("ZThreadStatusNotifyMessage"), 0u);
  LRESULT r = 0;
  std::thread worker = startThread("reader", [&] {
    r = SendMessage(w, WM_USER, 1, 0);
    loop.post([&] { loop.quit(); });
  });
  loop.run();
  worker.join();
  EXPECT_EQ(r, 2);
  setDebugOutputSink({});
  EXPECT_FALSE(said.empty()) << "the program says why its windows are its own";
  EXPECT_TRUE(namedObjectPath("{GUID}", ".map").empty());
}

}  // namespace
}  // namespace platform::win
