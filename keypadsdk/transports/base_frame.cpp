#include "keypadsdk/base_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace keypad {

std::uint16_t crc16Xmodem(const std::uint8_t* data, int n) {
  // CRC of each 4-bit value, so two table steps per byte.
  static constexpr std::uint16_t kNibble[16] = {0x0000, 0x1021, 0x2042, 0x3063, 0x4084, 0x50A5, 0x60C6, 0x70E7,
                                                0x8108, 0x9129, 0xA14A, 0xB16B, 0xC18C, 0xD1AD, 0xE1CE, 0xF1EF};
  if (n < 0) {
    std::printf("ERROR: crc len < 0\n");
    return 0;
  }
  std::uint16_t crc = 0;
  for (int i = 0; i < n; ++i) {
    crc = static_cast<std::uint16_t>(crc << 4 ^ kNibble[(crc >> 12) ^ (data[i] >> 4)]);
    crc = static_cast<std::uint16_t>(crc << 4 ^ kNibble[(crc >> 12) ^ (data[i] & 0x0F)]);
  }
  return crc;
}

void putFrameCrc(std::uint8_t* frame, std::size_t bufferLength) {
  std::size_t L = frame[3];
  if (L < 2 || L + 4 > bufferLength) return;
  std::uint16_t crc = crc16Xmodem(frame + 4, static_cast<int>(L - 2));
  frame[L + 2] = static_cast<std::uint8_t>(crc >> 8);
  frame[L + 3] = static_cast<std::uint8_t>(crc);
}

bool frameCrcMatches(const BaseFrame& f) {
  std::size_t L = f.data[3];
  if (L < 2 || static_cast<std::size_t>(f.length) < L + 4) return false;
  std::uint16_t crc = crc16Xmodem(f.data.data() + 4, static_cast<int>(L - 2));
  return f.data[L + 2] == (crc >> 8) && f.data[L + 3] == (crc & 0xFF);
}

namespace {

// True when the bytes could be the start of a frame header.
bool headerPrefix(const std::uint8_t* b, std::size_t n) {
  if (n >= 1 && b[0] != kFrameSync0) return false;
  if (n >= 2 && b[1] != kFrameSync1) return false;
  if (n >= 3 && b[2] != kShortForm && b[2] != kLongForm) return false;
  return true;
}

}  // namespace

void FrameSplitter::feed(const std::uint8_t* bytes, std::size_t n, Source source, const Sink& sink) {
  const std::uint8_t* buf = bytes;
  std::vector<std::uint8_t> joined;
  const platform::Millis now = platform::nowMs();
  if (!pending_.empty() && now - pendingSince_ > kFragmentMaxAgeMs) pending_.clear();
  if (source == Source::Stream && !pending_.empty()) {
    joined.reserve(pending_.size() + n);
    joined.assign(pending_.begin(), pending_.end());
    joined.insert(joined.end(), bytes, bytes + n);
    buf = joined.data();
    n = joined.size();
  }
  pending_.clear();
  std::size_t i = 0;
  while (n - i >= 4) {
    if (!(buf[i] == kFrameSync0 && buf[i + 1] == kFrameSync1 && (buf[i + 2] == kShortForm || buf[i + 2] == kLongForm))) {
      ++i;
      continue;
    }
    std::size_t header = buf[i + 2] == kShortForm ? 4 : 5;
    if (n - i < header) break;
    std::size_t L = header == 4 ? buf[i + 3] : (buf[i + 3] << 8 | buf[i + 4]);
    std::size_t size = L + header;
    if (size > kFrameSlotSize) {  // can never fit a slot: not a frame we take
      ++i;
      continue;
    }
    if (i + size > n) break;  // unfinished: a stream keeps it for the next read
    sink(buf + i, size);
    if (source == Source::HidReport && n == kFrameSlotSize) return;  // a full report holds one frame
    i += size;
  }
  if (source != Source::Stream) return;
  while (i < n && !headerPrefix(buf + i, n - i)) ++i;
  pending_.assign(buf + i, buf + n);
  pendingSince_ = now;
}

FrameRing::FrameRing(int slots) : slots_(std::max(slots, 2)) {}

bool FrameRing::push(const BaseFrame& frame) {
  std::lock_guard g(m_);
  int n = static_cast<int>(slots_.size());
  const bool full = (write_ + 1) % n == read_;
  if (full) {
    read_ = (read_ + 1) % n;
    ++dropped_;
  }
  slots_[write_] = frame;
  write_ = (write_ + 1) % n;
  return !full;
}

bool FrameRing::pop(BaseFrame& out) {
  std::lock_guard g(m_);
  if (read_ == write_) return false;
  out = slots_[read_];
  read_ = (read_ + 1) % static_cast<int>(slots_.size());
  return true;
}

void FrameRing::clear() {
  std::lock_guard g(m_);
  read_ = write_ = 0;
}

int FrameRing::count() {
  std::lock_guard g(m_);
  int c = write_ - read_;
  return c < 0 ? c + static_cast<int>(slots_.size()) : c;
}

std::uint64_t FrameRing::dropped() {
  std::lock_guard g(m_);
  return dropped_;
}

std::size_t buildShortFrame(std::uint8_t* out, std::size_t outSize, std::uint8_t length, std::uint8_t cmd,
                            std::uint8_t baseId, std::uint8_t subType, const std::vector<std::uint8_t>& data) {
  std::size_t size = static_cast<std::size_t>(length) + 4;
  if (outSize < size) return 0;
  std::memset(out, 0, std::min(outSize, kFrameSlotSize));
  out[0] = kFrameSync0;
  out[1] = kFrameSync1;
  out[2] = kShortForm;
  out[3] = length;
  out[4] = cmd;
  out[5] = baseId;
  out[6] = subType;
  if (!data.empty()) std::memcpy(out + 7, data.data(), std::min(data.size(), size > 7 ? size - 7 : 0));
  return size;
}

}  // namespace keypad
