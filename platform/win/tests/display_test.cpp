// The display seam: without a display nothing changes; with one, each change of an entry of
// this program's windows reaches it (also when another program made the change), and the
// screen's geometry, the pointer and hot keys are the display's.

#include "platform/win/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/main_loop.h"
#include "platform/win/screen.h"
#include "platform/win/windows.h"
#include "platform/win_testing/child_process.h"
#include "platform/win_testing/runtime_fixture.h"

namespace platform::win {
namespace {

class RecordingDisplay : public Display {
 public:
  void WindowChanged(HWND window) override { changed.push_back(window); }
  void WindowDestroyed(HWND window) override { destroyed.push_back(window); }
  std::vector<Rect> Monitors() override { return monitors; }
  std::optional<Rect> WorkArea() override { return workArea; }
  std::optional<Point> CursorPos() override { return cursor; }
  void MoveCursor(Point p) override { cursor = p; }
  void Activate(HWND window) override { activated.push_back(window); }
  bool GrabHotKey(unsigned modifiers, unsigned key) override {
    std::lock_guard g(m);
    if (refused.count({modifiers, key})) return false;
    grabs.insert({modifiers, key});
    return true;
  }
  void UngrabHotKey(unsigned modifiers, unsigned key) override {
    std::lock_guard g(m);
    grabs.erase({modifiers, key});
  }

  std::vector<HWND> changed, destroyed, activated;
  std::vector<Rect> monitors;
  std::optional<Rect> workArea;
  std::optional<Point> cursor;
  std::mutex m;
  std::set<std::pair<unsigned, unsigned>> grabs, refused;
};

class DisplaySeam : public testing::FreshRuntime {
 protected:
  ~DisplaySeam() override { SetDisplay(nullptr); }
  std::shared_ptr<RecordingDisplay> display = std::make_shared<RecordingDisplay>();
};

TEST_F(DisplaySeam, WithoutADisplayWindowsGetNoChangeMessages) {
  std::vector<UINT> got;
  HWND w = CreateWindow("TPlain", "", [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    got.push_back(msg);
    return 0;
  });
  SetWindowPresented(w, true);
  MoveWindow(w, 1, 2, 3, 4);
  ShowWindow(w, SW_SHOW);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(GetScreenRect(), (Rect{0, 0, 1920, 1080}));
}

TEST_F(DisplaySeam, ChangesOfPresentedWindowsReachTheDisplayAndTheHandler) {
  SetDisplay(display);
  std::vector<UINT> got;
  HWND shown = CreateWindow("TShown", "", [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    got.push_back(msg);
    return 0;
  });
  HWND other = CreateWindow("TOther", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  SetWindowPresented(shown, true);
  EXPECT_TRUE(IsWindowPresented(shown));
  EXPECT_FALSE(IsWindowPresented(other));
  MoveWindow(shown, 10, 20, 30, 40);
  ShowWindow(shown, SW_SHOW);
  SetWindowText(shown, "title");
  SetWindowAlpha(shown, 100);
  MoveWindow(other, 1, 1, 1, 1);
  EXPECT_EQ(display->changed, (std::vector<HWND>(4, shown)));
  EXPECT_EQ(got, (std::vector<UINT>(4, WM_WINDOWPOSCHANGED)));
  SetForegroundWindow(shown);
  EXPECT_EQ(display->activated, std::vector<HWND>{shown});

  // What the person did comes back into the entry; the display is not told again.
  display->changed.clear();
  got.clear();
  WindowChangedOnDisplay(shown, {{100, 200, 400, 300}, true, false, false});
  EXPECT_EQ(GetWindowRect(shown), (Rect{100, 200, 400, 300}));
  EXPECT_EQ(got, std::vector<UINT>{WM_WINDOWPOSCHANGED});
  EXPECT_TRUE(display->changed.empty());
  WindowChangedOnDisplay(shown, {{100, 200, 400, 300}, false, true, false});
  EXPECT_TRUE(IsIconic(shown));
  EXPECT_FALSE(IsWindowVisible(shown));

  DestroyWindow(shown);
  EXPECT_EQ(display->destroyed, std::vector<HWND>{shown});
}

TEST_F(DisplaySeam, GeometryAndPointerComeFromTheDisplay) {
  display->monitors = {{0, 0, 1280, 1024}, {1280, 0, 3200, 1080}};
  display->workArea = Rect{0, 0, 1280, 990};
  display->cursor = Point{5, 6};
  SetDisplay(display);
  EXPECT_EQ(GetScreenRect(), (Rect{0, 0, 1280, 1024}));
  EXPECT_EQ(GetMonitors(), display->monitors);
  EXPECT_EQ(GetWorkArea(), (Rect{0, 0, 1280, 990}));
  EXPECT_EQ(GetCursorPos(), (Point{5, 6}));
  SetCursorPos(70, 80);
  EXPECT_EQ(display->cursor, (Point{70, 80}));
  // A display that knows nothing leaves the registry's answers.
  SetDisplay(std::make_shared<RecordingDisplay>());
  EXPECT_EQ(GetScreenRect(), (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(GetCursorPos(), (Point{70, 80}));
}

TEST_F(DisplaySeam, HotKeysAreGrabbedAndARefusalAnswersFalse) {
  SetDisplay(display);
  HWND w = CreateWindow("TKeys", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  const unsigned all = MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN, f5 = 0x74, f6 = 0x75;
  display->refused.insert({all, f6});
  EXPECT_TRUE(RegisterHotKey(w, 1, all, f5));
  EXPECT_FALSE(RegisterHotKey(w, 2, all, f6)) << "held by another client of the display";
  EXPECT_EQ(display->grabs, (std::set<std::pair<unsigned, unsigned>>{{all, f5}}));
  EXPECT_TRUE(RegisterHotKey(w, 2, MOD_ALT, f6)) << "the refused entry left no trace";
  EXPECT_TRUE(UnregisterHotKey(w, 1));
  DestroyWindow(w);
  EXPECT_TRUE(display->grabs.empty()) << "a window's hot keys go with it";
}

TEST_F(DisplaySeam, AnotherProgramsChangeArrivesAsAPostedMessage) {
  SetDisplay(display);
  MainLoop loop;
  std::vector<UINT> got;
  HWND mine = CreateWindow("TMine", "", [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    got.push_back(msg);
    if (msg == WM_WINDOWPOSCHANGED) loop.quit();
    return 0;
  });
  SetWindowPresented(mine, true);
  testing::ChildProcess peer({WIN_PEER_PATH, "serve", "TPeerMover"});
  auto line = peer.readLine();
  ASSERT_TRUE(line && line->rfind("ready ", 0) == 0);
  HWND theirs = static_cast<HWND>(std::stoul(line->substr(6)));
  EXPECT_EQ(SendMessage(theirs, WM_USER + 4, mine, 33), 1);
  loop.run();
  EXPECT_EQ(got, std::vector<UINT>{WM_WINDOWPOSCHANGED});
  EXPECT_EQ(display->changed, std::vector<HWND>{mine});
  EXPECT_EQ(GetWindowRect(mine), (Rect{33, 33, 83, 73}));
  PostMessage(theirs, WM_CLOSE, 0, 0);
  EXPECT_EQ(peer.wait(), 0);
}

// Another program's window comes and goes on the display's thread while a hit test on another
// thread keeps finding it and a third thread lists the windows: the list never shows two
// handles standing for it at once, and none is left once it went for good.
TEST_F(DisplaySeam, AnotherProgramsWindowHasOneHandleAtATimeWhileThreadsSeeItComeAndGo) {
  ForeignWindow other;
  other.id = 0x5EE0;
  other.className = "TOtherProgramsWindow";
  other.bounds = {10, 10, 110, 110};
  const auto handlesOfIt = [] {
    const std::vector<HWND> all = EnumWindows();
    return std::count_if(all.begin(), all.end(), [](HWND h) { return GetClassName(h) == "TOtherProgramsWindow"; });
  };
  std::atomic<bool> done{false};
  std::atomic<long> most{0};
  std::thread hitTests([&] {
    while (!done) ForeignWindowSeen(other);
  });
  std::thread lists([&] {
    while (!done) most = std::max<long>(most, handlesOfIt());
  });
  bool seen = true;
  for (int i = 0; i < 3000 && seen; ++i) {
    seen = ForeignWindowSeen(other) != 0;
    ForeignWindowGone(other.id);
  }
  done = true;
  hitTests.join();
  lists.join();
  EXPECT_TRUE(seen) << "a handle each time it came";
  EXPECT_EQ(most, 1);
  ForeignWindowsShown({});
  EXPECT_EQ(handlesOfIt(), 0);
  EXPECT_EQ(FindWindow(std::string("TOtherProgramsWindow")), 0u);
}

}  // namespace
}  // namespace platform::win
