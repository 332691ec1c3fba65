// Multi-level exams of a base session: the structure transfer, its read-back after a
// reconnect, the answer marks and the recovery of lost answers at the stop.
#include "keypadsdk/device.h"
#include "keypadsdk/text_utils.h"

namespace keypad {

namespace {
// Consecutive failed structure requests after which the link counts as broken.
constexpr int kStructRequestFailures = 10;
}  // namespace

bool Device::sendExamData(const ExamPaper& paper, int id) {
  exam_.load(paper);
  BaseFrame answer;
  for (VoteFrame& packet : buildExamPackets(baseId, paper, id))
    if (!exchange(packet, 8, 200, base_request::kExamStruct.answerKey(), answer)) return false;
  return true;
}

void Device::requestExamStruct() {
  // Runs on the receive path too (each packet asks for the next): no lock and no wait, the
  // base's copy arrives as an unsolicited frame.
  VoteFrame frame = baseRequestFrame(baseId, base_request::kExamStruct);
  frame[7] = 0x81;
  frame[8] = 1;
  frame[9] = static_cast<std::uint8_t>(structPacket_.load());
  if (sendFrame(frame.data(), static_cast<int>(frame.size())) <= 0 && sendFailureCount() >= kStructRequestFailures)
    raiseReadErrorOnce();
}

void Device::onExamStructPacket(std::uint8_t total, std::uint8_t index, const std::uint8_t* data, int n) {
  auto next = exam_.takePacket(total, index, data, n > 0 ? static_cast<std::size_t>(n) : 0,
                               [this](int row, const std::uint8_t* r) {
                                 // The rows go to the SDK's own log, not the session's.
                                 MyDevice::printLog(formatString("index=%d, father=%d, son=%d, blank=%d, type=%d\n",
                                                                 row, r[0], r[1], r[2], r[3] & 0x0F));
                               });
  structPacket_ = index + 1;
  // Asked for by the receive thread's next step: this runs while the frames are being sorted,
  // where a send (and its spacing pause) would hold up every other reader of the link.
  if (next) structRequestDue_ = true;
}

void Device::markItemAnswered(const std::string& keypadSn, int item) { exam_.markAnswered(keypadSn, item); }

void Device::clearItemAnswered() { exam_.clearAnswered(); }

void Device::askLostItems() {
  for (const auto& lost : exam_.lostAnswers()) {
    if (lost.rate >= kAskAgainRate) {
      printLongLog("stop multilevel sn=%s, lost rate=%f, do not recv again\n", lost.sn.c_str(), lost.rate);
      continue;
    }
    for (int item : lost.items) askKeypadAnswer(lost.sn, item);
  }
}

bool Device::askKeypadAnswer(const std::string& keypadSn, int item) {
  printLog("ask keypad sn=%s send itemNo=%d answer\n", keypadSn.c_str(), item);
  constexpr KeypadRequest kAsk = keypad_request::kAskAnswer;
  VoteFrame frame = buildAskAnswerFrame(keypadSn, item);
  BaseFrame answer;
  bool answered = false;
  for (int attempt = 0; attempt < 8 && !answered && !bStopTask; ++attempt) {
    sendFrame(frame.data(), static_cast<int>(frame.size()));
    answered = getDataByCmdKey(answer, 100, kAsk.answerCommand(), kAsk.subType);
  }
  if (!answered) {
    printLog("ask keypad sn=%s,itemNo=%d answer failed\n", keypadSn.c_str(), item);
    return false;
  }
  if (!examStructReady) return true;
  auto decoded = decodeKeypadAnswer(answer, exam_);
  if (!decoded) {
    printLog("ask keypad sn=%s, answer for item %d ignored\n", keypadSn.c_str(), answer.data[12]);
    return true;
  }
  if (deviceHost_) deviceHost_->onKeyEvent(baseId, decoded->keyId, decoded->sn, 1, decoded->time, decoded->info);
  printLog("ask keypad sn=%s,itemNo=%d answer success, got asnwer=%s\n", keypadSn.c_str(), item,
           decoded->info.c_str());
  return true;
}

}  // namespace keypad
