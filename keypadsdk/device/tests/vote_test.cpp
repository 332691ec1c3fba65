// Votes of a session against the simulated base, on the virtual clock.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "device_test_support.h"
#include "keypadsdk/vote_frame.h"

namespace keypad {
namespace {

class VoteTest : public ConnectedSessionTest {
 protected:
  VoteTest() : ConnectedSessionTest("keypad-votes") {}
  Bytes voteFile() {
    std::ifstream in(device.voteCmdFilePath(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(VoteTest, StartIsSentAndAnswered) {
  start(11, "1,2");
  Bytes f = lastVote();
  ASSERT_GE(f.size(), 11u);
  EXPECT_EQ(Bytes(f.begin() + 4, f.begin() + 11), (Bytes{0x60, 5, 0x04, 2, 11, 1, 2}));
  EXPECT_EQ(host.events("vote:"), std::vector<std::string>{"5/11/1"});
  EXPECT_EQ(device.currmode, 11);
  EXPECT_TRUE(sentFrames(0x60, 0x02).empty());  // models 202 and 209 keep their beacon time
}

TEST_F(VoteTest, BeaconTimeIsSetBeforeAStart) {
  device.baseModel = 100;
  start(11, "1");
  auto beacon = sentFrames(0x60, 0x02);
  ASSERT_EQ(beacon.size(), 1u);
  // The id answer comes back with its head rewritten and bytes 13 and 14 cleared.
  EXPECT_EQ(Bytes(beacon[0].begin(), beacon[0].begin() + 7), (Bytes{0xF5, 0xAA, 0xAA, 0x1F, 0x60, 5, 0x02}));
  EXPECT_EQ(host.events("vote:"), std::vector<std::string>{"5/11/1"});
}

TEST_F(VoteTest, UnansweredStartTimesOutAfterEightTries) {
  base->silence(0x60, 0x04);
  platform::Millis t0 = platform::nowMs();
  start(10, "3");
  EXPECT_EQ(sentFrames(0x60, 0x04).size(), 8u);
  EXPECT_GE(platform::nowMs() - t0, 8 * 200);
  EXPECT_TRUE(host.has("vote start timeout"));
  EXPECT_EQ(host.events("vote:"), std::vector<std::string>{"5/10/2"});
  EXPECT_EQ(device.currmode, 10);  // the started mode stays
}

// A refused start never reaches the base: no vote frame goes out, and the session keeps the
// vote the base still runs (its mode, which the stop by message and the report reader use).
TEST_F(VoteTest, RefusedStartSendsNothingAndKeepsTheRunningVote) {
  struct Case {
    const char* name;
    int mode;
    std::string text;
    std::string event;
    bool lostPacket = false;  // the base takes no structure packet
  };
  std::string overlong = "1";
  for (int i = 0; i < 1016; ++i) overlong += ",1";
  const Case cases[] = {
      {"answer key count differs", 14, "12,0,5,1,2", "5/14/PARAM FORMAT ERROR"},
      {"triple with two numbers", 15, "5,1.2", "5/5/PARAM FORMAT ERROR"},
      {"number list past the frame", 11, overlong, "5/11/PARAM FORMAT ERROR"},
      {"repeated question", 200, "7,2,0,1-1-0:1,1-1:3", "5/200/QUESTION REPEAT"},
      {"structure packet lost", 200, "7,1,0,1:1", "5/200/Send Exam Data Failed", true},
  };
  device.baseModel = 100;
  start(10, "3");
  ASSERT_EQ(device.currmode, 10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    if (c.lostPacket) base->silence(0x60, 0x0C);
    std::size_t votes = sentFrames(0x60, 0x04).size(), beacons = sentFrames(0x60, 0x02).size();
    start(c.mode, c.text);
    base->unsilence(0x60, 0x0C);
    EXPECT_EQ(host.events("vote:"), std::vector<std::string>{c.event});
    EXPECT_EQ(sentFrames(0x60, 0x04).size(), votes);
    // A text refused before the exchange sends nothing at all; a lost packet comes after the beacon time.
    EXPECT_EQ(sentFrames(0x60, 0x02).size() - beacons, c.lostPacket ? 1u : 0u);
    EXPECT_EQ(device.currmode, 10);
    EXPECT_EQ(device.lastVoteMode, 10);
  }
  stopByMsg("3");
  EXPECT_EQ(lastVote()[10], 10);  // the running vote's mode
}

TEST_F(VoteTest, AnnouncementMarksTheNextStartButNotTheFile) {
  run(device, DeviceTask{.code = kTaskTitleAndSns, .baseId = 5, .text3 = "Quiz", .text4 = "1234567890"});
  EXPECT_EQ(host.events("hd:"), std::vector<std::string>{"5/300/1"});
  auto announced = sentFrames(0x60, 0x0F);
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(Bytes(announced[0].begin() + 7, announced[0].begin() + 14), (Bytes{2, 3, 2, 0x49, 0x96, 0x02, 0xD2}));
  EXPECT_EQ(Bytes(announced[1].begin() + 7, announced[1].begin() + 14), (Bytes{1, 3, 2, 'Q', 'u', 'i', 'z'}));

  start(11, "1");
  EXPECT_EQ(lastVote()[8], 0x80 | 11);
  Bytes file = voteFile();
  ASSERT_EQ(file.size(), kVoteFrameSize);
  EXPECT_EQ(file[8], 11);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 3), (Bytes{0xF5, 0xAA, 0xAA}));

  stop();  // the stop tail forgets the announcement
  start(11, "1");
  EXPECT_EQ(lastVote()[8], 11);
}

TEST_F(VoteTest, AnnouncementTakesOneSnAndStopsTheRunningVote) {
  run(device, DeviceTask{.code = kTaskTitleAndSns, .baseId = 5, .text3 = "Quiz", .text4 = "1,2"});
  run(device, DeviceTask{.code = kTaskTitleAndSns, .baseId = 5, .text3 = "Quiz", .text4 = ""});
  EXPECT_EQ(host.events("hd:"), (std::vector<std::string>{"5/300/ONLY SUPPORT ONE SN", "5/300/ONLY SUPPORT ONE SN"}));
  EXPECT_TRUE(sentFrames(0x60, 0x0F).empty());

  start(11, "1");
  host.clear();
  device.stopBeacon = StopBeacon{true, {1, 2, 3, 4, 5}};
  run(device, DeviceTask{.code = kTaskTitleAndSns, .baseId = 5, .text3 = "Quiz", .text4 = "7"});
  Bytes stopped = lastVote();  // the base stop went first, with the beacon, without a vote event
  EXPECT_EQ(Bytes(stopped.begin() + 8, stopped.begin() + 17), (Bytes{0, 0, 0, 0, 0, 1, 2, 0x43, 5}));
  EXPECT_EQ(device.currmode, 0);
  EXPECT_TRUE(host.events("vote:").empty());
  base->silence(0x60, 0x0F);
  host.clear();
  run(device, DeviceTask{.code = kTaskTitleAndSns, .baseId = 5, .text3 = "Quiz", .text4 = "7"});
  EXPECT_EQ(host.events("hd:"), std::vector<std::string>{"5/300/FAIL"});
}

TEST_F(VoteTest, VoteAgainSendsTheFileWithTheSubmitFlag) {
  start(13, "1,2,3,4,5,6");
  Bytes started = lastVote();
  Bytes file = voteFile();
  ASSERT_EQ(file.size(), kVoteFrameSize);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 35), started);  // byte for byte
  stop();
  host.clear();

  start(101, "");
  Bytes submitted = lastVote();
  EXPECT_EQ(submitted[8], 0x80 | 13);
  EXPECT_EQ(Bytes(submitted.begin() + 9, submitted.end()), Bytes(started.begin() + 9, started.end()));
  EXPECT_EQ(device.currmode, 13);
  start(100, "");  // no exam cached: the file again, flag cleared
  EXPECT_EQ(lastVote()[8], 13);
  EXPECT_EQ(host.events("vote:"), (std::vector<std::string>{"5/101/1", "5/100/1"}));

  std::filesystem::remove(device.voteCmdFilePath());
  host.clear();
  start(100, "");
  EXPECT_TRUE(host.has("read:open votecmd file error!"));
  EXPECT_EQ(host.events("vote:"), std::vector<std::string>{"5/100/2"});
}

TEST_F(VoteTest, StopCarriesTheBeaconAndJudgesTheAnswer) {
  start(11, "1");
  device.stopBeacon = StopBeacon{true, {1, 2, 3, 4, 5}};
  stop();
  Bytes f = lastVote();
  EXPECT_EQ(Bytes(f.begin() + 7, f.begin() + 17), (Bytes{2, 0, 0, 0, 0, 0, 1, 2, 0x43, 5}));
  EXPECT_EQ(device.currmode, 0);

  start(11, "1");
  base->stopStatus = 3;  // the base refuses
  stop();
  EXPECT_EQ(device.currmode, 11);
  base->silence(0x60, 0x04);
  platform::Millis t0 = platform::nowMs();
  stop();
  EXPECT_GE(platform::nowMs() - t0, 8 * 500);
  EXPECT_EQ(host.events("vote:"), (std::vector<std::string>{"5/11/1", "5/0/1", "5/11/1", "5/0/2", "5/0/2"}));
}

TEST_F(VoteTest, StopByMessage) {
  start(11, "1");
  host.clear();
  stopByMsg("5,1234567890");
  Bytes f = lastVote();
  EXPECT_EQ(Bytes(f.begin() + 7, f.begin() + 16), (Bytes{2, 0, 4, 0, 0, 0x49, 0x96, 0x02, 0xD2}));
  EXPECT_EQ(host.events("vote:"), std::vector<std::string>{"5/0/1"});
  EXPECT_EQ(device.currmode, 11);  // a stop by message leaves the mode as it was

  base->silence(0x60, 0x04);
  int before = static_cast<int>(sentFrames(0x60, 0x04).size());
  stopByMsg("3");
  EXPECT_EQ(static_cast<int>(sentFrames(0x60, 0x04).size()) - before, 10);
  EXPECT_EQ(host.events("vote:").back(), "5/0/2");
}

// Either stop ends the demo's answers: a vote stop or a stop by message (the demo has no base
// to send its frame to).
TEST(DemoSession, KeypadsAnswerEveryTwoSecondsUntilTheStop) {
  for (int stopTask : {kTaskVoteStop, kTaskVoteStopByMsg}) {
    SCOPED_TRACE(stopTask);
    platform::VirtualClock clock;
    platform::ScopedClock scoped{clock};
    platform::ClockThread self;
    RecordingDeviceHost host;
    Device demo(&host);
    demo.setDemo(true, "1-5", 2000);
    auto run = [&](const DeviceTask& t) {
      int before = demo.tasksRun();
      demo.pushTask(t);
      while (demo.tasksRun() == before) platform::sleepMs(1);
    };
    run(DeviceTask{.code = kTaskVoteStart, .baseId = 1, .mode = 10, .text1 = "4"});
    EXPECT_EQ(host.events("vote:"), std::vector<std::string>{"1/10/1"});
    platform::sleepMs(1000 + 2000 + 100);
    const std::vector<std::string> round = {"0/1//10/2.0/A", "0/2//10/3.0/B", "0/3//10/4.0/C", "0/4//10/5.0/D",
                                            "0/5//10/6.0/A"};
    std::vector<std::string> twice = round;
    twice.insert(twice.end(), round.begin(), round.end());
    EXPECT_EQ(host.events("key:"), twice);
    run(DeviceTask{.code = stopTask, .baseId = 0, .text1 = "stop"});
    EXPECT_EQ(host.events("vote:").back(), "1/0/1");
    platform::sleepMs(5000);
    EXPECT_EQ(host.events("key:").size(), twice.size());
    demo.stopTask();
  }
}

}  // namespace
}  // namespace keypad
