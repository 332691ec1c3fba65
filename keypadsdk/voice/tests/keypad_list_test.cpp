// The keypad list of a session (online reports, timeouts on the virtual clock) and the audio
// worker that hands queued records to its keypads.
#include <gtest/gtest.h>

#include <filesystem>

#include "keypadsdk/audio_packet_worker.h"
#include "keypadsdk/keypad_list.h"
#include "keypadsdk/text_utils.h"
#include "platform/thread.h"
#include "voice_test_support.h"

namespace keypad {
namespace {

using namespace voice_test;

class KeypadListTest : public VoiceTest {
 protected:
  KeypadListTest() {
    list.setOnlineListCallback([this](const std::string& sns) { reports.push_back(sns); });
  }
  std::shared_ptr<CPolvaneKeypad> keypad(const std::string& sn) { return keypad(sn, recordingCodecs(frames)); }
  std::shared_ptr<CPolvaneKeypad> keypad(const std::string& sn, KeypadCodecs codecs) {
    return std::make_shared<CPolvaneKeypad>(&host, 5, sn, 0, nullptr, nullptr, std::move(codecs));
  }

  RecordingKeypadHost host;
  std::shared_ptr<FrameRecorder> frames = std::make_shared<FrameRecorder>();
  std::vector<std::string> logs;
  KeypadList list{[this](const std::string& text) { logs.push_back(text); }};
  std::vector<std::string> reports;
};

TEST_F(KeypadListTest, ReportsTheOnlineKeypadsWhenTheirSetChanges) {
  auto a = list.add(keypad("0000000001"));
  list.add(keypad("0000000002"));
  EXPECT_EQ(reports, (std::vector<std::string>{"0000000001", "0000000001,0000000002"}));
  EXPECT_EQ(logs.back(), "add new keypad, total size=2\n");
  list.checkOnline(20000);  // nothing changed: no report
  EXPECT_EQ(reports.size(), 2u);

  clock.advance(15000);
  a->onVoiceSegment(record95(1, 1, 3, numberedStream(1), 7, 1));  // keypad 1 speaks
  clock.advance(6000);
  list.checkOnline(20000);
  EXPECT_EQ(reports.back(), "0000000001");
  clock.advance(15000);
  list.checkOnline(20000);
  EXPECT_EQ(reports.back(), "");
  EXPECT_EQ(reports.size(), 4u);

  // Keypad 1 comes back: one online event, and it is listed again.
  host.events.clear();
  a->onVoiceSegment(record95(2, 1, 3, numberedStream(1), 7, 1));
  list.checkOnline(20000);
  list.checkOnline(20000);
  EXPECT_EQ(host.eventList(), std::vector<std::string>{"3/1"});
  EXPECT_EQ(reports.back(), "0000000001");
  EXPECT_EQ(reports.size(), 5u);
}

TEST_F(KeypadListTest, FindsByItsSn) {
  list.add(keypad("0000000001"));
  EXPECT_EQ(list.find("0000000001")->getSn(), "0000000001");
  EXPECT_EQ(list.find("0000000009"), nullptr);
  EXPECT_FALSE(list.withKeypad("0000000009", [](CPolvaneKeypad&) { FAIL(); }));
}

TEST_F(KeypadListTest, VoteModeReachesEveryKeypad) {
  auto a = list.add(keypad("0000000001"));
  auto b = list.add(keypad("0000000002"));
  clock.advance(30000);
  list.setVoteMode(16, nullptr);  // voice: no heartbeat check
  EXPECT_FALSE(a->isTimeout(20000));
  EXPECT_FALSE(b->isTimeout(20000));
  list.setVoteMode(1, nullptr);
  EXPECT_TRUE(b->isTimeout(20000));
}

class AudioWorkerTest : public KeypadListTest {
 protected:
  void push(const Bytes& r) {
    auto block = BuffPool::blockPool().acquire(r.size());
    std::copy(r.begin(), r.end(), block->data());
    block->used = r.size();
    ASSERT_TRUE(queue.push(block));
    ++pushed;
  }
  // Lets the worker take everything queued (virtual time: nothing sleeps for real).
  void drain() {
    while (worker.handled() < pushed) platform::sleepMs(1);
  }

  platform::ClockThread self;
  AudioPacketQueue queue;
  std::vector<std::string> workerLogs;
  std::mutex workerLogsLock;
  CAudioPacketProcessWorker worker{list, queue, [this](const std::string& text) {
                                     std::lock_guard g(workerLogsLock);
                                     workerLogs.push_back(text);
                                   }};
  std::uint64_t pushed = 0;
};

TEST_F(AudioWorkerTest, HandsRecordsToTheirKeypadInOrder) {
  list.add(keypad(kSnText));
  worker.start();
  const Bytes stream = numberedStream(8);
  push(record95(1, 1, 2, slice(stream, 0, 48)));
  push(record95(1, 1, 2, slice(stream, 0, 48), 7, 99));  // no such keypad
  Bytes odd = record95(1, 2, 2, slice(stream, 48, 48));
  odd[0] = 0x96;  // no such kind
  push(odd);
  push(record95(1, 2, 2, slice(stream, 48, 48)));
  drain();
  EXPECT_EQ(frames->taken(), (std::vector<int>{0, 1, 2}));  // two pieces carry three frames
}

TEST_F(AudioWorkerTest, SpeechOfEachRecordKindReachesItsRecording) {
  // Wide-band frames made by libspeex, through the queue and the worker into WAV recordings of
  // three keypads: 640 bytes a frame, the first one included.
  sdkConfig().recordAudioFormat = 2;
  const auto speech = speexFrames(40);
  struct Case {
    std::uint32_t sn;
    std::vector<Bytes> records;
  } cases[] = {{1, segmentsOf(speech, 1, 7, 1)}, {2, segments97Of(speech, 2)}, {3, packetsOf(speech, 3)}};
  std::vector<std::shared_ptr<CPolvaneKeypad>> keypads;
  for (const auto& c : cases) keypads.push_back(list.add(keypad(formatString("%010u", c.sn), KeypadCodecs::standard())));
  worker.start();
  for (const auto& c : cases)
    for (const auto& r : c.records) push(r);
  drain();
  for (auto& k : keypads) k->closeStream(false);
  std::vector<std::uintmax_t> sizes;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder.path() / "voice"))
    if (e.is_regular_file()) sizes.push_back(std::filesystem::file_size(e.path()));
  EXPECT_EQ(sizes, std::vector<std::uintmax_t>(3, 44 + 640 * 40));
}

TEST_F(AudioWorkerTest, ReportsItsBacklogWhenAsked) {
  worker.start();
  worker.showQueueSize = true;
  push(record95(1, 1, 1, {}, 7, 99));
  drain();
  while (true) {
    {
      std::lock_guard g(workerLogsLock);
      if (workerLogs.size() >= 2) break;
    }
    platform::sleepMs(1);
  }
  std::lock_guard g(workerLogsLock);
  EXPECT_EQ(workerLogs[0].rfind("debug start show queue size=", 0), 0u);
  EXPECT_NE(workerLogs[0].find("dropped=0"), std::string::npos);
  EXPECT_EQ(workerLogs[1], "debug end show queue size=0\n");
}

TEST(AudioPacketQueue, DropsWhatGoesBeyondItsLimit) {
  AudioPacketQueue queue(2);
  auto block = [] { return BuffPool::blockPool().acquire(60); };
  EXPECT_TRUE(queue.push(block()));
  EXPECT_TRUE(queue.push(block()));
  EXPECT_FALSE(queue.push(block()));
  EXPECT_EQ(queue.dropped(), 1u);
  int remaining = -1;
  EXPECT_NE(queue.pop(0, remaining), nullptr);
  EXPECT_EQ(remaining, 1);
}

}  // namespace
}  // namespace keypad
