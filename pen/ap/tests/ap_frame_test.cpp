#include <gtest/gtest.h>

#include <string>

#include "ap_frame.h"
#include "receive_buffer.h"

namespace quillet::ap {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ApFrame, CrcHasThePublishedCheckValue) {
  const std::string digits = "123456789";
  EXPECT_EQ(crc8({reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()}), 0xA1);
}

TEST(ApFrame, CommandFramesCarryTheKnownCheckBytes) {
  struct Row {
    std::uint8_t code;
    Bytes payload;
    Bytes frame;
  };
  const Row rows[] = {
      {cmdGetPenName, {}, {0x02, 0x14, 0x00, 0x80}},
      {cmdGetPenMac, {}, {0x02, 0x13, 0x00, 0xEB}},
      {cmdGetPenInfo, {}, {0x02, 0x18, 0x00, 0x7C}},
      {cmdGetPenModel, {}, {0x02, 0x0F, 0x00, 0x40}},
      {cmdGetPenModel, {0x01}, {0x02, 0x0F, 0x01, 0x01, 0x2C}},
      {cmdStopData1, {}, {0x02, 0x1A, 0x00, 0x56}},
      {cmdStopData2, {0x01}, {0x02, 0x11, 0x01, 0x01, 0xA2}},
      {cmdBeginData, {}, {0x02, 0x12, 0x00, 0xFE}},
      {cmdBeginData, {0x01}, {0x02, 0x12, 0x01, 0x01, 0x1F}},
      {cmdGetPenRtc, {}, {0x02, 0x15, 0x00, 0x95}},
      {cmdClearMemory, {}, {0x02, 0x17, 0x00, 0xBF}},
  };
  for (const auto& r : rows) EXPECT_EQ(buildFrame(r.code, r.payload), r.frame) << "code " << int(r.code);
}

struct Parsed {
  std::vector<Bytes> frames;
  int syncErrors = 0;
  int checkErrors = 0;
};

Parsed feed(ReceiveBuffer& buffer, const Bytes& bytes) {
  Parsed p;
  buffer.append(bytes);
  parseFrames(
      buffer, [&](const ApFrame& f) { p.frames.emplace_back(f.bytes.begin(), f.bytes.end()); },
      [&](ParseProblem problem) { (problem == ParseProblem::syncError ? p.syncErrors : p.checkErrors)++; });
  return p;
}

TEST(ApFrameParser, StrayByteIsDroppedOnceEnoughBytesAreBuffered) {
  ReceiveBuffer buffer;
  const Bytes name = buildFrame(rplPenName, Bytes{'B', 'P', '2'});
  const Bytes package = buildFrame(rplPackage, Bytes(150, 0));
  // The stray byte's length field is the frame's code (0x94): nothing is judged until
  // 0x94 + 4 bytes are buffered.
  Bytes bytes{0x55};
  bytes.insert(bytes.end(), name.begin(), name.end());
  Parsed first = feed(buffer, bytes);
  EXPECT_EQ(first.syncErrors, 0);
  EXPECT_TRUE(first.frames.empty());
  Parsed second = feed(buffer, package);
  EXPECT_EQ(second.syncErrors, 1);
  EXPECT_EQ(second.frames, (std::vector<Bytes>{name, package}));
}

TEST(ApFrameParser, BadCheckByteDropsTheFrameAndGoodFramesBehindItAreParsed) {
  ReceiveBuffer buffer;
  Bytes bad = buildFrame(rplPenMac, Bytes{1, 2, 3});
  bad.back() ^= 0xFF;
  const Bytes good = buildFrame(rplPenName, Bytes{'B', 'P', '1'});
  Bytes bytes = bad;
  bytes.insert(bytes.end(), good.begin(), good.end());
  Parsed p = feed(buffer, bytes);
  EXPECT_EQ(p.checkErrors, 1);
  ASSERT_EQ(p.frames.size(), 1u);
  EXPECT_EQ(p.frames[0], good);
  EXPECT_EQ(buffer.size(), 0u);
}

TEST(ApFrameParser, FrameSplitOverReceivesIsParsedWhenComplete) {
  ReceiveBuffer buffer;
  const Bytes frame = buildFrame(rplPenInfo, Bytes(10, 7));
  Parsed a = feed(buffer, Bytes(frame.begin(), frame.begin() + 5));
  EXPECT_TRUE(a.frames.empty());
  Parsed b = feed(buffer, Bytes(frame.begin() + 5, frame.end()));
  ASSERT_EQ(b.frames.size(), 1u);
  EXPECT_EQ(b.frames[0], frame);
}

TEST(ApFrameParser, GarbageNeverGrowsTheBufferBeyondOneFrame) {
  ReceiveBuffer buffer;
  Bytes bad = buildFrame(rplPackage, Bytes(200, 0x11));
  bad.back() ^= 0x01;
  for (int i = 0; i < 1000; ++i) {
    feed(buffer, Bytes(bad.begin(), bad.begin() + 100));
    feed(buffer, Bytes(bad.begin() + 100, bad.end()));
  }
  EXPECT_LT(buffer.size(), kMaxFrameSize);
  EXPECT_LE(buffer.capacity(), 4096u);
}

TEST(ReceiveBuffer, RefusesToGrowPastItsCap) {
  ReceiveBuffer buffer;
  Bytes chunk(1024, 0x02);
  bool refused = false;
  for (int i = 0; i < 64 && !refused; ++i) refused = !buffer.append(chunk);
  EXPECT_TRUE(refused);
  EXPECT_LE(buffer.capacity(), ReceiveBuffer::kMaxCapacity);
}

}  // namespace
}  // namespace quillet::ap
