#pragma once
// Keypad parameter requests built without the link, and readers of the keypads'
// acknowledgements (payload: 0xB0, key id, sub-type, sub-mode or status, data from p5).

#include <cstddef>
#include <cstdint>
#include <string>

#include "keypadsdk/base_commands.h"
#include "keypadsdk/base_frame.h"
#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/vote_frame.h"

namespace keypad {

// The key id of a request that names its keypad by the SN in the frame.
constexpr int kKeyBySn = 0xFFFF;
// The command byte of every keypad acknowledgement.
constexpr std::uint8_t kKeypadAck = keypad_request::kText16Read.answerCommand();
// The payload length byte of the user-information request: 46 bytes in all.
constexpr std::uint8_t kUserInfoLength = 0x2A;

// A zeroed 1024-byte request: F5 AA AA L, the command, the key id (high byte first), the
// sub-type and the sub-mode in frame bytes 4 to 8.
VoteFrame keypadRequestFrame(KeypadRequest request, int keyId, std::uint8_t length = kKeypadRequestLength);
// The first `maxBytes` bytes of `text` from frame byte `at` (shorter texts leave zeros).
void putFrameText(VoteFrame& frame, std::size_t at, const std::string& text, std::size_t maxBytes);
void putFrameBytes(VoteFrame& frame, std::size_t at, const std::uint8_t* bytes, std::size_t n);
void putFrameU32(VoteFrame& frame, std::size_t at, std::uint32_t value);
// The SN field a write or a shutdown addresses: 10 characters the decimal form, 12 the
// hexadecimal form, any other length six zero bytes.
SnField snFieldByLength(const std::string& sn);

// Acknowledgement readers (bytes past the received frame read as zero); ackText, ackHex, ackU16
// and ackU32 read the base's own answers as well.
// The 16 bytes p5-p20: empty when all are 0xFF, else the text up to the first zero byte.
std::string keypadText16(const BaseFrame& ack);
// The text of payload bytes [from, from + maxBytes) up to the first zero byte.
std::string ackText(const BaseFrame& ack, std::size_t from, std::size_t maxBytes);
std::string ackHex(const BaseFrame& ack, std::size_t from, std::size_t n);
std::string ackSnFieldText(const BaseFrame& ack, std::size_t from);  // snFieldToText of 6 bytes
std::uint16_t ackU16(const BaseFrame& ack, std::size_t from);
std::uint32_t ackU32(const BaseFrame& ack, std::size_t from);

// Mode 23's keypad information: "%d,V%d.%d.%d" of p5 and p14-p16 when p13 is 0xA0, else
// "%d,%d" of p5 and p6.
std::string keypadVersionText(const BaseFrame& ack);

// One repetition of the test vote: repetition number and success count (low 8 bits each).
VoteFrame testVoteFrame(int keyId, int repetition, int successes);

}  // namespace keypad
