// Exam answer keys sent to the keypads (command thread): the two broadcasts, answered or not,
// and one keypad's key, packet by packet until it acknowledges.
#include "keypadsdk/device.h"
#include "keypadsdk/exam_answer_keys.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"
#include "platform/thread.h"

namespace keypad {
namespace {

constexpr int kMultiAnswerSends = 8;
constexpr int kChoiceAnswerWaits = 5, kChoiceAnswerWaitMs = 30;
constexpr int kKeypadAnswerTries = 40, kKeypadAnswerWaitMs = 100;
constexpr int kPacketGapMs = 10;
// The keypads' answer to a broadcast: 0xA0 with 1 in payload byte 3 (nothing depends on it).
constexpr std::uint8_t kBroadcastAnswer = 0xA0, kBroadcastAnswerKey = 1;
constexpr int kExamKeyEventMode = 200;

}  // namespace

int Device::sendExamMultiAnswer(const std::string& answers) {
  ScopedBaseLock lock(commandLock);
  const auto items = answerItems(answers);
  const int packets = multiAnswerPacketCount(items.size());
  if (static_cast<std::size_t>(packets) * 4 < items.size())
    printLog("SendExamMultiAnswer: only the first %d answers fit %d packets\n", packets * 4, packets);
  const int waitMs = sdkConfig().sendMultiAnswer;
  auto logItem = [this](int type, const std::string& answer) { printLog("\nqtype:%d, qanswer:%s\n", type, answer.c_str()); };
  for (int p = 0; p < packets; ++p) {
    ScopedBaseLock packetLock(commandLock);
    VoteFrame frame = multiAnswerFrame(items, p, questionTypes, logItem);
    for (int i = 0; i < kMultiAnswerSends && !bStopTask; ++i) {
      sendFrame(frame.data(), static_cast<int>(frame.size()));
      BaseFrame answer;
      getDataByCmdKey(answer, waitMs, kBroadcastAnswer, kBroadcastAnswerKey);
    }
    packetLock.release();
    platform::sleepMs(kPacketGapMs);
  }
  return 1;
}

int Device::sendExamChoiceAnswer100(const std::string& answers) {
  ScopedBaseLock lock(commandLock);
  const auto items = answerItems(answers);
  const int packets = choiceAnswerPacketCount(items.size());
  if (static_cast<std::size_t>(packets) * 16 < items.size())
    printLog("SendExamChoiceAnswer100: only the first %d answers fit %d packets\n", packets * 16, packets);
  for (int p = 0; p < packets && !bStopTask; ++p) {
    VoteFrame frame = choiceAnswerFrame(items, p);
    sendFrame(frame.data(), static_cast<int>(frame.size()));
    for (int i = 0; i < kChoiceAnswerWaits; ++i) {
      printLog("send answer try %d\n", i);
      BaseFrame answer;
      getDataByCmdKey(answer, kChoiceAnswerWaitMs, kBroadcastAnswer, kBroadcastAnswerKey);
    }
  }
  return 1;
}

void Device::sendExamAnswers(const std::string& keySn, const std::string& answers) {
  // A StopDownload meant for an earlier transfer must not end this one before it starts (the
  // downloads clear the flag as they start, too).
  needStopDownload = false;
  const auto items = answerItems(answers);
  int count = static_cast<int>(items.size());
  if (const int examItems = exam_.itemCount(); examItems > 0) count = std::min(count, examItems);
  const int packets = keypadAnswerPacketCount(count);
  auto logItem = [this](int type, const std::string& answer) { printLog("\nqtype:%d, qanswer:%s\n", type, answer.c_str()); };
  auto typeOf = [this](int question) { return exam_.typeOf(question); };
  bool allAcknowledged = true;
  for (int p = 0; p < packets; ++p) {
    VoteFrame frame = keypadAnswerFrame(keySn, items, count, p, typeOf, logItem);
    bool acknowledged = false;
    {
      ScopedBaseLock lock(commandLock);
      for (int i = 0; i < kKeypadAnswerTries && !acknowledged && !needStopDownload && !bStopTask; ++i) {
        sendFrame(frame.data(), static_cast<int>(frame.size()));
        BaseFrame ack;
        acknowledged = getDataByCmdKey(ack, kKeypadAnswerWaitMs, keypad_request::kExamAnswers.answerCommand(),
                                       keypad_request::kExamAnswers.subType);
      }
    }
    allAcknowledged = allAcknowledged && acknowledged;
    if (needStopDownload || bStopTask) {
      // Packets left unsent mean the keypad does not hold the whole key.
      if (p + 1 < packets) allAcknowledged = false;
      break;
    }
    platform::sleepMs(kPacketGapMs);
  }
  if (deviceHost_) deviceHost_->onKeyEvent(baseId, 0xFFFF, keySn, kExamKeyEventMode, 0.0f, allAcknowledged ? "1" : "0");
}

}  // namespace keypad
