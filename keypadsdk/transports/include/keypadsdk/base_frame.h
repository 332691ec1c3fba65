#pragma once
// Base-station frames: F5 AA, then AA and a one-byte payload length (short form) or AB and
// a two-byte big-endian length (long form), then the payload (command, base id, sub-type,
// data). Frames are cut from the byte stream here and kept in fixed slots.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace keypad {

constexpr std::size_t kFrameSlotSize = 1024;  // a frame longer than a slot is refused
constexpr std::uint8_t kFrameSync0 = 0xF5, kFrameSync1 = 0xAA, kShortForm = 0xAA, kLongForm = 0xAB;

// CRC-16/XMODEM (poly 0x1021, init 0, no reflection); 0 for n <= 0 ("ERROR: crc len < 0" for n < 0).
std::uint16_t crc16Xmodem(const std::uint8_t* data, int n);

struct BaseFrame {
  std::array<std::uint8_t, kFrameSlotSize> data{};
  std::int32_t length = 0;

  bool longForm() const { return data[2] == kLongForm; }
  std::size_t payloadOffset() const { return longForm() ? 5 : 4; }
  // Payload byte i (0 when the frame is shorter: bytes past the frame read as zero).
  std::uint8_t p(std::size_t i) const {
    std::size_t at = payloadOffset() + i;
    return at < static_cast<std::size_t>(length) && at < data.size() ? data[at] : 0;
  }
  std::size_t payloadLength() const {
    return static_cast<std::size_t>(length) > payloadOffset() ? length - payloadOffset() : 0;
  }
};

// Writes the CRC of a short-form frame into its last two payload bytes (frame bytes L+2, L+3).
void putFrameCrc(std::uint8_t* frame, std::size_t bufferLength);
// True when a short-form frame's last two payload bytes hold its CRC.
bool frameCrcMatches(const BaseFrame& frame);

// Cuts frames out of reads. A stream transport keeps an unfinished frame's bytes for the
// next read; a HID report carries whole frames and keeps nothing. Garbage is skipped byte by
// byte; a header announcing more than a slot holds can never complete and is skipped too.
// A kept fragment that the next read does not continue within kFragmentMaxAgeMs (process
// clock) is dropped: a base that stopped mid-frame, or stray bytes, would otherwise swallow
// the next real answer as the body of a bogus frame.
class FrameSplitter {
 public:
  enum class Source { Stream, HidReport };
  using Sink = std::function<void(const std::uint8_t* frame, std::size_t size)>;
  static constexpr platform::Millis kFragmentMaxAgeMs = 100;

  void feed(const std::uint8_t* bytes, std::size_t n, Source source, const Sink& sink);
  void reset() { pending_.clear(); }
  std::size_t pendingBytes() const { return pending_.size(); }

 private:
  std::vector<std::uint8_t> pending_;
  platform::Millis pendingSince_ = 0;  // when pending_ was kept
};

// A bounded ring of N frame slots holding at most N-1 frames; a push into a full ring drops
// the oldest frame and counts it. Frames are copied in and out under the ring's mutex.
class FrameRing {
 public:
  explicit FrameRing(int slots);
  // False when the ring was full and its oldest frame was dropped to make room.
  bool push(const BaseFrame& frame);
  bool pop(BaseFrame& out);
  void clear();
  int count();
  // Frames dropped by pushes into a full ring since it was made (clearing is not dropping).
  std::uint64_t dropped();

 private:
  std::mutex m_;
  std::vector<BaseFrame> slots_;
  int read_ = 0, write_ = 0;
  std::uint64_t dropped_ = 0;
};

// Builds a short-form request frame into a zeroed buffer: F5 AA AA L, cmd, base id, sub-type,
// data. Returns the frame length (L + 4).
std::size_t buildShortFrame(std::uint8_t* out, std::size_t outSize, std::uint8_t length, std::uint8_t cmd,
                            std::uint8_t baseId, std::uint8_t subType, const std::vector<std::uint8_t>& data = {});

}  // namespace keypad
