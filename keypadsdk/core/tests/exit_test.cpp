// Host programs that end while the SDK works (exit_host.cpp): the process ends, at once and
// with the host's exit code, whichever thread calls exit() and whatever the keypads do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host_process.h"
#include "platform/core_testing/test_folder.h"

namespace {

namespace fs = std::filesystem;
using keypad::test::ProcessRun;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the exit host in `dir`, killed when it has not ended within `limit`.
ProcessRun runHost(const std::string& scenario, const fs::path& dir, std::chrono::seconds limit) {
  auto env = keypad::test::environmentWithout({"ASAN_OPTIONS="});
  // A process that ends inside a callback leaves what its threads held.
  env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
  return keypad::test::runProcess({EXIT_HOST_PATH, scenario, dir.string()}, env, dir, "stdout.txt", limit);
}

// The host ended by itself, with exit code 0.
void expectEndedWithZero(const ProcessRun& r) {
  ASSERT_TRUE(r.ended) << "still running\n" << r.out;
  ASSERT_TRUE(WIFEXITED(r.status)) << r.status << "\n" << r.out;
  EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
}

TEST(SdkExit, ExitInsideACallbackOfEachSdkThreadEndsTheProcess) {
  for (const char* scenario : {"key-callback", "vote-callback", "connect-callback"}) {
    SCOPED_TRACE(scenario);
    platform::testing::TestFolder dir(std::string("keypad_exit_") + scenario);
    ProcessRun r = runHost(scenario, dir.path(), std::chrono::seconds(30));
    expectEndedWithZero(r);
    if (HasFatalFailure()) return;
  }
}

TEST(SdkExit, ReturningFromMainWhileKeypadsAnswerEndsTheProcessAtOnce) {
  platform::testing::TestFolder dir("keypad_exit_answering");
  ProcessRun r = runHost("answering", dir.path(), std::chrono::seconds(30));
  expectEndedWithZero(r);
  if (HasFatalFailure()) return;
  const auto at = r.out.find("RETURN ");
  ASSERT_NE(at, std::string::npos) << r.out;
  const long long returnedNs = std::stoll(r.out.substr(at + 7));
  const double seconds = static_cast<double>(r.endNs - returnedNs) / 1e9;
  std::printf("from main's return to the process's end: %.3f s\n", seconds);
  EXPECT_LT(seconds, 2.0);
}

TEST(SdkExit, ExitWhileAHostThreadIsInsideAnExportIsClean) {
  // The race of the exit with the export's log line is not the same in every run.
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    platform::testing::TestFolder dir("keypad_exit_export");
    ProcessRun r = runHost("export-at-exit", dir.path(), std::chrono::seconds(30));
    expectEndedWithZero(r);
    if (HasFatalFailure()) return;
  }
}

TEST(SdkExit, AVoiceRecordingOpenAtExitIsWrittenWholeBesideTheFirst) {
  platform::testing::TestFolder dir("keypad_exit_voice");
  ProcessRun r = runHost("voice-at-exit", dir.path(), std::chrono::seconds(60));
  expectEndedWithZero(r);
  if (HasFatalFailure()) return;
  const auto at = r.out.find("FIRST ");
  ASSERT_NE(at, std::string::npos) << r.out;
  const fs::path first = r.out.substr(at + 6, r.out.find('\n', at) - at - 6);
  // The keypad's recordings: the first and the one the exit ended, in the same folder.
  const std::string sn = first.filename().string().substr(0, 10);
  std::vector<fs::path> recordings;
  for (const auto& e : fs::directory_iterator(first.parent_path()))
    if (e.path().filename().string().rfind(sn + "_", 0) == 0) recordings.push_back(e.path());
  ASSERT_EQ(recordings.size(), 2u) << first;
  for (const auto& p : recordings) {
    SCOPED_TRACE(p.string());
    const std::string wav = readFile(p);
    ASSERT_GT(wav.size(), 44u);
    auto le32 = [&](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(wav[i])) |
             static_cast<std::uint32_t>(static_cast<unsigned char>(wav[i + 1])) << 8 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(wav[i + 2])) << 16 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(wav[i + 3])) << 24;
    };
    EXPECT_EQ(le32(4), wav.size() - 8);
    EXPECT_EQ(le32(40), wav.size() - 44);
    fs::remove(p);
  }
}

}  // namespace
