// Long results fetched from keypads through the base: the query queue and its batch on the
// receive thread, the segmented fetch by key id or by SN with lost packets asked again, and a
// keypad's multi-part text.
#include <algorithm>

#include "keypadsdk/device.h"
#include "keypadsdk/keypad_param_frame.h"
#include "keypadsdk/text_utils.h"
#include "keypadsdk/thread_utils.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace keypad {
namespace {

using keypad_request::kResultAsk;
using keypad_request::kResultConfirm;
using keypad_request::kResultPacket;

constexpr int kAskTriesById = 80, kAskTriesBySn = 24, kAnswerWaitMs = 30;
constexpr int kFullSegmentPasses = 100, kLastSegmentPasses = 99;
constexpr int kConfirmTries = 9;
// By key id a pass waits 50 ms a packet and gives up after two silent waits in a row; by SN it
// waits 150 ms a packet and gives up after three silent waits.
constexpr int kPacketWaitById = 50, kPacketWaitBySn = 150, kSilentWaitsBySn = 3;
// getMutablePackage: one packet per query; the segment number is one byte.
constexpr int kPartTries = 30, kPartWaitMs = 50, kPartConfirmTries = 11;
constexpr int kMaxParts = 256 * kResultSegmentPackets;

std::uint16_t answerKeyId(const BaseFrame& f) { return static_cast<std::uint16_t>(f.p(1) << 8 | f.p(2)); }

}  // namespace

int Device::getMultiResultByID(const std::string& keypads, int resultType, int resultId) {
  printLog("getMultiResultByID\n");
  auto ids = resultKeyIds(keypads);
  if (ids.empty()) return 0;
  std::lock_guard g(resultQueriesLock_);
  resultStopRequested = false;
  for (auto id : ids)
    resultQueries_.push_back(ResultQuery{id, static_cast<std::uint8_t>(resultType), static_cast<std::uint8_t>(resultId)});
  return 1;
}

int Device::getResultBySN(const std::string& keySn, int resultType, int resultId) {
  printLog("getResultBySN\n");
  addResultQuery(ResultQuery{kResultBySn, static_cast<std::uint8_t>(resultType), static_cast<std::uint8_t>(resultId),
                             0.0f, textToSnField(keySn, SnTest::TenDigit)});
  return 1;
}

void Device::addResultQuery(const ResultQuery& query) {
  std::lock_guard g(resultQueriesLock_);
  resultStopRequested = false;
  resultQueries_.push_back(query);
}

void Device::runResultQueries() {
  std::vector<ResultQuery> batch;
  {
    std::lock_guard g(resultQueriesLock_);
    if (resultQueries_.empty()) return;
    resultStopRequested = false;
    batch.swap(resultQueries_);
  }
  int ordinal = 1;
  for (const auto& q : batch) {
    if (resultStopRequested || bStopTask) {
      std::lock_guard g(resultQueriesLock_);
      resultQueries_.clear();
      printLog("stoped\n");
      return;
    }
    if (q.keyId == kResultBySn) getExamResultBySN(q.sn, q.type, q.id, q.time, ordinal++);
    else getExamResult_s(q.keyId, q.type, q.id);
  }
}

int Device::getExamResult_s(int keyId, int resultType, int resultId) {
  printLog("getExamResult_s(%d,%d,%d)\n", keyId, resultType, resultId);
  return fetchResult(ResultFetch{.keyId = static_cast<std::uint16_t>(keyId),
                                 .type = static_cast<std::uint8_t>(resultType),
                                 .id = static_cast<std::uint8_t>(resultId)});
}

int Device::getExamResultBySN(const SnField& sn, int resultType, int resultId, float time, int ordinal) {
  return fetchResult(ResultFetch{.keyId = kResultBySn, .sn = sn, .type = static_cast<std::uint8_t>(resultType),
                                 .id = static_cast<std::uint8_t>(resultId), .time = time, .ordinal = ordinal});
}

void Device::raiseResultEvents(int keyId, const std::vector<ResultEvent>& events) {
  if (!deviceHost_) return;
  for (const auto& e : events) deviceHost_->onKeyEvent(baseId, keyId, e.keySn, 1, e.time, e.text);
}

// The two fetches share their steps; they differ in their tries and windows, in which answers
// they check for the key id, in where a stop is noticed and in their log lines.
int Device::fetchResult(const ResultFetch& q) {
  const bool bySn = q.keyId == kResultBySn;
  const SnField* sn = bySn ? &q.sn : nullptr;
  const std::string keySn = bySn ? resultKeySn(q.sn) : std::string();
  ScopedBaseLock lock(commandLock);
  auto fail = [&](const std::string& text) {
    lock.release();
    if (!bySn) printLog("getExamResult_s unlocked!\n");
    raiseResultEvents(q.keyId, {ResultEvent{keySn, 0, text, true}});
    return 0;
  };
  const std::string error = formatString("GET RESULT ERROR:%d,%d", q.type, q.id);
  auto failLog = [&](const char* line) {
    printLog("%s", line);
    return fail(error);
  };
  if (!bySn) printLog("ask datalen keyid:%d \n", q.keyId);

  BaseFrame answer;
  bool answered = false;
  VoteFrame ask = resultRequestFrame(kResultAsk, q.keyId, q.type, q.id, 0, 0, sn);
  for (int i = 0; i < (bySn ? kAskTriesBySn : kAskTriesById) && !answered && !bStopTask; ++i) {
    sendFrame(ask.data(), static_cast<int>(ask.size()));
    answered = getDataByCmdKey(answer, kAnswerWaitMs, kResultAnswer, kResultAsk.subType);
  }
  if (!answered) {
    if (bySn) return failLog("getExamResultBySN fail ");
    printLog("keyid:%d  no answer\n", q.keyId);
    return fail(error);
  }
  const int packH = answer.p(6), packL = answer.p(7);
  const std::uint8_t answeredType = answer.p(4), answeredId = answer.p(5);
  if (bySn) {
    printLog("packH:%d,packL:%d start query  SN packs\n\n", packH, packL);
  } else {
    printLog("keyid:%d   answer datalen packH:%d,packL%d \n", q.keyId, packH, packL);
    if (answerKeyId(answer) != q.keyId) {
      printLog("error keyid:%d \n", answerKeyId(answer));
      printLog("keyid:%d  no answer\n", q.keyId);
      return fail(error);
    }
    printLog("start query packs\n\n");
  }

  ResultBuffer buffer(packH, packL);
  std::uint8_t lastType = answeredType;
  const std::uint16_t keyField = bySn ? static_cast<std::uint16_t>(0xFF00 | (q.ordinal & 0xFF)) : q.keyId;
  for (int s = 0; s <= buffer.fullSegments(); ++s) {
    const bool last = s == buffer.fullSegments();
    const std::uint16_t wanted = buffer.wanted(s);
    std::uint16_t received = 0;
    for (int pass = 0; received != wanted; ++pass) {
      if (bStopTask) return fail(error);
      if (pass == (last ? kLastSegmentPasses : kFullSegmentPasses)) {
        if (bySn) return failLog(last ? "getExamResultBySN fail" : "getExamResultBySN fail ");
        return failLog(last ? "getExamResult_s fail......\n " : "getExamResult_s fail........\n ");
      }
      const std::uint16_t missing = wanted & ~received;
      const int count = popcount16(missing);
      if (bySn) printLog("time:%d query segment:%d,  bits:%x pianshu:%d\n", pass, s, missing, count);
      else if (last)
        printLog("time:%d query last segment:%d,packL:%d,needrecvBits=%x bits:%x ,pianshu:%d \n", pass, s, packL,
                 wanted, missing, count);
      else printLog("time:%d query segment:%d,  bits:%x ,panshu:%d\n", pass, s, missing, count);
      VoteFrame query = resultRequestFrame(kResultPacket, keyField, answeredType, answeredId,
                                           static_cast<std::uint8_t>(s), missing, sn);
      sendFrame(query.data(), static_cast<int>(query.size()));

      const platform::Millis deadline = platform::nowMs() + (bySn ? count * kPacketWaitBySn : (count + 1) * kPacketWaitById);
      int silent = 0;
      while (platform::nowMs() < deadline && received != wanted && !bStopTask) {
        if (!bySn && resultStopRequested) {
          printLog("getExamResult_s fail......\n ");
          return fail("GET RESULT STOPED");
        }
        BaseFrame packet;
        if (!getDataByCmdIdMode(packet, bySn ? kPacketWaitBySn : kPacketWaitById, kResultAnswer, kResultPacket.subType)) {
          ++silent;
          if (bySn) printLog("iFailCnt++\n");
          if (bySn && silent >= kSilentWaitsBySn) {
            if (!last) printLog("iFailCnt>=3 break\n");
            break;
          }
          if (!bySn && silent >= 2) break;
          continue;
        }
        if (!bySn) silent = 0;
        if (!bySn && answerKeyId(packet) != q.keyId) {
          printLog("error keyid:%d \n", answerKeyId(packet));
          break;
        }
        const int segment = packet.p(6), index = packet.p(7);
        if (segment != s) {
          printLog("error recv packH:%d ,curr need packH=%d\n", segment, s);
          break;
        }
        // A packet's index comes from the keypad: one outside the segment, or a frame too short
        // for its 16 bytes, is not taken.
        if (packet.payloadLength() < kResultPacketPayload ||
            !buffer.store(s, index, packet.data.data() + packet.payloadOffset() + 8)) {
          printLog("packet %d of segment %d ignored\n", index, s);
          continue;
        }
        lastType = packet.p(4);
        received = static_cast<std::uint16_t>(received | 1u << index);
        if (bySn) printLog("packH:%d  packL:%d\n", s, index);
        else printLog(last ? "packH:%d  packL:%d  recvBits:%x\n" : "packH:%d  packL:%d recvBits:%x\n", s, index, received);
      }
    }
    if (resultStopRequested) return fail(error);
  }

  VoteFrame confirm = resultRequestFrame(kResultConfirm, bySn ? kResultBySn : q.keyId, answeredType, answeredId, 0, 0, sn);
  for (int i = 0; i < kConfirmTries && !bStopTask; ++i) {
    sendFrame(confirm.data(), static_cast<int>(confirm.size()));
    BaseFrame done;
    if (!getDataByCmdIdMode(done, kAnswerWaitMs, kResultAnswer, kResultConfirm.subType)) continue;
    if (!bySn && answerKeyId(done) != q.keyId) printLog("error keyid:%d \n", answerKeyId(done));
    else printLog("confirm OK!\n");
    break;
  }

  if (!bySn) printLog("Muti-len:%d\n", 16 * (16 * packH + packL));
  ResultLog log{[this](const std::string& line) { printLog("%s", line.c_str()); },
                [this](const std::string& label, const std::uint8_t* bytes, std::size_t n) { printHexLine(label, bytes, n); }};
  raiseResultEvents(q.keyId, decodeResultTable(sn, buffer.bytes(), lastType, bySn ? answeredId : q.id, q.time, log));
  lock.release();
  if (!bySn) printLog("getExamResult_s unlocked!\n");
  return 1;
}

void Device::getMutablePackage(int keyId, int parts, int rawTime) {
  printLog("getMutablePackage(key:%d, time:%d, slot:%d)", keyId, rawTime, parts);
  const float time = static_cast<float>(rawTime * 0.02);
  if (parts <= 1) {
    raiseResultEvents(keyId, {ResultEvent{"", time, ""}});
    return;
  }
  if (parts > kMaxParts) {
    printLog("getMutablePackage: %d parts, only %d fetched\n", parts, kMaxParts);
    parts = kMaxParts;
  }
  const int segments = (parts - 1) / kResultSegmentPackets, lastIndex = (parts - 1) % kResultSegmentPackets;
  // Packets are appended as they come: one that never comes leaves no gap. One zero byte more
  // ends the text.
  std::vector<std::uint8_t> text(kResultPacketBytes * static_cast<std::size_t>(parts) + 1, 0);
  std::size_t filled = 0;
  const auto key = static_cast<std::uint16_t>(keyId);
  ScopedBaseLock lock(commandLock);
  printLog("start query packs\n\n");
  for (int s = 0; s <= segments; ++s) {
    for (int i = 0; i <= (s < segments ? kResultSegmentPackets - 1 : lastIndex); ++i) {
      VoteFrame query = resultRequestFrame(kResultPacket, key, kResultPlainText, 0, static_cast<std::uint8_t>(s),
                                           static_cast<std::uint16_t>(1u << i));
      for (int attempt = 0; attempt < kPartTries && !bStopTask; ++attempt) {
        if (resultStopRequested) {
          printLog("getMutablePackage stoped\n");
          return;
        }
        sendFrame(query.data(), static_cast<int>(query.size()));
        BaseFrame packet;
        if (!getDataByCmdIdMode(packet, kPartWaitMs, kResultAnswer, kResultPacket.subType)) continue;
        if (packet.payloadLength() >= kResultPacketPayload && filled + kResultPacketBytes < text.size()) {
          std::copy_n(packet.data.begin() + static_cast<std::ptrdiff_t>(packet.payloadOffset() + 8), kResultPacketBytes,
                      text.begin() + static_cast<std::ptrdiff_t>(filled));
          filled += kResultPacketBytes;
        }
        break;
      }
    }
  }
  VoteFrame confirm = resultRequestFrame(kResultConfirm, key, kResultPlainText, 0);
  for (int i = 0; i < kPartConfirmTries && !bStopTask; ++i) {
    sendFrame(confirm.data(), static_cast<int>(confirm.size()));
    BaseFrame done;
    if (getDataByCmdIdMode(done, kPartWaitMs, kResultAnswer, kResultConfirm.subType)) {
      printLog("confirm OK!\n");
      break;
    }
  }
  lock.release();
  raiseResultEvents(keyId, {ResultEvent{"", time, std::string(reinterpret_cast<const char*>(text.data()))}});
}

}  // namespace keypad
