#include "keypadsdk/voice_record_repeats.h"

#include <algorithm>
#include <optional>

namespace keypad {

namespace {

// What names one piece of one keypad's speech: the record kind with its segment and piece
// numbers (0x95, 0x97) or its stream flag and packet number (0x98).
std::optional<std::uint32_t> pieceOf(const std::uint8_t* r) {
  const std::uint32_t kind = r[0];
  switch (r[0]) {
    case 0x95:
      return kind << 16 | r[7] << 8 | r[9];
    case 0x97:
      return kind << 16 | r[5] << 8 | r[7];
    case 0x98:
      return kind << 16 | r[8] << 8 | r[9];
    default:
      return std::nullopt;
  }
}

bool isStopSignal(const std::uint8_t* r) { return (r[0] == 0x95 && r[7] == 0) || (r[0] == 0x97 && r[5] == 0); }

}  // namespace

bool VoiceRecordRepeats::repeated(const std::uint8_t* record) {
  const std::uint32_t sn = std::uint32_t{record[1]} << 24 | record[2] << 16 | record[3] << 8 | record[4];
  auto it = keypads_.find(sn);
  if (isStopSignal(record)) {
    // The stream ended: the next one numbers its segments from 1 again.
    if (it != keypads_.end()) it->second.count = it->second.next = 0;
    return false;
  }
  const auto piece = pieceOf(record);
  if (!piece) return false;
  if (it == keypads_.end()) {
    if (keypads_.size() >= kMaxKeypads) {
      keypads_.erase(std::min_element(keypads_.begin(), keypads_.end(),
                                      [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; }));
    }
    it = keypads_.emplace(sn, Recent{}).first;
  }
  Recent& recent = it->second;
  recent.lastUse = ++uses_;
  if (std::find(recent.pieces.begin(), recent.pieces.begin() + recent.count, *piece) != recent.pieces.begin() + recent.count)
    return true;
  recent.pieces[recent.next] = *piece;
  recent.next = (recent.next + 1) % kRemembered;
  recent.count = std::min(recent.count + 1, kRemembered);
  return false;
}

}  // namespace keypad
