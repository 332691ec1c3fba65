// A test's program with pipes: what it reads and writes goes through them, one that cannot run
// is reported so without touching other children, and it dies with the thread that started it.

#include "platform/win_testing/child_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core_testing/child_process.h"
#include "platform/core_testing/test_folder.h"

namespace platform::win::testing {
namespace {

TEST(ChildProcess, ReadsAndWritesThroughItsPipes) {
  struct Case {
    ChildProcess::Output output;
    std::vector<std::string> lines;
  };
  // Without the stderr asked for, the program's error output is the test's.
  for (const Case& c : {Case{ChildProcess::StdoutOnly, {"got hello"}},
                        Case{ChildProcess::StdoutAndStderr, {"got hello", "to stderr"}}}) {
    ChildProcess p({"/bin/sh", "-c", "read line; echo \"got $line\"; echo to stderr >&2; exit 3"}, c.output);
    ASSERT_GT(p.pid(), 0);
    p.writeLine("hello");
    std::vector<std::string> lines;
    while (auto line = p.readLine()) lines.push_back(*line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(p.wait(), 3);
  }
}

TEST(ChildProcess, AProgramThatCannotRunIsReportedAndLeavesOtherChildrenAlone) {
  platform::testing::TestFolder folder("child-process");
  const std::filesystem::path notExecutable = folder / "not-executable";
  std::ofstream(notExecutable) << "#!/bin/sh\nexit 0\n";
  ::chmod(notExecutable.c_str(), 0600);
  for (const std::string& program : {(folder / "missing").string(), notExecutable.string()}) {
    // Another child that has ended, not reaped yet: no wait for the program may take it.
    const pid_t other = platform::testing::StartChild({"sh", "-c", "exit 5"}, platform::testing::OwnEnvironment());
    ASSERT_GT(other, 0);
    siginfo_t ended{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(other), &ended, WEXITED | WNOWAIT), 0);
    {
      ChildProcess p({program, "an argument"});
      EXPECT_EQ(p.pid(), -1) << program;
      p.writeLine("to nobody");
      EXPECT_EQ(p.readLine(), std::nullopt) << program;
      EXPECT_EQ(p.waitFor(1'000), ChildProcess::kNotStarted) << program;
      EXPECT_EQ(p.wait(), ChildProcess::kNotStarted) << program;
    }
    EXPECT_EQ(platform::testing::WaitChild(other, std::chrono::seconds(30)), 5) << program << ": the other child was taken";
  }
}

TEST(ChildProcess, DiesWithTheThreadThatStartedIt) {
  std::unique_ptr<ChildProcess> p;
  std::thread([&] { p = std::make_unique<ChildProcess>(std::vector<std::string>{"/bin/sleep", "1000"}); }).join();
  ASSERT_GT(p->pid(), 0);
  EXPECT_EQ(p->waitFor(30'000), 128 + SIGKILL) << "it outlived the thread that started it";
}

}  // namespace
}  // namespace platform::win::testing
