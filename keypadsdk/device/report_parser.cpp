// Keypad reports: the dispatch of a report frame by its kind, the kinds that name keypads by
// key id (1 to 7, 10 to 13), the other frames of the report ring and the NFC responses. The
// kinds that name keypads by SN are in report_by_sn.cpp.
#include <utility>

#include "keypadsdk/device.h"
#include "keypadsdk/text_utils.h"
#include "keypadsdk/thread_utils.h"
#include "report_payload.h"
#include "report_values.h"

namespace keypad {

namespace {
constexpr std::uint16_t kNoKeyId = 0xFFFF;
// Result requests of these pack types are ignored this long after ExitGetResult.
constexpr std::uint64_t kAfterExitResultMs = 8000;
}  // namespace

ReportVoteState Device::reportVoteState() {
  ReportVoteState v;
  v.voteMode = lastVoteMode;
  v.keypadVoteMode = currmode;
  v.examDataSent = examStructReady;
  std::lock_guard g(voteFieldsLock);
  v.info1 = startByte9;
  v.info2 = startByte10;
  v.info3 = startByte11;
  v.mode1Option = mode1Param;
  v.mode9Option = mode9Param;
  v.mode22Option = mode22Param;
  v.questionTypesActive = questionTypesActive;
  v.questionTypes = questionTypes;
  return v;
}

void Device::keyEvent(int keyId, const std::string& keySn, int mode, float time, const std::string& info) {
  if (deviceHost_) deviceHost_->onKeyEvent(baseId, keyId, keySn, mode, time, info);
}

bool Device::repeatById(const char* logFormat, int keyId, std::uint32_t rawTime, const std::string& info) {
  if (!repeatFilter.rememberAnswerById(keyId, rawTime, info)) return false;
  printLog(logFormat, keyId, static_cast<int>(rawTime), info.c_str());
  return true;
}

bool Device::repeatBySn(const char* logFormat, const std::string& sn, std::uint32_t rawTime, const std::string& info,
                        const std::string& shown) {
  if (!repeatFilter.rememberAnswerBySn(sn, rawTime, info)) return false;
  printLog(logFormat, sn.c_str(), static_cast<int>(rawTime), shown.c_str());
  return true;
}

bool Device::holdsFields(const ReportPayload& p, std::size_t n) {
  if (p.holds(0, n)) return true;
  printLog("short keypad report kind %d, %d bytes\n", p[4], static_cast<int>(p.size()));
  return false;
}

void Device::parseReport(const BaseFrame& frame) { parseReport(frame, reportVoteState()); }

void Device::parseReport(const BaseFrame& frame, const ReportVoteState& vote) {
  if (reportTablesResetDue_.exchange(false)) {
    repeatFilter.clear();
    partTexts_.clear();
  }
  ReportPayload p;
  if (!p.load(frame)) {
    printLog("!!!got a nullptr KeyEventRep");
    return;
  }
  switch (p[0]) {
    case 0xE0:
      if (p[3] != 0xFF) parseReportKind(p, vote);
      return;
    case 0xB0:
      if (p[3] == 0x1B) {
        const std::uint16_t keyId = payloadKeyId(p.at(0));
        const std::string keySn = keyId == kNoKeyId ? decodeAnswer16(p.at(9), 6) : std::string{};
        keyEvent(keyId, keySn, 4, 0.0f, formatString("%d", p[4]));
      }
      return;
    case 0xD9:
      if (p[1] == 8) keyEvent(0, "", 4, 0.0f, formatString("%d,%d", p[2], p.word(3)));
      return;
    case 0xE1:
      if (p[2] == 0x0B && p[3] == 0x14 && p[4] == 0x02)
        keyEvent(nfcKeyId(p.at(0)), nfcSnText(p.at(0), baseModel), 12, 0.0f, takeNfcText());
      return;
    default:
      return;
  }
}

void Device::parseReportKind(const ReportPayload& p, const ReportVoteState& vote) {
  const int kind = p[4];
  // Fixed-size records from `first`, at most `max`, each wholly inside the payload; a record
  // whose key id (its first two bytes) is 0xFFFF ends the list.
  auto records = [&p](std::size_t first, std::size_t size, int max, const auto& take) {
    for (int i = 0; i < max; ++i) {
      const std::size_t at = first + size * static_cast<std::size_t>(i);
      if (!p.holds(at, size) || p.word(at) == kNoKeyId) return;
      take(at, p.word(at));
    }
  };
  switch (kind) {
    case 1:
      records(5, 3, 8, [&](std::size_t r, int keyId) {
        printLog("danzhi------\n");
        keyEvent(keyId, "", 1, 0.0f, formatString("%d", p[r + 2]));
      });
      return;
    case 2:
      records(5, 6, 4, [&](std::size_t r, int keyId) {
        const std::uint16_t raw = p.word(r + 4);
        const std::string info = bitsToLetters(p[r + 2] | p[r + 3] << 8);
        if (!repeatById("keypad1 id=%d repeat time=%d, result=%s\n", keyId, raw, info))
          keyEvent(keyId, "", 1, scaledTime(raw), info);
      });
      return;
    case 3:
      records(5, 12, 2, [&](std::size_t r, int keyId) {
        const std::uint16_t raw = p.word(r + 10);
        const std::string text = bcdToText(p.at(r + 2), 8);
        const bool letters = vote.voteMode == 10;
        const std::string info = letters ? digitsToLetters(text) : text;
        if (!repeatById(letters ? "keypad2 id=%d repeat time=%d, result=%s\n" : "keypad3 id=%d repeat time=%d, result=%s\n",
                        keyId, raw, info))
          keyEvent(keyId, "", 1, scaledTime(raw), info);
      });
      return;
    case 4:
      parseItemList(p, vote);
      return;
    case 5:
      records(5, 9, 2, [&](std::size_t r, int keyId) {
        const std::uint16_t raw = p.word(r + 7);
        const std::string info = nibblesToLetters(p.at(r + 2), 5);
        if (!repeatById("keypad4 id=%d, time=%d, answer=%s repeat\n", keyId, raw, info))
          keyEvent(keyId, "", 1, scaledTime(raw), info);
      });
      return;
    case 6:
      parseKeypadAnswer(p, vote);
      return;
    case 7:
      records(5, 6, 4, [&](std::size_t r, int keyId) {
        const std::uint16_t raw = p.word(r + 4);
        const std::string info = formatString("%d", p[r + 2]);
        if (!repeatById("keypad7 id=%d, time=%d, answer=%s repeat\n", keyId, raw, info))
          keyEvent(keyId, "", 1, scaledTime(raw), info);
      });
      return;
    case 10:
      records(5, 6, 4, [&](std::size_t r, int keyId) {
        const std::uint8_t v = p[r + 3];
        keyEvent(keyId, "", 2, 0.0f,
                 formatString("%d,%d,%.2f,%d", p[r + 2], charging(v), static_cast<double>(voltage(v)), p[r + 4]));
      });
      return;
    case 11:
      parseIdentity(p);
      return;
    case 12:
      parseNumbered(p);
      return;
    case 13:
      if (p[5] != 1) return;
      for (std::size_t r = 6; r < 6 + 2 * 11 && p.holds(r, 11) && p[r] != 0xFF && p[r + 1] != 0xFF; r += 11) {
        const std::uint8_t v = p[r + 3];
        keyEvent(p.word(r), "", 2, 0.0f,
                 formatString("%d,%d,%0.2f,%d,%d,%d,%d,%d", p[r + 2], charging(v), static_cast<double>(voltage(v)),
                              p[r + 4], p[r + 5], p[r + 6], p[r + 7], p.word(r + 8)));
      }
      return;
    case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 30:
      parseSnReport(p, vote);
      return;
    default:
      printLog("unknow type:%d\n", kind);
      return;
  }
}

void Device::parseItemList(const ReportPayload& p, const ReportVoteState& vote) {
  if (!holdsFields(p, 9)) return;
  const int keyId = p.word(5), sub = p[7], item = p[8];
  if (sub == 0x15) {
    if (p.word(9) == kNoKeyId) {
      keyEvent(keyId, "", 1, 0.0f, formatString("%d,", item));
      return;
    }
    for (std::size_t r = 9; r < 9 + 6 * 3 && p.holds(r, 3) && p.word(r) != kNoKeyId; r += 3)
      keyEvent(keyId, "", 1, 0.0f, formatString("%d,%d:%d", item, p.word(r), p[r + 2]));
  } else if (sub == 0x17) {
    const bool long22 = vote.voteMode == 22;
    const std::size_t size = long22 ? 9 : 6, digits = long22 ? 7 : 4;
    const int count = long22 ? 2 : 3;
    for (std::size_t r = 9; r < 9 + size * count && p.holds(r, size) && p.word(r) != kNoKeyId; r += size)
      keyEvent(keyId, "", 1, 0.0f, formatString("%d,%d:%s", item, p.word(r), bcdToText(p.at(r + 2), digits).c_str()));
  }
}

void Device::parseKeypadAnswer(const ReportPayload& p, const ReportVoteState& vote) {
  // Every case reads within the 26 bytes up to the text field's end.
  if (!holdsFields(p, 26)) return;
  const int keyId = p.word(5), n = p[9];
  const std::uint16_t t = p.word(7);
  const std::string text = p.fieldText(10, 16);
  if (vote.voteMode == 1 && vote.mode1Option == 4) {
    const std::string digits = bcdToText(p.at(7), 8);
    const std::string info = formatString("%s,%0.2f,%d,%s", digits.c_str(), static_cast<double>(wholeVoltage(p[17])),
                                          p[18], macToHex(p.at(19)).c_str());
    if (!repeatById("keypad5 id=%d, time=%d, answer=%s repeat\n", keyId, p.word(15), info))
      keyEvent(keyId, "", 1, scaledTime(p.word(15)), info);
  } else if (vote.voteMode == 9) {
    if (vote.mode9Option == 3) {
      const std::uint8_t v = p[8];
      keyEvent(keyId, macToHex(p.at(15)), 1, 0.0f,
               formatString("charge:%d,vol:%0.2f,rssi:%d", charging(v), static_cast<double>(voltage(v)), p[9]));
    } else if (vote.mode9Option == 4) {
      keyEvent(keyId, "", 1, 0.0f, formatString("%s,%s", macToHex(p.at(8)).c_str(), uid10ToHex(p.at(14)).c_str()));
    }
  } else if (vote.voteMode == 14) {
    const std::string info = formatString("%d:%s", n, text.c_str());
    if (!repeatById("keypad6 id=%d, time=%d, answer=%s repeat\n", keyId, t, info))
      keyEvent(keyId, "", 1, scaledTime(t), info);
  } else if (p[7] == 0xFF && p[8] == 0xFF) {
    keyEvent(keyId, "", 13, 0.0f, formatString("%d", n));
  } else if (p[7] == 0xFF) {
    keyEvent(keyId, "", 1, 0.0f, formatString("%d,%d,%s", p[8], n, text.c_str()));
  } else if (n == 1) {
    keyEvent(keyId, "", 1, scaledTime(t), text);
  } else if (n >= 2) {
    // The text comes in n parts, fetched from the keypad by the command thread (a fetch of
    // up to 255 parts takes minutes: the intake goes on meanwhile); the fetch raises the event.
    resultStopRequested = false;
    pushTask(DeviceTask{.code = kTaskPartText, .baseId = baseId, .keyId = keyId, .valueA = n, .valueB = t});
  }
}

void Device::parseIdentity(const ReportPayload& p) {
  const int keyId = p.word(5), sub = p[7];
  if (sub == 1) {
    if (!holdsFields(p, 23)) return;
    const std::string info = p[19] == 0xA0 ? formatString("%d,%d,v%d.%d.%d", p[10], p[11], p[20], p[21], p[22])
                                           : formatString("%d,%d,%d", p[10], p[11], p[12]);
    keyEvent(keyId, bytesToHex(p.at(13), 6), 5, 0.0f, info);
  } else if (sub == 4) {
    keyEvent(keyId, "", 3, 0.0f, p.textFrom(8));
  }
}

void Device::parseNumbered(const ReportPayload& p) {
  for (std::size_t r = 5; r < 5 + 4 * 6 && p.holds(r, 6) && p.word(r) != kNoKeyId; r += 6) {
    const int keyId = p.word(r), type = p[r + 2], a = p[r + 3], b = p[r + 4], c = p[r + 5];
    if (type == 1) {
      const std::uint64_t exitMs = lastExitGetResultMs;
      const bool afterExit = exitMs != 0 && static_cast<std::uint32_t>(getTickMs() - exitMs) < kAfterExitResultMs;
      if ((a == 5 || a == 6) && afterExit) return;
      if (a == 5) {
        const int hwBits = b << 8 | c;
        printLog("apply packtype=5 ,packid=%d,hwbits:%d\n", b, hwBits);
        for (int i = 0; i <= 8; ++i) {
          if (!(hwBits >> i & 1)) continue;
          addResultQuery(ResultQuery{static_cast<std::uint16_t>(keyId), 5, static_cast<std::uint8_t>(i + 1)});
          printLog("add subject:%d\n", i + 1);
        }
      } else {
        printLog("apply packtype=%d ,packid=%d,keyid=%d\n", a, b, keyId);
        addResultQuery(ResultQuery{static_cast<std::uint16_t>(keyId), static_cast<std::uint8_t>(a),
                                   static_cast<std::uint8_t>(b)});
      }
    } else if (type == 2) {
      if (c == lastKeySeq_) continue;
      keyEvent(keyId, "", 7, 0.0f, formatString("%d", b));
      lastKeySeq_ = c;
    } else if (type == 3) {
      if (a == 1) {
        keyEvent(keyId, "", 4, 0.0f, formatString("%d", b));
      } else if (a == 4 && c != lastKeySeq_) {
        keyEvent(keyId, "", 4, 0.0f, formatString("R52:%d", b));
        lastKeySeq_ = c;
      }
    }
  }
}

std::string Device::takeNfcText() {
  std::lock_guard g(nfcTextLock_);
  return std::exchange(nfcText_, std::string{});
}

void Device::handleNfcResponse(const BaseFrame& frame) {
  ReportPayload p;
  if (!p.load(frame)) return;
  const std::string sn = nfcSnText(p.at(0), baseModel);
  const std::string text = takeNfcText();
  if (p[0] == 0xE1 && p[2] == 0x0B && p[3] == 0x14 && p[4] == 0x02) {
    printLog("got nfc resp sn=%s, last nfc=%s\n", sn.c_str(), text.c_str());
    keyEvent(0, sn, 14, 0.0f, text);
  } else {
    keyEvent(0, sn, 14, 0.0f, "FAIL");
    printLog("got nfc data cmd2, got base resp ok but not expect result, resp cmd=%d, cmdType=%d, mode=%d, status=%d\n",
             p[0], p[2], p[3], p[4]);
  }
}

}  // namespace keypad
