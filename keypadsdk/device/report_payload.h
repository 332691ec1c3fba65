#pragma once
// The payload of a report frame as the report reader sees it: copied out of the frame once,
// bounded by the frame's header and its stored length, with zeros behind it so that decoders
// reading a fixed number of bytes never read past the copy. Records are read only where they
// lie wholly inside the payload.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "keypadsdk/base_frame.h"

namespace keypad {

class ReportPayload {
 public:
  // Room after the payload for the longest fixed-size read of a decoder.
  static constexpr std::size_t kSlack = 64;

  // False when the frame has no valid header (shorter than 4 bytes, or not F5 AA AA/AB).
  bool load(const BaseFrame& frame) {
    const auto stored = static_cast<std::size_t>(std::clamp<std::int32_t>(frame.length, 0, kFrameSlotSize));
    const auto& d = frame.data;
    if (stored < 4 || d[0] != kFrameSync0 || d[1] != kFrameSync1 || (d[2] != kShortForm && d[2] != kLongForm))
      return false;
    const bool longForm = d[2] == kLongForm;
    const std::size_t offset = longForm ? 5 : 4;
    if (longForm && stored < 5) return false;
    const std::size_t declared = longForm ? static_cast<std::size_t>(d[3] << 8 | d[4]) : d[3];
    size_ = std::min(declared, stored - offset);
    bytes_.fill(0);
    std::copy_n(d.begin() + static_cast<std::ptrdiff_t>(offset), size_, bytes_.begin());
    return true;
  }
  std::size_t size() const { return size_; }
  // Payload byte i; 0 past the payload.
  std::uint8_t operator[](std::size_t i) const { return i < size_ ? bytes_[i] : 0; }
  std::uint16_t word(std::size_t i) const { return static_cast<std::uint16_t>((*this)[i] << 8 | (*this)[i + 1]); }
  // True when bytes [at, at + n) lie inside the payload.
  bool holds(std::size_t at, std::size_t n) const { return at <= size_ && n <= size_ - at; }
  // Pointer to payload byte i for the decoders; at least kSlack readable bytes follow the
  // payload, all zero.
  const std::uint8_t* at(std::size_t i) const { return bytes_.data() + std::min(i, size_); }
  // The text from byte i up to the first zero byte or the end of the payload.
  std::string textFrom(std::size_t i) const {
    if (i >= size_) return {};
    auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(i), end = bytes_.begin() + static_cast<std::ptrdiff_t>(size_);
    return std::string(begin, std::find(begin, end, 0));
  }
  // The text of a field of `n` bytes from i, ending at its first zero byte.
  std::string fieldText(std::size_t i, std::size_t n) const {
    std::string out;
    for (std::size_t k = 0; k < n && (*this)[i + k] != 0; ++k) out += static_cast<char>((*this)[i + k]);
    return out;
  }

 private:
  std::array<std::uint8_t, kFrameSlotSize + kSlack> bytes_{};
  std::size_t size_ = 0;
};

}  // namespace keypad
