#include "platform/win/desktop_shell.h"

#include <gtest/gtest.h>

#include "platform/win/windows.h"
#include "platform/win_testing/runtime_fixture.h"

namespace platform::win {
namespace {

using DesktopShellTest = testing::FreshRuntime;

HWND shownWindow(const char* title) {
  HWND w = CreateWindow("TShellTest", title, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  ShowWindow(w, SW_SHOW);
  return w;
}

TEST_F(DesktopShellTest, ToggleHidesTheShownWindowsAndBringsBackOnlyThose) {
  HWND bottom = shownWindow("bottom");
  HWND top = shownWindow("top");
  HWND alreadyMinimised = shownWindow("minimised");
  ShowWindow(alreadyMinimised, SW_MINIMIZE);
  HWND hidden = CreateWindow("TShellTest", "hidden", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  SetForegroundWindow(top);

  SystemDesktopShell shell;
  shell.ToggleDesktop();
  EXPECT_TRUE(IsIconic(bottom));
  EXPECT_TRUE(IsIconic(top));
  EXPECT_FALSE(IsWindowVisible(hidden)) << "hidden windows are not shown";

  shell.ToggleDesktop();
  EXPECT_FALSE(IsIconic(bottom));
  EXPECT_FALSE(IsIconic(top));
  EXPECT_TRUE(IsIconic(alreadyMinimised)) << "the user's own minimised window stays";
  EXPECT_EQ(EnumWindows().front(), top) << "the old order comes back";
  EXPECT_EQ(GetForegroundWindow(), top);

  // With the user having restored every window meanwhile, the next toggle shows the desktop again.
  shell.ToggleDesktop();
  ShowWindow(bottom, SW_RESTORE);
  ShowWindow(top, SW_RESTORE);
  shell.ToggleDesktop();
  EXPECT_TRUE(IsIconic(bottom));
  EXPECT_TRUE(IsIconic(top));
}

TEST_F(DesktopShellTest, TestsInstallARecordingShell) {
  RecordingDesktopShell recording;
  {
    ScopedDesktopShell scoped(recording);
    desktopShell().ToggleDesktop();
    EXPECT_EQ(recording.toggles(), 1);
    recording.setFailing(true);
    EXPECT_THROW(desktopShell().ToggleDesktop(), std::runtime_error);
  }
  EXPECT_NE(&desktopShell(), static_cast<DesktopShell*>(&recording));
}

}  // namespace
}  // namespace platform::win
