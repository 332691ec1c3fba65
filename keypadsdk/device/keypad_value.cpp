// What keyCmd hands off: name, gold and score of a keypad named by its SN, the keypads'
// configuration value, the shutdown broadcast, and the repeated test vote of the receive thread.
#include <algorithm>
#include <optional>
#include <string>

#include "keypadsdk/device.h"
#include "keypadsdk/keypad_param_frame.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {
namespace {

using namespace keypad_request;

constexpr int kGoldMax = 999999999, kScoreMax = 999999;

// One of the by-SN requests with what its acknowledgement must carry.
struct ValueRequest {
  KeypadRequest request;
  std::uint8_t length;
  const char* what;  // in the log lines: "read name", "write gold", ...
  // The log's SN line of the gold and score writes reads "expect=%s, but got mode=%s".
  bool shortSnLine = false;
};

std::optional<ValueRequest> valueRequest(int mode, bool isRead) {
  switch (mode) {
    case 35:
      return isRead ? ValueRequest{kNameRead, 0x1A, "read name"} : ValueRequest{kNameWrite, 0x1F, "write name"};
    case 80:
      return isRead ? ValueRequest{kGoldRead, 0x1A, "read gold"} : ValueRequest{kGoldWrite, 0x1F, "write gold", true};
    case 501:
      if (isRead) return std::nullopt;
      return ValueRequest{kScoreWrite, 0x1F, "write score", true};
    default:
      return std::nullopt;
  }
}

// The gold or score a write sends: the first number of the list, refused with the host's
// notice when it is no number, negative or above the mode's limit. Empty: nothing to send.
struct ValueToSend {
  std::optional<std::uint32_t> value;
  std::string refusal;
};

ValueToSend valueToSend(int mode, const std::string& info) {
  if (info.empty()) return {};
  // The list reader takes "-1", "abc" and " 5" as 0: a first item that is no number after its
  // blanks is refused, so a typing slip never wipes the keypad's balance.
  std::string first = splitString(info, ",").front();
  trimText(first);
  auto values = parseIntList(first);
  const int limit = mode == 80 ? kGoldMax : kScoreMax;
  if (first.empty() || first[0] < '0' || first[0] > '9' || values.front() > limit)
    return {std::nullopt, mode == 80 ? "gold out of range 0-999999999" : "score out of range 0-999999"};
  return {static_cast<std::uint32_t>(values.front()), ""};
}

}  // namespace

void Device::keypadValueBySn(const std::string& keySn, int mode, const std::string& info, bool isRead) {
  auto r = valueRequest(mode, isRead);
  if (!r) {
    // The keypads keep no score to read back; the host is told instead of waiting.
    fireKeypadParamEvent(baseId, 0, keySn, mode, "NOT SUPPORT");
    return;
  }
  VoteFrame f = keypadRequestFrame(r->request, kKeyBySn, r->length);
  SnField sn = textToSnField(keySn, SnTest::TenDigit);
  putFrameBytes(f, 22, sn.data(), sn.size());
  if (!isRead && mode == 35) {
    putFrameText(f, 9, info, 10);
  } else if (!isRead) {
    ValueToSend v = valueToSend(mode, info);
    if (!v.refusal.empty()) fireKeypadParamEvent(baseId, 0, keySn, mode, v.refusal);
    if (!v.value) return;
    putFrameU32(f, 9, *v.value);
  }
  const int count = sdkConfig().p2pCount, waitMs = sdkConfig().p2pTime;
  for (int attempt = 0; attempt < count && !bStopTask; ++attempt) {
    BaseFrame ack;
    bool got;
    if (isRead) {
      sendFrame(f.data(), static_cast<int>(f.size()));
      got = getDataByCmdIdMode(ack, waitMs, kKeypadAck, r->request.subType);
    } else {
      got = sendAndTakeAck(f, ack, waitMs);
    }
    if (!got) continue;
    if (ack.p(4) != r->request.subMode) {
      printLog("recv base resp but mode error, %s expect=%d, but got mode=%d\n", r->what, r->request.subMode, ack.p(4));
      continue;
    }
    std::string answeredSn = ackSnFieldText(ack, 18);
    if (!sameSn(answeredSn, keySn)) {
      if (r->shortSnLine)
        printLog("recv base resp but sn error, %s expect=%s, but got mode=%s\n", r->what, keySn.c_str(), answeredSn.c_str());
      else
        printLog("recv base resp but sn error, %s expect sn=%s, but got sn=%s\n", r->what, keySn.c_str(), answeredSn.c_str());
      continue;
    }
    // A name written is reported as sent: its first 10 bytes.
    std::string text = mode != 35 ? formatString("%u", ackU32(ack, 5)) : isRead ? ackText(ack, 5, 12) : info.substr(0, 10);
    fireKeypadParamEvent(baseId, ackU16(ack, 1), answeredSn, mode, text);
    platform::sleepMs(10);
    return;
  }
  fireKeypadParamEvent(baseId, 0, keySn, mode, "FAIL");
  platform::sleepMs(10);
}

void Device::keyCmdConfig(int keyId, const std::string& info, bool isRead, bool keypadEvent) {
  if (currmode != 0) stopBaseVote();
  responseRing.clear();
  if (!isRead) {
    writeKeyCmdConfig(info, keypadEvent, keyId);
    return;
  }
  BaseFrame ack;
  if (keypadExchange(keypadRequestFrame(kConfigRead, keyId), kConfigRead.subType, ack)) {
    reportKeypadParam(keypadEvent, ackU16(ack, 1), "", 20, std::to_string(ackU16(ack, 4)));
    return;
  }
  reportKeypadParam(keypadEvent, keyId, "", 20, "FAIL");
  platform::sleepMs(10);
}

bool Device::writeKeyCmdConfig(const std::string& info, bool keypadEvent, int keyId) {
  printLog("do writeKeyCmdConfig \n");
  if (!connected) return false;
  auto values = parseIntList(info);
  const std::uint32_t value = values.empty() ? 0 : static_cast<std::uint32_t>(values.front());
  // Addressed to every keypad whatever key id was asked for: the keypads share the value.
  VoteFrame f = keypadRequestFrame(kConfigWrite, 0);
  f[8] = static_cast<std::uint8_t>(value >> 8);
  f[9] = static_cast<std::uint8_t>(value);
  f[10] = 0x0A;
  f[11] = 0x01;
  BaseFrame ack;
  if (keypadExchange(f, kConfigRead.subType, ack)) {
    reportKeypadParam(keypadEvent, ackU16(ack, 1), "", 20, std::to_string(ackU16(ack, 4)));
    return true;
  }
  reportKeypadParam(keypadEvent, keyId, "", 20, "FAIL");
  return false;
}

void Device::shutdownKeyBroad(int keyId, const std::string& sn) {
  if (!connected) return;
  printLog("shutdownKeyBroad keyid:%d,keysn:%s", keyId, sn.c_str());
  VoteFrame f = keypadRequestFrame(kShutdown, keyId);
  if (keyId == kKeyBySn && !sn.empty()) putFrameBytes(f, 22, snFieldByLength(sn).data(), 6);
  for (int i = 0; i < 20 && !bStopTask; ++i) {
    sendFrame(f.data(), static_cast<int>(f.size()));
    platform::sleepMs(60);
  }
}

void Device::vote100(int keyId) {
  if (!connected || testVoteStop) return;
  stopBaseVote(false);
  printLog("start vote100\n");
  int r = 1, c = 1;
  bool answered = false;
  // A stopping session ends it too: the disconnect waits for this thread.
  while (!testVoteStop && !bStopTask) {
    if (testVoteRequest.exchange(false)) {
      printLog("restart vote100\n");
      r = 1;
      c = 1;
    }
    if (!answered) r = 1;
    const platform::Millis t0 = platform::nowMs();
    VoteFrame f = testVoteFrame(keyId, r, c);
    printLog("--now vote times:%d\n", r);
    sendFrame(f.data(), static_cast<int>(f.size()));
    BaseFrame ack;
    if (waitAck(ack, 1000, 0, false)) {
      if ((r & 0xFF) >= ack.p(4)) ++c;
      if (deviceHost_)
        deviceHost_->onKeyEvent(baseId, keyId, "", 1, 0, formatString("%d,%d,%d,%d", r, c - 1, ack.p(6), ack.p(7)));
      if (!answered) {
        answered = true;
        r = 1;
      }
    }
    // The pause until the next repetition (up to a minute) ends early on a stop or restart.
    const platform::Millis next = t0 + testVoteInterval;
    for (platform::Millis now = platform::nowMs(); now < next && !testVoteStop && !bStopTask && !testVoteRequest;
         now = platform::nowMs())
      platform::sleepMs(std::min<platform::Millis>(next - now, 20));
    if (++r > 100) {
      printLog("------vote100 ok %d times! ", c);
      return;
    }
  }
  printLog("stop vote100\n");
  printLog("------vote100 ok %d times! ", c);
}

}  // namespace keypad
