// Keypad firmware updates relayed by the simulated base, on the virtual clock: the single pass
// of every keyMode with its events, keypads failing, its endings (stops, silence, send failures),
// the soft base's long frames and the repeated update with the keypads' confirmations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "firmware_test_support.h"
#include "keypadsdk/testing/keypad_reports.h"

namespace keypad {
namespace {

using sim::failedKeyId;
using sim::failedKeySn;
using sim::KeypadUpgradeBase;
using Script = sim::KeypadUpgradeScript;
using Events = std::vector<std::string>;

constexpr int kPlainModel = 1;
const Events kDoneIn300 = {"hd:0/55/0", "hd:0/55/85", "hd:0/55/100", "hd:5/54/OK"};

class KeypadUpgradeTest : public FirmwareSessionTest {
 protected:
  KeypadUpgradeTest() : FirmwareSessionTest(kPlainModel, kTcp) {}
  int update(int keyMode, const std::string& keys, const std::string& path) {
    return device.keypadFirmwareUpdate(path, "1.2.3", 9, keyMode, keys);
  }
  std::string image300() { return writeFile("fw.bin", counting(300)); }
};

TEST_F(KeypadUpgradeTest, SinglePassOfEachKeyMode) {
  struct Case {
    int keyMode;
    const char* keys;
    Bytes firstEntry;  // frame bytes 8-15 of the keypad list
    std::uint8_t addressing;
  } cases[] = {
      {1, "1,3,5-8", {6, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}, 1},
      {2, "0A1B2C3D4E5F", {1, 0, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}, 3},
      {3, "0000001234", {1, 0, 0xFF, 0xFF, 0, 0, 0x04, 0xD2}, 2},
  };
  const std::string path = image300();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyMode);
    host.clear();
    auto fw = KeypadUpgradeBase::serveOn(*base);
    EXPECT_EQ(update(c.keyMode, c.keys, path), 1);
    EXPECT_EQ(host.paramEvents(), kDoneIn300);
    auto lists = fw->frames(2);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Bytes(lists[0].begin() + 8, lists[0].begin() + 16), c.firstEntry);
    auto control = fw->frames(1);
    ASSERT_EQ(control.size(), 2u);
    const std::uint16_t crc = crc16Xmodem(counting(300).data(), 300);
    EXPECT_EQ(Bytes(control[0].begin() + 8, control[0].begin() + 21),
              (Bytes{c.addressing, 0, 1, 9, 1, 2, 3, static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc),
                     0, 0, 0x01, 0x2C}));
    EXPECT_EQ(fw->actions(), (std::vector<int>{1, 0}));
    // Page 0 in 16 packs, page 1 in 3 (bytes 256-299 and four zero bytes), each page ended by
    // its last pack again; every status report echoed with command 0x61.
    EXPECT_EQ(fw->frames(4).size(), 19u);
    ASSERT_EQ(fw->frames(5).size(), 2u);
    EXPECT_EQ(fw->frames(5)[1][11], 2);
    Bytes expected = counting(300);
    expected.resize(304, 0);
    EXPECT_EQ(fw->image(), expected);
    auto echoes = fw->frames(6);
    EXPECT_EQ(echoes.size(), 4u);
    for (const auto& e : echoes) EXPECT_EQ(e[4], 0x61);
    EXPECT_FALSE(device.keypadUpgradeRunning);
  }
}

TEST_F(KeypadUpgradeTest, KeypadsFailingDuringThePages) {
  struct Case {
    const char* name;
    std::vector<Bytes> failures;
    std::vector<std::string> keyEvents;
    Events events;
    std::vector<int> actions;
  } cases[] = {
      {"one keypad failing twice: two events, one failed keypad",
       {failedKeyId(1), failedKeyId(1)},
       {"5/1//400/0.0/ERROR,TIME OUT", "5/1//400/0.0/ERROR,TIME OUT"},
       kDoneIn300,
       {1, 0}},
      {"every keypad failed: the abort",
       {failedKeyId(1), failedKeyId(2)},
       {"5/1//400/0.0/ERROR,TIME OUT", "5/2//400/0.0/ERROR,TIME OUT"},
       {"hd:5/54/STOP"},
       {1, 2}},
  };
  const std::string path = image300();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    Script script;
    script.pageFailures[0] = c.failures;
    script.refusedPages = c.actions.back() == 2 ? std::set<int>{0} : std::set<int>{};
    auto fw = KeypadUpgradeBase::serveOn(*base, script);
    update(1, "1,2", path);
    EXPECT_EQ(host.events("key:"), c.keyEvents);
    EXPECT_EQ(host.paramEvents(), c.events);
    EXPECT_EQ(fw->actions(), c.actions);
  }
}

TEST_F(KeypadUpgradeTest, Endings) {
  Script noEnter;
  noEnter.enterStatus = -1;
  Script refused;
  refused.enterStatus = 0;
  Script noList;
  noList.answerKeyList = false;
  Script noneEnters;
  noneEnters.enterFailures = {failedKeySn(1), failedKeySn(2)};
  noneEnters.keypadsReady = false;
  Script silentKeypads;
  silentKeypads.keypadsReady = false;
  Script silentPage;
  silentPage.silentPages = {1};
  Script noFinal;
  noFinal.finalStatus = -1;
  struct Case {
    const char* name;
    Script script;
    bool file;
    Events events;
    std::vector<int> actions;
    int result;
    platform::Millis atLeastMs;
  } cases[] = {
      {"no answer to the enter", noEnter, true,
       {"hd:5/56/ERROR,START NO RESPONSE", "hd:5/54/STOP"}, {1, 1, 1, 1, 1, 1, 1, 1, 2}, 1, 0},
      {"the enter refused", refused, true, {"hd:5/56/ERROR,START NO RESPONSE", "hd:5/54/STOP"}, {1, 2}, 1, 0},
      {"no keypad list taken", noList, true, {"hd:0/56/ERROR,SEND KEY NO ANSWER"}, {}, 0, 0},
      {"no keypad enters", noneEnters, true,
       {"kp:5/255/0000000001/56/FAIL", "kp:5/255/0000000002/56/FAIL", "hd:5/56/ERROR,NO KEY ENTER DOWNLOAD"}, {1}, 0,
       0},
      {"no file", {}, false, {"hd:0/56/FILE ERROR"}, {}, 0, 0},
      {"silent keypads end the wait", silentKeypads, true,
       {"hd:5/56/ERROR,,ENTER DOWNLOAD NO KEY RESPONSE", "hd:5/54/STOP"}, {1, 2}, 1, 120000},
      {"a silent page ends the wait", silentPage, true,
       {"hd:0/55/0", "hd:5/56/ERROR,DOWNLOAD TIME OUT", "hd:5/54/STOP"}, {1, 2}, 1, 120000},
      {"no final status is a failure the host hears", noFinal, true,
       {"hd:0/55/0", "hd:0/55/85", "hd:0/55/100", "hd:5/54/TIME OUT"}, {1, 0}, 1, 30000},
  };
  const std::string path = image300();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    auto fw = KeypadUpgradeBase::serveOn(*base, c.script);
    const platform::Millis t0 = platform::nowMs();
    EXPECT_EQ(update(3, "1,2", c.file ? path : (folder.path() / "missing.bin").string()), c.result);
    EXPECT_GE(platform::nowMs() - t0, c.atLeastMs);
    EXPECT_EQ(host.paramEvents(), c.events);
    EXPECT_EQ(fw->actions(), c.actions);
    EXPECT_FALSE(device.keypadUpgradeRunning);
    EXPECT_TRUE(device.commandLock.tryLock());  // every ending gives the session back
    device.commandLock.unlock();
  }
}

TEST_F(KeypadUpgradeTest, StopDownloadInEachWait) {
  Script silentKeypads;
  silentKeypads.keypadsReady = false;
  Script silentPage;
  silentPage.silentPages = {0};
  Script noFinal;
  noFinal.finalStatus = -1;
  struct Case {
    const char* name;
    Script script;
    const char* stopAt;
    Events events;
    std::vector<int> actions;
  } cases[] = {
      {"waiting for the keypads", silentKeypads, "wait base response!", {"hd:5/54/STOPED", "hd:5/54/STOP"}, {1, 2}},
      {"waiting for a page", silentPage, "wait status", {"hd:5/54/STOPED", "hd:5/54/STOP"}, {1, 2}},
      {"after a page", {}, "download percent:", {"hd:0/55/0", "hd:5/54/STOPED", "hd:5/54/STOP"}, {1, 2}},
      {"waiting for the final status", noFinal, "exit download ok",
       {"hd:0/55/0", "hd:0/55/85", "hd:0/55/100", "hd:5/54/STOP"}, {1, 0}},
  };
  const std::string path = image300();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    auto fw = KeypadUpgradeBase::serveOn(*base, c.script);
    onFirstLog(c.stopAt, [this] { device.needStopDownload = true; });
    update(3, "1", path);
    host.setLogHook(nullptr);
    EXPECT_EQ(host.paramEvents(), c.events);
    EXPECT_EQ(fw->actions(), c.actions);
  }
}

TEST_F(KeypadUpgradeTest, ADisconnectDuringTheTransferEndsItAtOnceAsAStop) {
  auto fw = KeypadUpgradeBase::serveOn(*base);
  const std::string path = writeFile("fw.bin", counting(256 * 40));
  const platform::Millis took = disconnectDuring(
      DeviceTask{.code = kTaskKeypadFirmware, .baseId = 5, .mode = 3, .valueA = 9, .text1 = path, .text2 = "1",
                 .text3 = "1.2.3"},
      "download percent:5%");
  std::printf("from Disconnect to its \"2\" during a keypad firmware transfer: %lld ms\n", static_cast<long long>(took));
  EXPECT_LT(took, 1000);
  const Events events = host.paramEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "hd:5/54/STOPED"), events.end());
  for (const auto& e : events) EXPECT_EQ(e.find("TIME OUT"), std::string::npos) << e;
  EXPECT_EQ(fw->actions().back(), 2);  // the base is told to abort
}

TEST_F(KeypadUpgradeTest, SendFailuresWhileTheKeypadsEnterDisconnect) {
  Script script;
  script.keypadsReady = false;
  auto fw = KeypadUpgradeBase::serveOn(*base, script);
  // Reports keep coming while nothing can be sent: each echo fails.
  onFirstLog("wait base response!", [this] {
    transport->failWrites = true;
    for (int i = 0; i < 12; ++i) base->inject(sim::answerFrame(0xE1, 5, 0x16, {6, 0, 0, 0}));
  });
  EXPECT_EQ(update(3, "1", image300()), 0);
  EXPECT_EQ(host.paramEvents(), Events{"hd:5/56/ERROR,,ENTER DOWNLOAD NO KEY RESPONSE"});
  EXPECT_TRUE(host.has("disconnect:5"));
  EXPECT_TRUE(host.has("DisconnectSelf"));
  transport->failWrites = false;
}

// The final wait gives up on a link that takes no frame: with status reports coming and every
// echo failing, the 101st failure ends it (the sender's own count goes on past its limit).
TEST_F(KeypadUpgradeTest, SendFailuresInTheFinalWaitDisconnect) {
  Script script;
  script.finalStatus = -1;
  auto fw = KeypadUpgradeBase::serveOn(*base, script);
  onFirstLog("exit download ok", [this] {
    transport->failWrites = true;
    for (int i = 0; i < 110; ++i) base->inject(sim::answerFrame(0xE1, 5, 0x16, {6, 0, 0, 0}));
  });
  const platform::Millis t0 = platform::nowMs();
  EXPECT_EQ(update(3, "1", image300()), 0);
  EXPECT_LT(platform::nowMs() - t0, 30000) << "ended before the final wait's end";
  EXPECT_EQ(host.paramEvents(), (Events{"hd:0/55/0", "hd:0/55/85", "hd:0/55/100", "hd:5/56/TIME OUT"}));
  EXPECT_TRUE(host.has("disconnect:5"));
  transport->failWrites = false;
}

TEST_F(KeypadUpgradeTest, KeypadReportsWaitForTheEndOfTheTransfer) {
  auto fw = KeypadUpgradeBase::serveOn(*base);
  onFirstLog("START download", [this] {
    base->queueReport(sim::keypadReport(5, 1, 1, {0, 7, 1}));
  });
  update(3, "1", image300());
  ASSERT_TRUE(waitUntil([&] { return host.has("key:"); }));
  std::lock_guard g(host.m);
  auto done = std::find(host.lines.begin(), host.lines.end(), "hd:5/54/OK");
  auto key = std::find_if(host.lines.begin(), host.lines.end(), [](const std::string& l) { return l.rfind("key:", 0) == 0; });
  EXPECT_LT(done, key);
}

class SoftBaseUpgradeTest : public FirmwareSessionTest {
 protected:
  SoftBaseUpgradeTest() : FirmwareSessionTest(kPlainModel, kSoftBase) {}
};

TEST_F(SoftBaseUpgradeTest, PagesOf4096BytesInLongFrames) {
  auto fw = KeypadUpgradeBase::serveOn(*base);
  const Bytes data = counting(5000);
  EXPECT_EQ(device.keypadFirmwareUpdate(writeFile("fw.bin", data), "1.0.0", 1, 3, "1"), 1);
  EXPECT_EQ(host.paramEvents(), (Events{"hd:0/55/0", "hd:0/55/81", "hd:0/55/100", "hd:5/54/OK"}));
  auto packs = fw->frames(4);
  ASSERT_EQ(packs.size(), 20u);
  for (const auto& p : packs) {
    ASSERT_EQ(p.size(), kSoftBaseFrameLength);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 5), (Bytes{0xF5, 0xAA, 0xAB, 0x01, 0x0C}));
  }
  auto ends = fw->frames(5);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(Bytes(ends[0].begin(), ends[0].begin() + 12), (Bytes{0xF5, 0xAA, 0xAA, 0x1A, 0x61, 5, 0x16, 5, 0x1E, 0, 0, 0}));
  Bytes expected = data;
  expected.resize(4096 + 1024, 0);
  EXPECT_EQ(fw->image(), expected);
}

TEST_F(SoftBaseUpgradeTest, KeypadErrorsAndFileErrors) {
  Script one;
  one.pageFailures[0] = {failedKeySn(1)};
  Script all;
  all.pageFailures[0] = {failedKeySn(1), failedKeySn(2)};
  all.refusedPages = {0};
  struct Case {
    const char* name;
    Script script;
    Bytes file;
    Events events;
  } cases[] = {
      {"one keypad fails", one, counting(100),
       {"kp:5/255/0000000001/56/KEY ERROR", "hd:0/55/0", "hd:0/55/100", "hd:5/54/OK"}},
      {"every keypad fails", all, counting(100),
       {"kp:5/255/0000000001/56/KEY ERROR", "kp:5/255/0000000002/56/KEY ERROR", "kp:5/255/0000000002/56/All KEY ERROR",
        "hd:5/54/STOP"}},
      {"an empty file", {}, {}, {"hd:0/56/FILE ERROR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    KeypadUpgradeBase::serveOn(*base, c.script);
    device.keypadFirmwareUpdate(writeFile("fw.bin", c.file), "1.0.0", 1, 3, "1,2");
    EXPECT_EQ(host.paramEvents(), c.events);
  }
}

class RepeatedUpgradeTest : public KeypadUpgradeTest {
 protected:
  static Bytes confirmation(std::uint8_t seq, std::uint32_t sn) {
    return sim::keypadReport(5, seq, 21, sim::sn10Record(0x63, sn, {0, 0, 1, 0, 2, 3, 4}));
  }
  int repeated(const char* keys = "0000000001,0000000002,0000000003") { return update(100, keys, image300()); }
  // Keypads 1 to 3 all fail to enter the download.
  static Script noKeypadEnters() {
    Script script;
    script.enterFailures = {failedKeySn(1), failedKeySn(2), failedKeySn(3)};
    script.keypadsReady = false;
    return script;
  }
};

TEST_F(RepeatedUpgradeTest, AllConfirmAfterTheFirstAttempt) {
  Script script;
  script.confirmations = {confirmation(1, 1), confirmation(2, 2), confirmation(3, 3)};
  auto fw = KeypadUpgradeBase::serveOn(*base, script);
  const platform::Millis t0 = platform::nowMs();
  EXPECT_EQ(repeated(), 1);
  EXPECT_LT(platform::nowMs() - t0, 15000);  // the wait ended with the last confirmation
  EXPECT_EQ(host.paramEvents(),
            (Events{"hd:0/55/100", "kp:5/65535/0000000001/56/OK", "kp:5/65535/0000000002/56/OK",
                    "kp:5/65535/0000000003/56/OK", "hd:5/54/OK"}));
  EXPECT_TRUE(host.has("upgrade key array size is 0, quit..."));
  EXPECT_EQ(fw->actions(), (std::vector<int>{1, 0}));
  EXPECT_EQ(fw->frames(1)[0][8], 2);  // decimal SNs, addressing code 2
  const Bytes list = fw->frames(2).at(0);
  EXPECT_EQ(Bytes(list.begin() + 10, list.begin() + 16), (Bytes{0xFF, 0xFF, 0, 0, 0, 1}));
}

// The host's SNs need not be written with ten digits: "2" is the keypad whose reports say
// 0000000002, for its confirmation and for its failure alike.
TEST_F(RepeatedUpgradeTest, SnsAreMatchedByValueNotByText) {
  Script confirming;
  confirming.confirmations = {confirmation(1, 1), confirmation(2, 2), confirmation(3, 3)};
  struct Case {
    const char* name;
    Script script;
    Events events;
  } cases[] = {
      {"all confirm", confirming,
       {"hd:0/55/100", "kp:5/65535/0000000001/56/OK", "kp:5/65535/0000000002/56/OK", "kp:5/65535/0000000003/56/OK",
        "hd:5/54/OK"}},
      {"none enters: no progress event", noKeypadEnters(), {"hd:5/54/DONE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    auto fw = KeypadUpgradeBase::serveOn(*base, c.script);
    EXPECT_EQ(repeated("1,2,3"), 1);
    EXPECT_EQ(host.paramEvents(), c.events);
  }
}

// A base that falls silent inside an attempt ends the update with its end report, not with a
// "STOP" nobody asked for.
TEST_F(RepeatedUpgradeTest, ABaseSilentInAnAttemptEndsWithTheEndReport) {
  Script script;
  script.silentPages = {1};
  auto fw = KeypadUpgradeBase::serveOn(*base, script);
  EXPECT_EQ(repeated(), 1);
  EXPECT_EQ(host.paramEvents(), (Events{"hd:5/56/ERROR,DOWNLOAD TIME OUT", "hd:5/54/DONE"}));
  EXPECT_EQ(fw->actions(), (std::vector<int>{1, 2}));
}

TEST_F(RepeatedUpgradeTest, AKeypadThatNeverConfirmsGetsFourAttempts) {
  Script script;
  script.confirmations = {confirmation(1, 1), confirmation(2, 2)};
  auto fw = KeypadUpgradeBase::serveOn(*base, script);
  EXPECT_EQ(repeated(), 1);
  EXPECT_EQ(host.paramEvents(),
            (Events{"hd:0/55/66", "hd:0/55/66", "hd:0/55/66", "hd:0/55/66", "kp:5/65535/0000000001/56/OK",
                    "kp:5/65535/0000000002/56/OK", "hd:5/54/DONE"}));
  EXPECT_EQ(fw->actions(), (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
  auto lists = fw->frames(2);
  ASSERT_EQ(lists.size(), 4u);
  EXPECT_EQ(lists[3][8], 1);  // the later attempts list the pending keypad alone
  EXPECT_EQ(lists[3][15], 3);
}

TEST_F(RepeatedUpgradeTest, NoKeypadEntersOrAStopDuringTheWait) {
  const Script script = noKeypadEnters();
  struct Case {
    const char* name;
    bool stop;
    Events events;
    std::vector<int> actions;
    platform::Millis atLeastMs;
  } cases[] = {
      {"four attempts, each followed by the whole wait", false, {"hd:5/54/DONE"}, {1, 1, 1, 1}, 4 * 15000},
      {"a stop ends the wait at its next step", true, {"hd:5/54/STOPED"}, {1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    auto fw = KeypadUpgradeBase::serveOn(*base, script);
    if (c.stop) onFirstLog("keypda upgrade recv keypads failed", [this] { device.needStopDownload = true; });
    const platform::Millis t0 = platform::nowMs();
    EXPECT_EQ(repeated(), 1);
    EXPECT_GE(platform::nowMs() - t0, c.atLeastMs);
    if (c.stop) {
      EXPECT_LT(platform::nowMs() - t0, 15000);
    }
    EXPECT_EQ(host.paramEvents(), c.events);
    EXPECT_EQ(fw->actions(), c.actions);
    host.setLogHook(nullptr);
  }
}

}  // namespace
}  // namespace keypad
