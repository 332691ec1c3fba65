// The intake of keypad reports against the simulated base on the virtual clock: what is
// acknowledged and when, the polls and their pacing, reports dropped during an
// acknowledgement and sent again by the base, and a vote whose answers each reach the host once.
#include <gtest/gtest.h>

#include "device_test_support.h"
#include "keypadsdk/testing/keypad_reports.h"
#include "keypadsdk/text_utils.h"

namespace keypad {
namespace {

using sim::Bytes;
using sim::join;
using sim::keypadReport;
using sim::sn12Record;

// A single value (kind 1) of keypad `keyId` in a report numbered `seq`.
Bytes singleValue(std::uint8_t seq, int keyId, std::uint8_t value = 1) {
  return keypadReport(5, seq, 1, {static_cast<std::uint8_t>(keyId >> 8), static_cast<std::uint8_t>(keyId), value});
}

class ReportIntakeTest : public ConnectedSessionTest {
 protected:
  ReportIntakeTest() : ConnectedSessionTest("keypad-reports") {}

  // Lets virtual time run until `done` holds (at most 100 s).
  template <typename Done>
  bool waitUntil(Done done) {
    for (int i = 0; i < 10000 && !done(); ++i) platform::sleepMs(10);
    return done();
  }
  // The sequence bytes (7-16) of each acknowledgement the base received.
  std::vector<Bytes> acks() {
    std::vector<Bytes> out;
    for (const auto& f : sentFrames(0x60, 0x06)) out.emplace_back(f.begin() + 7, f.begin() + 17);
    return out;
  }
  static Bytes ackList(Bytes seqs) {
    seqs.resize(10, 0xFF);
    return seqs;
  }
};

TEST_F(ReportIntakeTest, TakenReportsAreAcknowledgedThenTheBaseIsPolled) {
  for (std::uint8_t seq : {1, 2, 3}) base->queueReport(singleValue(seq, seq));
  ASSERT_TRUE(waitUntil([&] { return !acks().empty() && base->pendingReports() == 0; }));
  platform::sleepMs(300);
  EXPECT_EQ(host.events("key:"), (std::vector<std::string>{"5/1//1/0.0/1", "5/2//1/0.0/1", "5/3//1/0.0/1"}));
  EXPECT_EQ(acks(), std::vector<Bytes>{ackList({1, 2, 3})});
  // The poll follows its acknowledgement.
  auto sent = base->sent();
  auto ack = std::find_if(sent.begin(), sent.end(), [](const sim::SentFrame& s) { return s.bytes[4] == 0x60 && s.bytes[6] == 6; });
  ASSERT_NE(ack, sent.end());
  ASSERT_NE(ack + 1, sent.end());
  EXPECT_EQ((ack + 1)->bytes[6], 0x05);
}

TEST_F(ReportIntakeTest, TheTenthReportAndReportsNumberedTenOrFFAreAcknowledgedAtOnce) {
  struct Case {
    const char* name;
    Bytes seqs;
    std::vector<Bytes> acks;
    bool atOnce;  // the first acknowledgement goes out before the 200 ms poll spacing
  } cases[] = {
      {"eleven reports: ten, then one", {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12},
       {ackList({1, 2, 3, 4, 5, 6, 7, 8, 9, 11}), ackList({12})}, true},
      {"a report numbered 0x0A first", {0x0A}, {ackList({0x0A})}, true},
      {"a report without content", {0xFF}, {ackList({0xFF})}, true},
      {"an ordinary report waits for the poll spacing", {3}, {ackList({3})}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Start from an idle session whose last poll just went out.
    ASSERT_TRUE(waitUntil([&] { return base->countSent(0x60, 0x05) > 0; }));
    const std::size_t acksBefore = acks().size();
    const auto queuedAt = platform::nowMs();
    for (std::uint8_t seq : c.seqs) base->queueReport(singleValue(seq, 7, seq));
    ASSERT_TRUE(waitUntil([&] { return acks().size() >= acksBefore + c.acks.size() && base->pendingReports() == 0; }));
    auto all = acks();
    EXPECT_EQ(std::vector<Bytes>(all.begin() + static_cast<long>(acksBefore), all.end()), c.acks);
    auto ackTimes = sendTimes(0x60, 0x06);
    EXPECT_EQ(ackTimes[acksBefore] - queuedAt < 100, c.atOnce);
    platform::sleepMs(500);
  }
}

TEST_F(ReportIntakeTest, ReportsDuringTheAcknowledgementAreDroppedAndTheBaseSendsThemAgain) {
  base->queueReport(singleValue(1, 1));
  ASSERT_TRUE(waitUntil([&] { return host.events("key:").size() == 1; }));
  // Forwarded by the base while the session waits for its acknowledgement's answer.
  base->queueReport(singleValue(2, 2), true);
  base->queueReport(singleValue(3, 3), true);
  ASSERT_TRUE(waitUntil([&] { return host.events("key:").size() >= 3 && base->pendingReports() == 0; }));
  platform::sleepMs(1000);
  EXPECT_EQ(host.events("key:"), (std::vector<std::string>{"5/1//1/0.0/1", "5/2//1/0.0/1", "5/3//1/0.0/1"}));
  EXPECT_TRUE(host.has("get keyDatas ERR1 0xE0 0x5 need 0xE0 0x6, size=1"));
  EXPECT_EQ(acks().front(), ackList({1}));
}

TEST_F(ReportIntakeTest, AnUnansweredAcknowledgementIsSentFourTimesThenForgotten) {
  // Reports the base delivers once: nothing comes again after the acknowledgement gives up.
  base->silence(0x60, 0x06);
  base->inject(singleValue(0x0A, 1));
  ASSERT_TRUE(waitUntil([&] { return host.has("verifyKeyEvent err\n"); }));
  platform::sleepMs(1000);
  const auto times = sendTimes(0x60, 0x06);
  ASSERT_EQ(times.size(), 4u);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 200);
  EXPECT_EQ(acks(), std::vector<Bytes>(4, ackList({0x0A})));
  // The numbers it carried are forgotten: the next list holds only what was taken since.
  base->unsilence(0x60, 0x06);
  base->inject(singleValue(3, 2));
  ASSERT_TRUE(waitUntil([&] { return acks().size() == 5; }));
  EXPECT_EQ(acks().back(), ackList({3}));
  EXPECT_EQ(host.events("key:"), (std::vector<std::string>{"5/1//1/0.0/1", "5/2//1/0.0/1"}));
}

TEST_F(ReportIntakeTest, OtherSubTypesOfTheReportCommandAreOnlyLogged) {
  ASSERT_TRUE(waitUntil([&] { return base->countSent(0x60, 0x05) > 0; }));
  base->inject(sim::answerFrame(0xE0, 5, 0x06, {7}));
  platform::sleepMs(1000);
  EXPECT_TRUE(host.has("got a keypad data, base cmd=e002, cmdType=602"));
  EXPECT_TRUE(sentFrames(0x60, 0x06).empty());
}

TEST_F(ReportIntakeTest, ReportsThatAskForAFetchGetTheKeypadsText) {
  const std::string text = "Forty-eight characters of one keypad's answer...";
  struct Case {
    const char* name;
    Bytes report;
    std::string event;
  } cases[] = {
      {"kind 6: a text in three parts", keypadReport(5, 1, 6, join({{0, 7, 0, 50, 3}, sim::sized({}, 16)})),
       "5/7//1/1.0/" + text},
      {"kind 20 type 0D: a stored result by a six-byte SN",
       keypadReport(5, 2, 20, sn12Record(0x0D, {1, 2, 3, 4, 5, 6}, 50, {4, 1})), "5/65535/010203040506/1/1.0/" + text},
      {"kind 21 type 0D: a stored result by a four-byte SN",
       keypadReport(5, 3, 21, sim::sn10Record(0x0D, 1234, {0, 0, 0, 50, 4, 1})), "5/65535/0000001234/1/1.0/" + text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    base->serveResult({.data = Bytes(text.begin(), text.end())});
    base->queueReport(c.report);
    ASSERT_TRUE(waitUntil([&] { return !host.events("key:").empty(); }));
    EXPECT_EQ(host.events("key:"), std::vector<std::string>{c.event});
  }
}

TEST_F(ReportIntakeTest, PollsArePacedByTheLink) {
  struct Case {
    const char* name;
    int kind;
    int spacing;  // after a report was taken; 0: never polled
  } cases[] = {{"USB", kUsbHid, 200}, {"BLE", kBle, 300}, {"soft base", kSoftBase, 0}};
  // Each row connects a session of its own to a base of its own. The fixture's session goes
  // first: its reconnect monitor would reopen a link to whichever base is current, and its polls
  // would be counted as the row's.
  device.mDisconnect();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base = std::make_shared<sim::BaseStationSim>(5);
    Device session{&host};
    ASSERT_TRUE(connect(session, c.kind, 0));
    platform::sleepMs(1000);
    const auto queuedAt = platform::nowMs();
    base->queueReport(singleValue(1, 1));
    ASSERT_TRUE(waitUntil([&] { return host.events("key:").size() == 1; }));
    platform::sleepMs(1000);
    auto polls = sendTimes(0x60, 0x05);
    auto acks = sendTimes(0x60, 0x06);
    if (c.spacing == 0) {
      EXPECT_TRUE(polls.empty());
      EXPECT_TRUE(acks.empty());
    } else {
      // Idle, polls go out 200 ms apart; a report taken holds the next one for the spacing.
      ASSERT_GE(polls.size(), 8u);
      for (std::size_t i = 1; i < polls.size(); ++i) EXPECT_GE(polls[i] - polls[i - 1], 200);
      ASSERT_EQ(acks.size(), 1u);
      EXPECT_GE(acks[0] - queuedAt, c.spacing);
      EXPECT_LT(acks[0] - queuedAt, c.spacing + 30);
    }
    session.mDisconnect();
    host.clear();
  }
}

TEST_F(ReportIntakeTest, ResultRequestsAreIgnoredForEightSecondsAfterExitGetResult) {
  auto request = [&](std::uint8_t seq) {
    // Pack type 5 with hardware bits 0x0105, then a numbered key of the same keypad.
    base->queueReport(keypadReport(5, seq, 12, {0, 7, 1, 5, 0x01, 0x05, 0, 7, 2, 0, 4, 9}));
    EXPECT_TRUE(waitUntil([&] { return base->pendingReports() == 0; }));
  };
  run(device, DeviceTask{.code = kTaskExitResult, .baseId = 5});
  request(1);
  EXPECT_FALSE(host.has("apply packtype"));
  EXPECT_TRUE(host.events("key:").empty());
  platform::sleepMs(8000);
  request(2);
  EXPECT_TRUE(host.has("apply packtype=5 ,packid=1,hwbits:261"));
  for (const char* line : {"add subject:1\n", "add subject:3\n", "add subject:9\n"}) EXPECT_TRUE(host.has(line)) << line;
  EXPECT_FALSE(host.has("add subject:2\n"));
  EXPECT_TRUE(host.has("key:5/7//7/0.0/4"));
}

TEST_F(ReportIntakeTest, NfcResponsesReportTheLastNfcText) {
  device.setNfcText("card");
  const Bytes nfc = sim::answerFrame(0xE1, 5, 0x0B, {0x14, 0x02, 0, 0, 0, 0, 0, 0, 0, 0});
  base->inject(nfc);
  ASSERT_TRUE(waitUntil([&] { return host.events("key:").size() == 1; }));
  base->inject(nfc);
  ASSERT_TRUE(waitUntil([&] { return host.events("key:").size() == 2; }));
  // The model of the simulated base (209) puts the SN at payload bytes 5-8.
  EXPECT_EQ(host.events("key:"), (std::vector<std::string>{"5/0/0000000000/14/0.0/card", "5/0/0000000000/14/0.0/"}));
}

TEST_F(ReportIntakeTest, AVoteGetsEveryAnswerOnce) {
  start(1, "1");
  ASSERT_TRUE(host.has("vote:5/1/1"));
  // Three keypads choose by key id; then three SN keypads answer, two of their reports
  // forwarded while an acknowledgement is awaited and sent again.
  for (std::uint8_t k : {1, 2, 3})
    base->queueReport(keypadReport(5, k, 2, {0, k, static_cast<std::uint8_t>(1 << (k - 1)), 0, 0, static_cast<std::uint8_t>(50 * k)}));
  ASSERT_TRUE(waitUntil([&] { return host.events("key:").size() == 3; }));
  auto snAnswer = [](std::uint8_t seq, std::uint8_t sn) {
    return keypadReport(5, seq, 20, sn12Record(1, {0, 0, 0, 0, 0, sn}, 100, {static_cast<std::uint8_t>(sn << 4 | 0x0F)}));
  };
  base->queueReport(snAnswer(4, 4));
  base->queueReport(snAnswer(5, 5), true);
  base->queueReport(snAnswer(6, 6), true);
  ASSERT_TRUE(waitUntil([&] { return host.events("key:").size() >= 6 && base->pendingReports() == 0; }));
  platform::sleepMs(2000);
  EXPECT_EQ(host.events("key:"), (std::vector<std::string>{"5/1//1/1.0/A", "5/2//1/2.0/B", "5/3//1/3.0/C",
                                                           "5/65535/000000000004/1/2.0/4", "5/65535/000000000005/1/2.0/5",
                                                           "5/65535/000000000006/1/2.0/6"}));
  EXPECT_TRUE(host.has("get keyDatas ERR1"));
}

}  // namespace
}  // namespace keypad
