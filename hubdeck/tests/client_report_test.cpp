#include "client_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hub_fixture.h"
#include "platform/main_loop.h"
#include "platform/vcl/dialogs.h"
#include "platform/win/screen.h"

namespace hubdeck {
namespace {

namespace fs = std::filesystem;
using testing::HubFixture;

class ClientReport : public HubFixture {
 protected:
  // A document whose type opens with the program "viewer" found in PATH.
  std::string ViewerDocument() {
    env_.set("PATH", (tmp_ / "bin").string());
    MakeProgram(tmp_ / "bin/viewer");
    Associate(".pptx", "viewer %1");
    const std::string doc = (tmp_ / "docs/a.pptx").string();
    WriteFile(doc, "slides");
    return doc;
  }
  std::string MakeProgram(const fs::path& p) {
    WriteFile(p, "#!/bin/sh\n");
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }
};

TEST_F(ClientReport, EventUrlOfAClosedDocument) {
  EXPECT_EQ(ClientEventUrl("class", "closeOfficeInfo", CloseOfficeEventInfo("C:\\My Lessons\\第一课.pptx")),
            "ZorvSSO://--platform=class&eventType=closeOfficeInfo&eventInfo=file:C:\\\\My Lessons\\\\第一课.pptx"
            "&Rnd=2026-03-10 09:15:02");
  // Nothing in a path can add or change a query pair.
  EXPECT_EQ(ClientEventUrl("prepare", "closeOfficeInfo", CloseOfficeEventInfo("/d/a&eventType=x#y=1%.pptx")),
            "ZorvSSO://--platform=prepare&eventType=closeOfficeInfo&eventInfo=file:/d/a%26eventType%3Dx%23y%3D1%25.pptx"
            "&Rnd=2026-03-10 09:15:02");
  EXPECT_EQ(ClientEventUrl("class", "closeOfficeInfo", "file:/a\nb"),
            "ZorvSSO://--platform=class&eventType=closeOfficeInfo&eventInfo=file:/a%0Ab&Rnd=2026-03-10 09:15:02");
}

TEST_F(ClientReport, TheRndTextFollowsTheDateAndTimeFormats) {
  platform::FormatSettings us;
  us.dateSeparator = '/';
  us.shortDateFormat = "M/d/yyyy";
  us.longTimeFormat = "h:mm:ss";
  platform::ScopedFormatSettings use(us);
  EXPECT_EQ(ClientEventUrl("class", "closeOfficeInfo", "file:x"),
            "ZorvSSO://--platform=class&eventType=closeOfficeInfo&eventInfo=file:x&Rnd=3/10/2026 9:15:02");
}

TEST_F(ClientReport, EachReportIsHandedToTheUrlHandler) {
  EXPECT_TRUE(SendInfoToClient("class", "closeOfficeInfo", "file:/d/a.pptx", Logger()));
  clock_.advance(1000);
  EXPECT_TRUE(SendInfoToClient("class", "closeOfficeInfo", "file:/d/a.pptx", Logger()));
  auto requests = launcher_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].kind, platform::RecordingLauncher::Request::Open);
  EXPECT_EQ(requests[0].target,
            "ZorvSSO://--platform=class&eventType=closeOfficeInfo&eventInfo=file:/d/a.pptx&Rnd=2026-03-10 09:15:02");
  EXPECT_EQ(requests[1].target,
            "ZorvSSO://--platform=class&eventType=closeOfficeInfo&eventInfo=file:/d/a.pptx&Rnd=2026-03-10 09:15:03");
  EXPECT_TRUE(Logged(" (SendInfoToClient)closeOfficeInfo:" + requests[0].target));
  launcher_.setFailing(true);
  EXPECT_FALSE(SendInfoToClient("class", "closeOfficeInfo", "file:/d/a.pptx", Logger()));
}

TEST_F(ClientReport, AssociationCommandsByTable) {
  const std::string root = (tmp_ / "Win").string();
  env_.set("SystemRoot", root).set("PROGRAMFILES", "/opt/Programs").set("PATH", (tmp_ / "bin").string());
  const std::string viewer = MakeProgram(tmp_ / "bin/Viewer");
  struct Row {
    const char* ext;
    const char* command;  // "" for no association
    std::string execName;
  };
  const Row rows[] = {
      {".pptx", R"("C:\Program Files\Office\POWERPNT.EXE" /s "%1")", R"(c:\program files\office\powerpnt.exe)"},
      {".txt", R"(%SystemRoot%\System32\NOTEPAD.EXE %1)", root + R"(\system32\notepad.exe)"},
      {".log", R"(%systemroot%\notepad.exe "%1")", root + R"(\notepad.exe)"},
      {".doc", R"("%ProgramFiles%\Office\WINWORD.EXE" /n "%1")", R"(/opt/Programs\office\winword.exe)"},
      {".xls", R"(@"C:\\Tools\\Sheet.exe")", R"(c:\tools\sheet.exe)"},
      {".odp", R"(Viewer --show "%1")", viewer},
      {".odt", R"(/usr/lib/Missing/Writer "%1")", "/usr/lib/Missing/Writer"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.ext);
    Associate(r.ext, r.command);
    logged.clear();
    std::string result = ExistsAssociatedExec(std::string("/docs/file") + r.ext, Logger());
    EXPECT_TRUE(Logged("ExistsAssociatedExec :ExecName" + r.execName));
    EXPECT_EQ(result, r.ext == std::string(".odp") ? viewer : "") << "only a program that exists";
  }
  logged.clear();
  EXPECT_EQ(ExistsAssociatedExec("/docs/file.none", Logger()), "");
  EXPECT_TRUE(Logged("ExistsAssociatedExec :ExecName"));

  // The expanded Windows path names a file here too when it exists.
  WriteFile(root + R"(\system32\notepad.exe)", "");
  EXPECT_EQ(ExistsAssociatedExec("/docs/file.txt", Logger()), root + R"(\system32\notepad.exe)");
}

TEST_F(ClientReport, DocumentsOpenWithTheirProgramButProgramsAreNeverStarted) {
  env_.set("PATH", (tmp_ / "bin").string());
  const std::string viewer = MakeProgram(tmp_ / "bin/viewer");
  Associate(".pptx", "viewer --show %1");
  const std::string doc = (tmp_ / "docs/lesson one.pptx").string();
  EXPECT_FALSE(OpenFileOtherFileExt(doc, 0, nullptr, Logger())) << "no such file";
  WriteFile(doc, "slides");
  EXPECT_TRUE(OpenFileOtherFileExt(doc, 0, nullptr, Logger()));
  auto requests = launcher_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].argv, (std::vector<std::string>{viewer, doc}));
  EXPECT_TRUE(Logged("OpenFileOtherFileExt :ExecName" + viewer));

  const std::string exe = MakeProgram(tmp_ / "docs/setup.EXE");
  Associate(".exe", "viewer %1");
  EXPECT_FALSE(OpenFileOtherFileExt(exe, 0, nullptr, Logger()));
  EXPECT_EQ(launcher_.requests().size(), 1u);

  // No program for the type: logged and shown in the error box, nothing started.
  const std::string odd = (tmp_ / "docs/table.unknown").string();
  WriteFile(odd, "?");
  logged.clear();
  vcl::TScriptedDialogService boxes;
  boxes.MessageBoxAnswers = {vcl::IDOK};
  {
    vcl::TScopedDialogService use(boxes);
    EXPECT_FALSE(OpenFileOtherFileExt(odd, 0, nullptr, Logger()));
  }
  EXPECT_TRUE(Logged(std::string(" (OpenFileOtherFileExt) ") + kNoMatchingProgramText));
  ASSERT_EQ(boxes.MessageBoxes.size(), 1u);
  EXPECT_EQ(boxes.MessageBoxes[0].Request.Text, "请安装匹配的软件打开此文件！！！");
  EXPECT_EQ(boxes.MessageBoxes[0].Request.Caption, "错误");
  EXPECT_EQ(boxes.MessageBoxes[0].Request.Flags & 0xF0u, vcl::MB_ICONERROR);
  EXPECT_TRUE(boxes.MessageBoxAnswers.empty()) << "the box was answered";
  EXPECT_EQ(launcher_.requests().size(), 1u);
}

TEST_F(ClientReport, TheStartedProgramsWindowIsPlacedInTheWorkAreaWhenItShows) {
  const std::string doc = ViewerDocument();
  platform::MainLoop loop;
  ASSERT_TRUE(OpenFileOtherFileExt(doc, 0, &loop, Logger()));
  // The recording launcher's pid is not ours, so no window ever shows: the wait ends.
  for (int i = 0; i < 200 && !LoggedStartingWith(" (OpenFileOtherFileExt) process "); ++i) {
    clock_.advance(100);
    loop.processPending();
  }
  EXPECT_TRUE(LoggedStartingWith(" (OpenFileOtherFileExt) process 10000 showed no window"));
}

// Hands out a given process id as the started program's, so a window made by the test belongs
// to that program or to one it started.
class StartedAsLauncher : public platform::RecordingLauncher {
 public:
  explicit StartedAsLauncher(int pid) : pid_(pid) {}
  platform::StartResult startProgram(const std::vector<std::string>& argv, const std::string& workDir) override {
    RecordingLauncher::startProgram(argv, workDir);
    return {pid_, {}};
  }

 private:
  int pid_;
};

TEST_F(ClientReport, TheStartedProgramsFirstWindowTakesTheWorkAreaLessTheBottomStrip) {
  struct Row {
    const char* what;
    int startedPid;  // the window's owner is this test's process
  };
  // A desktop opener (a script, a splash program) often leaves the window to a program it starts.
  for (const Row& r : {Row{"the started program's own window", ::getpid()},
                       Row{"a window of a program the started one started", ::getppid()}}) {
    SCOPED_TRACE(r.what);
    logged.clear();
    const std::string doc = ViewerDocument();
    StartedAsLauncher started(r.startedPid);
    platform::ScopedLauncher use(started);
    platform::MainLoop loop;
    ASSERT_TRUE(OpenFileOtherFileExt(doc, 0, &loop, Logger()));
    clock_.advance(300);
    loop.processPending();
    EXPECT_FALSE(LoggedStartingWith(" (OpenFileOtherFileExt) 进程"));
    using namespace platform::win;
    HWND w = CreateWindow("ViewerMain", "a.pptx", [](auto, auto, auto, auto) { return 0; });
    ShowWindow(w, SW_SHOW);
    clock_.advance(100);
    loop.processPending();
    Rect work = GetWorkArea();
    EXPECT_EQ(GetWindowRect(w), (Rect{work.left, work.top, work.right, work.bottom - 55}));
    EXPECT_EQ(GetForegroundWindow(), w);
    EXPECT_TRUE(LoggedStartingWith(" (OpenFileOtherFileExt) 进程 " + std::to_string(r.startedPid) + ",hand: " +
                                   std::to_string(w) + ",Left:0,Top:0,Width:"));
    DestroyWindow(w);
  }
}

}  // namespace
}  // namespace hubdeck
