#include "platform/launcher.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core_testing/test_folder.h"
#include "platform/main_loop.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ / "work dir"); }
  std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  testing::TestFolder folder_{"launcher"};
  const fs::path& root_ = folder_.path();
  testing::ScopedEnv env_;
};

TEST_F(LauncherTest, StartsWithTheArgumentVectorInTheWorkingFolder) {
  SystemLauncher l;
  // Arguments reach the program exactly, shell characters included.
  const std::string tricky = "a b; rm -rf / $(echo no) 'q' \"d\"";
  StartResult r = l.startProgram({"sh", "-c", "pwd > out; printf '%s' \"$1\" >> out; exit 3", "sh", tricky},
                                 (root_ / "work dir").string());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(l.waitForExit(r.pid, kInfinite), 3);
  // The program's own idea of its folder has every symbolic link resolved.
  EXPECT_EQ(read(root_ / "work dir/out"), fs::canonical(root_ / "work dir").string() + "\n" + tricky);
  EXPECT_EQ(l.waitForExit(r.pid, 0), std::nullopt);  // reaped: no longer ours
}

TEST_F(LauncherTest, ProgramsReadNothingOfOursAndHaveNoTerminal) {
  SystemLauncher l;
  // Exit code 0 only when standard input is empty and the program leads a session of its own.
  StartResult r = l.startProgram(
      {"sh", "-c", "[ -z \"$(cat)\" ] || exit 1; read -r _ _ _ _ _ sid _ < /proc/$$/stat; [ \"$sid\" = $$ ] || exit 2"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(l.waitForExit(r.pid, kInfinite), 0);
}

TEST_F(LauncherTest, OutputOfAProgramIsReadThroughItsPipe) {
  SystemLauncher l;
  int fd = -1;
  StartResult r = l.startProgramReadingOutput({"sh", "-c", "printf 'chosen file\\n'; exit 4"}, fd);
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_GE(fd, 0);
  EXPECT_EQ(l.waitForExit(r.pid, kInfinite), 4);
  std::string out;
  char buffer[64];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  EXPECT_EQ(out, "chosen file\n");

  // A program that cannot be found leaves no descriptor behind.
  r = l.startProgramReadingOutput({(root_ / "no such program").string()}, fd);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(fd, -1);
}

// Makes pidfd_open fail with ENOSYS in this process, as on a kernel before 5.3.
bool RefusePidfds() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST_F(LauncherTest, WithoutPidfdsAnEndlessWaitStillWaitsForTheEnd) {
  // In a child of the test, so the filter stays there: 0 when the waits saw what they should.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!RefusePidfds()) ::_exit(10);
    SystemLauncher l;
    // The program ends only after a while, so an early return would find it running.
    StartResult r = l.startProgram({"sh", "-c", "sleep 0.3; exit 7"});
    if (!r.ok()) ::_exit(11);
    if (l.waitForExit(r.pid, 20) != std::nullopt) ::_exit(12);  // a bounded wait ends unfinished
    ::_exit(l.waitForExit(r.pid, kInfinite) == 7 ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no filter, 11: no start, 12: early end, 13: the endless wait returned early";
}

TEST_F(LauncherTest, ReportsWhatCannotStartAndHowAProgramEnded) {
  SystemLauncher l;
  StartResult missing = l.startProgram({(root_ / "no-such-program").string()});
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.error.find("no-such-program"), std::string::npos);
  EXPECT_FALSE(l.startProgram({"true"}, (root_ / "missing folder").string()).ok());
  EXPECT_FALSE(l.startProgram({}).ok());

  StartResult killed = l.startProgram({"sh", "-c", "kill -9 $$"});
  ASSERT_TRUE(killed.ok());
  EXPECT_EQ(l.waitForExit(killed.pid, kInfinite), 128 + 9);
  EXPECT_EQ(l.waitForExit(::getpid(), 0), std::nullopt);  // not a child of this launcher
}

TEST_F(LauncherTest, TheLoopHearsHowAProgramEndedWhileItKeepsRunning) {
  const fs::path fifo = root_ / "go";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  SystemLauncher l;
  MainLoop loop;
  StartResult r = l.startProgram({"sh", "-c", "read -r _ < \"$1\"; exit 3", "sh", fifo.string()});
  ASSERT_TRUE(r.ok()) << r.error;
  std::vector<std::optional<int>> heard;
  l.whenExited(r.pid, loop, [&](std::optional<int> code) { heard.push_back(code); });
  loop.processPending();
  EXPECT_TRUE(heard.empty()) << "still running";

  std::ofstream(fifo) << "go\n";
  // Ended, not reaped: the next start reaps it and keeps its code for the loop.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(r.pid), &info, WEXITED | WNOWAIT), 0);
  StartResult other = l.startProgram({"true"});
  ASSERT_TRUE(other.ok()) << other.error;
  EXPECT_TRUE(loop.runUntil([&] { return !heard.empty(); }, 5000));
  EXPECT_EQ(heard, (std::vector<std::optional<int>>{3}));
  EXPECT_EQ(l.waitForExit(other.pid, kInfinite), 0);

  // Not ours: no code, said from the loop.
  heard.clear();
  l.whenExited(::getpid(), loop, [&](std::optional<int> code) { heard.push_back(code); });
  EXPECT_TRUE(heard.empty());
  loop.processPending();
  EXPECT_EQ(heard, (std::vector<std::optional<int>>{std::nullopt}));
}

TEST_F(LauncherTest, OpensDocumentsWithTheUsersHandler) {
  fs::path handler = root_ / "handler.sh";
  std::ofstream(handler) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << (root_ / "opened").string() << "'\n";
  ::chmod(handler.c_str(), 0700);
  env_.set("CT_OPEN_COMMAND", handler.string());
  SystemLauncher l;
  StartResult url = l.openDocument("ZorvSSO://--platform=class&eventType=closeOfficeInfo&x=a b");
  ASSERT_TRUE(url.ok()) << url.error;
  EXPECT_EQ(l.waitForExit(url.pid, kInfinite), 0);
  StartResult dash = l.openDocument("-rf.pptx");  // never an option of the handler
  ASSERT_TRUE(dash.ok()) << dash.error;
  EXPECT_EQ(l.waitForExit(dash.pid, kInfinite), 0);
  EXPECT_FALSE(l.openDocument("").ok());
  EXPECT_EQ(read(root_ / "opened"),
            "1|ZorvSSO://--platform=class&eventType=closeOfficeInfo&x=a b\n"
            "1|./-rf.pptx\n");
}

TEST(RecordingLauncher, RecordsRequestsThroughTheProcessLauncher) {
  RecordingLauncher rec;
  {
    ScopedLauncher use(rec);
    StartResult r = launcher().startProgram({"/opt/tool/recorder", "-start"}, "/opt/tool");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(launcher().waitForExit(r.pid, 1000), 0);
    EXPECT_TRUE(launcher().openDocument("https://example.org/a?b=c").ok());
    rec.setFailing(true);
    EXPECT_FALSE(launcher().startProgram({"x"}).ok());
  }
  EXPECT_NE(&launcher(), &rec);
  auto reqs = rec.requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[0].kind, RecordingLauncher::Request::Start);
  EXPECT_EQ(reqs[0].argv, (std::vector<std::string>{"/opt/tool/recorder", "-start"}));
  EXPECT_EQ(reqs[0].workDir, "/opt/tool");
  EXPECT_EQ(reqs[1].kind, RecordingLauncher::Request::Open);
  EXPECT_EQ(reqs[1].target, "https://example.org/a?b=c");
}

TEST_F(LauncherTest, ProgramsAreFoundInPathFoldersInOrder) {
  auto makeFile = [&](const fs::path& p, fs::perms perms) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "#!/bin/sh\n";
    fs::permissions(p, perms);
  };
  const auto exec = fs::perms::owner_all;
  makeFile(root_ / "a" / "plain", fs::perms::owner_read | fs::perms::owner_write);  // not executable
  makeFile(root_ / "b" / "plain", exec);
  makeFile(root_ / "a" / "both", exec);
  makeFile(root_ / "b" / "both", exec);
  fs::create_directories(root_ / "a" / "folder");
  makeFile(root_ / "here", exec);
  const std::string a = (root_ / "a").string(), b = (root_ / "b").string();
  env_.set("PATH", ":" + a + "::" + b + ":");
  // An empty entry would mean the current folder: it is skipped.
  struct BackToFolder {
    fs::path old = fs::current_path();
    ~BackToFolder() { fs::current_path(old); }
  } backToFolder;
  fs::current_path(root_);

  struct Case {
    std::string name;
    std::optional<std::string> found;
  } cases[] = {
      {"plain", b + "/plain"},  // the first match that may be run
      {"both", a + "/both"},
      {"folder", std::nullopt},
      {"here", std::nullopt},
      {"missing", std::nullopt},
      {"", std::nullopt},
      {"./here", "./here"},  // a path is taken as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(findProgramInPath(c.name), c.found);
  }
  SystemLauncher l;
  StartResult r = l.startProgram({"missing"});
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("missing"), std::string::npos) << r.error;
}

TEST_F(LauncherTest, ProgramFilesAreToldFromDocuments) {
  // The desktop's MIME database is left out: the extension list and the files' own bytes decide.
  env_.set("XDG_DATA_HOME", (root_ / "data").string());
  env_.set("XDG_DATA_DIRS", (root_ / "none").string());
  auto write = [&](const std::string& name, const std::string& bytes, bool executable) {
    const fs::path p = root_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    fs::permissions(p, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return p.string();
  };
  struct Case {
    std::string path;
    bool program;
  };
  const Case cases[] = {
      {write("lesson.docx", "PK\x03\x04", false), false},
      {write("photo.JPG", "\xFF\xD8\xFF", false), false},
      {write("notes", "plain words", false), false},
      {write("tool", "plain words", true), true},                   // execute permission
      {write("a.out", "\x7F" "ELF\x02", false), true},              // a program without permission
      {write("run-me", "#!/bin/sh\nrm -rf ~\n", false), true},    // a script without extension
      {write("setup.txt", "MZ\x90", false), true},                   // a Windows program renamed
      {write("Start.desktop", "[Desktop Entry]\nType=Application\nExec=sh\n", false), true},
      // desktop entries under other names, as the desktop's content sniffing tells them
      {write("readme", "[Desktop Entry]\nType=Application\nExec=sh\n", false), true},
      {write("lesson.txt", "# generated\n[Desktop Entry]\nExec=sh\n", false), true},
      {write("old", "[KDE Desktop Entry]\nExec=sh\n", false), true},
      {write("notes.ini", "[Settings]\ncomment=written by hand, see [Desktop Entry]\n", false), false},  // too far in
      {write("INSTALL.EXE", "", false), true},
      {write("go.sh", "", false), true},
      {write("make.Py", "", false), true},
      {write("open.bat", "", false), true},
      {write("lab.jnlp", "<jnlp codebase=\"http://x\"/>", false), true},  // fetches a program and runs it
      {(root_ / "missing.pdf").string(), false},
      {(root_ / "missing.vbs").string(), true},
      {root_.string(), false},  // a folder opens in the file manager
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(isProgramFile(c.path), c.program);
  }
}

}  // namespace
}  // namespace platform
