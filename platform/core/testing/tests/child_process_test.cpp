// Children of the tests and benches: a program that cannot run is an error, a child runs in the
// folder it is given, a wait tells how it ended and leaves other children alone, and a child
// does not outlive a parent that is killed.

#include "platform/core_testing/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core_testing/test_folder.h"

namespace platform::testing {
namespace {

TEST(ChildProcess, AProgramThatCannotRunIsAnError) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("child-process-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path notExecutable = folder / "not-executable";
  std::ofstream(notExecutable) << "#!/bin/sh\nexit 0\n";
  ::chmod(notExecutable.c_str(), 0600);
  const std::filesystem::path notAProgram = folder / "not-a-program";
  std::ofstream(notAProgram) << "neither a script nor a binary";
  ::chmod(notAProgram.c_str(), 0700);
  struct Case {
    const char* what;
    std::string program;
  };
  for (const Case& c : {Case{"missing path", (folder / "missing").string()},
                        Case{"name not on PATH", "no-such-program-anywhere"},
                        Case{"not executable", notExecutable.string()},
                        Case{"not a program", notAProgram.string()},
                        Case{"a folder", folder.string()}}) {
    errno = 0;
    EXPECT_EQ(StartChild({c.program}, OwnEnvironment()), -1) << c.what;
    EXPECT_NE(errno, 0) << c.what;
    EXPECT_EQ(SpawnChild({c.program}, {}), -1) << c.what;
  }
  // And one that runs is started and reports its exit code.
  const pid_t pid = SpawnChild({"sh", "-c", "exit 7"}, {});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitChild(pid, std::chrono::seconds(30)), 7);
  std::filesystem::remove_all(folder);
}

TEST(ChildProcess, GivenDescriptorsReachTheChild) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  // Descriptor 3 of the child is our pipe, whatever number it has here.
  const pid_t pid = StartChild({"sh", "-c", "echo three >&3"}, OwnEnvironment(), {{3, fds[1]}});
  ::close(fds[1]);
  ASSERT_GT(pid, 0);
  char text[16] = {};
  ssize_t n = ::read(fds[0], text, sizeof text - 1);
  ::close(fds[0]);
  EXPECT_EQ(WaitChild(pid, std::chrono::seconds(30)), 0);
  ASSERT_GT(n, 0);
  EXPECT_STREQ(text, "three\n");
}

TEST(ChildProcess, RunsInTheFolderItIsGiven) {
  TestFolder folder("child-folder"), programs("child-programs");
  const std::filesystem::path program = programs / "say-folder";
  std::ofstream(program) << "#!/bin/sh\npwd -P >&3\n";
  ::chmod(program.c_str(), 0700);
  const std::filesystem::path here = std::filesystem::current_path();
  struct Case {
    const char* what;
    std::string program;
    std::filesystem::path folder;
    std::filesystem::path expected;
  };
  // A relative path names the program from our folder, not from the child's.
  for (const Case& c : {Case{"a path", program.string(), folder.path(), folder.path()},
                        Case{"a relative path", std::filesystem::relative(program, here).string(), folder.path(),
                             folder.path()},
                        Case{"no folder", program.string(), {}, here}}) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = StartChild({c.program}, OwnEnvironment(), {{3, fds[1]}}, c.folder);
    ::close(fds[1]);
    std::string said;
    char text[256];
    for (ssize_t n; (n = ::read(fds[0], text, sizeof text)) > 0;) said.append(text, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ASSERT_GT(pid, 0) << c.what;
    EXPECT_EQ(WaitChild(pid, std::chrono::seconds(30)), 0) << c.what;
    EXPECT_EQ(said, std::filesystem::canonical(c.expected).string() + "\n") << c.what;
  }
  errno = 0;
  EXPECT_EQ(StartChild({"true"}, OwnEnvironment(), {}, folder / "missing"), -1) << "a folder that is not there";
  EXPECT_EQ(errno, ENOENT);
}

TEST(ChildProcess, AWaitTellsHowTheChildEnded) {
  constexpr int kUntouched = -1;  // no wait status is -1
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::chrono::milliseconds limit;
    int code;
    int status;  // as waitpid tells it
  };
  for (const Case& c : {Case{"its exit code", {"sh", "-c", "exit 3"}, std::chrono::seconds(30), 3, 3 << 8},
                        Case{"a signal", {"sh", "-c", "kill -TERM $$"}, std::chrono::seconds(30), -1, SIGTERM},
                        Case{"still running at the limit", {"sleep", "1000"}, std::chrono::milliseconds(50), -1,
                             kUntouched}}) {
    const pid_t pid = StartChild(c.args, OwnEnvironment());
    ASSERT_GT(pid, 0) << c.what;
    int status = kUntouched;
    EXPECT_EQ(WaitChild(pid, c.limit, &status), c.code) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1) << c.what << ": gone and reaped";
    EXPECT_EQ(errno, ESRCH) << c.what;
  }
}

TEST(ChildProcess, NoWaitForAChildThatNeverStarted) {
  // Another child that has ended, not reaped yet: a wait for "no child" must leave it alone.
  const pid_t other = StartChild({"sh", "-c", "exit 5"}, OwnEnvironment());
  ASSERT_GT(other, 0);
  siginfo_t ended{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(other), &ended, WEXITED | WNOWAIT), 0);
  EXPECT_EQ(WaitChild(-1, std::chrono::seconds(1)), -1);
  EXPECT_EQ(WaitChild(other, std::chrono::seconds(30)), 5) << "the other child was reaped by the wait for none";
}

// Whether `pid`, a child of ours, has ended within `limit` (reaped then).
bool EndsWithin(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(ChildProcess, DiesWithAParentThatIsKilled) {
  // Orphans come to us, so the grandchild can be reaped (a zombie would still answer kill(pid, 0)).
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    const pid_t child = SpawnChild({"sleep", "1000"}, {});
    ssize_t n = ::write(fds[1], &child, sizeof child);
    (void)n;
    for (;;) ::pause();
  }
  ::close(fds[1]);
  pid_t child = -1;
  const ssize_t n = ::read(fds[0], &child, sizeof child);
  ::close(fds[0]);
  ::kill(parent, SIGKILL);
  ::waitpid(parent, nullptr, 0);
  ASSERT_EQ(n, static_cast<ssize_t>(sizeof child));
  ASSERT_GT(child, 0);
  const bool ended = EndsWithin(child, std::chrono::seconds(30));
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_TRUE(ended) << "the child outlived its killed parent";
}

}  // namespace
}  // namespace platform::testing
