#pragma once
// A base whose acknowledgement got lost sends the same keypad report again, and its voice
// records with it. A piece of a segment the keypad already finished would start that segment
// over and replay its sound, so the report reader remembers each keypad's last pieces and
// drops a record that names one of them again. A stop signal ends the keypad's stream, and
// the next stream numbers its segments from 1 again: it forgets the keypad's pieces, as does
// a silence as long as the one after which the keypad counts as offline. Segment
// numbers wrap after 255 and packet numbers after 16383: a number seen again that far apart
// is new speech, not a resend.
// Receive thread only.

#include <array>
#include <cstddef>
#include <cstdint>

#include "keypadsdk/bounded_map.h"

namespace keypad {

class VoiceRecordRepeats {
 public:
  static constexpr std::size_t kRemembered = 32;  // pieces per keypad: several whole reports
  static constexpr std::size_t kMaxKeypads = keypad::kMaxKeypads;

  // True when the 60-byte voice record repeats one of its keypad's last pieces; otherwise it
  // is remembered and false is returned. Stop signals and picture records are never repeats.
  bool repeated(const std::uint8_t* record);
  void clear() { keypads_.clear(); }

 private:
  struct Recent {
    std::array<std::uint32_t, kRemembered> pieces{};
    std::size_t count = 0, next = 0;
    std::uint64_t lastMs = 0;  // when the keypad's last piece came
  };
  BoundedMap<std::uint32_t, Recent> keypads_{kMaxKeypads};
};

}  // namespace keypad
