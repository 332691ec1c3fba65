#include "base/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <sys/syscall.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/named_objects.h"
#include "platform/win_testing/child_process.h"
#include "platform/win_testing/runtime_fixture.h"

namespace zorv {
namespace {

using platform::win::testing::ChildProcess;

const std::string kPeer = ONE_APP_PEER_PATH;
const std::string kGuid = "{6D1417A3-1008-4CC9-9062-4867A2E8005B}";

// Whether another process takes the guard's mutex within 60 s of real time (the child runs on
// it); a start that never takes it fails the test instead of hanging it.
bool TakenElsewhere(const std::string& name) {
  platform::win::NamedMutex probe(name);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (probe.lock(0)) {
    probe.unlock();
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

class SingleInstance : public platform::win::testing::FreshRuntime {
 protected:
  void TearDown() override { TZorvOneApp::Close(); }

  std::vector<std::string> peer(std::vector<std::string> params) {
    params.insert(params.begin(), {kPeer, kGuid});
    return params;
  }
  // Starts the first instance and waits until its receiver is registered.
  std::unique_ptr<ChildProcess> startFirst(const std::vector<std::string>& params, const std::string& own) {
    auto first = std::make_unique<ChildProcess>(peer(params));
    EXPECT_EQ(first->readLine(), "own " + own);
    EXPECT_EQ(first->readLine(), "ready");
    return first;
  }
};

TEST_F(SingleInstance, SecondStartForwardsItsLinesAndEndsWithZero) {
  auto first = startFirst({"x"}, "x (1)");
  ChildProcess second(peer({"a", "b"}));
  EXPECT_EQ(second.wait(), 0);
  EXPECT_EQ(first->readLine(), "got a|b (2)");
  ChildProcess third(peer({}));
  EXPECT_EQ(third.wait(), 0);
  EXPECT_EQ(first->readLine(), "got  (0)") << "no parameters give an empty list";
  ChildProcess unicode(peer({"{\"toolName\":\"tttSendKeys\",\"infoValue\":\"黑板\"}"}));
  EXPECT_EQ(unicode.wait(), 0);
  EXPECT_EQ(first->readLine(), "got {\"toolName\":\"tttSendKeys\",\"infoValue\":\"黑板\"} (1)");
}

TEST_F(SingleInstance, AForwardOnlyStartHandsOverToARunningInstanceAndMakesNothingWithoutOne) {
  EXPECT_FALSE(TZorvOneApp::ForwardToRunningInstance(kGuid, {"alone"}));
  EXPECT_EQ(platform::win::NamedMapping::openExisting(kGuid + kGuid, TZorvOneApp::kMappingSize), nullptr)
      << "no block is left for the program that starts next";
  auto first = startFirst({"x"}, "x (1)");
  EXPECT_TRUE(TZorvOneApp::ForwardToRunningInstance(kGuid, {"a", "b"}));
  EXPECT_EQ(first->readLine(), "got a|b (2)");
  EXPECT_THROW(TZorvOneApp::ForwardToRunningInstance(kGuid, {std::string(TZorvOneApp::kMaxTextUnits, 'x')}),
               EOneAppForward)
      << "too long a text is refused, as a start of the whole program refuses it";
  first->kill();
  first->wait();
  EXPECT_FALSE(TZorvOneApp::ForwardToRunningInstance(kGuid, {"after"})) << "an instance that ended takes nothing";
}

TEST_F(SingleInstance, AStartDuringTheFirstsStartUpIsDelivered) {
  ::setenv("ONE_APP_HOLD", "1", 1);
  ChildProcess first(peer({}));
  ::unsetenv("ONE_APP_HOLD");
  ASSERT_EQ(first.readLine(), "own  (0)");
  ChildProcess second(peer({"early"}));
  ASSERT_TRUE(TakenElsewhere(kGuid)) << "the second start owns the guard's mutex while it waits for a receiver";
  first.writeLine("register");
  EXPECT_EQ(first.readLine(), "ready");
  EXPECT_EQ(second.wait(), 0);
  EXPECT_EQ(first.readLine(), "got early (1)");
}

TEST_F(SingleInstance, AStartWaitingForAFirstThatEndsBecomesTheFirst) {
  ::setenv("ONE_APP_HOLD", "1", 1);
  auto first = std::make_unique<ChildProcess>(peer({}));
  ::unsetenv("ONE_APP_HOLD");
  ASSERT_EQ(first->readLine(), "own  (0)");
  ChildProcess second(peer({"late"}));
  ASSERT_TRUE(TakenElsewhere(kGuid)) << "the second start waits for a receiver";
  first->kill();
  EXPECT_EQ(second.readLine(), "own late (1)");
  EXPECT_EQ(second.readLine(), "ready");
  ChildProcess third(peer({"c"}));
  EXPECT_EQ(third.wait(), 0);
  EXPECT_EQ(second.readLine(), "got c (1)");
}

TEST_F(SingleInstance, RacingStartsAreEachDeliveredWhole) {
  auto first = startFirst({}, " (0)");
  std::string a(400, 'a'), b(400, 'b');
  ChildProcess one(peer({a, "1"})), two(peer({b, "2"}));
  EXPECT_EQ(one.wait(), 0);
  EXPECT_EQ(two.wait(), 0);
  std::vector<std::string> got{*first->readLine(), *first->readLine()};
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"got " + a + "|1 (2)", "got " + b + "|2 (2)"}));
}

// Whether process `pid` waits in the kernel on the futex of the guard's mutex file (its current
// call is futex(2), on an address that its maps place in that file).
bool WaitsOnTheGuard(pid_t pid, const std::string& guardFile) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string address;
  if (!(call >> number >> address) || number != SYS_futex) return false;
  const unsigned long at = std::stoul(address, nullptr, 16);
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    unsigned long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) != 2 || at < from || at >= to) continue;
    return line.size() >= guardFile.size() && line.compare(line.size() - guardFile.size(), guardFile.size(), guardFile) == 0;
  }
  return false;
}

// A burst of starts that queue at the guard while a hand-over runs: they are served in the order
// they came, each hands its line over and ends with 0.
TEST_F(SingleInstance, ABurstOfStartsIsServedInTheOrderItCame) {
  auto first = startFirst({}, " (0)");
  // The test holds the guard as a start handing over does; the burst queues behind it.
  platform::win::NamedMutex guard(kGuid);
  ASSERT_TRUE(guard.lock(0));
  const std::string guardFile = platform::win::namedObjectPath(kGuid, ".mutex");
  constexpr int kStarts = 12;
  std::vector<std::unique_ptr<ChildProcess>> starts;
  for (int i = 0; i < kStarts; ++i) {
    starts.push_back(std::make_unique<ChildProcess>(peer({std::to_string(i)})));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!WaitsOnTheGuard(starts.back()->pid(), guardFile) && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!WaitsOnTheGuard(starts.back()->pid(), guardFile)) {
      ADD_FAILURE() << "start " << i << " never waited at the guard";
      break;
    }
  }
  guard.unlock();
  int ended = 0, zero = 0;
  for (auto& start : starts) {
    // A bound for a start that hangs, not a measurement.
    const std::optional<int> code = start->waitFor(60'000);
    ended += code.has_value();
    zero += code == 0;
  }
  EXPECT_EQ(ended, kStarts);
  EXPECT_EQ(zero, kStarts) << "every start handed its line over";
  std::vector<std::string> got, cameIn;
  for (int i = 0; i < zero; ++i) {
    got.push_back(first->readLine().value_or("(none)"));
    cameIn.push_back("got " + std::to_string(i) + " (1)");
  }
  EXPECT_EQ(got, cameIn);
}

// A child started with $ONE_APP_VIRTUAL_TIME: every wait it meets unanswered ends at once.
std::unique_ptr<ChildProcess> StartOnVirtualTime(const std::vector<std::string>& argv) {
  ::setenv("ONE_APP_VIRTUAL_TIME", "1", 1);
  auto child = std::make_unique<ChildProcess>(argv, ChildProcess::StdoutAndStderr);
  ::unsetenv("ONE_APP_VIRTUAL_TIME");
  return child;
}

TEST_F(SingleInstance, AStartThatGaveUpOnAStoppedInstanceIsWithdrawnNotRunLater) {
  auto first = startFirst({}, " (0)");
  ASSERT_EQ(::kill(first->pid(), SIGSTOP), 0);
  auto gaveUp = StartOnVirtualTime(peer({"a"}));
  EXPECT_EQ(gaveUp->wait(), 1);
  auto why = gaveUp->readLine();
  EXPECT_NE(why.value_or("").find("withdrawn"), std::string::npos) << why.value_or("(nothing)");
  // The next start writes its own text and waits while the instance is still stopped.
  ChildProcess next(peer({"b"}));
  ASSERT_TRUE(TakenElsewhere(kGuid));
  ASSERT_EQ(::kill(first->pid(), SIGCONT), 0);
  EXPECT_EQ(next.wait(), 0);
  EXPECT_EQ(first->readLine(), "got b (1)");
  ChildProcess last(peer({"c"}));
  EXPECT_EQ(last.wait(), 0);
  EXPECT_EQ(first->readLine(), "got c (1)") << "the withdrawn start did not run b a second time";
}

TEST_F(SingleInstance, NoReceiverWithinItsWaitEndsWithOne) {
  ::setenv("ONE_APP_HOLD", "1", 1);
  ChildProcess first(peer({}));
  ::unsetenv("ONE_APP_HOLD");
  ASSERT_EQ(first.readLine(), "own  (0)");
  auto second = StartOnVirtualTime(peer({"early"}));
  EXPECT_EQ(second->wait(), 1);
  EXPECT_EQ(second->readLine(), "one_app_peer: the running instance registered no receiver in time; nothing was forwarded");
  first.writeLine("register");
  EXPECT_EQ(first.readLine(), "ready");
  ChildProcess third(peer({"later"}));
  EXPECT_EQ(third.wait(), 0);
  EXPECT_EQ(first.readLine(), "got later (1)") << "the start that gave up left nothing to run";
}

TEST_F(SingleInstance, AKilledFirstInstanceDoesNotBlockTheNextStart) {
  auto first = startFirst({"x"}, "x (1)");
  first->kill();
  auto next = startFirst({"y"}, "y (1)");
  ChildProcess second(peer({"z"}));
  EXPECT_EQ(second.wait(), 0);
  EXPECT_EQ(next->readLine(), "got z (1)");
}

TEST_F(SingleInstance, TooLongATextIsRefusedNotCut) {
  auto first = startFirst({}, " (0)");
  ChildProcess tooLong(peer({std::string(1022, 'x')}));  // 1022 + CR LF = 1024 units
  EXPECT_EQ(tooLong.wait(), 1);
  ChildProcess fits(peer({std::string(1021, 'y')}));  // 1023 units: the most that fits
  EXPECT_EQ(fits.wait(), 0);
  EXPECT_EQ(first->readLine(), "got " + std::string(1021, 'y') + " (1)") << "the refused start left nothing behind";
}

TEST_F(SingleInstance, CharactersOutsideTheBmpCountTwoUnitsAtTheLimit) {
  auto first = startFirst({}, " (0)");
  std::string faces;
  for (int i = 0; i < 510; ++i) faces += "\U0001F600";  // 1020 units
  ChildProcess tooLong(peer({faces + "\U0001F600"}));  // 1022 units + CR LF = 1024
  EXPECT_EQ(tooLong.wait(), 1);
  ChildProcess fits(peer({faces + "x"}));  // 1021 units + CR LF = 1023
  EXPECT_EQ(fits.wait(), 0);
  EXPECT_EQ(first->readLine(), "got " + faces + "x (1)");
}

// With nothing running there is nobody to hand a long text to: the start is the first instance
// and reads its own parameters whole, while the block holds none of them.
TEST_F(SingleInstance, AFirstStartWithALongTextRunsWithItsParametersWhole) {
  const std::string longText(2000, 'x');
  auto first = startFirst({longText, "b"}, longText + "|b (2)");
  auto view = platform::win::NamedMapping::openExisting(kGuid + kGuid, 2052);
  ASSERT_TRUE(view);
  EXPECT_EQ(static_cast<const char16_t*>(view->data())[2], u'\0') << "the block's text is empty";
  ChildProcess second(peer({"a"}));
  EXPECT_EQ(second.wait(), 0);
  EXPECT_EQ(first->readLine(), "got a (1)") << "forwarded texts are read from the block";

  // The same within this process, and the reader answers the block once a receiver is there.
  ASSERT_FALSE(TZorvOneApp::CheckOneApp("{OTHER}", {longText}));
  std::vector<std::string> lines;
  TZorvOneApp::ReadForwardedParams(lines);
  EXPECT_EQ(lines, std::vector<std::string>{longText});
  TZorvOneApp::SetParamsReceiver(0x1234);
  TZorvOneApp::ReadForwardedParams(lines);
  EXPECT_EQ(lines, std::vector<std::string>{});
}

TEST_F(SingleInstance, BlockLayoutAndNames) {
  EXPECT_FALSE(TZorvOneApp::CheckOneApp(kGuid, {"a", "b"}));
  TZorvOneApp::SetParamsReceiver(0x12345678);
  std::string dir = runtimeBase() + "/classroom-tools/";
  struct stat st{};
  EXPECT_EQ(::stat((dir + kGuid + ".mutex").c_str(), &st), 0) << "the mutex is named by the GUID once";
  ASSERT_EQ(::stat((dir + kGuid + kGuid + ".map").c_str(), &st), 0) << "the block by the GUID twice";
  EXPECT_EQ(st.st_size, 2052);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  auto view = platform::win::NamedMapping::openExisting(kGuid + kGuid, 2052);
  ASSERT_TRUE(view);
  auto* bytes = static_cast<unsigned char*>(view->data());
  std::uint32_t handle;
  std::memcpy(&handle, bytes, 4);
  EXPECT_EQ(handle, 0x12345678u);
  const char16_t expected[] = u"a\r\nb\r\n";
  EXPECT_EQ(std::memcmp(bytes + 4, expected, sizeof expected), 0);

  std::vector<std::string> lines{"old"};
  TZorvOneApp::ReadForwardedParams(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));

  // The block is shared with other programs: a text without its zero unit is read to the end
  // of the block and no further; CR and LF alone also end lines.
  std::u16string filler(1024, u'q');
  filler[1] = u'\n';
  filler[3] = u'\r';
  std::memcpy(bytes + 4, filler.data(), 2048);
  TZorvOneApp::ReadForwardedParams(lines);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].size(), 1020u);

  TZorvOneApp::Close();
  lines = {"kept"};
  TZorvOneApp::ReadForwardedParams(lines);
  EXPECT_EQ(lines, std::vector<std::string>{"kept"}) << "without a block the list stays";
}

}  // namespace
}  // namespace zorv
