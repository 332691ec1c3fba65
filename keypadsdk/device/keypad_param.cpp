// Keypad parameter commands: one read or write of a keypad's parameter, sent through the base
// and acknowledged by the keypad (0xB0), reported through the parameter events.
#include <string>

#include "keypadsdk/device.h"
#include "keypadsdk/keypad_param_frame.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {
namespace {

using namespace keypad_request;

// Modes whose command ends a running test vote: the test vote holds the session's lock on the
// receive thread and lets go of it at its next repetition once the flag is set.
bool stopsTestVote(int mode) {
  switch (mode) {
    case 20: case 21: case 35: case 47: case 80: case 81: case 82: case 84: case 85: case 87: case 88:
    case 103: case 113: case 222: case 501: case 555:
      return true;
    default:
      return false;
  }
}

}  // namespace

void Device::fireKeypadParamEvent(int forBaseId, int keyId, const std::string& keySn, int mode, const std::string& info) {
  if (deviceHost_) deviceHost_->onRwKeypadParamEvent(forBaseId, keyId, keySn, mode, info);
}

void Device::fireHDParamEvent(int forBaseId, int mode, const std::string& info) {
  if (deviceHost_) deviceHost_->onRwHDParamEvent(forBaseId, mode, info);
}

void Device::reportKeypadParam(bool keypadEvent, int keyId, const std::string& keySn, int mode, const std::string& text) {
  // The base event carries the key id where a base event has its base id: hosts of the by-SN
  // exports read the answering keypad from it.
  if (keypadEvent) fireKeypadParamEvent(baseId, keyId, keySn, mode, text);
  else fireHDParamEvent(keyId, mode, text);
}

bool Device::keypadExchange(const VoteFrame& frame, std::uint8_t subType, BaseFrame& ack, int tries, int waitMs) {
  VoteFrame f = frame;
  for (int attempt = 0; attempt < tries && !bStopTask; ++attempt) {
    sendFrame(f.data(), static_cast<int>(f.size()));
    if (getDataByCmdIdMode(ack, waitMs, kKeypadAck, subType)) return true;
  }
  return false;
}

bool Device::sendAndTakeAck(const VoteFrame& frame, BaseFrame& ack, int waitMs) {
  VoteFrame f = frame;
  sendFrameFresh(f.data(), static_cast<int>(f.size()));
  return waitAck(ack, waitMs, 0, false);
}

void Device::keyCmd(int keyId, const std::string& keySn, int mode, const std::string& info, bool isRead,
                    bool keypadEvent) {
  if (mode == 223) {
    // Test vote control: no frame and no lock, so it reaches a test vote that holds the lock.
    if (info.rfind('0', 0) == 0) {
      testVoteStop = true;
    } else if (info.rfind('1', 0) == 0) {
      testVoteArg = keyId;  // before the request: the receive thread reads it once it sees the request
      testVoteStop = false;
      testVoteRequest = true;
    }
    return;
  }
  if (mode == 240) {
    keypadUserInfo(keyId, keySn, info);
    return;
  }
  if (stopsTestVote(mode)) testVoteStop = true;
  printLog("keyCmd start lock\n");
  ScopedBaseLock lock(commandLock);
  printLog("keyCmd locked\n");
  switch (mode) {
    case 80:
      printLog("keyCmd Keypad_Gold isRead=%d, setting=%s\n", isRead ? 1 : 0, info.c_str());
      keypadValueBySn(keySn, mode, info, isRead);
      return;
    case 501:
      printLog("keyCmd Keypad_SingleScore isRead=%d, setting=%s\n", isRead ? 1 : 0, info.c_str());
      keypadValueBySn(keySn, mode, info, isRead);
      return;
    case 35:
      if (keyId == kKeyBySn && !keySn.empty()) {
        keypadValueBySn(keySn, mode, info, isRead);
        return;
      }
      keypadNameParam(keyId, keySn, info, isRead, keypadEvent);
      break;
    case 20:
      keyCmdConfig(keyId, info, isRead, keypadEvent);
      break;
    case 21:
      keypadText16Param(keyId, keySn, info, isRead, keypadEvent);
      break;
    case 22:
    case 23:
    case 34:
      if (isRead) keypadInfoParam(keyId, mode, keypadEvent);
      break;
    case 47:
      keypadCodeParam(keyId, info, isRead, keypadEvent);
      break;
    case 81:
    case 82: {
      BaseFrame ack;
      keypadExchange(keypadRequestFrame(mode == 81 ? kCommandA : kCommandB, keyId), kCommandA.subType, ack);
      break;
    }
    case 84:
    case 85:
      keypadEntryParam(keyId, keySn, mode, info, isRead);
      break;
    case 88:
      keypadSettingParam(keyId, keySn, info);
      break;
    case 222:
      shutdownKeyBroad(keyId, keypadEvent ? keySn : info);
      break;
    case 87:
      keypadConfirm(keyId, keySn);
      break;
    case 103:
      keypadMessage(keyId, keySn, info);
      break;
    case 243:
    case 502:
      if (!isRead) keypadShortMessage(keyId, keySn, mode, info);
      break;
    case 113:
      keypadByteCommand(keyId, keySn, info);
      break;
    case 555:
      keypadByteCommandB(keyId, info);
      break;
    case 301:
      keypadGoldClear(keyId, keySn);
      break;
    case 302:
      keypadText10Param(keyId, keySn, info, isRead);
      break;
    default:
      break;
  }
  platform::sleepMs(10);
  lastActivityMs = static_cast<std::uint32_t>(getTickMs());
}

void Device::keypadText16Param(int keyId, const std::string& keySn, const std::string& info, bool isRead,
                               bool keypadEvent) {
  BaseFrame ack;
  bool ok = false;
  if (isRead) {
    ok = keypadExchange(keypadRequestFrame(kText16Read, keyId), kText16Read.subType, ack);
  } else {
    VoteFrame f = keypadRequestFrame(kText16Write, keyId);
    putFrameText(f, 9, info, 16);
    for (int attempt = 0; attempt < 8 && !ok && !bStopTask; ++attempt) {
      if (!sendAndTakeAck(f, ack, 60)) continue;
      ok = ack.p(4) == kText16Write.subMode;
      if (!ok) printLog("got base resp , but mode error, expect=2, got mode=%d\n", ack.p(4));
    }
  }
  if (ok) reportKeypadParam(keypadEvent, ackU16(ack, 1), keySn, 21, keypadText16(ack));
  else reportKeypadParam(keypadEvent, keyId, keySn, 21, "FAIL");
}

void Device::keypadNameParam(int keyId, const std::string& keySn, const std::string& info, bool isRead,
                             bool keypadEvent) {
  BaseFrame ack;
  bool ok = false;
  if (isRead) {
    ok = keypadExchange(keypadRequestFrame(kNameRead, keyId), kNameRead.subType, ack);
  } else {
    VoteFrame f = keypadRequestFrame(kNameWrite, keyId);
    putFrameText(f, 9, info, 10);
    const int count = sdkConfig().userNameCount, waitMs = sdkConfig().userNameTime;
    // Any acknowledgement counts, whatever its status byte.
    for (int attempt = 0; attempt < count && !ok && !bStopTask; ++attempt) ok = sendAndTakeAck(f, ack, waitMs);
  }
  if (ok) reportKeypadParam(keypadEvent, ackU16(ack, 1), keySn, 35, keypadText16(ack));
  else reportKeypadParam(keypadEvent, keyId, keySn, 35, "FAIL");
}

void Device::keypadInfoParam(int keyId, int mode, bool keypadEvent) {
  BaseFrame ack;
  if (!keypadExchange(keypadRequestFrame(kKeypadInfo, keyId), kKeypadInfo.subType, ack)) {
    reportKeypadParam(keypadEvent, keyId, "", mode, "FAIL");
    if (mode != 22) platform::sleepMs(10);
    return;
  }
  std::string sn = ackSnFieldText(ack, 7);
  std::string text = mode == 22 ? sn : mode == 23 ? keypadVersionText(ack) : std::to_string(ack.p(4));
  reportKeypadParam(keypadEvent, ackU16(ack, 1), sn, mode, text);
}

void Device::keypadCodeParam(int keyId, const std::string& info, bool isRead, bool keypadEvent) {
  VoteFrame f = keypadRequestFrame(isRead ? kCodeRead : kCodeWrite, keyId);
  if (!isRead) putFrameBytes(f, 9, encodeHexSn(info).data(), 10);
  BaseFrame ack;
  // The write is acknowledged under the read's sub-type.
  if (keypadExchange(f, kCodeRead.subType, ack)) {
    reportKeypadParam(keypadEvent, ackU16(ack, 1), "", 47, ackHex(ack, 5, 10));
    return;
  }
  reportKeypadParam(keypadEvent, keyId, "", 47, "FAIL");
  if (isRead) platform::sleepMs(10);
}

void Device::keypadEntryParam(int keyId, const std::string& keySn, int mode, const std::string& info, bool isRead) {
  const bool raw = mode == 85;
  const auto parts = splitString(info, ",");
  VoteFrame f = keypadRequestFrame(isRead ? (raw ? kRawEntryRead : kEntryRead) : (raw ? kRawEntryWrite : kEntryWrite), keyId);
  f[9] = static_cast<std::uint8_t>(splitToInts(info, ",").front());
  SnField sn = isRead ? textToSnField(keySn, SnTest::TenDigit) : snFieldByLength(keySn);
  putFrameBytes(f, 22, sn.data(), sn.size());
  if (!isRead && parts.size() > 1) {
    // Mode 84 carries a text entry; mode 85 the 12 bytes its read reports in hexadecimal.
    if (raw) putFrameBytes(f, 10, encodeHexSn(parts[1]).data(), 12);
    else putFrameText(f, 10, parts[1], 12);
  }
  BaseFrame ack;
  // Entries always report through the keypad event.
  if (keypadExchange(f, kEntryRead.subType, ack)) {
    std::string text = raw ? ackHex(ack, 6, 12) : formatString("%d,%s", ack.p(5), ackText(ack, 6, 12).c_str());
    fireKeypadParamEvent(baseId, ackU16(ack, 1), ackSnFieldText(ack, 18), mode, text);
    return;
  }
  fireKeypadParamEvent(baseId, keyId, raw ? keySn : "", mode, "FAIL");
  if (isRead) platform::sleepMs(10);
}

void Device::keypadSettingParam(int keyId, const std::string& keySn, const std::string& info) {
  VoteFrame f = keypadRequestFrame(kSetting, keyId);
  SnField sn = textToSnField(keySn, SnTest::TenDigit);
  putFrameBytes(f, 8, sn.data(), sn.size());
  f[14] = static_cast<std::uint8_t>(info.empty() ? 2 : parseIntList(info).front());
  if (keyId == 0) {
    // Every keypad: sent blind, nobody answers for all of them.
    for (int i = 0; i < 10 && !bStopTask; ++i) {
      sendFrame(f.data(), static_cast<int>(f.size()));
      platform::sleepMs(200);
    }
    return;
  }
  BaseFrame ack;
  if (keypadExchange(f, kSetting.subType, ack, 8, connectMode == kSoftBase ? 200 : 60)) {
    fireKeypadParamEvent(baseId, ackU16(ack, 1), ackSnFieldText(ack, 4), 88, std::to_string(ack.p(10)));
    return;
  }
  fireKeypadParamEvent(baseId, keyId, "", 88, "FAIL");
  platform::sleepMs(10);
}

}  // namespace keypad
