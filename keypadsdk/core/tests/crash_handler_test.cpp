// A host that crashes after starting the SDK: the report reaches standard output and the
// ".crashed" file beside the log, and the host still dies of its signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core_testing/child_process.h"

namespace {

namespace fs = std::filesystem;

struct HostRun {
  int status = 0;
  std::string out;
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the crash host with standard output into a file of `dir`.
HostRun runHost(const std::string& how, const fs::path& dir, const std::string& option = "") {
  std::vector<std::string> env;
  for (const std::string& e : platform::testing::OwnEnvironment())
    if (e.rfind("ASAN_OPTIONS=", 0) != 0 && e.rfind("TSAN_OPTIONS=", 0) != 0) env.push_back(e);
  // The sanitizers leave these signals to the program, as a host without one would.
  // Nor do they give threads a signal stack: the SDK's own are under test.
  env.emplace_back("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:detect_leaks=0:use_sigaltstack=0");
  env.emplace_back("TSAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0");
  std::vector<std::string> args = {CRASH_HOST_PATH, how, dir.string()};
  if (!option.empty()) args.push_back(option);

  const fs::path out = dir / "stdout.txt";
  HostRun r;
  const pid_t pid = platform::testing::StartChild(args, env, {{1, -1, out.string(), O_WRONLY | O_CREAT | O_TRUNC}});
  EXPECT_GT(pid, 0) << "the host did not start";
  // A host that hangs instead of dying is killed (and its status left at -1, no wait status).
  r.status = -1;
  platform::testing::WaitChild(pid, std::chrono::seconds(60), &r.status);
  r.out = readFile(out);
  return r;
}

std::vector<fs::path> reportsIn(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".crashed") found.push_back(e.path());
  return found;
}

class CrashHandler : public testing::Test {
 protected:
  fs::path dirFor(const std::string& name) {
    fs::path d = fs::temp_directory_path() / "keypad_crash" / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }
};

TEST_F(CrashHandler, FatalSignalsLeaveAReportAndKillTheHost) {
  struct Row {
    const char* how;
    int signal;
    const char* errorCode;
    const char* function;  // the host's function the stack names first
  } rows[] = {
      {"segv", SIGSEGV, "C0000005", "crashBySegv"}, {"bus", SIGBUS, "C0000006", "crashByBus"},
      {"fpe", SIGFPE, "C0000090", "crashNow"},      {"ill", SIGILL, "C000001D", "crashNow"},
      {"abort", SIGABRT, "40000015", "crashNow"},   {"overflow", SIGSEGV, "C00000FD", "overflow"},
      // On an SDK thread (the dispatcher, raising the host's log callback): the report needs
      // the thread's own signal stack.
      {"callback-overflow", SIGSEGV, "C00000FD", "overflow"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    fs::path dir = dirFor(row.how);
    HostRun r = runHost(row.how, dir);
    ASSERT_TRUE(WIFSIGNALED(r.status)) << r.status << "\n" << r.out;
    EXPECT_EQ(WTERMSIG(r.status), row.signal);

    auto reports = reportsIn(dir);
    ASSERT_EQ(reports.size(), 1u);
    // <program file>_<first 8 of the commit>_4.4.5_<seconds>.crashed, beside the log.
    const std::string name = reports[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex("keypad_crash_host_[0-9a-f]{8}_4\\.4\\.5_[0-9]+\\.crashed"))) << name;
    const std::string report = readFile(reports[0]);
    EXPECT_EQ(report.rfind("*****************************Application crashed**************************************\n"
                           "ErrorCode: " + std::string(row.errorCode) + "\nAddress: ",
                           0),
              0u)
        << report;
    // Header, ErrorCode, Address, Flags, CallStack: the signal is told by the ErrorCode alone.
    EXPECT_NE(report.find("\nFlags: "), std::string::npos);
    EXPECT_EQ(report.find("\nFlags: ") + std::strlen("\nFlags: ") + 8, report.find("\nCallStack: \n")) << report;
    // The stack names the host's function that crashed, with its source line.
    EXPECT_NE(report.find("keypad_crash_host:["), std::string::npos) << report;
    EXPECT_NE(report.find(row.function), std::string::npos) << report;
    EXPECT_NE(report.find("crash_host.cpp:"), std::string::npos) << report;
    // Standard output holds the same report after what the host printed before.
    EXPECT_NE(r.out.find(report), std::string::npos) << r.out;
  }
}

TEST_F(CrashHandler, SwitchedOffBeforeTheStartNoHandlerIsInstalled) {
  fs::path dir = dirFor("off");
  HostRun r = runHost("segv", dir, "off");
  ASSERT_TRUE(WIFSIGNALED(r.status));
  EXPECT_EQ(WTERMSIG(r.status), SIGSEGV);
  EXPECT_TRUE(reportsIn(dir).empty());
  EXPECT_EQ(r.out.find("Application crashed"), std::string::npos);
}

TEST_F(CrashHandler, TheHostsOwnHandlerStillRuns) {
  fs::path dir = dirFor("chain");
  HostRun r = runHost("segv", dir, "chain");
  ASSERT_TRUE(WIFEXITED(r.status)) << r.status;
  EXPECT_EQ(WEXITSTATUS(r.status), 42);
  EXPECT_NE(r.out.find("host handler"), std::string::npos);
  // The host handled the signal: nothing the SDK would call a crash.
  EXPECT_TRUE(reportsIn(dir).empty());
}

}  // namespace
