// Voice and picture keypads found in kind-30 records: the session's keypad list, its audio
// worker and the events they raise, on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "device_test_support.h"
#include "keypadsdk/audio_packet_worker.h"
#include "keypadsdk/keypad_list.h"
#include "keypadsdk/keypad_media_files.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/testing/keypad_reports.h"

namespace keypad {
namespace {

using sim::Bytes;

constexpr std::uint32_t kSn = 1234567;
const std::string kSnText = "0001234567";

Bytes record(std::uint8_t kind, std::uint32_t sn = kSn) {
  Bytes r(60, 0);
  r[0] = kind;
  r[1] = static_cast<std::uint8_t>(sn >> 24);
  r[2] = static_cast<std::uint8_t>(sn >> 16);
  r[3] = static_cast<std::uint8_t>(sn >> 8);
  r[4] = static_cast<std::uint8_t>(sn);
  return r;
}

// Voice segment `seg` of one piece carrying one whole frame (of zero bytes: speex silence).
Bytes voice95(int seg, int keyId = 0x0102) {
  Bytes r = record(0x95);
  r[5] = static_cast<std::uint8_t>(keyId);
  r[6] = static_cast<std::uint8_t>(keyId >> 8);
  r[7] = static_cast<std::uint8_t>(seg);
  r[8] = 32;
  r[9] = 0x11;
  return r;
}

void put(Bytes& r, std::size_t at, const std::string& text) { std::copy(text.begin(), text.end(), r.begin() + static_cast<std::ptrdiff_t>(at)); }

class KeypadDiscoveryTest : public DeviceTest {
 protected:
  KeypadDiscoveryTest() {
    setKeypadMediaRoot(folder.path().string());
    device.logMode = 1;
    device.workFolder = folder.path().string();  // the vote-again file of a vote start goes here
  }
  ~KeypadDiscoveryTest() override {
    sdkConfig().keypadOfflineTimeoutMs = savedOfflineMs;
    setKeypadMediaRoot("");
  }
  void take(const Bytes& r) {
    switch (r[0]) {
      case 0x95: device.takeKeypadRecord95(r.data()); break;
      case 0x97: device.takeKeypadRecord97(r.data()); break;
      case 0x98: device.takeKeypadRecord98(r.data()); break;
      default: device.takeKeypadRecord9B(r.data()); break;
    }
    ++taken;
  }
  // Lets the audio worker hand every record over.
  void settle() {
    while (device.audioWorker().handled() < taken) platform::sleepMs(1);
  }
  void waitFor(const std::string& line) {
    while (!host.has(line)) platform::sleepMs(1);
  }

  platform::testing::TestFolder folder{"discovery"};
  int savedOfflineMs = sdkConfig().keypadOfflineTimeoutMs;
  Device device{&host};
  std::uint64_t taken = 0;
};

TEST_F(KeypadDiscoveryTest, RecordsOfANewKeypadMakeItOnceAndQueueEach) {
  take(voice95(1));
  take(voice95(2));
  settle();
  EXPECT_EQ(device.keypadList().size(), 1u);
  EXPECT_EQ(device.audioWorker().handled(), 2u);
  EXPECT_EQ(host.events("key:")[0], "0/258/" + kSnText + "/3/0.0/1");  // then its recording (8)
  EXPECT_EQ(host.events("hd:"), std::vector<std::string>{"0/305/" + kSnText});
  EXPECT_TRUE(host.has("parse data got new keypad sn=0001234567, id=258"));
  EXPECT_TRUE(host.has("sn=0001234567, close flag=1"));
  EXPECT_TRUE(host.has("add new keypad, total size=1"));
}

TEST_F(KeypadDiscoveryTest, TheFirstVoiceRecordReportsTheKeypadInformation) {
  Bytes a = voice95(0, 0x0203);
  put(a, 10, "textA");
  put(a, 23, "textB-twelve");  // twelve characters, no zero after them
  a[36] = 0x00, a[37] = 0x01, a[38] = 0x00, a[39] = 0x00;  // C = 65536
  a[40] = 0x01, a[41] = 0x02;                             // D = 258
  a[42] = 0xFF, a[43] = 50;                               // E = 50 / 20
  a[44] = 0x00, a[45] = 0x09;
  Bytes b = voice95(0, 0x0203);
  b[42] = 0x01, b[43] = 0x2C;  // E = 300 / 100
  Bytes c = record(0x97, 77);
  put(c, 8, "A97");
  put(c, 21, "B97");
  c[37] = 5, c[39] = 6, c[40] = 0x00, c[41] = 0x7D, c[43] = 8;
  Bytes d = record(0x98, 78);
  take(a);
  take(b);
  take(c);
  take(d);
  std::vector<std::string> info;
  for (const auto& e : host.events("key:"))
    if (e.find("/242/") != std::string::npos) info.push_back(e);
  EXPECT_EQ(info, (std::vector<std::string>{"0/515/" + kSnText + "/242/0.0/textB-twelve,textA,65536,258,2.50,9",
                                             "0/515/" + kSnText + "/242/0.0/,,0,0,3.00,0",
                                             "0/0/0000000077/242/0.0/B97,A97,5,6,1.25,8"}));
  EXPECT_TRUE(host.has("parse data got new keypad97 sn=0000000078"));
}

TEST_F(KeypadDiscoveryTest, AVoteOpenOnTimeoutKeepsNewKeypadsStreams) {
  device.voteParams = {1, 0, 0, 0, 0, 0};
  device.currmode = 16;
  take(voice95(1));
  settle();
  EXPECT_TRUE(host.has("sn=0001234567, close flag=0"));
  EXPECT_FALSE(device.keypadList().find(kSnText)->closeOnTimeout());
}

TEST_F(KeypadDiscoveryTest, RecordingsAreReportedAsKeyEvents8And10) {
  take(voice95(1));
  take(voice95(0));  // stop signal: the recording ends
  settle();
  std::vector<std::string> recordings;
  for (const auto& e : host.events("key:"))
    if (e.find("/8/") != std::string::npos || e.find("/10/") != std::string::npos) recordings.push_back(e);
  ASSERT_EQ(recordings.size(), 2u);
  const std::string path = recordings[0].substr(recordings[0].rfind('/') + 1);
  EXPECT_EQ(recordings[0], "0/258/" + kSnText + "/8/0.0/" + recordings[0].substr(recordings[0].find("/8/0.0/") + 7));
  EXPECT_NE(recordings[1].find("/10/0.0/"), std::string::npos);
  EXPECT_EQ(recordings[0].substr(recordings[0].find("/8/0.0/") + 7), recordings[1].substr(recordings[1].find("/10/0.0/") + 8));
  EXPECT_TRUE(std::filesystem::exists(recordings[1].substr(recordings[1].find("/10/0.0/") + 8)));
}

TEST_F(KeypadDiscoveryTest, RealTimeVoiceReachesTheHostAndPicturesDoNot) {
  device.voteParams = {0, 0, 0, 0, 0, 1};
  device.currmode = 16;
  take(voice95(1));
  Bytes picture = record(0x9B, 99);
  picture[9] = 2;  // a part, no header
  take(picture);
  settle();
  take(voice95(0));
  settle();
  EXPECT_EQ(host.events("voice:"), (std::vector<std::string>{"258/" + kSnText + "/640/0", "258/" + kSnText + "/0/1"}));
  EXPECT_TRUE(host.has("parse data got new keypad9B sn=0000000099"));
}

TEST_F(KeypadDiscoveryTest, ForcedPictureSaveAndBacklogReport) {
  Bytes header = record(0x9B);
  const Bytes marker = {0xFF, 0xFF, 0xAA, 0xAA, 0x55, 0x55, 0xAA, 0xAA, 0xFF, 0xFF, 0, 0, 0, 0, 100};
  std::copy(marker.begin(), marker.end(), header.begin() + 10);
  header[9] = 1;
  take(header);
  settle();
  device.debugCommand(1001, "0000000009");  // no such keypad: nothing
  device.debugCommand(1001, kSnText);
  auto saved = host.events("key:0/0/" + kSnText + "/300/0.0/");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(saved[0]), 100u);
  device.debugCommand(100, "");
  waitFor("debug end show queue size=0");
  EXPECT_TRUE(host.has("debug start show queue size=0, dropped=0"));
}

TEST_F(KeypadDiscoveryTest, KeypadsGoOfflineOnTheReceiveThread) {
  sdkConfig().keypadOfflineTimeoutMs = 50;
  take(voice95(1));
  settle();
  while (host.events("hd:").back() != "0/305/") platform::sleepMs(1);
  EXPECT_TRUE(host.has("key:0/258/" + kSnText + "/3/0.0/0"));
  EXPECT_TRUE(host.has("sn=0001234567 timeout, offline, close file"));
}

TEST_F(KeypadDiscoveryTest, VoteStartsAndStopsReachTheKeypads) {
  ASSERT_TRUE(connect(device, kTcp, 0));
  take(voice95(1));
  settle();
  run(device, DeviceTask{.code = kTaskVoteStart, .baseId = 5, .mode = 16, .text1 = "1,0,0,0,0,1"});
  EXPECT_TRUE(host.has("sn=0001234567 vote mode is voice, do not detect heartbeat"));
  EXPECT_FALSE(device.keypadList().find(kSnText)->closeOnTimeout());
  run(device, DeviceTask{.code = kTaskVoteStop, .baseId = 0});
  EXPECT_TRUE(host.has("sn=0001234567 vote mode is not voice, detect heartbeat"));
  EXPECT_TRUE(device.keypadList().find(kSnText)->closeOnTimeout());
  device.mDisconnect();
}

// A base whose acknowledgement gets lost sends its report again with every poll. A report of
// three voice segments sent several times over the link is heard once: each segment's frame
// reaches the host's real-time stream once, also the first segments, which the keypad alone
// would take for new speech after the last one.
TEST_F(KeypadDiscoveryTest, AVoiceReportTheBaseSendsAgainIsHeardOnce) {
  ASSERT_TRUE(connect(device, kTcp, 0));
  run(device, DeviceTask{.code = kTaskVoteStart, .baseId = 5, .mode = 16, .text1 = "0,0,0,0,0,1"});
  base->silence(0x60, 0x06);  // our acknowledgements get no answer: the base keeps resending
  const auto pollsBefore = sendTimes(0x60, 0x05).size();
  base->queueReport(sim::tenAnswerReport(5, 1, {voice95(1), voice95(2), voice95(3)}));
  while (sendTimes(0x60, 0x05).size() < pollsBefore + 4) platform::sleepMs(10);
  base->unsilence(0x60, 0x06);
  while (base->pendingReports() != 0) platform::sleepMs(10);
  base->queueReport(sim::tenAnswerReport(5, 2, {voice95(0)}));  // the stop signal
  while (host.events("voice:").empty() || host.events("voice:").back().back() != '1') platform::sleepMs(10);
  EXPECT_EQ(host.events("voice:"), (std::vector<std::string>{"258/" + kSnText + "/640/0", "258/" + kSnText + "/640/0",
                                                             "258/" + kSnText + "/640/0", "258/" + kSnText + "/0/1"}));
  EXPECT_TRUE(host.has("voice record 0x95 of sn=" + kSnText + " sent again, dropped"));
  device.mDisconnect();
}

}  // namespace
}  // namespace keypad
