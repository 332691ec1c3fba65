// Firmware update input from outside: the base's status reports and K7 result lists (any frame
// bytes, any lengths), a K7 firmware file's check, and the keypad lists built from a host's
// keys text.
//
// Bytes: a selector, then the rest. Selector bit 0 clear: the rest is one received frame,
// read as a status report for keyModes 1 to 3 and as a K7 result list. Bit 0 set: the rest is
// a firmware file's bytes and, as text, a keys text for the keypad lists of keyMode
// (selector >> 1) & 3.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "keypadsdk/firmware_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t selector = data[0];
  const std::uint8_t* rest = data + 1;
  const std::size_t n = size - 1;
  if ((selector & 1) == 0) {
    keypad::BaseFrame frame;
    const std::size_t length = n < frame.data.size() ? n : frame.data.size();
    std::copy_n(rest, length, frame.data.begin());
    frame.length = static_cast<std::int32_t>(length);
    for (int keyMode = 1; keyMode <= 3; ++keyMode) {
      auto status = keypad::readUpgradeStatus(frame, keyMode);
      // A keypad is named only from a report that holds its six bytes.
      if (status && status->keyId && frame.payloadLength() < 13) __builtin_trap();
    }
    // Entries are read only where the frame holds them.
    auto results = keypad::readK7ResultList(frame);
    if (results.size() > static_cast<std::size_t>(keypad::k7ResultCount(frame))) __builtin_trap();
    if (!results.empty() && 7 + 5 * results.size() > frame.payloadLength()) __builtin_trap();
    auto echo = keypad::upgradeStatusEcho(frame);
    if (echo.size() != keypad::kVoteFrameSize) __builtin_trap();
    return 0;
  }
  const auto check = keypad::checkK7FirmwareFile({rest, n});
  if (check == keypad::K7FileCheck::Ok && n <= keypad::kK7MagicLength) __builtin_trap();
  const std::string keys(reinterpret_cast<const char*>(rest), n);
  const int keyMode = (selector >> 1) & 3;
  const auto list = keypad::upgradeKeyList(keyMode, keys);
  for (const auto& f : keypad::upgradeKeyListFrames(5, keyMode, list))
    if (f.size() != keypad::kVoteFrameSize) __builtin_trap();
  const auto k7 = keypad::k7KeyListFrames(5, keyMode, list);
  if (k7.size() != (list.size() + 9) / 10) __builtin_trap();
  for (std::size_t i : keypad::k7KeysLeftOut(keyMode, list.size()))
    if (i >= list.size()) __builtin_trap();
  return 0;
}
