#pragma once
// Texts that keypads send in up to 16 parts of 16 bytes (report kinds 22 and 26, vote mode
// 12). Parts are collected per keypad SN, so parts of two keypads never join into one answer;
// a keypad's unfinished text is dropped when a text with another part count starts, when it
// got no part for kStaleMs, and at every vote start. Receive thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "keypadsdk/bounded_map.h"
#include "platform/clock.h"

namespace keypad {

class PartTexts {
 public:
  static constexpr int kMaxParts = 16;
  static constexpr std::size_t kPartBytes = 16;
  static constexpr platform::Millis kStaleMs = 30000;
  // Keypads collecting at once; beyond it the one idle longest is dropped.
  static constexpr std::size_t kMaxKeypads = keypad::kMaxKeypads;

  // Keeps part `index` (of `count` parts, count >= 2) of the keypad's text; returns the whole
  // text (up to its first zero byte, at most 256 bytes) once every part is there. Parts with
  // an index of 16 or more are ignored.
  std::optional<std::string> add(const std::string& sn, int count, int index, const std::uint8_t* part16,
                                 platform::Millis now);
  void clear() { texts_.clear(); }
  std::size_t collecting() const { return texts_.size(); }

 private:
  struct Text {
    int count = 0;
    std::uint16_t mask = 0;
    std::array<std::uint8_t, kMaxParts * kPartBytes> bytes{};
    platform::Millis lastPartMs = 0;
  };
  void dropStale(platform::Millis now);
  BoundedMap<std::string, Text> texts_{kMaxKeypads};
};

}  // namespace keypad
