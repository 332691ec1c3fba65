#include "keypadsdk/part_texts.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace keypad {

void PartTexts::dropStale(platform::Millis now) {
  texts_.eraseIf([&](const Text& t) { return now - t.lastPartMs >= kStaleMs; });
}

std::optional<std::string> PartTexts::add(const std::string& sn, int count, int index, const std::uint8_t* part16,
                                          platform::Millis now) {
  dropStale(now);
  if (index < 0 || index >= kMaxParts) return std::nullopt;
  Text& t = texts_.use(sn, [] { return Text{}; });
  if (t.count != count) t = Text{.count = count};
  t.lastPartMs = now;
  std::memcpy(t.bytes.data() + kPartBytes * static_cast<std::size_t>(index), part16, kPartBytes);
  t.mask = static_cast<std::uint16_t>(t.mask | 1u << index);
  if (std::popcount(t.mask) != count) return std::nullopt;
  // Sixteen full parts hold no terminator: the text ends with the buffer.
  auto end = std::find(t.bytes.begin(), t.bytes.end(), 0);
  std::string text(t.bytes.begin(), end);
  texts_.erase(sn);
  return text;
}

}  // namespace keypad
