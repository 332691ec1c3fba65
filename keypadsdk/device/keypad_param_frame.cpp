#include "keypadsdk/keypad_param_frame.h"

#include <algorithm>

#include "keypadsdk/text_utils.h"

namespace keypad {

VoteFrame keypadRequestFrame(KeypadRequest request, int keyId, std::uint8_t length) {
  VoteFrame f(kVoteFrameSize, 0);
  f[0] = kFrameSync0;
  f[1] = kFrameSync1;
  f[2] = kShortForm;
  f[3] = length;
  f[4] = request.command;
  f[5] = static_cast<std::uint8_t>(keyId >> 8);
  f[6] = static_cast<std::uint8_t>(keyId);
  f[7] = request.subType;
  f[8] = request.subMode;
  return f;
}

void putFrameText(VoteFrame& frame, std::size_t at, const std::string& text, std::size_t maxBytes) {
  putFrameBytes(frame, at, reinterpret_cast<const std::uint8_t*>(text.data()), std::min(text.size(), maxBytes));
}

void putFrameBytes(VoteFrame& frame, std::size_t at, const std::uint8_t* bytes, std::size_t n) {
  if (at >= frame.size()) return;
  std::copy_n(bytes, std::min(n, frame.size() - at), frame.begin() + static_cast<std::ptrdiff_t>(at));
}

void putFrameU32(VoteFrame& frame, std::size_t at, std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                 static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  putFrameBytes(frame, at, bytes, 4);
}

SnField snFieldByLength(const std::string& sn) {
  // The ten-digit test gives the decimal form for 10 characters and the hexadecimal one else.
  if (sn.size() == 10 || sn.size() == 12) return textToSnField(sn, SnTest::TenDigit);
  return SnField{};
}

std::string keypadText16(const BaseFrame& ack) {
  bool allFF = true;
  for (std::size_t i = 5; i < 21; ++i) allFF = allFF && ack.p(i) == 0xFF;
  return allFF ? std::string() : ackText(ack, 5, 16);
}

std::string ackText(const BaseFrame& ack, std::size_t from, std::size_t maxBytes) {
  std::string text;
  for (std::size_t i = from; i < from + maxBytes && ack.p(i) != 0; ++i) text += static_cast<char>(ack.p(i));
  return text;
}

std::string ackHex(const BaseFrame& ack, std::size_t from, std::size_t n) {
  std::string hex;
  for (std::size_t i = from; i < from + n; ++i) {
    std::uint8_t b = ack.p(i);
    hex += bytesToHex(&b, 1);
  }
  return hex;
}

std::string ackSnFieldText(const BaseFrame& ack, std::size_t from) {
  std::uint8_t field[6];
  for (std::size_t i = 0; i < 6; ++i) field[i] = ack.p(from + i);
  return snFieldToText(field);
}

std::uint16_t ackU16(const BaseFrame& ack, std::size_t from) {
  return static_cast<std::uint16_t>(ack.p(from) << 8 | ack.p(from + 1));
}

std::uint32_t ackU32(const BaseFrame& ack, std::size_t from) {
  return static_cast<std::uint32_t>(ack.p(from)) << 24 | static_cast<std::uint32_t>(ack.p(from + 1)) << 16 |
         static_cast<std::uint32_t>(ack.p(from + 2)) << 8 | ack.p(from + 3);
}

std::string keypadVersionText(const BaseFrame& ack) {
  if (ack.p(13) == 0xA0) return formatString("%d,V%d.%d.%d", ack.p(5), ack.p(14), ack.p(15), ack.p(16));
  return formatString("%d,%d", ack.p(5), ack.p(6));
}

VoteFrame testVoteFrame(int keyId, int repetition, int successes) {
  VoteFrame f = keypadRequestFrame(keypad_request::kTestVote, keyId);
  f[8] = static_cast<std::uint8_t>(repetition);
  f[9] = static_cast<std::uint8_t>(successes);
  f[28] = 0x9F;
  f[29] = 0x9F;
  return f;
}

}  // namespace keypad
