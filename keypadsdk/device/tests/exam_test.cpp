// Multi-level exams of a session against the simulated base, on the virtual clock.
#include <gtest/gtest.h>

#include "device_test_support.h"
#include "keypadsdk/vote_frame.h"

namespace keypad {
namespace {

class ExamTest : public ConnectedSessionTest {
 protected:
  ExamTest() : ConnectedSessionTest("keypad-exams") {}
  static int examIdOf(const Bytes& voteFrame) { return voteFrame[10] << 8 | voteFrame[11]; }
  // An exam of `n` items "k:3" (numeric answers).
  static std::string numericExam(int id, int n) {
    std::string t = std::to_string(id) + "," + std::to_string(n) + ",0";
    for (int k = 1; k <= n; ++k) t += "," + std::to_string(k) + ":3";
    return t;
  }
};

TEST_F(ExamTest, StructureGoesFirstThenTheVoteRunsAsMode14) {
  start(200, "7,2,0,1-1-0:1,1-2-0:2");
  auto packets = sentFrames(0x60, 0x0C);
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(Bytes(packets[0].begin() + 8, packets[0].begin() + 19),
            (Bytes{2, 0, 0x01, 0x03, 0x10, 0x00, 0x07, 0x00, 0x02, 0x00, 0x00}));
  EXPECT_EQ(Bytes(packets[1].begin() + 8, packets[1].begin() + 18), (Bytes{2, 1, 1, 1, 0, 1, 1, 2, 0, 2}));
  Bytes vote = lastVote();
  EXPECT_EQ(Bytes(vote.begin() + 8, vote.begin() + 12), (Bytes{0x0E, 0x14, 0, 7}));
  EXPECT_EQ(vote[27], 200);
  EXPECT_EQ(host.events("vote:"), std::vector<std::string>{"5/14/1"});
  EXPECT_EQ(device.currmode, 14);
  EXPECT_EQ(device.exam().typeOf(2), 2);
  auto cached = ExamCache::find(5);
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->examId, 7);
  EXPECT_EQ(cached->text, "7,2,0,1-1-0:1,1-2-0:2");
}

TEST_F(ExamTest, RefusedPapersAndALostPacketSendNoVote) {
  start(200, "7,2,0,1-1-0:1,1-1:3");
  start(200, "7,3,0,1-1-0:1,1-2-0:2");
  base->silence(0x60, 0x0C);
  start(200, "7,2,0,1-1-0:1,1-2-0:2");
  EXPECT_EQ(host.events("vote:"), (std::vector<std::string>{"5/200/QUESTION REPEAT", "5/200/PARAM FORMAT ERROR",
                                                           "5/200/Send Exam Data Failed"}));
  EXPECT_EQ(sentFrames(0x60, 0x0C).size(), 8u);  // the header, 8 tries, then the transfer ends
  EXPECT_TRUE(sentFrames(0x60, 0x04).empty());
  EXPECT_FALSE(ExamCache::find(5));
}

TEST_F(ExamTest, DrawnExamIdsDifferFromThePrevious) {
  start(200, "0,1,0,1:1");
  int first = examIdOf(lastVote());
  start(200, "1,1,0,1:1");
  int second = examIdOf(lastVote());
  EXPECT_GE(first, 2);
  EXPECT_LE(first, 65531);
  EXPECT_NE(first, second);
  EXPECT_EQ(ExamCache::find(5)->examId, second);
}

TEST_F(ExamTest, ReconnectedBaseReadsTheStructureBackAndContinues) {
  start(200, "300,5,0,1:1,2:2,$1,3:3,4:4,5:9");
  device.mDisconnect();

  // The base pushes its structure rows itself (its answers to the requests are lost).
  base->silence(0x60, 0x0C);
  Device again(&host);
  again.workFolder = folder.path().string();
  ASSERT_TRUE(connect(again, kTcp, 0));
  // The running-vote query found the exam and asked for the base's structure copies.
  EXPECT_TRUE(again.examStructReady);
  EXPECT_EQ(again.examId, 300);
  for (const auto& copy : base->structureCopies()) base->inject(copy);
  while (again.exam().itemCount() != 5 || again.exam().typeOf(5) != 9) platform::sleepMs(1);
  EXPECT_EQ(again.exam().readBackExamId(), 300);
  EXPECT_EQ(again.exam().typeOf(3), 3);
  EXPECT_TRUE(host.has("link:index=4, father=5, son=0, blank=0, type=9"));  // the SDK's log

  base->unsilence(0x60, 0x0C);
  host.clear();
  startOn(again, 100, "");  // continue: the cached exam, sent again under its id
  EXPECT_EQ(examIdOf(lastVote()), 300);
  EXPECT_EQ(host.events("vote:"), std::vector<std::string>{"5/14/1"});

  run(again, DeviceTask{.code = kTaskVoteStop, .baseId = 0});
  EXPECT_FALSE(ExamCache::find(5));  // the stop ends every cached exam
  startOn(again, 100, "");
  EXPECT_EQ(host.events("vote:").back(), "5/100/1");  // now the vote-again file
  again.mDisconnect();
}

TEST_F(ExamTest, StructureRequestsAreAnsweredByTheBase) {
  start(200, "9,6,0,1:4,2:8,3:1,4:1,5:1,6:2");
  device.mDisconnect();
  Device again(&host);
  ASSERT_TRUE(connect(again, kTcp, 0));
  while (again.exam().typeOf(6) != 2) platform::sleepMs(1);
  EXPECT_EQ(again.exam().itemCount(), 6);
  EXPECT_EQ(again.exam().typeOf(2), 8);
  again.mDisconnect();
}

TEST_F(ExamTest, TenFailedStructureRequestsRaiseTheReadErrorOnce) {
  transport->failWrites = true;
  for (int i = 0; i < 9; ++i) device.requestExamStruct();
  EXPECT_TRUE(host.events("read base data error!").empty());
  for (int i = 0; i < 5; ++i) device.requestExamStruct();
  EXPECT_EQ(host.events("read base data error!").size(), 1u);
  EXPECT_EQ(host.events("disconnect:"), std::vector<std::string>{"5"});
}

TEST_F(ExamTest, LostAnswersAreAskedAgainAtTheStop) {
  start(200, numericExam(7, 20));
  sim::BaseStationSim::Keypad keypad{.keyId = 42, .sn = "2", .answers = {{7, {0x1E, 0x5F}}}, .tenths = 15, .extra = 9};
  base->addKeypad(keypad);
  base->addKeypad({.keyId = 43, .sn = "3", .answers = {{7, {0x11}}, {9, {0x22}}}});
  for (int item = 1; item <= 20; ++item) {
    device.markItemAnswered("0000000001", item);                                   // nothing lost
    if (item != 7) device.markItemAnswered("0000000002", item);                   // 1 of 20
    if (item != 7 && item != 9) device.markItemAnswered("0000000003", item);      // 2 of 20
  }
  host.clear();
  stop();
  auto asked = sentFrames(0x30, 0xFF);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(Bytes(asked[0].begin() + 4, asked[0].begin() + 13), (Bytes{0x30, 0xFF, 0xFF, 0x12, 0, 0, 0, 2, 7}));
  EXPECT_EQ(host.events("key:"), std::vector<std::string>{"5/42/0000000002/1/1.5/7:1.5,9"});
  EXPECT_TRUE(host.has("stop multilevel sn=0000000003, lost rate=0.100000, do not recv again"));
  EXPECT_EQ(host.events("vote:"), std::vector<std::string>{"5/0/1"});
}

TEST_F(ExamTest, UnansweredRequestIsLoggedAndSkipped) {
  start(200, numericExam(7, 20));
  for (int item = 1; item <= 20; ++item)
    if (item != 4) device.markItemAnswered("0000000005", item);
  stop();
  EXPECT_EQ(sentFrames(0x30, 0xFF).size(), 8u);
  EXPECT_TRUE(host.has("ask keypad sn=0000000005,itemNo=4 answer failed"));
  EXPECT_TRUE(host.events("key:").empty());
}

// A stop by message ends the cached exam but keeps the structure known: the vote stop that
// follows still asks for the lost answers and reports them decoded.
TEST_F(ExamTest, LostAnswersAreStillReportedAfterAStopByMessage) {
  start(200, numericExam(7, 20));
  base->addKeypad({.keyId = 42, .sn = "2", .answers = {{7, {0x1E, 0x5F}}}, .tenths = 15, .extra = 9});
  for (int item = 1; item <= 20; ++item)
    if (item != 7) device.markItemAnswered("0000000002", item);
  stopByMsg("4,Bye");
  EXPECT_FALSE(ExamCache::find(5));
  host.clear();
  stop();
  EXPECT_EQ(sentFrames(0x30, 0xFF).size(), 1u);
  EXPECT_EQ(host.events("key:"), std::vector<std::string>{"5/42/0000000002/1/1.5/7:1.5,9"});
}

}  // namespace
}  // namespace keypad
