#pragma once
// The base-station requests a session sends: command and sub-type bytes in one table, and the
// answer each one waits for (the base answers with the command's high bit set and the same
// sub-type).

#include <cstdint>

namespace keypad {

struct BaseRequest {
  std::uint8_t command;
  std::uint8_t subType;
  // The key getDataByCmdIdType matches answers by: answer command << 8 | sub-type.
  constexpr int answerKey() const { return (command | 0x80) << 8 | subType; }
};

// The address byte of the host in every request it builds.
constexpr std::uint8_t kHostAddress = 0x1F;

namespace base_request {
constexpr BaseRequest kDeviceId{0x60, 0x01};     // base id and CRC support
constexpr BaseRequest kVoteState{0x60, 0x03};    // the vote running at connect
constexpr BaseRequest kBaseModel{0x61, 0x03};    // the model byte
constexpr BaseRequest kPeriodicQuery{0x61, 0x0B};  // keeps the link awake
}  // namespace base_request

static_assert(base_request::kDeviceId.answerKey() == 0xE001);
static_assert(base_request::kPeriodicQuery.answerKey() == 0xE10B);

}  // namespace keypad
