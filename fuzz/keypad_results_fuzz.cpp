// Long keypad results from outside: the packets of a fetch (segment, index and 16 bytes each,
// any values) assembled into the fetch buffer, and the buffer decoded by every table kind.
//
// Bytes: packH, packL, answered type, flags (bit 0: fetched by SN), then packets of 18 bytes
// (segment, index, 16 data bytes). A first byte of 0xFF instead decodes the rest as a buffer
// of its own, any length.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "keypadsdk/result_table.h"

namespace {

void decode(const std::vector<std::uint8_t>& buffer, int answeredType, bool bySn) {
  const keypad::SnField sn = {0xFF, 0xFF, 0, 0, 0x30, 0x39};
  std::size_t logged = 0;
  keypad::ResultLog log{[&](const std::string& line) { logged += line.size(); },
                        [&](const std::string&, const std::uint8_t* bytes, std::size_t n) {
                          // The dump must lie inside the buffer.
                          if (n > 0 && (bytes < buffer.data() || bytes + n > buffer.data() + buffer.size())) __builtin_trap();
                        }};
  auto events = keypad::decodeResultTable(bySn ? &sn : nullptr, buffer, answeredType, 1, 0, log);
  if (events.size() > 9) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  if (data[0] == 0xFF) {
    decode(std::vector<std::uint8_t>(data + 1, data + size), data[1], data[2] & 1);
    return 0;
  }
  keypad::ResultBuffer buffer(data[0], data[1]);
  const std::size_t expected = (16u * data[0] + data[1] + 18) * 16;
  for (std::size_t at = 4; at + 18 <= size; at += 18) {
    const int segment = data[at], index = data[at + 1];
    const bool stored = buffer.store(segment, index, data + at + 2);
    // Only packets of the result's segments are taken, and the buffer never grows.
    if (stored && (index > 15 || segment > data[0] || (segment == data[0] && index > data[1]))) __builtin_trap();
    if (buffer.bytes().size() != expected) __builtin_trap();
  }
  decode(buffer.bytes(), data[2], data[3] & 1);
  return 0;
}
