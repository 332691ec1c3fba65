#pragma once
// Frames of the access-point link, both directions: 0x02, code, L, L payload bytes, and a
// check byte (CRC-8/I-432-1 over everything before it).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quillet::ap {

constexpr std::uint8_t kFrameSync = 0x02;
constexpr std::size_t kFrameOverhead = 4;     // sync, code, length, check byte
constexpr std::size_t kMaxFrameSize = 255 + kFrameOverhead;

// CRC-8 with polynomial 0x07, initial value 0, no reflection, final XOR 0x55.
std::uint8_t crc8(std::span<const std::uint8_t> bytes);

// Builds a whole frame; the payload must be at most 255 bytes.
std::vector<std::uint8_t> buildFrame(std::uint8_t code, std::span<const std::uint8_t> payload = {});

// Command and reply codes of the link.
enum ApCode : std::uint8_t {
  cmdGetPenModel = 0x0F,
  cmdStopData2 = 0x11,
  cmdBeginData = 0x12,
  cmdGetPenMac = 0x13,
  cmdGetPenName = 0x14,
  cmdGetPenRtc = 0x15,
  cmdSetPenRtc = 0x16,
  cmdClearMemory = 0x17,
  cmdGetPenInfo = 0x18,
  cmdStopData1 = 0x1A,
  cmdResendPackages = 0x1F,
  rplPenModel = 0x8F,
  rplStopData2 = 0x91,
  rplBeginData = 0x92,
  rplPenMac = 0x93,
  rplPenName = 0x94,
  rplPenRtc = 0x95,
  rplPenInfo = 0x98,
  rplStopData1 = 0x9A,
  rplPackage = 0x9F,
  rplPackageResend = 0xDF,
};

// A frame found in the receive buffer; `bytes` is the whole frame, valid until the buffer
// is consumed.
struct ApFrame {
  std::uint8_t code = 0;
  std::span<const std::uint8_t> payload;
  std::span<const std::uint8_t> bytes;
};

}  // namespace quillet::ap
