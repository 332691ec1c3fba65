// A real JVM as the SDK's host: runs PolvaneJavaHost (tests/java; BarePolvaneHost on a binding
// class without a shutdown hook) with `java -Xcheck:jni` on the built library, against a
// simulated network base on the loopback, and reads what it printed and what the SDK logged.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "host_process.h"
#include "keypadsdk/testing/keypad_reports.h"
#include "sdk_host_support.h"

namespace {

namespace fs = std::filesystem;
using keypad::test::readFile;

using JavaRun = keypad::test::ProcessRun;

// Which Java host runs: the one on the shipped class, or the one on the plain class.
struct JavaHost {
  std::string classPath;
  std::string mainClass;
};
const JavaHost kShippedClassHost{std::string(POLVANE_JAR) + ":" + JAVA_HOST_JAR, "PolvaneJavaHost"};
const JavaHost kPlainClassHost{std::string(BARE_JAR) + ":" + BARE_HOST_JAR, "BarePolvaneHost"};

// Runs the Java host in `dir` (the SDK's log and reports land there) with standard output
// and error into a file of it; a host still running after `limit` is killed.
JavaRun runJava(const std::string& scenario, const fs::path& dir, const JavaHost& host = kShippedClassHost,
                std::chrono::seconds limit = std::chrono::seconds(120)) {
  auto env = keypad::test::environmentWithout({"ASAN_OPTIONS=", "TSAN_OPTIONS=", "LD_PRELOAD=", "JAVA_TOOL_OPTIONS="});
  // The JVM is not instrumented; the library is, so the sanitizer's runtime is loaded first.
  // The JVM keeps its own SIGSEGV handling; races inside the JVM are not reported.
  if (*JAVA_TEST_PRELOAD) env.emplace_back(std::string("LD_PRELOAD=") + JAVA_TEST_PRELOAD);
  env.emplace_back("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:detect_leaks=0:use_sigaltstack=0");
  if (*JAVA_TEST_TSAN_OPTIONS) env.emplace_back(std::string("TSAN_OPTIONS=") + JAVA_TEST_TSAN_OPTIONS);
  return keypad::test::runProcess({JAVA_EXECUTABLE, "-Xcheck:jni", "-XX:-UsePerfData", "-Xss1m",
                                   std::string("-Djava.library.path=") + POLVANE_SDK_DIR, "-cp", host.classPath,
                                   host.mainClass, scenario},
                                  env, dir, "java.txt", limit, true);
}

// Seconds from the "END <ns>" the host printed (System.nanoTime, the monotonic clock) to the
// end of its process; -1 when it printed none.
double secondsFromEnd(const JavaRun& r) {
  const auto at = r.out.find("END ");
  if (at == std::string::npos) return -1;
  return static_cast<double>(r.endNs - std::stoll(r.out.substr(at + 4))) / 1e9;
}

// Keypads that answer every 20 ms until the object goes.
class AnsweringKeypads {
 public:
  explicit AnsweringKeypads(std::shared_ptr<keypad::sim::BaseStationSim> base) : base_(std::move(base)) {
    thread_ = std::thread([this] {
      for (std::uint8_t seq = 1; !stop_; seq = static_cast<std::uint8_t>(seq % 9 + 1)) {
        base_->inject(keypad::sim::keypadReport(3, seq, 1, {0, 7, 1}));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~AnsweringKeypads() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::shared_ptr<keypad::sim::BaseStationSim> base_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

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

// The VM ends within 2 s of the host's end, every way a Java host ends: System.exit and a
// return from main after a disconnect, System.exit inside a listener while keypads answer,
// and a binding class without a shutdown hook ending either way while events flow.
TEST(JavaHost, TheVirtualMachineEndsWhateverWayTheHostEnds) {
  struct Case {
    const char* name;
    JavaHost host;
    const char* scenario;
  } cases[] = {
      {"System.exit after a disconnect", kShippedClassHost, "exit"},
      {"return from main after a disconnect", kShippedClassHost, "return"},
      {"System.exit in a listener", kShippedClassHost, "listener-exit"},
      {"System.exit while events flow, plain class", kPlainClassHost, "exit"},
      {"return from main while events flow, plain class", kPlainClassHost, "return"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    keypad::test::LoopbackBase loopback("jni_exit", 3);
    AnsweringKeypads keypads(loopback.base);
    JavaRun r = runJava(c.scenario, loopback.folder.path(), c.host, std::chrono::seconds(60));
    ASSERT_TRUE(r.ended) << "the VM did not end\n" << r.out;
    ASSERT_TRUE(WIFEXITED(r.status)) << r.status << "\n" << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("JAVA OK"), std::string::npos) << r.out;
    const double seconds = secondsFromEnd(r);
    std::printf("%s: %.3f s from the host's end to the process's end\n", c.name, seconds);
    EXPECT_GE(seconds, 0.0) << r.out;
    EXPECT_LT(seconds, 2.0) << r.out;
  }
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
