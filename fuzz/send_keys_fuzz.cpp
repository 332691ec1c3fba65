// Key combinations a remote teaching platform sends in the send-keys notation: any bytes are
// parsed. Malformed text gives nothing; parsed text never leaves a key held: every modifier
// and key pressed is released again, in the reverse order of the modifiers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>

#include "base/send_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto strokes = zorv::ParseSendKeys(text);
  if (!strokes) return 0;
  std::map<std::uint16_t, int> held;
  for (const zorv::TKeyStroke& s : *strokes) {
    if (s.Key == 0) continue;
    held[s.Key] += s.Down ? 1 : -1;
    if (held[s.Key] < 0) std::abort();  // released without being pressed
  }
  for (const auto& [key, count] : held)
    if (count != 0) std::abort();  // left held down
  return 0;
}
