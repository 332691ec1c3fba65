#include "pen_package.h"

#include <algorithm>
#include <cstdio>

#include "pen_epoch.h"
#include "platform/little_endian.h"

namespace quillet::ap {
namespace {

enum RecordType { rtEnd = 0, rtPenDown = 1, rtSkipped = 2, rtPage = 3, rtAbsolute = 4, rtTimeStep = 5,
                  rtRelative = 6, rtPenUp = 7 };
constexpr std::size_t kItemSize[8] = {0, 7, 2, 7, 6, 2, 4, 5};

// A page item: two 12-bit numbers in its first three bytes, then two 16-bit ones.
std::string pageText(platform::LeReader& f, std::size_t at) {
  const std::uint32_t low = f.u32(at);
  char text[48];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned(f.u16(at + 5)), unsigned(f.u16(at + 3)),
                unsigned(low >> 12 & 0xFFF), unsigned(low & 0xFFF));
  return text;
}

}  // namespace

PackageDecoder::PackageDecoder(PackageListener& listener)
    : listener_(listener), epochSeconds_(penEpochSeconds()) {}

void PackageDecoder::resetSlots() {
  for (auto& s : slots_) {
    s.filled = false;
    s.length = 0;
  }
  lastIndex_ = kNone;
  drainStart_ = kNone;
}

void PackageDecoder::onPackageFrame(std::span<const std::uint8_t> frame) {
  if (frame.size() < kFrameOverhead || frame.size() > kMaxFrameSize) return;
  if (store(frame)) drain();
}

void PackageDecoder::removeLost(int index) {
  lost_.erase(std::remove(lost_.begin(), lost_.end(), static_cast<std::uint8_t>(index)), lost_.end());
}

bool PackageDecoder::store(std::span<const std::uint8_t> frame) {
  const std::size_t length = frame[2];
  if (length <= 2) return false;
  const int idx = frame[3] >> 3;
  const int expected = (lastIndex_ + 1) & 31;
  const bool wasLost = std::find(lost_.begin(), lost_.end(), idx) != lost_.end();
  bool lapped = false;
  if (idx == expected || lastIndex_ == kNone) {
    // A missing index that comes round again in sequence is a new package: the old one is
    // given up, and what waited for it is decoded first.
    lapped = wasLost;
    lastIndex_ = idx;
  } else if (wasLost) {
    removeLost(idx);
  } else {
    const int ahead = (idx - expected + 32) % 32;
    if (ahead >= 16) return false;  // an old package, or one decoded already
    listener_.onPackageGap(idx, expected);
    for (int m = expected; m != idx; m = (m + 1) & 31) {
      if (std::find(lost_.begin(), lost_.end(), m) == lost_.end()) lost_.push_back(static_cast<std::uint8_t>(m));
      listener_.onPackageLost(m);
    }
    lastIndex_ = idx;
  }
  // A slot still held back by a missing package would be overwritten: give up waiting for the
  // missing ones and decode what is held, in order, before the slot takes the new package.
  if (lapped || slots_[idx].filled) flushHeld();
  auto& slot = slots_[idx];
  std::copy(frame.begin(), frame.end(), slot.buffer.begin());
  slot.length = frame.size();
  slot.filled = true;
  if (drainStart_ == kNone) drainStart_ = idx;
  return true;
}

void PackageDecoder::drain() {
  if (drainStart_ == kNone) return;
  int i = drainStart_ & 31;
  for (int turns = 0; turns < kSlots && slots_[i].filled; ++turns) {
    slots_[i].filled = false;
    decode(slots_[i]);
    i = (i + 1) & 31;
  }
  drainStart_ = i;
}

void PackageDecoder::flushHeld() {
  int i = drainStart_ == kNone ? 0 : drainStart_ & 31;
  for (int turns = 0; turns < kSlots; ++turns, i = (i + 1) & 31) {
    if (slots_[i].filled) {
      slots_[i].filled = false;
      decode(slots_[i]);
    } else {
      removeLost(i);  // given up
    }
  }
  drainStart_ = kNone;
}

void PackageDecoder::decode(const PackageSlot& slot) {
  // Only the bytes the frame brought: a length byte claiming more ends the walk early.
  platform::LeReader f(std::span(slot.buffer.data(), slot.length));
  const std::size_t length = f.u8(2);
  const std::size_t payloadEnd = 3 + length;  // the check byte's offset
  bool first = true;
  for (std::size_t pos = 3; pos < length + 1;) {
    const std::uint8_t header = f.u8(pos);
    const int type = header & 7;
    const std::size_t count = first ? 1 : header >> 3;
    first = false;
    if (count == 0 || type == rtEnd) return;
    const std::size_t size = kItemSize[type];
    for (std::size_t n = 0; n < count; ++n) {
      const std::size_t at = pos + 1 + n * size;
      // An item running past the package or the frame ends the walk.
      if (at + size > payloadEnd || !f.has(at, size)) return;
      switch (type) {
        case rtPenDown: {
          const std::uint32_t seconds = f.u32(at + 3);
          penTime_ = ((epochSeconds_ + seconds) * 250 + f.u8(at + 2)) * 4;
          listener_.onPenSample({PenSample::penDown, penTime_, {}});
          break;
        }
        case rtPage:
          pageAddress_ = pageText(f, at);
          break;
        case rtAbsolute:
        case rtRelative: {
          const int pressure = f.u16(at) & 0x3FF;
          penTime_ += f.u8(at + 1) & 0xFC;
          if (type == rtAbsolute) {
            x_ = f.u16(at + 2);
            y_ = f.u16(at + 4);
          } else {
            x_ = static_cast<std::uint16_t>(x_ + f.i8(at + 2));
            y_ = static_cast<std::uint16_t>(y_ + f.i8(at + 3));
          }
          listener_.onPenSample({PenSample::coordinate, penTime_, pageAddress_, x_, y_, pressure});
          break;
        }
        case rtTimeStep:
          penTime_ += f.u8(at + 1) * 4;
          break;
        case rtPenUp:
          listener_.onPenSample({PenSample::penUp, penTime_, {}});
          break;
        default:  // type 2 items are not interpreted
          break;
      }
    }
    pos += 1 + count * size;
  }
}

std::vector<std::uint8_t> PackageDecoder::resendPayload() const {
  std::vector<std::uint8_t> payload(1 + lost_.size());
  payload[0] = static_cast<std::uint8_t>(lastIndex_ + 1 < kNone ? lastIndex_ + 1 : 0);
  std::copy(lost_.begin(), lost_.end(), payload.begin() + 1);
  return payload;
}

}  // namespace quillet::ap
