#include "keypadsdk/text_chunk_table.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "keypadsdk/text_utils.h"

namespace keypad {

void TextChunkRecord::raise(const std::string& added, const TextEventSink& sink) const {
  if (added.empty() || !sink) return;
  sink(baseId_, keyId_, sn_, 1, 0.0f, formatString("%s,%0.2f", added.c_str(), static_cast<double>(value_)));
}

void TextChunkRecord::addChunk(const std::string& text, const TextEventSink& sink) {
  lastText_ = text;
  if (text.empty()) return;
  const unsigned char c = static_cast<unsigned char>(text[0]);
  lastSlot_ = c >= 'B' ? c - 'B' : kSlots - 1;
  if (c < 'A') return;
  if (c >= 'H') {
    std::printf("error zone number\n");
    return;
  }
  const int slot = c - 'A';
  const std::string rest = text.substr(1);
  const std::string& before = current_[lastSlot_];
  if (!before.empty() && before.size() <= kFullChunk) {
    // The chunk ahead is not full yet: this one waits for it.
    if (text.size() > parked_[slot].size()) parked_[slot] = text;
    return;
  }
  std::string& held = current_[slot];
  std::string added;
  if (held.empty()) {
    added = rest;
    held = text;
  } else if (text.size() > held.size() && text.compare(0, held.size(), held) == 0) {
    added = text.substr(held.size());
    held = text;
  }
  raise(added, sink);
  if (rest.size() != kFullChunk) return;
  // A full chunk frees the slot two letters back for the next round of letters.
  const int back = (slot + kSlots - 2) % kSlots;
  current_[back].clear();
  parked_[back].clear();
  const int next = (slot + 1) % kSlots;
  if (parked_[next].empty()) return;
  current_[next] = std::exchange(parked_[next], std::string{});
  raise(current_[next].substr(1), sink);
}

TextChunkTable& TextChunkTable::instance() {
  static TextChunkTable table;
  return table;
}

void TextChunkTable::submit(int baseId, int keyId, float value, const std::string& sn, const std::string& chunk,
                            const TextEventSink& fallback) {
  std::lock_guard g(m_);
  records_.use(sn, [&] { return TextChunkRecord(baseId, keyId, sn, value); }).addChunk(chunk, sink_ ? sink_ : fallback);
}

void TextChunkTable::setTextEventSink(TextEventSink sink) {
  std::lock_guard g(m_);
  sink_ = std::move(sink);
}

void TextChunkTable::clear() {
  std::lock_guard g(m_);
  records_.clear();
}

std::size_t TextChunkTable::size() {
  std::lock_guard g(m_);
  return records_.size();
}

}  // namespace keypad
