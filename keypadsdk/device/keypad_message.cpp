// The keypad commands of keyCmd that store no single value: confirmation, messages, one-byte
// commands, clearing the gold, the 10-character text and the user information.
#include <string>

#include "keypadsdk/device.h"
#include "keypadsdk/keypad_param_frame.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {
namespace {

using namespace keypad_request;

struct Attempts {
  int count;
  int waitMs;
};

// Messages and the gold clear to every keypad (key id 0) take the "P2PTime" pair, those to
// one keypad the "Boardcast" pair: the reverse of what the names say, kept because hosts
// tune the two by these names.
Attempts messageAttempts(int keyId) {
  const SdkConfig& c = sdkConfig();
  if (keyId == 0) return {c.p2pCount, c.p2pTime};
  return {c.broadcastCount, c.broadcastTime};
}

void send(Device& d, VoteFrame& f) { d.sendFrame(f.data(), static_cast<int>(f.size())); }

// The SN of a gold-clear acknowledgement (p18-p23): only the decimal form is read, any other
// field gives the empty text, which no keypad SN equals.
std::string decimalSnOfAck(const BaseFrame& ack) {
  const bool decimal = (ack.p(18) == 0xFF && ack.p(19) == 0xFF) || (ack.p(18) == 0 && ack.p(19) == 0);
  return decimal ? snValueToText(ackU32(ack, 20)) : std::string();
}

}  // namespace

void Device::keypadConfirm(int keyId, const std::string& keySn) {
  VoteFrame f = keypadRequestFrame(kConfirm, keyId);
  if (keyId == kKeyBySn && !keySn.empty()) {
    SnField sn = textToSnField(keySn, SnTest::TenDigit);
    putFrameBytes(f, 22, sn.data(), sn.size());
  }
  bool confirmed = false;
  for (int attempt = 0; attempt < 24 && !bStopTask; ++attempt) {
    send(*this, f);
    BaseFrame ack;
    if (!getDataByCmdIdMode(ack, 60, kKeypadAck, kConfirm.subType)) continue;
    confirmed = ack.p(4) == kConfirm.subMode;
    // A broadcast is sent every time: no single answer speaks for every keypad.
    if (keyId != 0) break;
  }
  fireKeypadParamEvent(baseId, keyId, keySn, 87, confirmed || keyId == 0 ? "1" : "FAIL");
}

void Device::keypadMessage(int keyId, const std::string& keySn, const std::string& info) {
  VoteFrame f = keypadRequestFrame(kMessage, keyId);
  if (keyId == kKeyBySn && keySn.size() == 10) putSnValue(f.data() + 8, keySn);
  if (!info.empty()) {
    putFrameText(f, 14, info, 16);
    // A cut text of odd length ends with a zero byte where its 16th byte would go.
    if (info.size() > 16 && info.size() % 2 == 1) f[29] = 0;
  }
  const Attempts a = messageAttempts(keyId);
  responseRing.clear();
  bool accepted = false;
  for (int attempt = 0; attempt < a.count && !accepted && !bStopTask; ++attempt) {
    send(*this, f);
    if (keyId == 0) {
      platform::sleepMs(a.waitMs);
      continue;
    }
    BaseFrame ack;
    // Matched by the SN: a keypad named by key id alone is never confirmed.
    accepted = getDataByCmdIdMode(ack, a.waitMs, kKeypadAck, kMessage.subType) && ack.p(8) == 1 &&
               snValueToText(ackU32(ack, 4)) == keySn;
  }
  fireKeypadParamEvent(baseId, keyId, keySn, 103, accepted || keyId == 0 ? "1" : "FAIL");
}

void Device::keypadShortMessage(int keyId, const std::string& keySn, int mode, const std::string& info) {
  const KeypadRequest request = mode == 502 ? kMessageB : kMessage;
  VoteFrame f = keypadRequestFrame(request, keyId);
  if (keyId == kKeyBySn) putSnValue(f.data() + 8, keySn);
  putFrameText(f, 14, info, 16);
  bool accepted = false;
  for (int attempt = 0; attempt < 8 && !accepted && !bStopTask; ++attempt) {
    send(*this, f);
    if (keyId == 0) continue;  // the sends follow one another at the link's spacing
    BaseFrame ack;
    if (!getDataByCmdIdMode(ack, 60, kKeypadAck, request.subType) || ack.p(8) != 1) continue;
    accepted = keyId == kKeyBySn ? snValueToText(ackU32(ack, 4)) == keySn : ackU16(ack, 1) == keyId;
  }
  fireKeypadParamEvent(baseId, keyId, keySn, mode, accepted || keyId == 0 ? "1" : "FAIL");
}

void Device::keypadByteCommand(int keyId, const std::string& keySn, const std::string& info) {
  VoteFrame f = keypadRequestFrame(kByteCommand, keyId, kRequestLength);
  if (keyId == kKeyBySn && !keySn.empty()) {
    SnField sn = textToSnField(keySn, SnTest::TenDigit);
    putFrameBytes(f, 22, sn.data(), sn.size());
  }
  if (!info.empty()) f[8] = static_cast<std::uint8_t>(parseIntList(info).front());
  for (int i = 0; i < 24 && !bStopTask; ++i) {
    send(*this, f);
    platform::sleepMs(30);
  }
}

void Device::keypadByteCommandB(int keyId, const std::string& info) {
  VoteFrame f = keypadRequestFrame(kByteCommandB, keyId);
  const auto values = parseIntList(info);
  f[8] = static_cast<std::uint8_t>(values.empty() ? 1 : values.front());
  for (int attempt = 0; attempt < 20 && !bStopTask; ++attempt) {
    send(*this, f);
    BaseFrame ack;
    if (getDataByCmdIdMode(ack, 50, kKeypadAck, kByteCommandB.subType)) break;
  }
}

void Device::keypadGoldClear(int keyId, const std::string& keySn) {
  printLog("Keypad_Gold clear");
  VoteFrame f = keypadRequestFrame(kGoldClear, keyId, kRequestLength);
  if (keyId == kKeyBySn && !keySn.empty()) putSnValue(f.data() + 28, keySn);
  const Attempts a = messageAttempts(keyId);
  bool accepted = false;
  for (int attempt = 0; attempt < a.count && !accepted && !bStopTask; ++attempt) {
    send(*this, f);
    BaseFrame ack;
    if (!getDataByCmdIdMode(ack, a.waitMs, kKeypadAck, kGoldClear.subType) || ack.p(4) != kGoldClear.subMode) continue;
    accepted = keyId == kKeyBySn ? decimalSnOfAck(ack) == keySn : ackU16(ack, 1) == keyId;
  }
  fireHDParamEvent(baseId, 301, accepted || keyId == 0 ? "1" : "FAIL");
}

void Device::keypadText10Param(int keyId, const std::string& keySn, const std::string& info, bool isRead) {
  VoteFrame f = keypadRequestFrame(isRead ? kText10Read : kText10Write, keyId, kRequestLength);
  if (!isRead) putFrameText(f, 9, info, 10);
  if (keyId == kKeyBySn && !keySn.empty()) putSnValue(f.data() + 26, keySn);
  const SdkConfig& c = sdkConfig();
  const int count = c.p2pCount, waitMs = c.p2pTime;
  for (int attempt = 0; attempt < count && !bStopTask; ++attempt) {
    send(*this, f);
    BaseFrame ack;
    // Reads and writes are both answered with the read's sub-mode.
    if (!getDataByCmdIdMode(ack, waitMs, kKeypadAck, kText10Read.subType) || ack.p(4) != kText10Read.subMode)
      continue;
    const bool fromKeypad = keyId == 0 || (keyId == kKeyBySn ? snValueToText(ackU32(ack, 22)) == keySn
                                                             : ackU16(ack, 1) == keyId);
    if (!fromKeypad) continue;
    fireHDParamEvent(baseId, 302, isRead ? ackText(ack, 5, 16) : "1");
    return;
  }
  fireHDParamEvent(baseId, 302, "FAIL");
}

void Device::keypadUserInfo(int keyId, const std::string& keySn, const std::string& info) {
  const auto parts = splitString(info, ",");
  if (parts.size() < 3) {
    fireKeypadParamEvent(baseId, keyId, keySn, 240, "FAIL");
    return;
  }
  VoteFrame f = keypadRequestFrame(kUserInfo, keyId, kUserInfoLength);
  putFrameText(f, 9, parts[1], 12);
  f[22] = 0xFF;
  f[23] = 0xFF;
  putSnValue(f.data() + 24, keySn);
  putFrameText(f, 28, parts[0], 12);
  // The keypad reads the number from bytes 41-44, so on a CRC base its low byte is lost to
  // the CRC: the layout is the keypad's.
  putFrameU32(f, 41, snValueFromText(parts[2]));
  const SdkConfig& c = sdkConfig();
  for (int attempt = 0; attempt < c.userInfoCount && !bStopTask; ++attempt) {
    if (sendFrame(f.data(), static_cast<int>(f.size())) <= 0) {
      platform::sleepMs(100);
      continue;
    }
    BaseFrame ack;
    if (waitUserInfoAck(ack, c.userInfoTime, 0, 0, keySn) && ack.p(0) == kKeypadAck && ack.p(3) == kUserInfo.subType &&
        ack.p(4) == kUserInfo.subMode) {
      fireKeypadParamEvent(baseId, keyId, keySn, 240, info);
      return;
    }
  }
  fireKeypadParamEvent(baseId, keyId, keySn, 240, "FAIL");
}

}  // namespace keypad
