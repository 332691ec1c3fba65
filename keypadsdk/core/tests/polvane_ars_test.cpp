#include "keypadsdk/polvane_ars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>

#include "ars_test_support.h"
#include "keypadsdk/testing/firmware_sim.h"
#include "keypadsdk/testing/keypad_reports.h"
#include "platform/thread.h"
#include "platform/core_testing/test_folder.h"

namespace keypad {
namespace {

using test::ArsTest;

TEST_F(ArsTest, UsbConnectWithoutIdsOpensThePresentBase) {
  addUsb("/dev/hidraw0", 4);
  ars->baseConnect(kUsbHid, "");
  EXPECT_EQ(ars->connects(), std::vector<std::string>{"4/1/1"});
  EXPECT_EQ(ars->connectedCount(), 1);
  EXPECT_FALSE(ars->userDisconnected);
}

TEST_F(ArsTest, UsbConnectWithNoBaseTriesSixTimesThenReportsTwo) {
  platform::Millis t0 = platform::nowMs();
  ars->baseConnect(kUsbHid, "");
  EXPECT_EQ(ars->connects(), std::vector<std::string>{"0/1/2"});
  EXPECT_GE(platform::nowMs() - t0, 6000);
}

TEST_F(ArsTest, IdListTable) {
  addUsb("/dev/hidraw0", 2);
  struct Case {
    const char* text;
    std::vector<std::string> events;
  } cases[] = {
      {"2-1", {"2/1/1"}},  // no id: like an empty list, every base opens
      {"12a", {"2/1/1"}},
      {"2", {"2/1/1"}},
      {"3", {"3/1/2"}},  // the base reports 2: refused with the id asked for
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ars->baseDisonnect(0);
    ars->clearEvents();
    ars->baseConnect(kUsbHid, c.text);
    EXPECT_EQ(ars->connects(), c.events);
  }
}

TEST_F(ArsTest, ConnectedIdRaisesOneAndOpensNothing) {
  addUsb("/dev/hidraw0", 3);
  ars->baseConnect(kUsbHid, "3");
  ars->clearEvents();
  ars->baseConnect(kUsbHid, "3");
  EXPECT_EQ(ars->connects(), std::vector<std::string>{"3/1/1"});
  EXPECT_EQ(ars->connectedCount(), 1);
}

TEST_F(ArsTest, ListedButDeadBaseIsReopenedInPlaceAndNotOpenedTwice) {
  addUsb("/dev/hidraw0", 3);
  ars->baseConnect(kUsbHid, "");
  ars->forEachSession([](Device& d) { d.close(); });  // the link died in place
  EXPECT_EQ(ars->connectedCount(), 0);
  ars->clearEvents();
  ars->baseConnect(kUsbHid, "");
  EXPECT_EQ(ars->connects(), std::vector<std::string>{"3/1/1"});
  int sessions = 0;
  ars->forEachSession([&](Device& d) {
    ++sessions;
    EXPECT_TRUE(d.transportOpen());
  });
  EXPECT_EQ(sessions, 1);
  EXPECT_EQ(ars->connectedCount(), 1);
  refuse["/dev/hidraw0"] = true;  // a link that cannot be reopened is reported as it is
  ars->forEachSession([](Device& d) { d.close(); });
  ars->clearEvents();
  ars->baseConnect(kUsbHid, "3");
  EXPECT_EQ(ars->connects(), std::vector<std::string>{"3/1/2"});
}

// A network base whose link drops (the receive thread closes it, outside the list lock) stays
// listed for the monitor but is neither counted nor routed to; a host connect to it reopens
// it in place.
TEST_F(ArsTest, DeadNetworkBaseIsNotCountedNorRoutedAndAConnectReopensIt) {
  addTcp("10.0.0.5", 5);
  addTcp("10.0.0.6", 6);
  ars->baseConnect(kTcp, "10.0.0.5,10.0.0.6");
  ASSERT_EQ(ars->connectedCount(), 2);
  links["10.0.0.5"]->brokenLink = true;
  for (int i = 0; i < 5000 && queuedNow().empty(); ++i) platform::sleepMs(1);
  EXPECT_EQ(ars->connectedCount(), 1);
  auto lost = queuedNow();
  ASSERT_FALSE(lost.empty());
  EXPECT_EQ(lost.back().code, kCmdDisconnectBase);
  ars->dispatch(lost.back());  // what the dispatcher does with it: kept, reported "2"
  EXPECT_EQ(ars->connects().back(), "5/2/2");
  EXPECT_EQ(ars->connectedCount(), 1);

  std::map<int, int> tasksBefore;
  ars->forEachSession([&](Device& d) { tasksBefore[d.baseId] = d.tasksRun(); });
  ars->dispatch(SdkCommand{.code = kCmdVoteStart, .baseId = 0, .mode = 1, .text = "4"});
  ars->dispatch(SdkCommand{.code = kCmdVoteStart, .baseId = 0, .mode = 1, .text = "4", .text3 = "title"});
  ars->dispatch(SdkCommand{.code = kCmdVoteStop, .baseId = 0});
  platform::sleepMs(2000);
  std::map<int, int> tasksRun;
  ars->forEachSession([&](Device& d) { tasksRun[d.baseId] = d.tasksRun() - tasksBefore[d.baseId]; });
  EXPECT_EQ(tasksRun[5], 0);
  EXPECT_EQ(tasksRun[6], 3);
  EXPECT_GT(tasksSentTo("10.0.0.6", 0x60, 0x04), 0);
  EXPECT_TRUE(ars->logged("device not connect,continue"));
  EXPECT_FALSE(ars->logged("call device 5->mVoteStart"));
  EXPECT_TRUE(ars->logged("call device 6->mVoteStart"));

  ars->clearEvents();
  ars->baseConnect(kTcp, "10.0.0.5");
  EXPECT_EQ(ars->connects(), std::vector<std::string>{"5/2/1"});
  EXPECT_FALSE(ars->logged("already connected!"));
  int sessions = 0;
  ars->forEachSession([&](Device&) { ++sessions; });
  EXPECT_EQ(sessions, 2);
  EXPECT_EQ(ars->connectedCount(), 2);
  ars->baseConnect(kTcp, "10.0.0.5");  // now up: the new session is dropped, no event
  EXPECT_TRUE(ars->logged("baseid:5 already connected!"));
  EXPECT_EQ(ars->connects(), std::vector<std::string>{"5/2/1"});
  ars->baseDisonnect(0);
  EXPECT_EQ(ars->connectedCount(), 0);
}

TEST_F(ArsTest, DebugCommandGoesToTheFirstBaseOnly) {
  addTcp("10.0.0.1", 1);
  addTcp("10.0.0.2", 2);
  ars->dispatch(SdkCommand{.code = kCmdDebugCommand, .mode = 100});  // no base: nothing
  ars->baseConnect(kTcp, "10.0.0.1,10.0.0.2");
  ars->clearEvents();
  ars->dispatch(SdkCommand{.code = kCmdDebugCommand, .mode = 1001, .text = "0000000001"});  // no such keypad
  ars->dispatch(SdkCommand{.code = kCmdDebugCommand, .mode = 100});
  // The first base's audio worker logs its real backlog, and nobody else does.
  while (!ars->logged("debug end show queue size=0")) platform::sleepMs(1);
  platform::sleepMs(100);
  std::lock_guard g(ars->m);
  EXPECT_EQ(std::count(ars->events.begin(), ars->events.end(), "log:debug start show queue size=0, dropped=0\n"), 1);
  EXPECT_EQ(std::count(ars->events.begin(), ars->events.end(), "log:debug end show queue size=0\n"), 1);
  for (const auto& e : ars->events) EXPECT_EQ(e.find("debugCommand"), std::string::npos) << e;
}

TEST_F(ArsTest, DuplicateBaseIdIsDiscardedWithoutEvent) {
  addTcp("10.0.0.1", 7);
  addTcp("10.0.0.2", 7);
  ars->baseConnect(kTcp, "10.0.0.1,10.0.0.2");
  EXPECT_EQ(ars->connects(), std::vector<std::string>{"7/2/1"});
  EXPECT_TRUE(ars->logged("baseid:7 already connected!"));
}

TEST_F(ArsTest, TcpEmptyTextTriesOneSessionAndFails) {
  ars->baseConnect(kTcp, "");
  EXPECT_EQ(ars->connects(), std::vector<std::string>{"0/2/2"});
}

TEST_F(ArsTest, DisconnectAllRaisesTwoPerSessionAndEmptiesTheList) {
  addTcp("10.0.0.1", 1);
  addTcp("10.0.0.2", 2);
  ars->baseConnect(kTcp, "10.0.0.1,10.0.0.2");
  ars->clearEvents();
  ars->dispatch(SdkCommand{.code = kCmdDisconnect, .baseId = 0, .value2 = 0});
  EXPECT_EQ(ars->connects(), (std::vector<std::string>{"1/2/2", "2/2/2"}));
  EXPECT_EQ(ars->connectedCount(), 0);
  EXPECT_TRUE(ars->userDisconnected);
  ars->dispatch(SdkCommand{.code = kCmdDisconnect, .baseId = 0, .value2 = 1});
  EXPECT_FALSE(ars->userDisconnected);
}

TEST_F(ArsTest, SecondVoiceBaseIsRefused) {
  addTcp("voice", 9);
  ars->baseConnect(kSoftBase, "voice");
  ASSERT_EQ(ars->connects(), std::vector<std::string>{"9/6/1"});
  ASSERT_EQ(queued.size(), 1u);  // the card reader read (mode 89) for all bases
  EXPECT_EQ(queued[0].mode, 89);
  ars->baseConnect(kSoftBase, "voice");
  EXPECT_EQ(ars->connects().back(), "0/6/Alread has voice base connection");
}

TEST_F(ArsTest, RoutingTable) {
  addTcp("10.0.0.1", 5);
  addTcp("10.0.0.2", 6);
  ars->baseConnect(kTcp, "10.0.0.1,10.0.0.2");
  std::vector<std::pair<int, DeviceTask>> seen;  // (session base id, task)
  auto record = [&] {
    seen.clear();
    platform::sleepMs(1000);  // the command threads run their tasks (a keypad command waits 8 x 60 ms)
  };
  // The session's tasks are observed through its executor: count what each ran.
  auto ran = [&](int baseId) {
    int n = 0;
    ars->forEachSession([&](Device& d) {
      if (d.baseId == baseId) n = d.tasksRun();
    });
    return n;
  };
  record();
  int r5 = ran(5), r6 = ran(6);
  // Keypad mode 21 on base 5 reaches every session, addressed to every keypad (key id 0 in
  // bytes 5-6 of the keypad command), not to a keypad named like the base.
  const std::size_t sent5 = bases["10.0.0.1"]->sent().size(), sent6 = bases["10.0.0.2"]->sent().size();
  ars->dispatch(SdkCommand{.code = kCmdWriteHDParam, .baseId = 5, .mode = 21, .text = "x"});
  record();
  EXPECT_EQ(ran(5), r5 + 1);
  EXPECT_EQ(ran(6), r6 + 1);
  for (auto [ip, before] : {std::pair{"10.0.0.1", sent5}, std::pair{"10.0.0.2", sent6}}) {
    SCOPED_TRACE(ip);
    const auto sent = bases[ip]->sent();
    int keypadCommands = 0;
    for (std::size_t i = before; i < sent.size(); ++i) {
      const auto& f = sent[i].bytes;
      if (f.size() < 7 || f[4] != 0x30) continue;
      ++keypadCommands;
      EXPECT_EQ(f[5] << 8 | f[6], 0) << "key id";
    }
    EXPECT_GT(keypadCommands, 0);
  }
  // Base mode 7 on base 5 reaches only base 5.
  ars->dispatch(SdkCommand{.code = kCmdReadHDParam, .baseId = 5, .mode = 7});
  record();
  EXPECT_EQ(ran(5), r5 + 2);
  EXPECT_EQ(ran(6), r6 + 1);
  // Mode 89 reaches no session without its card reader.
  ars->dispatch(SdkCommand{.code = kCmdReadHDParam, .baseId = 0, .mode = 89});
  record();
  EXPECT_EQ(ran(5), r5 + 2);
  // -1 matches all for vote stop, none for result queries.
  ars->dispatch(SdkCommand{.code = kCmdVoteStop, .baseId = -1});
  record();
  EXPECT_EQ(ran(5), r5 + 3);
  EXPECT_EQ(ran(6), r6 + 2);
  ars->dispatch(SdkCommand{.code = kCmdResultBySn, .baseId = -1});
  record();
  EXPECT_EQ(ran(5), r5 + 3);
  // Device type 1 queues one firmware task per session.
  ars->dispatch(SdkCommand{.code = kCmdDeviceFirmware, .baseId = 0, .mode = 1, .text = "fw.bin"});
  record();
  EXPECT_EQ(ran(5), r5 + 4);
  EXPECT_EQ(ran(6), r6 + 3);
}

TEST_F(ArsTest, VoteStartSkipsDisconnectedAndPrefersTheDemoSession) {
  addTcp("10.0.0.1", 5);
  ars->baseConnect(kTcp, "10.0.0.1");
  ars->forEachSession([](Device& d) { d.connected = false; });
  ars->dispatch(SdkCommand{.code = kCmdVoteStart, .baseId = 0, .mode = 1, .text3 = "title"});
  EXPECT_TRUE(ars->logged("device not connect,continue"));
  ars->dispatch(SdkCommand{.code = kCmdDemoMode, .mode = 1, .value = 3000, .text = std::string(100, '1')});
  ASSERT_NE(ars->demoSession(), nullptr);
  EXPECT_EQ(ars->demoSession()->demoKeypads.size(), 70u);
  ars->dispatch(SdkCommand{.code = kCmdDemoMode, .mode = 2, .value = 10});
  EXPECT_EQ(ars->demoSession()->demoIntervalMs, 3000);  // a second start keeps the first
  ars->dispatch(SdkCommand{.code = kCmdVoteStart, .baseId = 0, .mode = 1, .text3 = "title"});
  EXPECT_TRUE(ars->logged("demoDevice->mVoteStart"));
  // A stop by message reaches the demo session too.
  ars->dispatch(SdkCommand{.code = kCmdVoteStopByMsg, .baseId = 0, .text = "bye"});
  EXPECT_TRUE(ars->demoSession()->answerSendStop);
  ars->dispatch(SdkCommand{.code = kCmdDemoMode, .mode = 0});
  EXPECT_EQ(ars->demoSession(), nullptr);
}

TEST_F(ArsTest, ShareholderNameIsBoundedByItsLength) {
  SdkCommand c{.code = kCmdShareholder, .baseId = 0, .value2 = 200};
  c.raw.fill('A');  // no terminating zero anywhere
  ars->dispatch(c);
  EXPECT_TRUE(ars->logged(" eKeypadShareholder  name:" + std::string(64, 'A') + "\n"));
}

TEST_F(ArsTest, RawBlockOfABaseParameterWriteIsLoggedAsHex) {
  SdkCommand c{.code = kCmdWriteHDParam, .baseId = 0, .mode = 15};
  for (std::size_t i = 0; i < 16; ++i) c.raw[i] = static_cast<std::uint8_t>(i == 3 ? 0 : 0xA0 + i);
  ars->dispatch(c);
  EXPECT_TRUE(ars->logged("WriteHDParam(0,15,A0A1A200A4A5A6A7A8A9AAABACADAEAF)\n"));
}

TEST_F(ArsTest, ClosingEveryBaseEndsWhileKeypadsKeepAnswering) {
  addTcp("10.0.0.5", 5);
  ars->baseConnect(kTcp, "10.0.0.5");
  ASSERT_EQ(ars->connectedCount(), 1);
  // Keypads answer every 50 ms, as a busy class does: the base forwards report after report.
  std::atomic<bool> answering{true}, quiet{false}, closed{false};
  std::thread keypads = platform::startThread("keypads", [&] {
    for (std::uint8_t seq = 1; answering; seq = static_cast<std::uint8_t>(seq % 9 + 1)) {
      bases["10.0.0.5"]->inject(sim::keypadReport(5, seq, 1, {0, 7, 1}));
      platform::sleepMs(50);
    }
    quiet = true;
  });
  const platform::Millis t0 = platform::nowMs();
  std::thread closer = platform::startThread("closer", [&] {
    ars->closeAllBases();
    closed = true;
  });
  for (int i = 0; i < 3000 && !closed; ++i) platform::sleepMs(10);
  EXPECT_TRUE(closed) << "the receive thread went on while the keypads answered";
  EXPECT_LT(platform::nowMs() - t0, 2000);
  answering = false;
  while (!quiet || !closed) platform::sleepMs(10);  // on the clock: the two threads end on it
  keypads.join();
  closer.join();
  EXPECT_EQ(ars->connects().back(), "5/2/2");
}

TEST_F(ArsTest, BootLoaderSequenceGivesUpWhenTheBaseDoesNotComeBack) {
  addUsb("/dev/hidraw0", 3);
  ars->baseConnect(kUsbHid, "");
  present.clear();  // the base never returns from its boot loader
  platform::Millis t0 = platform::nowMs();
  ars->deviceFirmwareUpdate(3, "fw.bin", 2, "");
  EXPECT_TRUE(ars->logged("not find divece where baseID=3"));
  EXPECT_FALSE(ars->upgrading);
  EXPECT_GE(platform::nowMs() - t0, 13500);
  EXPECT_EQ(ars->connectedCount(), 0);
}

TEST_F(ArsTest, BootLoaderSequenceRunsTheUpdateOnTheReopenedBase) {
  addUsb("/dev/hidraw0", 3);
  ars->baseConnect(kUsbHid, "");
  auto bootLoader = sim::BootLoaderBase::serveOn(*bases["/dev/hidraw0"]);
  platform::testing::TestFolder folder("boot-loader");
  const std::string path = (folder.path() / "base.bin").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << std::string(40, '\x22');
  }
  ars->clearEvents();
  ars->deviceFirmwareUpdate(3, path, 2, "");
  EXPECT_EQ(tasksSentTo("/dev/hidraw0", 0x61, 0x07), 8);
  EXPECT_EQ(ars->recorded("hd:"), (std::vector<std::string>{"3/50/1", "0/51/50", "0/51/100", "3/50/3"}));
  // A USB base's last packet is padded with zeros.
  std::string written(40, '\x22');
  written.resize(64, '\0');
  EXPECT_EQ(bootLoader->image(), std::vector<std::uint8_t>(written.begin(), written.end()));
  EXPECT_EQ(ars->connects(), (std::vector<std::string>{"3/1/2", "3/1/1", "3/1/2"}));
  EXPECT_FALSE(ars->upgrading);
}

TEST_F(ArsTest, StopDownloadKeepsTheSessionsOpen) {
  addUsb("/dev/hidraw0", 3);
  ars->baseConnect(kUsbHid, "");
  // The base comes back; a host thread asks for the stop as the transfer starts, while the
  // boot-loader sequence holds the base list.
  bool answered = false;
  ars->logHook = [&](const std::string& line) {
    if (line.find("deviceFirmwareUpdate(") == std::string::npos) return;
    auto host = std::async(std::launch::async, [&] { return ars->stopDownload(3); });
    answered = host.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  };
  ars->deviceFirmwareUpdate(3, "fw.bin", 2, "");
  ars->logHook = nullptr;
  EXPECT_TRUE(answered) << "StopDownload waited for the base list";
  EXPECT_TRUE(ars->logged("stop download, needStopDownload= true\n"));
  EXPECT_EQ(ars->connectedCount(), 1);
  ars->forEachSession([](Device& d) { EXPECT_TRUE(d.needStopDownload); });
  EXPECT_FALSE(ars->upgrading);
}

TEST_F(ArsTest, StopDownloadFlagsTheMatchingSessionsOfASnapshot) {
  addTcp("10.0.0.1", 5);
  addTcp("10.0.0.2", 6);
  ars->baseConnect(kTcp, "10.0.0.1,10.0.0.2");
  auto flags = [&] {
    std::string f;
    for (const auto& d : ars->sessionSnapshot()) f += std::to_string(d->baseId) + (d->needStopDownload ? "+" : "-");
    return f;
  };
  struct Case {
    int baseId;
    const char* flags;
    bool requested;
  } cases[] = {{9, "5-6-", false}, {-1, "5-6-", false}, {6, "5-6+", true}, {0, "5+6+", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baseId);
    EXPECT_EQ(ars->stopDownload(c.baseId), 1);
    EXPECT_EQ(flags(), c.flags);
    EXPECT_EQ(ars->stopDownloadRequested.load(), c.requested);
  }
  // A session taken off the list stays alive for the walk that copied it.
  auto held = ars->sessionSnapshot();
  ars->baseDisonnect(0);
  EXPECT_TRUE(ars->sessionSnapshot().empty());
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0]->baseId, 5);
  ars->stopDownload(0);  // nothing listed: nothing flagged, nothing touched
}

}  // namespace
}  // namespace keypad
