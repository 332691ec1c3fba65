// The receive thread's intake of keypad reports: drains the NFC response queue and the report
// ring, acknowledges the reports it took (0x60/0x06) and polls the base for more (0x60/0x05).
// Reports that arrive while an acknowledgement is awaited are dropped unread: the base sends
// again what it was not told it delivered.
#include "keypadsdk/device.h"
#include "keypadsdk/text_utils.h"
#include "keypadsdk/thread_utils.h"
#include "keypadsdk/vote_frame.h"
#include "report_payload.h"

namespace keypad {

namespace {
constexpr std::uint8_t kNoContentSeq = 0xFF, kAckNowSeq = 0x0A;
constexpr int kAckedPerFrame = 10, kAckTries = 4, kAckWaitMs = 200, kPollTries = 3;
constexpr std::uint32_t kPollSpacingMs = 200, kBlePollSpacingMs = 300;

std::uint32_t tick() { return static_cast<std::uint32_t>(getTickMs()); }
// Tick times compared as unsigned 32-bit numbers, across the wrap.
bool before(std::uint32_t now, std::uint32_t when) { return static_cast<std::int32_t>(now - when) < 0; }
}  // namespace

bool Device::readKey10() {
  auto handNfcResponses = [this] {
    BaseFrame f;
    while (notifyQueue.pop(f)) handleNfcResponse(f);
  };
  handNfcResponses();
  bool took = false;
  BaseFrame f;
  while (popReport(f)) {
    ReportPayload p;
    if (p.load(f) && p[0] == 0xE0 && p[2] != 0x05) {
      printLog("got a keypad data, base cmd=%0x02, cmdType=%0x02\n", 0xE0, p[2]);
      continue;
    }
    parseReport(f);
    if (p.size() > 0 && p[0] == 0xE0) {
      const std::uint8_t seq = p[3];
      if (reportSequenceCount_ < static_cast<int>(reportSequences_.size())) reportSequences_[reportSequenceCount_++] = seq;
      if (seq == kNoContentSeq || seq == kAckNowSeq || reportSequenceCount_ >= kAckedPerFrame) oneAskTenAnswer();
    }
    handNfcResponses();
    took = true;
  }
  if (connectMode == kSoftBase) {
    if (!bStopTask) return true;
    printLog("readKey10 bStopTask=true, return false\n");
    return false;
  }
  const std::uint32_t now = tick();
  if (took) {
    nextAskMs_ = now + (connectMode == kBle ? kBlePollSpacingMs : kPollSpacingMs);
    return true;
  }
  if (before(now, nextAskMs_)) return true;
  oneAskTenAnswer();
  if (demoMode) return !bStopTask;
  if (bStopTask) {
    printLog("readKey10 bStopTask=true, return false\n");
    return false;
  }
  platform::sleepMs(10);
  return true;
}

void Device::verifyKeyEvent() {
  if (!connected || reportSequenceCount_ <= 0) return;
  VoteFrame ack = baseRequestFrame(baseId, base_request::kReportAck);
  for (int i = 0; i < kAckedPerFrame; ++i) ack[7 + i] = i < reportSequenceCount_ ? reportSequences_[i] : 0xFF;
  // Numbers beyond the tenth are forgotten with the rest.
  reportSequenceCount_ = 0;
  for (int attempt = 0; attempt < kAckTries; ++attempt) {
    if (sendFrame(ack.data(), static_cast<int>(ack.size())) <= 0) {
      platform::sleepMs(20);
      continue;
    }
    const platform::Millis deadline = platform::nowMs() + kAckWaitMs;
    while (platform::nowMs() < deadline) {
      if (!connected) return;
      platform::sleepMs(1);
      receiveFrames();
      BaseFrame f;
      if (!popReport(f)) {
        platform::sleepMs(10);
        continue;
      }
      if (f.p(0) == 0xE0 && f.p(2) == base_request::kReportAck.subType) {
        reportRing.clear();
        return;
      }
      if (host_)
        host_->printLog(formatString("get keyDatas ERR1 0x%X 0x%X need 0x%X 0x%X, size=%d\n", f.p(0), f.p(2), 0xE0, 6,
                                     reportRing.count()));
      platform::sleepMs(10);
    }
  }
  printLog("verifyKeyEvent err\n");
}

void Device::oneAskTenAnswer() {
  if (!connected) return;
  verifyKeyEvent();
  VoteFrame poll = baseRequestFrame(baseId, base_request::kReportPoll);
  for (int attempt = 0; attempt < kPollTries; ++attempt) {
    if (sendFrame(poll.data(), static_cast<int>(poll.size())) > 0) {
      nextAskMs_ = tick() + kPollSpacingMs;
      return;
    }
    printLog("send oneAskTenAnswer failed, i=%d\n", attempt);
    platform::sleepMs(10);
  }
}

}  // namespace keypad
