#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/sys_fn.h"
#include "platform/launcher.h"
#include "platform/win/screen.h"
#include "platform/win_testing/child_process.h"
#include "platform/win_testing/runtime_fixture.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using namespace platform::win;
using Request = platform::RecordingLauncher::Request;
using platform::win::testing::ChildProcess;

class SysfnWindows : public platform::win::testing::FreshRuntime {
 protected:
  static LRESULT nothing(HWND, UINT, WPARAM, LPARAM) { return 0; }
  std::string makeProgram(const std::string& name) {
    std::string path = runtimeBase() + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), 0700);
    return path;
  }
};

TEST_F(SysfnWindows, ForceForegroundWindowRestoresAMinimisedWindow) {
  HWND other = CreateWindow("TOther", "", nothing);
  HWND w = CreateWindow("TTarget", "", nothing);
  ShowWindow(other, SW_SHOWNORMAL);
  ShowWindow(w, SW_MINIMIZE);
  ASSERT_EQ(GetForegroundWindow(), other);
  EXPECT_TRUE(TZorvSysfn::ForceForegroundWindow(w));
  EXPECT_FALSE(IsIconic(w));
  EXPECT_EQ(GetForegroundWindow(), w);
  EXPECT_EQ(EnumWindows().front(), w);
  EXPECT_TRUE(TZorvSysfn::ForceForegroundWindow(w)) << "already the foreground window";
  EXPECT_FALSE(TZorvSysfn::ForceForegroundWindow(0x7FFFFFF0));
}

TEST_F(SysfnWindows, TopMostClassNameTouchAndCursor) {
  HWND w = CreateWindow("TMainForm{EC340C07-DB7D-4710-97BA-B2B9CB4A6091}.UnicodeClass", "", nothing);
  MoveWindow(w, 10, 20, 30, 40);
  TZorvSysfn::SetTopMost(w, true);
  EXPECT_TRUE(IsTopMost(w));
  EXPECT_EQ(GetWindowRect(w), (Rect{10, 20, 40, 60})) << "neither moved nor sized";
  EXPECT_FALSE(IsWindowVisible(w));
  EXPECT_EQ(GetForegroundWindow(), 0u) << "not activated";
  TZorvSysfn::SetTopMost(w, false);
  EXPECT_FALSE(IsTopMost(w));
  EXPECT_EQ(TZorvSysfn::GetWindowClassName(w), "TMainForm{EC340C07-DB7D-4710-97BA-B2B9CB4A6091}.UnicodeClass");

  unsigned flags = 99;
  EXPECT_FALSE(IsTouchWindow(w));
  TZorvSysfn::RegisterTouchWindow(w);
  EXPECT_TRUE(IsTouchWindow(w, &flags));
  EXPECT_EQ(flags, 0u);

  SetCursorPos(100, 100);
  TZorvSysfn::MoveCursorBy(-30, 5);
  EXPECT_EQ(GetCursorPos(), (Point{70, 105}));
}

TEST_F(SysfnWindows, ScreenSizeComesFromTheEnvironment) {
  platform::testing::ScopedEnv env;
  env.set("CT_SCREEN_SIZE", "1024x768");
  EXPECT_EQ(TZorvSysfn::GetScreenSize(), (TZorvSize{1024, 768}));
}

TEST_F(SysfnWindows, TaskbarAlwaysOnTopBitKeepsTheOthers) {
  struct Row {
    std::uint32_t before;
    bool flag;
    std::uint32_t after;
  };
  for (Row r : {Row{1, false, 1}, Row{1, true, 3}, Row{3, false, 1}, Row{2, false, 0}, Row{0, true, 2}}) {
    SetAppBarState(r.before);
    EXPECT_EQ(TZorvSysfn::GetTaskbarAutoHide(), (r.before & 2) != 0) << r.before;
    TZorvSysfn::SetTaskbarAutoHide(r.flag);
    EXPECT_EQ(GetAppBarState(), r.after) << r.before << " " << r.flag;
  }
}

TEST_F(SysfnWindows, ShellOpenStartsProgramsWithArgumentsAndOpensTheRest) {
  platform::RecordingLauncher rec;
  platform::ScopedLauncher use(rec);
  std::string board = makeProgram("Board");
  EXPECT_TRUE(TZorvSysfn::ShellOpen(board, "DesktopMode \"a b\" x\\\"y", SW_SHOWNORMAL));
  EXPECT_TRUE(TZorvSysfn::ShellOpen("http://example.com/?a=1;rm -rf ~", "", SW_SHOW));
  EXPECT_TRUE(TZorvSysfn::ShellOpen(runtimeBase() + "/lesson.pptx", "ignored", SW_SHOW));
  EXPECT_FALSE(TZorvSysfn::ShellOpen("", "", SW_SHOW));
  auto req = rec.requests();
  ASSERT_EQ(req.size(), 3u);
  EXPECT_EQ(req[0].kind, Request::Start);
  EXPECT_EQ(req[0].argv, (std::vector<std::string>{board, "DesktopMode", "a b", "x\"y"}));
  EXPECT_EQ(req[0].workDir, runtimeBase());
  EXPECT_EQ(req[1].kind, Request::Open);
  EXPECT_EQ(req[1].target, "http://example.com/?a=1;rm -rf ~");
  EXPECT_EQ(req[2].target, runtimeBase() + "/lesson.pptx");
}

TEST_F(SysfnWindows, OnScreenKeyboardByFullPathOrTheRunningWindow) {
  platform::RecordingLauncher rec;
  platform::ScopedLauncher use(rec);
  platform::testing::ScopedEnv env;
  std::string tablet = makeProgram("tabtip"), plain = makeProgram("osk");
  env.set("CT_TABTIP_PROGRAM", tablet).set("CT_OSK_PROGRAM", plain);
  TZorvSysfn::ShowOnScreenKeyboard();
  env.set("CT_TABTIP_PROGRAM", runtimeBase() + "/missing");
  TZorvSysfn::ShowOnScreenKeyboard();
  HWND osk = CreateWindow("OSKMainClass", "", nothing);
  ShowWindow(osk, SW_MINIMIZE);
  TZorvSysfn::ShowOnScreenKeyboard();
  EXPECT_FALSE(IsIconic(osk));
  auto req = rec.requests();
  ASSERT_EQ(req.size(), 2u);
  EXPECT_EQ(req[0].argv, std::vector<std::string>{tablet});
  EXPECT_EQ(req[1].argv, std::vector<std::string>{plain});
}

TEST_F(SysfnWindows, ShortcutsAreLinksAndDesktopEntries) {
  std::string program = makeProgram("Board");
  std::string link = runtimeBase() + "/Board.lnk";
  fs::create_symlink(program, link);
  std::ofstream(runtimeBase() + "/site.desktop") << "[Desktop Entry]\r\nType=Link\r\nURL=http://example.com\r\n";
  std::ofstream(runtimeBase() + "/app.desktop") << "[Other]\nExec=/bin/false\n[Desktop Entry]\nType=Application\nExec=\"/opt/my app/run\" %f\n";
  std::ofstream(runtimeBase() + "/plain.desktop") << "[Desktop Entry]\nType=Directory\n";
  std::string target;
  EXPECT_TRUE(TZorvSysfn::ResolveShortcut(link, target));
  EXPECT_EQ(target, program);
  fs::create_directories(runtimeBase() + "/links");
  fs::create_symlink("../Board", runtimeBase() + "/links/relative.lnk");
  EXPECT_TRUE(TZorvSysfn::ResolveShortcut(runtimeBase() + "/links/relative.lnk", target));
  EXPECT_EQ(target, program);
  // A relative link inside a folder reached through a link steps back from where that link
  // leads, as the system resolves it.
  fs::create_directories(runtimeBase() + "/real/Desktop");
  fs::create_directories(runtimeBase() + "/real/bin");
  std::ofstream(runtimeBase() + "/real/bin/app") << "x";
  fs::create_directory_symlink(runtimeBase() + "/real/Desktop", runtimeBase() + "/Desktop");
  fs::create_symlink("../bin/app", runtimeBase() + "/real/Desktop/app.lnk");
  EXPECT_TRUE(TZorvSysfn::ResolveShortcut(runtimeBase() + "/Desktop/app.lnk", target));
  EXPECT_TRUE(fs::equivalent(target, runtimeBase() + "/real/bin/app")) << target;
  fs::create_symlink(runtimeBase() + "/gone", runtimeBase() + "/dangling.lnk");
  target = "kept";
  EXPECT_FALSE(TZorvSysfn::ResolveShortcut(runtimeBase() + "/dangling.lnk", target));
  EXPECT_EQ(target, "kept");
  EXPECT_TRUE(TZorvSysfn::ResolveShortcut(runtimeBase() + "/site.desktop", target));
  EXPECT_EQ(target, "http://example.com");
  EXPECT_TRUE(TZorvSysfn::ResolveShortcut(runtimeBase() + "/app.desktop", target));
  EXPECT_EQ(target, "/opt/my app/run");
  target = "kept";
  EXPECT_FALSE(TZorvSysfn::ResolveShortcut(runtimeBase() + "/plain.desktop", target));
  EXPECT_FALSE(TZorvSysfn::ResolveShortcut(program, target));
  EXPECT_FALSE(TZorvSysfn::ResolveShortcut("/" + std::string(260, 'x'), target));
  EXPECT_EQ(target, "kept");
}

// The length limit counts characters (UTF-16 units), not UTF-8 bytes.
TEST_F(SysfnWindows, ShortcutPathLimitCountsCharactersNotBytes) {
  std::string program = makeProgram("Board");
  std::string folder = runtimeBase();
  std::string name;
  for (int i = 0; i < 60; ++i) name += "\u677f";  // three UTF-8 bytes, one UTF-16 unit
  for (int i = 0; i < 2; ++i) folder += "/" + name;
  fs::create_directories(folder);
  const std::string link = folder + "/Board.lnk";
  fs::create_symlink(program, link);
  ASSERT_GT(link.size(), 259u);
  std::string target;
  EXPECT_TRUE(TZorvSysfn::ResolveShortcut(link, target));
  EXPECT_EQ(target, program);
  std::string tooLong = "/";
  for (int i = 0; i < 260; ++i) tooLong += "\u677f";
  EXPECT_FALSE(TZorvSysfn::ResolveShortcut(tooLong, target));
}

TEST_F(SysfnWindows, NoComAndNoWow64Here) {
  std::string file = makeProgram("server.dll");
  EXPECT_FALSE(TZorvSysfn::RegisterComServer(file, true));
  EXPECT_FALSE(TZorvSysfn::RegisterComServer(runtimeBase() + "/missing.tlb", false));
  EXPECT_FALSE(TZorvSysfn::IsWin64());
  EXPECT_FALSE(TZorvSysfn::CanDisableWow64Redirection());
  bool wow64 = true;
  int arch = -1;
  TZorvSysfn::GetSystemArchitecture(wow64, arch);
  EXPECT_FALSE(wow64);
#if defined(__x86_64__)
  EXPECT_EQ(arch, 2);
#endif
}

TEST(SysfnCommandLine, SplitsLikeAWindowsCommandLine) {
  struct Row {
    const char* text;
    std::vector<std::string> args;
  };
  for (const Row& r : {Row{"", {}}, Row{"  a  b ", {"a", "b"}}, Row{"\"a b\" c", {"a b", "c"}}, Row{"\"\"", {""}},
                       Row{"x\\\"y", {"x\"y"}}, Row{"p\"q r\"s", {"pq rs"}}, Row{"\"open", {"open"}}})
    EXPECT_EQ(TZorvSysfn::SplitCommandLine(r.text), r.args) << r.text;
}

TEST_F(SysfnWindows, KillProcessByNameEndsOnlyProcessesOfThatExecutable) {
  // Copies of a waiting program under two names; the match ignores case, by file name or path.
  // The names carry this process's id: a name match ends every process of that name on the
  // machine, also those of another run of this test.
  const std::string tag = " " + std::to_string(::getpid());
  const std::string target = runtimeBase() + "/Zorv Sibling" + tag + ".EXE", other = runtimeBase() + "/bystander";
  fs::copy_file("/bin/sleep", target);
  fs::copy_file("/bin/sleep", other);
  ChildProcess a({target, "600"}), b({target, "600"}), keep({other, "600"});
  // Each process runs its copy once its executable shows in /proc (until then it is the test's
  // own fork).
  for (const ChildProcess* p : {&a, &b, &keep}) {
    const fs::path exe = fs::canonical(p == &keep ? other : target);
    std::error_code ec;
    while (fs::read_symlink("/proc/" + std::to_string(p->pid()) + "/exe", ec) != exe) ::sched_yield();
  }
  EXPECT_FALSE(TZorvSysfn::KillProcessByName("no such program"));
  EXPECT_TRUE(TZorvSysfn::KillProcessByName("zorv sibling" + tag + ".exe"));
  EXPECT_EQ(a.wait(), 128 + SIGKILL);
  EXPECT_EQ(b.wait(), 128 + SIGKILL);
  // Also a path through a symbolic link (the run whose TMPDIR is reached through one).
  const bool killed = TZorvSysfn::KillProcessByName(other);
  EXPECT_TRUE(killed) << "the whole path names it too";
  if (!killed) ::kill(keep.pid(), SIGKILL);  // not left waiting out its sleep
  EXPECT_EQ(keep.wait(), 128 + SIGKILL);

  // A program whose file was removed after it started (an update replaced it) is still found.
  const std::string updated = runtimeBase() + "/Updated App" + tag;
  fs::copy_file("/bin/sleep", updated);
  ChildProcess old({updated, "600"});
  const fs::path updatedExe = fs::canonical(updated);
  std::error_code ec;
  while (fs::read_symlink("/proc/" + std::to_string(old.pid()) + "/exe", ec) != updatedExe) ::sched_yield();
  fs::remove(updated);
  const bool ended = TZorvSysfn::KillProcessByName("updated app" + tag);
  EXPECT_TRUE(ended) << "the program of a removed file";
  if (!ended) ::kill(old.pid(), SIGKILL);
  EXPECT_EQ(old.wait(), 128 + SIGKILL);
}

}  // namespace
}  // namespace zorv
