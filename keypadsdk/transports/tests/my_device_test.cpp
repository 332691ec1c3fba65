#include "keypadsdk/my_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "keypadsdk/sdk_config.h"
#include "link_test_support.h"
#include "platform/virtual_clock.h"

namespace keypad {
namespace {

using sim::answerFrame;
using sim::Bytes;
using test::openScripted;
using test::RecordingHost;
using test::TestLink;
using test::toFrame;

class LinkTest : public testing::Test {
 protected:
  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
  RecordingHost host;
  std::shared_ptr<sim::BaseStationSim> base = std::make_shared<sim::BaseStationSim>(3);
  TestLink link{&host};

  std::uint8_t request(std::uint8_t cmd, std::uint8_t sub, std::uint8_t* buf) {
    buildShortFrame(buf, 1024, 0x1F, cmd, 3, sub);
    return 0;
  }
};

TEST_F(LinkTest, OpenByModeAndAddress) {
  EXPECT_FALSE(link.open("192.168.1", kTcp));
  EXPECT_FALSE(link.open("base.local", kTcp));
  EXPECT_EQ(link.transportKind(), 0);
  EXPECT_FALSE(link.open("x", kSoftBase));
  EXPECT_TRUE(host.logged("open r=0"));
  EXPECT_EQ(link.transportKind(), 0);
  EXPECT_FALSE(link.transportOpen());
  EXPECT_FALSE(link.open("x", 9));
  EXPECT_TRUE(TcpDataSrc::isDottedAddress("10.0.0.1"));
  EXPECT_FALSE(TcpDataSrc::isDottedAddress("10.0.0.1.2"));
  ASSERT_NE(openScripted(link, base), nullptr);
  EXPECT_TRUE(link.transportOpen());
  EXPECT_EQ(link.openedPath(), "10.0.0.1");
  link.close();
  EXPECT_FALSE(link.transportOpen());
  EXPECT_FALSE(link.receiveFrames());
}

TEST_F(LinkTest, ExchangeWithSpacingAndAnswerById) {
  openScripted(link, base);
  std::uint8_t buf[1024];
  request(0x60, 0x01, buf);
  ASSERT_GT(link.sendFrame(buf, 1024), 0);
  ASSERT_GT(link.sendFrame(buf, 1024), 0);
  BaseFrame out;
  ASSERT_TRUE(link.getDataByCmdIdType(out, 200, 0xE001, false));
  EXPECT_EQ(out.p(1), 3);
  auto sent = base->sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_GE(sent[1].atMs - sent[0].atMs, 5);  // the link's own spacing
  EXPECT_EQ(sent[0].bytes.size(), 35u);
}

TEST_F(LinkTest, WaitConsumesOtherAnswersAndTimesOutOnTheClock) {
  auto* src = openScripted(link, base);
  src->deliver(answerFrame(0xE0, 3, 0x01));
  platform::Millis t0 = platform::nowMs();
  BaseFrame out;
  EXPECT_FALSE(link.getDataByCmdIdType(out, 300, 0xE103, false));
  EXPECT_GE(platform::nowMs() - t0, 300);
  EXPECT_TRUE(host.logged("get datas ERR3 0xE0 0x1 need 0xE1 0x3"));
  EXPECT_TRUE(host.logged("get Data ERR3: timeout"));
  EXPECT_EQ(link.responseRing.count(), 0);  // the E001 answer was consumed
}

TEST_F(LinkTest, WaitAckClearFirstLosesEarlierAnswers) {
  auto* src = openScripted(link, base);
  src->deliver(answerFrame(0xB0, 3, 0x00));
  link.receiveFrames();
  BaseFrame out;
  EXPECT_FALSE(link.waitAck(out, 50, 0, true));
  src->deliver(answerFrame(0xB0, 3, 0x00));
  EXPECT_TRUE(link.waitAck(out, 50, 0, false));
}

TEST_F(LinkTest, ClosedLinkEndsWaitsWithoutSleeping) {
  BaseFrame out;
  platform::Millis t0 = platform::nowMs();
  EXPECT_FALSE(link.getDataByCmdIdType(out, 600000, 0xE001, false));
  EXPECT_EQ(platform::nowMs(), t0);
}

TEST_F(LinkTest, E108WaitGivesUpAfter200Ms) {
  openScripted(link, base);
  BaseFrame out;
  platform::Millis t0 = platform::nowMs();
  EXPECT_FALSE(link.getDataE108ByKey(out, 5000, 0xE108, 7, 0));
  platform::Millis took = platform::nowMs() - t0;
  EXPECT_GE(took, 200);
  EXPECT_LT(took, 205);
}

TEST_F(LinkTest, AfterTheDeadlineTheRestOfTheRingIsSearched) {
  auto* src = openScripted(link, base);
  for (int i = 0; i < 3; ++i) src->deliver(answerFrame(0xE0, 3, 0x05));
  src->deliver(answerFrame(0xE1, 3, 0x03));
  BaseFrame out;
  // One pass: the frames arrive, the deadline passes, and the match is found behind three others.
  EXPECT_TRUE(link.getDataByCmdIdType(out, 1, 0xE103, false));
}

TEST_F(LinkTest, CrcMismatchWipesTheFrameAndEndsWaitAck) {
  base->crcFlag = 1;
  auto* src = openScripted(link, base);
  link.crcSupported = 1;
  base->setCorruptAnswers(true);
  std::uint8_t buf[1024];
  request(0x30, 0x00, buf);
  base->on(0x30, 0x00, [](const BaseFrame&) { return std::vector<Bytes>{answerFrame(0xB0, 3, 0x00)}; });
  link.sendFrame(buf, 1024);
  BaseFrame out;
  EXPECT_FALSE(link.waitAck(out, 500, 0, false));
  EXPECT_TRUE(host.logged("recv package crc error!"));
  EXPECT_TRUE(host.logged("get datas ERR2 0x0 0x0 need 0xB0")) << "the wiped frame's mismatch line comes first";
  EXPECT_EQ(out.data[3], 0);
  EXPECT_EQ(out.data[0], 0xF5);
  EXPECT_LT(platform::nowMs(), 500);  // ended at once, not by the time-out
  // A good CRC passes, and the sent frame carries the CRC in the caller's buffer too.
  base->setCorruptAnswers(false);
  base->setCrc(true);
  link.sendFrame(buf, 1024);
  EXPECT_EQ((buf[33] << 8 | buf[34]), crc16Xmodem(buf + 4, 29));
  EXPECT_TRUE(link.waitAck(out, 500, 0, false));
  (void)src;
}

TEST_F(LinkTest, CrcIsCheckedOnShortFramesOnly) {
  auto* src = openScripted(link, base);
  link.crcSupported = 1;
  BaseFrame out;
  // A wiped frame met by another wait is dropped; the wait goes on and finds its answer.
  src->deliver(answerFrame(0xE1, 3, 0x03));
  Bytes good = answerFrame(0xE1, 3, 0x03);
  putFrameCrc(good.data(), good.size());
  src->deliver(good);
  EXPECT_TRUE(link.getDataByCmdIdType(out, 100, 0xE103, false));
  EXPECT_TRUE(host.logged("recv package crc error!"));
  EXPECT_TRUE(host.logged("get datas ERR3 0x0 0x0 need 0xE1 0x3"));

  // Long-form frames carry no CRC: taken as they come.
  host.logs.clear();
  Bytes longForm{kFrameSync0, kFrameSync1, kLongForm, 0x00, 0x20, 0xE1, 3, 0x04};
  longForm.resize(5 + 0x20, 0x00);
  src->deliver(longForm);
  EXPECT_TRUE(link.getDataByCmdIdType(out, 100, 0xE104, false));
  EXPECT_FALSE(host.logged("recv package crc error!"));

  // A short frame too short to hold a CRC fails the check; even its one payload byte is wiped,
  // so an acknowledgement byte alone is never taken as one.
  for (const Bytes& tiny : {Bytes{kFrameSync0, kFrameSync1, kShortForm, 0x01, 0xB0},
                            Bytes{kFrameSync0, kFrameSync1, kShortForm, 0x00}}) {
    SCOPED_TRACE(tiny.size());
    host.logs.clear();
    src->deliver(tiny);
    const platform::Millis t0 = platform::nowMs();
    EXPECT_FALSE(link.waitAck(out, 500, 0, false));
    EXPECT_LT(platform::nowMs() - t0, 500) << "ended by the wiped frame, not the time-out";
    EXPECT_TRUE(host.logged("recv package crc error!"));
    EXPECT_TRUE(host.logged("get datas ERR2 0x0 0x0 need 0xB0"));
  }
}

TEST_F(LinkTest, FrameSplitAcrossTwoReadsIsKept) {
  auto* src = openScripted(link, base);
  src->splitAnswersAt = 17;
  std::uint8_t buf[1024];
  request(0x60, 0x01, buf);
  link.sendFrame(buf, 1024);
  BaseFrame out;
  EXPECT_TRUE(link.getDataByCmdIdType(out, 100, 0xE001, false));
}

TEST_F(LinkTest, AFragmentLeftBySilenceDoesNotSwallowTheNextAnswer) {
  auto* src = openScripted(link, base);
  const Bytes stopped = answerFrame(0xE0, 3, 0x01);
  src->deliver(Bytes(stopped.begin(), stopped.begin() + 10));  // the base stops mid-frame
  BaseFrame out;
  EXPECT_FALSE(link.getDataByCmdIdType(out, 300, 0xE001, false)) << "nothing whole arrived";
  src->deliver(answerFrame(0xE1, 3, 0x03));
  EXPECT_TRUE(link.getDataByCmdIdType(out, 100, 0xE103, false));
}

TEST_F(LinkTest, PresortTable) {
  openScripted(link, base);
  link.baseId = 3;
  struct Case {
    const char* name;
    Bytes payload;  // from command on
    bool report;
    const char* event;  // host event expected ("" none)
  } cases[] = {
      {"keypad report with data", {0xE0, 3, 5, 0x00, 1}, true, ""},
      {"keypad report FF", {0xE0, 3, 5, 0xFF, 0}, true, ""},
      {"keypad report without data", {0xE0, 3, 5, 0x01, 0}, false, ""},
      {"E0 06", {0xE0, 3, 6}, true, ""},
      {"D9 push", {0xD9, 3, 0}, true, ""},
      {"notify", {0xE1, 3, 0x0B, 0x14, 2}, false, ""},
      {"param 31", {0xE1, 3, 0x0A, 3, 42}, false, "3/31/42"},
      {"param 32", {0xE1, 3, 0x0A, 4, 7}, false, "3/32/7"},
      {"param list", {0xE1, 3, 0x0A, 6, 3, 7, 8, 9}, false, "3/304/3,7,8,9"},
      {"param list too long for the frame", {0xE1, 3, 0x0A, 6, 200, 7}, false, ""},
      {"user info ack", {0xB0, 3, 0, 0x0B, 8}, false, ""},
      {"other", {0xE1, 3, 0x03}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.events.clear();
    Bytes f = {0xF5, 0xAA, 0xAA, static_cast<std::uint8_t>(c.payload.size())};
    f.insert(f.end(), c.payload.begin(), c.payload.end());
    EXPECT_EQ(link.presortFrame(toFrame(f)), c.report);
    if (*c.event) EXPECT_EQ(host.events, std::vector<std::string>{c.event});
    else EXPECT_TRUE(host.events.empty());
  }
  EXPECT_EQ(link.notifyQueue.count(), 1);
  EXPECT_EQ(link.userInfoAckQueue.count(), 1);
  Bytes exam = {0xF5, 0xAA, 0xAA, 0x1F, 0xE0, 3, 0x0C, 1, 4, 2};
  exam.resize(35, 0);
  EXPECT_FALSE(link.presortFrame(toFrame(exam)));
  EXPECT_EQ(link.examPackets, std::vector<int>{0x0402});
}

TEST_F(LinkTest, ReportsGoToTheReportRing) {
  auto* src = openScripted(link, base);
  src->deliver(answerFrame(0xE0, 3, 0x05, {0x00, 1}));
  src->deliver(answerFrame(0xE1, 3, 0x03));
  link.receiveFrames();
  EXPECT_EQ(link.reportRing.count(), 1);
  EXPECT_EQ(link.responseRing.count(), 1);
  BaseFrame out;
  EXPECT_TRUE(link.popReport(out));
  EXPECT_EQ(out.p(2), 5);
}

TEST_F(LinkTest, AFullRingLogsEachFrameItDrops) {
  auto* src = openScripted(link, base);
  for (int i = 0; i < 257; ++i) src->deliver(answerFrame(0xE0, 3, 0x05, {0x00, 1}));
  link.receiveFrames();
  EXPECT_EQ(link.reportRing.count(), 255);
  EXPECT_EQ(link.reportRing.dropped(), 2u);
  EXPECT_TRUE(host.logged("reportRing full, oldest frame dropped (1 dropped)"));
  EXPECT_TRUE(host.logged("reportRing full, oldest frame dropped (2 dropped)"));
  EXPECT_FALSE(host.logged("responseRing full"));
}

TEST_F(LinkTest, HundredthFailedSendQueuesOneDisconnect) {
  auto* src = openScripted(link, base);
  link.baseId = 3;
  src->failWrites = true;
  std::uint8_t buf[1024];
  request(0x61, 0x0B, buf);
  for (int i = 0; i < 99; ++i) link.sendFrame(buf, 1024);
  EXPECT_TRUE(host.disconnects.empty());
  link.sendFrame(buf, 1024);
  EXPECT_EQ(host.disconnects, std::vector<int>{3});
  // The count goes on past the limit (waits that give up on more failures must see them),
  // without a second disconnect.
  EXPECT_EQ(link.sendFailureCount(), 100);
  for (int i = 0; i < 50; ++i) link.sendFrame(buf, 1024);
  EXPECT_EQ(host.disconnects.size(), 1u);
  EXPECT_EQ(link.sendFailureCount(), 150);
  link.resetSendFailures();
  link.bootLoaderMode = true;
  for (int i = 0; i < 150; ++i) link.sendFrame(buf, 1024);
  EXPECT_EQ(host.disconnects.size(), 1u);
  EXPECT_EQ(link.sendFailureCount(), 150);
}

TEST_F(LinkTest, BrokenLinkRaisesReadErrorOnce) {
  auto* src = openScripted(link, base);
  src->brokenLink = true;
  link.receiveFrames();
  link.receiveFrames();
  EXPECT_EQ(link.readErrors, 1);
}

TEST_F(LinkTest, LogModeTracesSendAndReceive) {
  host.mode = 1;
  openScripted(link, base);
  std::uint8_t buf[1024];
  request(0x60, 0x01, buf);
  link.sendFrame(buf, 1024);
  link.receiveFrames();
  EXPECT_TRUE(host.logged("SEND:35"));
  EXPECT_TRUE(host.logged("RECEIVE:35"));
}

TEST(IoTrace, GoldenLine) {
  const std::uint8_t bytes[] = {0xF5, 0xAA, 0xAA, 0x1F, 0x60, 0x01, 0x01, 0x00, 0x00, 0x10};
  EXPECT_EQ(IoTrace::formatLine(bytes, 10, 64, true, true, 9999),
            "OUT 9999ms f5 aa aa 1f 60 01 01 00 00 10 \r\n");
  EXPECT_EQ(IoTrace::formatLine(bytes, 10, 4, false, false, 12), "IN -0012ms f5 aa aa 1f \r\n");
  EXPECT_EQ(IoTrace::formatLine(bytes, 2, 64, false, true, 123456), "IN  9999ms f5 aa \r\n");
}

TEST_F(LinkTest, TraceFilePerConnection) {
  sdkConfig().writeBaseStationIoData = 1;
  auto cwd = std::filesystem::current_path();
  std::string dir = (std::filesystem::temp_directory_path() / ("trace." + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  {
    TestLink one(&host), other(&host);
    openScripted(one, base);
    other.transportFactory = [&](int, const std::string&) { return std::make_unique<sim::ScriptedDataSrc>(base); };
    other.open("10.0.0.2", kTcp);
    std::uint8_t buf[1024];
    request(0x60, 0x01, buf);
    one.sendFrame(buf, 1024);
    other.sendFrame(buf, 1024);
    EXPECT_NE(one.traceFileName(), other.traceFileName());
  }
  sdkConfig().writeBaseStationIoData = 0;
  std::filesystem::current_path(cwd);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    ++files;
    std::ifstream in(e.path());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("OUT 9999ms f5 aa aa 1f 60 03 01", 0), 0u) << line;
  }
  std::filesystem::remove_all(dir);
  EXPECT_EQ(files, 2);
}

}  // namespace
}  // namespace keypad
