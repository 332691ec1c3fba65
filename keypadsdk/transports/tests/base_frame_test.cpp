#include "keypadsdk/base_frame.h"

#include <gtest/gtest.h>

#include "platform/virtual_clock.h"

namespace keypad {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes shortFrame(std::uint8_t cmd, std::uint8_t sub, std::uint8_t L = 5) {
  Bytes f(L + 4, 0);
  f[0] = 0xF5; f[1] = 0xAA; f[2] = 0xAA; f[3] = L;
  f[4] = cmd; f[5] = 1; f[6] = sub;
  return f;
}

Bytes longFrame(std::size_t L) {
  Bytes f(L + 5, 0x11);
  f[0] = 0xF5; f[1] = 0xAA; f[2] = 0xAB;
  f[3] = static_cast<std::uint8_t>(L >> 8);
  f[4] = static_cast<std::uint8_t>(L);
  return f;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Crc16Xmodem, Vectors) {
  const char* digits = "123456789";
  EXPECT_EQ(crc16Xmodem(reinterpret_cast<const std::uint8_t*>(digits), 9), 0x31C3);
  EXPECT_EQ(crc16Xmodem(nullptr, 0), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(crc16Xmodem(reinterpret_cast<const std::uint8_t*>(digits), -1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: crc len < 0\n");
}

TEST(Crc16Xmodem, PutAndCheckOnAShortFrame) {
  Bytes f = shortFrame(0x61, 0x03, 0x1F);
  putFrameCrc(f.data(), f.size());
  std::uint16_t crc = crc16Xmodem(f.data() + 4, 0x1F - 2);
  EXPECT_EQ(f[33], crc >> 8);
  EXPECT_EQ(f[34], crc & 0xFF);
  BaseFrame b;
  std::copy(f.begin(), f.end(), b.data.begin());
  b.length = static_cast<int>(f.size());
  EXPECT_TRUE(frameCrcMatches(b));
  b.data[10] ^= 1;
  EXPECT_FALSE(frameCrcMatches(b));
}

struct SplitCase {
  const char* name;
  std::vector<Bytes> reads;
  FrameSplitter::Source source;
  std::vector<std::size_t> sizes;  // sizes of the frames cut, in order
  std::size_t pendingAfter;
};

TEST(FrameSplitter, Table) {
  Bytes a = shortFrame(0xE1, 3), b = shortFrame(0xE0, 1, 0x1F);
  Bytes aa = cat({a, b});
  const SplitCase cases[] = {
      {"two frames in one read", {aa}, FrameSplitter::Source::Stream, {9, 35}, 0},
      {"garbage and a broken header before a frame", {cat({{0x00, 0xF5, 0xAA, 0xAC, 0x13}, a})},
       FrameSplitter::Source::Stream, {9}, 0},
      {"frame split across two reads", {Bytes(aa.begin(), aa.begin() + 20), Bytes(aa.begin() + 20, aa.end())},
       FrameSplitter::Source::Stream, {9, 35}, 0},
      {"header split after two bytes", {Bytes(a.begin(), a.begin() + 2), Bytes(a.begin() + 2, a.end())},
       FrameSplitter::Source::Stream, {9}, 0},
      {"unfinished frame stays pending", {Bytes(b.begin(), b.begin() + 30)}, FrameSplitter::Source::Stream, {}, 30},
      {"trailing garbage is not kept", {cat({a, {0x01, 0x02, 0x03}})}, FrameSplitter::Source::Stream, {9}, 0},
      {"a trailing sync byte is kept", {cat({a, {0x01, 0xF5}})}, FrameSplitter::Source::Stream, {9}, 1},
      {"long form L=0x100", {longFrame(0x100)}, FrameSplitter::Source::Stream, {261}, 0},
      {"long form beyond a slot is skipped", {cat({longFrame(1100), a})}, FrameSplitter::Source::Stream, {9}, 0},
      {"HID report keeps no tail", {Bytes(b.begin(), b.begin() + 30), Bytes(b.begin() + 30, b.end())},
       FrameSplitter::Source::HidReport, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameSplitter s;
    std::vector<std::size_t> got;
    for (const auto& r : c.reads)
      s.feed(r.data(), r.size(), c.source, [&](const std::uint8_t* f, std::size_t n) {
        EXPECT_EQ(f[0], 0xF5);
        got.push_back(n);
      });
    EXPECT_EQ(got, c.sizes);
    EXPECT_EQ(s.pendingBytes(), c.pendingAfter);
  }
}

TEST(FrameSplitter, AKeptFragmentNotContinuedInTimeIsDropped) {
  const Bytes a = shortFrame(0xE1, 3), b = shortFrame(0xE0, 1, 0x1F);
  const Bytes head(b.begin(), b.begin() + 10), rest(b.begin() + 10, b.end());
  struct Case {
    const char* name;
    platform::Millis gap;
    Bytes next;
    std::vector<std::size_t> sizes;
  };
  const Case cases[] = {
      {"continued at once", 0, rest, {35}},
      {"continued at the age limit", FrameSplitter::kFragmentMaxAgeMs, rest, {35}},
      {"the next real answer after the limit is not swallowed", FrameSplitter::kFragmentMaxAgeMs + 1, a, {9}},
      {"a late tail is garbage", 500, rest, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::VirtualClock vc;
    platform::ScopedClock use(vc);
    FrameSplitter s;
    std::vector<std::size_t> got;
    auto sink = [&](const std::uint8_t*, std::size_t n) { got.push_back(n); };
    s.feed(head.data(), head.size(), FrameSplitter::Source::Stream, sink);
    ASSERT_EQ(s.pendingBytes(), head.size());
    vc.advance(c.gap);
    s.feed(c.next.data(), c.next.size(), FrameSplitter::Source::Stream, sink);
    EXPECT_EQ(got, c.sizes);
  }
}

TEST(FrameSplitter, FullHidReportCarriesOneFrame) {
  Bytes report(1024, 0);
  Bytes a = shortFrame(0xE1, 3), b = shortFrame(0xE1, 4);
  std::copy(a.begin(), a.end(), report.begin());
  std::copy(b.begin(), b.end(), report.begin() + a.size());
  int frames = 0;
  FrameSplitter s;
  s.feed(report.data(), report.size(), FrameSplitter::Source::HidReport, [&](auto, auto) { ++frames; });
  EXPECT_EQ(frames, 1);
  s.feed(report.data(), 100, FrameSplitter::Source::HidReport, [&](auto, auto) { ++frames; });
  EXPECT_EQ(frames, 3);
}

TEST(FrameRing, HoldsNMinusOneAndDropsAndCountsTheOldest) {
  FrameRing ring(128);
  for (int i = 0; i < 130; ++i) {
    BaseFrame f;
    f.data[4] = static_cast<std::uint8_t>(i);
    f.length = 5;
    EXPECT_EQ(ring.push(f), i < 127) << "push " << i;
  }
  EXPECT_EQ(ring.count(), 127);
  EXPECT_EQ(ring.dropped(), 3u);
  BaseFrame out;
  ASSERT_TRUE(ring.pop(out));
  EXPECT_EQ(out.data[4], 3);  // frames 0 to 2 were dropped
  ring.clear();
  EXPECT_EQ(ring.count(), 0);
  EXPECT_FALSE(ring.pop(out));
  EXPECT_EQ(ring.dropped(), 3u) << "clearing drops nothing";
}

TEST(BaseFrame, PayloadReadsStopAtTheFrameEnd) {
  BaseFrame f;
  Bytes a = shortFrame(0xE1, 0x0A, 3);
  std::copy(a.begin(), a.end(), f.data.begin());
  f.data[7] = 9;  // beyond the 7-byte frame
  f.length = static_cast<int>(a.size());
  EXPECT_EQ(f.p(0), 0xE1);
  EXPECT_EQ(f.p(2), 0x0A);
  EXPECT_EQ(f.p(3), 0);
  EXPECT_EQ(f.payloadLength(), 3u);
}

}  // namespace
}  // namespace keypad
