// A real JVM as the SDK's host: runs PolvaneJavaHost (tests/java) with `java -Xcheck:jni` on the
// built library, against a simulated network base on the loopback, and reads what it printed
// and what the SDK logged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sdk_host_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using keypad::test::readFile;

struct JavaRun {
  int status = -1;
  std::string out;
};

// Runs the Java host in `dir` (the SDK's log and reports land there) with standard output
// and error into a file of it.
JavaRun runJava(const std::string& scenario, const fs::path& dir) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v(*e);
    if (v.rfind("ASAN_OPTIONS=", 0) != 0 && v.rfind("TSAN_OPTIONS=", 0) != 0 && v.rfind("LD_PRELOAD=", 0) != 0 &&
        v.rfind("JAVA_TOOL_OPTIONS=", 0) != 0)
      env.push_back(v);
  }
  // The JVM is not instrumented; the library is, so the sanitizer's runtime is loaded first.
  // The JVM keeps its own SIGSEGV handling; races inside the JVM are not reported.
  if (*JAVA_TEST_PRELOAD) env.emplace_back(std::string("LD_PRELOAD=") + JAVA_TEST_PRELOAD);
  env.emplace_back("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:detect_leaks=0:use_sigaltstack=0");
  if (*JAVA_TEST_TSAN_OPTIONS) env.emplace_back(std::string("TSAN_OPTIONS=") + JAVA_TEST_TSAN_OPTIONS);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> args = {JAVA_EXECUTABLE, "-Xcheck:jni", "-XX:-UsePerfData", "-Xss1m",
                                   std::string("-Djava.library.path=") + POLVANE_SDK_DIR,
                                   std::string("-cp"), std::string(POLVANE_JAR) + ":" + JAVA_HOST_JAR,
                                   "PolvaneJavaHost", scenario};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const fs::path out = dir / "java.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  JavaRun r;
  EXPECT_EQ(posix_spawn(&pid, JAVA_EXECUTABLE, &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  if (pid > 0) waitpid(pid, &r.status, 0);
  r.out = readFile(out.string());
  return r;
}

bool anyReportIn(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".crashed") return true;
  return false;
}

TEST(JavaHost, EventsArraysAndExportsThroughTheBinding) {
  keypad::test::LoopbackBase loopback("jni_host", 3);
  loopback.base->runningMode = 1;  // the base reports a running vote of mode 1
  JavaRun r = runJava("events", loopback.folder.path());
  ASSERT_TRUE(WIFEXITED(r.status)) << r.status << "\n" << r.out;
  EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
  EXPECT_NE(r.out.find("JAVA OK"), std::string::npos) << r.out;
  // A throwing listener is described in the log and cleared; events went on (checked above).
  const std::string log = readFile((loopback.folder.path() / "PolvaneSDKV2.log").string());
  EXPECT_NE(log.find("onLogEventCallBack: exception: java.lang.IllegalStateException: thrown by the host's log listener"),
            std::string::npos)
      << log;
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;  // -Xcheck:jni found nothing
}

TEST(JavaHost, NullInCompiledJavaCodeStaysANullPointerExceptionWithCrashReportsOn) {
  platform::testing::TestFolder folder("jni_npe");
  JavaRun r = runJava("npe", folder.path());
  ASSERT_TRUE(WIFEXITED(r.status)) << r.status << "\n" << r.out;
  EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
  EXPECT_NE(r.out.find("JAVA OK"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Application crashed"), std::string::npos) << r.out;
  EXPECT_FALSE(anyReportIn(folder.path()));
}

}  // namespace
