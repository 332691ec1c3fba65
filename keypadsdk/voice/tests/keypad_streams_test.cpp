// Reassembly of voice frames from segment records (0x95, 0x97) and numbered packets (0x98):
// the frames a recording decoder is handed, in order, and the counters of what was dropped.
#include <gtest/gtest.h>

#include "voice_test_support.h"

namespace keypad {
namespace {

using namespace voice_test;

class KeypadStreamTest : public VoiceTest {
 protected:
  // A keypad in real-time voice (format 0, no gain control), its window `blocks` blocks.
  void make(int blocks = 2) {
    keypad.reset();  // its window is flushed here, before the records are forgotten
    frames->frames.clear();
    host.logs.clear();
    results.clear();
    streamCalls.clear();
    sdkConfig().agcSwitch = 0;
    sdkConfig().realTimeAudioFormat = 0;
    sdkConfig().realTimeAudioBufMax = blocks;
    keypad = std::make_unique<CPolvaneKeypad>(
        &host, 5, kSnText, 7,
        [this](int, const std::string&, int, int, int, const std::uint8_t*, int len, int end) {
          streamCalls.push_back(std::to_string(len) + "/" + std::to_string(end));
        },
        nullptr, recordingCodecs(frames));
    const std::uint8_t realTime[6] = {0, 0, 0, 0, 0, 1};
    keypad->setVoteMode(16, realTime);
  }
  void feed(const std::vector<Bytes>& records) {
    for (const auto& r : records) {
      switch (r[0]) {
        case 0x95: keypad->onVoiceSegment(r); break;
        case 0x97: keypad->onVoiceSegment97(r); break;
        default: results.push_back(keypad->onVoicePacket98(r)); break;
      }
    }
  }
  // Packets first..last of a stream of numbered frames whose packet 1 is `origin`.
  static std::vector<Bytes> packets(int first, int last, int flag = 0, int origin = 1) {
    const Bytes stream = numberedStream(200);
    std::vector<Bytes> out;
    for (int n = first; n <= last; ++n)
      out.push_back(record98(n & 0x3FFF, flag, slice(stream, static_cast<std::size_t>(48 * (n - origin)), 48)));
    return out;
  }
  static std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  }

  RecordingKeypadHost host;
  std::shared_ptr<FrameRecorder> frames = std::make_shared<FrameRecorder>();
  std::vector<std::string> streamCalls;
  std::vector<int> results;
  std::unique_ptr<CPolvaneKeypad> keypad;
};

std::vector<Bytes> pieces95(int seg, const Bytes& stream, const std::vector<int>& lengths, int announced,
                            const std::vector<int>& skip = {}) {
  std::vector<Bytes> out;
  std::size_t at = 0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const auto n = static_cast<std::size_t>(lengths[i]);
    if (std::find(skip.begin(), skip.end(), static_cast<int>(i)) == skip.end())
      out.push_back(record95(seg, static_cast<int>(i) + 1, announced, slice(stream, at, n)));
    at += 48;
  }
  return out;
}

template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(KeypadStreamTest, SegmentRecordsGiveTheirCompleteFramesInOrder) {
  const Bytes first = numberedStream(12), second = numberedStream(12, 100);
  const std::vector<int> full(8, 48);
  Bytes stream97 = numberedStream(13, 50);
  std::vector<Bytes> segment97;
  for (int i = 0; i < 8; ++i) segment97.push_back(record97(9, i + 1, 8, slice(stream97, static_cast<std::size_t>(52 * i), 52)));

  struct Case {
    const char* name;
    std::vector<Bytes> records;
    std::vector<int> frames;
    std::uint32_t dropped;
    const char* logged;     // a line that must be logged (nullptr: none)
    const char* notLogged;  // a line that must not be
  } cases[] = {
      {"eight pieces of 48 bytes", pieces95(1, first, full, 8), range(0, 11), 0, nullptr, "not complete"},
      {"three pieces 48, 48, 32 finish at the third", pieces95(1, first, {48, 48, 32}, 3), range(0, 3), 0, nullptr,
       nullptr},
      {"a lost piece: the next segment outputs the complete frames",
       pieces95(1, first, full, 8, {2}) + pieces95(2, second, {48, 48, 32}, 3),
       {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 100, 101, 102, 103}, 2, "frameNo=3, not complete", nullptr},
      {"a resent piece of a finished segment is ignored",
       pieces95(1, first, {48, 48, 32}, 3) + pieces95(1, first, {48}, 3) + pieces95(2, second, {48, 48, 32}, 3),
       {0, 1, 2, 3, 100, 101, 102, 103}, 0, nullptr, "segmentNo changed"},
      {"segment numbers wrap from 255 to 1", pieces95(255, first, {48}, 3) + pieces95(1, second, {48, 48, 32}, 3),
       {0, 100, 101, 102, 103}, 1, nullptr, "forward segment"},
      {"a segment behind the current one is logged", pieces95(5, first, {48}, 3) + pieces95(4, second, {48, 48, 32}, 3),
       {0, 100, 101, 102, 103}, 1, "got a forward segment packet, current segNo=5, recv segNo=4", nullptr},
      {"a piece of 32 bytes in an odd place is refused", pieces95(1, first, {48, 32}, 2) + pieces95(2, second, {48, 48, 32}, 3),
       {0, 100, 101, 102, 103}, 1, "add voice frame failed, index=1, len=32", nullptr},
      {"piece numbers above 8 name no piece",
       {record95(1, 9, 8, slice(first, 0, 48)), record95(1, 15, 15, slice(first, 0, 48))}, {}, 0,
       "sequence num should not more than 8", nullptr},
      {"eight pieces of 52 bytes (0x97)", segment97, range(50, 62), 0, nullptr, "not complete"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make();
    feed(c.records);
    EXPECT_EQ(frames->taken(), c.frames);
    EXPECT_EQ(keypad->stats().dropFrameCount, c.dropped);
    if (c.logged) {
      EXPECT_TRUE(host.logged(c.logged));
    }
    if (c.notLogged) {
      EXPECT_FALSE(host.logged(c.notLogged));
    }
  }
}

TEST_F(KeypadStreamTest, PiecesOfLengthZeroAreCounted) {
  make();
  feed({record95(1, 1, 2, {}), record95(1, 2, 2, {})});
  EXPECT_EQ(keypad->stats().zeroCount, 2u);
  EXPECT_TRUE(frames->taken().empty());
}

TEST_F(KeypadStreamTest, NumberedPacketsFillTheWindow) {
  struct Case {
    const char* name;
    std::vector<Bytes> records;
    std::vector<int> frames;  // output before the stream is closed
    std::vector<int> results;
  } cases[] = {
      {"a full block gives 24 frames", packets(1, 16), range(0, 23), std::vector<int>(16, 0)},
      {"a packet past the window pushes the current block out", packets(1, 3) + packets(33, 33), range(0, 3),
       {0, 0, 0, 0}},
      {"more than a block past the window is dropped", packets(1, 3) + packets(49, 49), {}, {0, 0, 0, -2}},
      {"at or before the window's start is dropped", packets(1, 16) + packets(16, 16), range(0, 23),
       std::vector<int>(16, 0) + std::vector<int>{-1}},
      {"a complete block after an incomplete one forces it out", packets(1, 3) + packets(17, 32),
       range(0, 3) + range(24, 47), std::vector<int>(19, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make();
    feed(c.records);
    EXPECT_EQ(frames->taken(), c.frames);
    EXPECT_EQ(results, c.results);
  }
}

TEST_F(KeypadStreamTest, CloseFlushesAShortStreamOfPackets) {
  make();
  feed(packets(1, 5));
  EXPECT_TRUE(frames->taken().empty());
  keypad->closeStream(false);
  // Five packets carry 7.5 frames: the seven whole ones come out.
  EXPECT_EQ(frames->taken(), range(0, 6));
  EXPECT_EQ(streamCalls.back(), "0/1");
}

TEST_F(KeypadStreamTest, AStreamFlagChangeStartsANewWindowAtItsPacket) {
  make();
  feed(packets(1, 5) + packets(40, 55, 0x80, 40));
  EXPECT_TRUE(host.logged("mStreamFlag(=0) != flag(=128), last audio stream stop, pack no=40"));
  EXPECT_EQ(frames->taken(), range(0, 6) + range(0, 23));
}

TEST_F(KeypadStreamTest, PacketNumbersGoOnAcrossTheirWrap) {
  make();
  // A new stream starting at 16380 runs on through 16383 to 0..11: one block of 16 packets.
  feed(packets(16380, 16395, 0x80, 16380));
  EXPECT_EQ(frames->taken(), range(0, 23));
  EXPECT_EQ(results, std::vector<int>(16, 0));
  feed(packets(16396, 16411, 0x80, 16380));
  EXPECT_EQ(frames->taken(), range(0, 47));
  // A packet from before the wrap that arrives late is late (-1), not too far ahead (-2).
  results.clear();
  feed(packets(16383, 16383, 0x80, 16380));
  EXPECT_EQ(results, std::vector<int>{-1});
}

TEST_F(KeypadStreamTest, TheWindowNeverExceedsTheAllocatedBlocks) {
  sdkConfig().recordAudioBufMax = 2;
  make(12);  // a real-time window larger than what is allocated
  feed(packets(1, 3) + packets(33, 33));  // 33 is past a window of two blocks
  EXPECT_EQ(frames->taken(), range(0, 3));
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(KeypadStreamTest, RealTimeStopSignalsSendOneEndMark) {
  make();
  const Bytes stream = numberedStream(4);
  feed(pieces95(1, stream, {48, 48, 32}, 3));
  feed({record95(0, 0, 0, {}), record95(0, 0, 0, {})});
  EXPECT_EQ(streamCalls, (std::vector<std::string>{"640/0", "640/0", "640/0", "640/0", "0/1"}));
  EXPECT_EQ(keypad->stats().heartBeatCount, 2u);
}

TEST_F(KeypadStreamTest, EachStreamEndsWithItsOwnFramesAndTheNextStartsAfresh) {
  // Every stream numbers its segments from 1. The first one's last segment lost its last
  // piece: its complete frames end that stream, ahead of its end mark; the two streams after
  // it, each a single segment 1, are not taken for resent pieces of the one before.
  make();
  const Bytes first = numberedStream(12), second = numberedStream(4, 100), third = numberedStream(4, 150);
  const Bytes stop = record95(0, 0, 0, {});
  feed(pieces95(1, first, std::vector<int>(8, 48), 8, {7}) + std::vector<Bytes>{stop});
  feed(pieces95(1, second, {48, 48, 32}, 3) + std::vector<Bytes>{stop});
  feed(pieces95(1, third, {48, 48, 32}, 3) + std::vector<Bytes>{stop});
  EXPECT_EQ(frames->taken(), range(0, 9) + range(100, 103) + range(150, 153));
  std::vector<std::string> calls(10, "640/0");
  for (int stream = 0; stream < 2; ++stream) calls = calls + std::vector<std::string>{"0/1"} + std::vector<std::string>(4, "640/0");
  calls.push_back("0/1");
  EXPECT_EQ(streamCalls, calls);
  EXPECT_TRUE(host.logged("frameNo=10, not complete"));
}

TEST_F(KeypadStreamTest, OnlineStateAndTimeouts) {
  make();
  EXPECT_EQ(host.eventList(), std::vector<std::string>{"3/1"});
  EXPECT_TRUE(keypad->online());
  // Voice mode keeps the keypad online however long it is silent.
  clock.advance(60000);
  EXPECT_FALSE(keypad->isTimeout(20000));
  keypad->setVoteMode(1, nullptr);
  EXPECT_TRUE(keypad->isTimeout(20000));
  keypad->goOffline();
  keypad->goOffline();
  keypad->goOnline();
  keypad->goOnline();
  EXPECT_EQ(host.eventList(), (std::vector<std::string>{"3/1", "3/0", "3/1"}));
  feed({record95(1, 1, 3, numberedStream(1))});
  EXPECT_FALSE(keypad->isTimeout(20000));
}

TEST_F(KeypadStreamTest, VoteModesSetTheMessageCountAndCloseRule) {
  make();
  keypad->setVoteMode(13, nullptr);
  keypad->countMessage();
  keypad->countMessage();
  keypad->setVoteMode(13, nullptr);
  EXPECT_EQ(keypad->messageCount(), 2);
  const std::uint8_t keepOpen[6] = {1, 0, 0, 0, 0, 0};
  keypad->setVoteMode(16, keepOpen);
  EXPECT_EQ(keypad->messageCount(), 0);
  EXPECT_FALSE(keypad->closeOnTimeout());
  keypad->setVoteMode(16, nullptr);
  EXPECT_TRUE(keypad->closeOnTimeout());
}

TEST_F(KeypadStreamTest, ShortRecordsAreIgnored) {
  make();
  Bytes r = record95(1, 1, 1, numberedStream(1));
  r.resize(59);
  EXPECT_EQ(keypad->onVoiceSegment(r), 0);
  EXPECT_EQ(keypad->onVoicePacket98(r), 0);
  EXPECT_EQ(keypad->onMediaPacket(r), 0);
  EXPECT_EQ(keypad->stats().srcSegCount, 0u);
}

}  // namespace
}  // namespace keypad
