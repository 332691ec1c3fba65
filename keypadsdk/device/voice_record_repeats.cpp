#include "keypadsdk/voice_record_repeats.h"

#include <algorithm>
#include <optional>

#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/thread_utils.h"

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
  const std::uint32_t sn = reportSnValue(record);
  if (isStopSignal(record)) {
    // The stream ended: the next one numbers its segments from 1 again.
    if (Recent* recent = keypads_.find(sn)) recent->count = recent->next = 0;
    return false;
  }
  const auto piece = pieceOf(record);
  if (!piece) return false;
  Recent& recent = keypads_.use(sn, [] { return Recent{}; });
  // A base sends a report again soon after it missed our acknowledgement. A keypad silent
  // for its offline time went offline, which ended its stream even without a stop signal:
  // its next stream numbers its segments from 1 again.
  const std::uint64_t now = getTickMs();
  if (now - recent.lastMs >= static_cast<std::uint64_t>(sdkConfig().keypadOfflineTimeoutMs.load()))
    recent.count = recent.next = 0;
  recent.lastMs = now;
  if (std::find(recent.pieces.begin(), recent.pieces.begin() + recent.count, *piece) != recent.pieces.begin() + recent.count)
    return true;
  recent.pieces[recent.next] = *piece;
  recent.next = (recent.next + 1) % kRemembered;
  recent.count = std::min(recent.count + 1, kRemembered);
  return false;
}

}  // namespace keypad
