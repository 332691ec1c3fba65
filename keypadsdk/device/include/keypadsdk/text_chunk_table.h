#pragma once
// Typed text that keypads send in chunks (vote mode 13 with first info number 7 or 8): each
// chunk starts with a sequence letter A-G that cycles, holds at most 15 characters after it,
// and is sent again, longer, while the user types. The table keeps per keypad SN what was
// reported of each chunk and raises only the characters that are new, in letter order; a
// chunk that arrives before the one ahead of it is full is parked until that one fills.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "keypadsdk/bounded_map.h"

namespace keypad {

// Receives the text events: (base id, key id, SN, mode 1, time 0, "new text,value").
using TextEventSink =
    std::function<void(int baseId, int keyId, const std::string& sn, int mode, float time, const std::string& info)>;

class TextChunkRecord {
 public:
  static constexpr int kSlots = 7;  // letters A to G
  static constexpr std::size_t kFullChunk = 15;

  TextChunkRecord(int baseId, int keyId, std::string sn, float value)
      : baseId_(baseId), keyId_(keyId), sn_(std::move(sn)), value_(value) {}
  // Takes one chunk text (its letter first) and raises what it adds through `sink`.
  void addChunk(const std::string& text, const TextEventSink& sink);
  const std::string& lastText() const { return lastText_; }

 private:
  void raise(const std::string& added, const TextEventSink& sink) const;

  int baseId_, keyId_;
  std::string sn_;
  float value_;  // the voltage of the chunk that created the record, printed with every event
  std::array<std::string, kSlots> current_{}, parked_{};
  std::string lastText_;
  int lastSlot_ = kSlots - 1;
};

// One table for the whole library: every session's receive thread submits into it, a vote
// start clears it. The lock is held for the whole of submit and clear; events are raised
// under it.
class TextChunkTable {
 public:
  // Keypads kept at once (as many as a base serves); a new SN beyond it replaces the keypad
  // that sent nothing for longest, so a long session without vote starts stays bounded.
  static constexpr std::size_t kMaxKeypads = keypad::kMaxKeypads;

  static TextChunkTable& instance();

  // The record of `sn` (created with these ids and value when new) takes the chunk. Events go
  // to the sink set with setTextEventSink, else to `fallback` (the submitting session's host).
  void submit(int baseId, int keyId, float value, const std::string& sn, const std::string& chunk,
              const TextEventSink& fallback);
  // Replaces the sink of every later event (empty: each submitter's own).
  void setTextEventSink(TextEventSink sink);
  void clear();
  std::size_t size();

 private:
  std::mutex m_;
  BoundedMap<std::string, TextChunkRecord> records_{kMaxKeypads};
  TextEventSink sink_;
};

}  // namespace keypad
