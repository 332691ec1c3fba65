#include "ap_frame.h"

#include <array>
#include <stdexcept>

namespace quillet::ap {
namespace {

constexpr std::array<std::uint8_t, 256> makeCrcTable() {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    std::uint8_t c = static_cast<std::uint8_t>(i);
    for (int bit = 0; bit < 8; ++bit) c = static_cast<std::uint8_t>((c & 0x80) ? (c << 1) ^ 0x07 : c << 1);
    table[i] = c;
  }
  return table;
}

constexpr auto kCrcTable = makeCrcTable();

}  // namespace

std::uint8_t crc8(std::span<const std::uint8_t> bytes) {
  std::uint8_t crc = 0;
  for (std::uint8_t b : bytes) crc = kCrcTable[crc ^ b];
  return crc ^ 0x55;
}

std::vector<std::uint8_t> buildFrame(std::uint8_t code, std::span<const std::uint8_t> payload) {
  if (payload.size() > 255) throw std::length_error("frame payload longer than 255 bytes");
  std::vector<std::uint8_t> frame;
  frame.reserve(payload.size() + kFrameOverhead);
  frame.push_back(kFrameSync);
  frame.push_back(code);
  frame.push_back(static_cast<std::uint8_t>(payload.size()));
  frame.insert(frame.end(), payload.begin(), payload.end());
  frame.push_back(crc8(frame));
  return frame;
}

}  // namespace quillet::ap
