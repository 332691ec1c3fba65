// Keypad reports that name keypads by SN (kinds 20 to 28 and 30): fixed-size records, each
// read only where it lies wholly inside the payload, multi-part and chunked texts, result
// requests, firmware confirmations and the "ten answer" lists with their voice and picture
// records.
#include <cstdio>

#include "keypadsdk/device.h"
#include "keypadsdk/text_chunk_table.h"
#include "keypadsdk/text_utils.h"
#include "report_payload.h"
#include "report_values.h"

namespace keypad {

namespace {
constexpr int kBySnKeyId = 0xFFFF;
constexpr std::size_t kRecord16 = 16, kRecord26 = 26, kRecord60 = 60;

// The SN value of four bytes (high byte first) as ten decimal digits.
std::string sn10(const ReportPayload& p, std::size_t at) {
  return snValueToText(static_cast<std::uint32_t>(p[at]) << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3]);
}

// Exam answers of kind 20: nibble 0 is "J", 1 to 6 are "A" to "F".
char examLetterChar(int nibble) {
  static constexpr char kLetters[] = "JABCDEF";
  return nibble >= 0 && nibble <= 6 ? kLetters[nibble] : '?';
}

float tenthsTime(std::uint32_t raw) { return static_cast<float>(raw * 0.1); }
}  // namespace

void Device::parseSnReport(const ReportPayload& p, const ReportVoteState& vote) {
  const int kind = p[4];
  // Records of `size` bytes from `first` while they lie inside the payload (at most `max`);
  // a type byte of 0xFF (and with `zeroEnds` of 0) ends the list.
  auto records = [&p](std::size_t first, std::size_t size, std::size_t max, bool zeroEnds, const auto& take) {
    for (std::size_t i = 0, at = first; i < max && p.holds(at, size); ++i, at += size) {
      if (p[at] == 0xFF || (zeroEnds && p[at] == 0)) return;
      take(at);
    }
  };
  const std::size_t all = p.size();
  switch (kind) {
    case 20:
      records(5, kRecord16, all, false, [&](std::size_t r) { parseSn12Record(p, r, vote); });
      return;
    case 21:
      records(5, kRecord16, all, false, [&](std::size_t r) { parseSn10Record(p, r, vote); });
      return;
    case 22:
    case 26: {
      if (p[5] != 4 || !holdsFields(p, 16)) return;
      const std::string sn = sn10(p, 6);
      const int keyId = kind == 26 ? p.word(10) : kBySnKeyId;
      const std::uint16_t t = p.word(12);
      const int parts = p[14], index = p[15];
      const std::string text = p.textFrom(16);
      if (vote.voteMode == 12 && parts >= 2) {
        auto whole = partTexts_.add(sn, parts, index, p.at(16), platform::nowMs());
        if (whole) keyEvent(keyId, sn, 1, scaledTime(t), *whole);
      } else if (vote.voteMode == 12) {
        if (kind == 22 || !repeatBySn("keypad111 sn=%s, time=%d, answer=%s repeat\n", sn, t, text, text))
          keyEvent(keyId, sn, 1, scaledTime(t), text);
      } else if (vote.voteMode == 14) {
        const std::string info = formatString("%d:%s", index, text.c_str());
        if (kind == 22 || !repeatBySn("keypad110 sn=%s, time=%d, answer=%s repeat\n", sn, t, info, info))
          keyEvent(keyId, sn, 1, scaledTime(t), info);
      } else if (kind == 22) {
        keyEvent(keyId, sn, 1, scaledTime(t), text);
      }
      return;
    }
    case 23:
    case 24:
      for (std::size_t i = 0, r = 6; i < p[5] && p.holds(r, 8); ++i, r += 8) {
        if (kind == 23)
          keyEvent(kBySnKeyId, sn10(p, r), 6, 0.0f, formatString("%d,%d:%d:%d", p[r + 4], p[r + 5], p[r + 6], p[r + 7]));
        else
          keyEvent(kBySnKeyId, sn10(p, r), 6, static_cast<float>(p.word(r + 6)),
                   formatString("%d,%0.2f", p[r + 4], static_cast<double>(voltage(p[r + 5]))));
      }
      return;
    case 25:
      if (p[5] == 0x14) {
        if (!holdsFields(p, 17)) return;
        std::printf("slot:%d,", p.word(15));
        keyEvent(p.word(10), sn10(p, 6), 8, 0.0f, p.textFrom(12));
        return;
      }
      records(5, kRecord16, all, false, [&](std::size_t r) { parseKeyIdRecord(p, r, vote); });
      return;
    case 27:
      records(5, kRecord26, all, true, [&](std::size_t r) { parseAnswerRecord(p, r, vote); });
      return;
    case 28:
      records(5, kRecord26, all, true, [&](std::size_t r) {
        if (p[r] != 9) return;
        const float volt = wholeVoltage(p[r + 9]);
        const std::string text = p.fieldText(r + 10, 15);
        const std::string info = vote.voteMode == 14
                                     ? formatString("%d:%s,%0.2f", p[r + 8], text.c_str(), static_cast<double>(volt))
                                     : formatString("%s,%0.2f", text.c_str(), static_cast<double>(volt));
        keyEvent(p.word(r + 5), sn10(p, r + 1), 1, static_cast<float>(p[r + 7]), info);
      });
      return;
    case 30:
      for (std::size_t i = 0, r = 7; i < p[5] && p.holds(r, kRecord60); ++i, r += kRecord60)
        handOverTenAnswer(p.at(r), vote);
      return;
    default:
      return;
  }
}

void Device::parseSn12Record(const ReportPayload& p, std::size_t r, const ReportVoteState& vote) {
  auto b = [&](std::size_t k) { return p[r + k]; };
  const std::string sn = macToHex(p.at(r + 1));
  const std::uint16_t t = p.word(r + 7);
  const float time = scaledTime(t);
  auto answer = [&](int mode, float at, const std::string& info) { keyEvent(kBySnKeyId, sn, mode, at, info); };
  switch (b(0)) {
    case 0:
      if (b(9) == 0x63)
        answer(2, time, "poweron");
      else
        answer(2, time, formatString("%d,%d,%.2f,%d,%d,%d", b(9), charging(b(10)), static_cast<double>(voltage(b(10))),
                                     b(11), b(12), b(13)));
      return;
    case 1: {
      const std::string text = decodeAnswer16Minus(p.at(r + 9), 7);
      if (vote.voteMode == 10 || vote.voteMode == 11) {
        const std::string info = digitsToLetters(text);
        if (!repeatBySn("keypad8 sn=%s, time=%d, answer=%s repeat\n", sn, t, info, info)) answer(1, time, info);
      } else if (vote.voteMode == 4) {
        answer(1, time, decodeAnswerKeys(p.at(r + 9), 7));
      } else {
        answer(1, time, text);
      }
      return;
    }
    case 2: {
      const int q = p.word(r + 9);
      std::string info;
      if (vote.voteMode == 14 && vote.questionTypesActive) {
        info = formatString("%d:", q);
        if (static_cast<std::size_t>(q) <= vote.questionTypes.size()) {
          const int type = q >= 1 ? vote.questionTypes[q - 1] : 0;
          const bool numeric = type == 2 || type == 3;
          for (std::size_t k = 11; k <= 15; ++k) {
            const int hi = b(k) >> 4, lo = b(k) & 0x0F;
            if (hi == 15) break;
            info += numeric ? numericDigitChar(hi) : examLetterChar(hi);
            if (lo == 15) break;
            info += numeric ? numericDigitChar(lo) : examLetterChar(lo);
          }
        }
      } else if (vote.voteMode == 14) {
        info = formatString("%d:%s", q, digitsToLetters(bcdToText(p.at(r + 11), 5)).c_str());
      } else if (vote.voteMode == 22 || vote.mode22Option == 4) {
        if (q == 0xFFFF) return;
        info = formatString("%d:%s", q, bcdToText(p.at(r + 11), 5).c_str());
      } else {
        info = decodeAnswer16(p.at(r + 9), 6);
      }
      answer(1, time, info);
      return;
    }
    case 3:
      answer(1, time, formatString("%d:%s", p.word(r + 9), decodeAnswer16(p.at(r + 11), 6).c_str()));
      return;
    case 4:
      answer(1, time, decodeLetters(p.at(r + 9), 6));
      return;
    case 0x0B:
      if (b(9) == 1 && vote.voteMode == 40)
        keyEvent(p.word(r + 13), sn, 5, time, formatString("%d,%d,%d", b(10), b(11), b(12)));
      else
        answer(3, time, decodeAnswer16(p.at(r + 10), 6));
      return;
    case 0x0C:
      if (b(9) == 1) {
        answer(4, 0.0f, formatString("%d", b(10)));
      } else if ((b(9) == 2 || b(9) == 4) && b(11) != lastKeySeq_) {
        answer(b(9) == 2 ? 7 : 4, 0.0f, formatString(b(9) == 2 ? "%d" : "R52:%d", b(10)));
        lastKeySeq_ = b(11);
      }
      return;
    case 0x0D: {
      ResultQuery q{kResultBySn, b(9), b(10), time};
      std::copy_n(p.at(r + 1), q.sn.size(), q.sn.begin());
      addResultQuery(q);
      return;
    }
    default:
      return;
  }
}

void Device::parseSn10Record(const ReportPayload& p, std::size_t r, const ReportVoteState& vote) {
  auto b = [&](std::size_t k) { return p[r + k]; };
  const std::string sn = sn10(p, r + 1);
  const std::uint16_t t = p.word(r + 7);
  const float time = scaledTime(t);
  auto answer = [&](int mode, float at, const std::string& info) { keyEvent(kBySnKeyId, sn, mode, at, info); };
  switch (b(0)) {
    case 0:
      if (b(7) == 0xF0) {
        answer(2, 0.0f, formatString("%s,%0.2f", p.fieldText(r + 9, 16).c_str(), static_cast<double>(voltage(b(8)))));
      } else {
        const std::string ver = formatString("V%d.%d.%d", b(9), b(10), b(11));
        const double volt = voltage(b(12));
        answer(2, 0.0f,
               b(14) != 0 ? formatString("%d,%d,%s,%d,%0.2f,%d,%d", b(7), b(8), ver.c_str(), charging(b(12)), volt, b(13), b(14))
                          : formatString("%d,%d,%s,%d,%0.2f,%d", b(7), b(8), ver.c_str(), charging(b(12)), volt, b(13)));
      }
      return;
    case 1: {
      const std::string text = decodeAnswer16(p.at(r + 9), 6);
      std::string info = text;
      if (vote.voteMode == 10 || vote.voteMode == 11) info = digitsToLetters(text);
      else if (vote.voteMode == 1) info = formatString("%s,%0.2f", text.c_str(), static_cast<double>(wholeVoltage(b(15))));
      else if (vote.voteMode == 4) info = decodeAnswerPhone(p.at(r + 9), 7);
      answer(1, time, info);
      return;
    }
    case 2:
      answer(1, time, formatString("%d:%s", b(9), digitsToLetters(decodeAnswer16(p.at(r + 10), 6)).c_str()));
      return;
    case 3:
      answer(1, time, formatString("%d:%s", b(9), decodeAnswer16(p.at(r + 10), 6).c_str()));
      return;
    case 6: {
      const int sub = b(6), item = b(7), group = b(10);
      const float at = static_cast<float>(p.word(r + 8) * (vote.voteMode == 14 ? 100.0 : 20.0));
      std::string text;
      if (sub == 1) text = digitsToLetters(decodeAnswer16Minus(p.at(r + 11), 5));
      else if (sub == 2) text = decodeAnswer16Minus(p.at(r + 11), 5);
      else if (sub == 3) text = decodeAnswerPhone(p.at(r + 11), 5);
      else return;
      answer(1, at, formatString("%d,%d:%s", group, item, text.c_str()));
      return;
    }
    case 0x0B:
      if (b(7) == 1 && vote.voteMode == 40)
        answer(5, time, formatString("%d,%d,%d.%d.%d", b(8), b(9), b(10), b(11), b(12)));
      else
        answer(3, time, decodeAnswer16(p.at(r + 8), 6));
      return;
    case 0x0C:
      answer(4, 0.0f, formatString("%d", b(8)));
      return;
    case 0x0D: {
      ResultQuery q{kResultBySn, b(9), b(10), time};
      q.sn = {0xFF, 0xFF, b(1), b(2), b(3), b(4)};
      addResultQuery(q);
      return;
    }
    case 0x0E:
      answer(6, 0.0f, formatString("%d,%d,%d:%d:%d:%d", b(8), b(9), b(11), b(12), b(13), b(14)));
      return;
    case 0x63:
      keypadUpgrades.markUpgradeConfirmed(sn, b(7), b(8), b(9), b(10), b(11));
      printLog("get keypad upgrade ack, sn=%s, status=%d, %d.%d.%d", sn.c_str(), b(7), b(9), b(10), b(11));
      return;
    default:
      return;
  }
}

void Device::parseKeyIdRecord(const ReportPayload& p, std::size_t r, const ReportVoteState& vote) {
  auto b = [&](std::size_t k) { return p[r + k]; };
  const std::string sn = sn10(p, r + 1);
  const int keyId = p.word(r + 5);
  const std::uint16_t t = p.word(r + 7);
  const float time = scaledTime(t);
  auto answer = [&](int mode, float at, const std::string& info) { keyEvent(keyId, sn, mode, at, info); };
  switch (b(0)) {
    case 0:
      if (b(7) < 0xF0) {
        const std::string ver = formatString("V%d,%d,%d", b(9), b(10), b(11));
        answer(2, 0.0f, formatString("%d,%d,%s,%d,%0.2f,%d", b(7), b(8), ver.c_str(), charging(b(12)),
                                     static_cast<double>(voltage(b(12))), b(13)));
      } else {
        answer(1, time, formatString("%s,%0.2f", p.fieldText(r + 9, 16).c_str(), static_cast<double>(voltage(b(8)))));
      }
      return;
    case 1: {
      const std::string text = decodeAnswer16(p.at(r + 9), 6);
      const bool letters = vote.voteMode == 10 || vote.voteMode == 11 ||
                           (vote.voteMode == 13 && vote.info1 == 3 && (vote.info3 == 0 || vote.info3 == 2));
      answer(1, time, letters ? digitsToLetters(text) : text);
      return;
    }
    case 2:
      answer(1, time, formatString("%d:%s", b(9), digitsToLetters(decodeAnswer16(p.at(r + 10), 6)).c_str()));
      return;
    case 3:
      answer(1, time, formatString("%d:%s", b(9), decodeAnswer16(p.at(r + 10), 6).c_str()));
      return;
    case 0x0B: {
      printLog("ANSTYPE:11,type:%d", b(7));
      const std::string s = formatString("%d,%d,%d.%d.%d", b(8), b(9), b(10), b(11), b(12));
      if (b(7) == 1 && vote.voteMode == 40) answer(5, 0.0f, s);
      else if (b(7) == 2) answer(3, 0.0f, decodeAnswer16Minus(p.at(r + 13), 2));
      else answer(3, 0.0f, s);
      return;
    }
    case 0x0C:
      if (b(9) == 1) answer(4, static_cast<float>(t), formatString("%d", b(10)));
      return;
    case 0x0E:
      answer(6, 0.0f, formatString("%d,%d,%d:%d:%d:%d", b(8), b(9), b(11), b(12), b(13), b(14)));
      return;
    default:
      return;
  }
}

void Device::parseAnswerRecord(const ReportPayload& p, std::size_t r, const ReportVoteState& vote) {
  const int type = p[r];
  if (type != 7 && type != 8) return;
  const std::string sn = sn10(p, r + 1);
  const int keyId = p.word(r + 5), q = p[r + 9];
  const std::uint16_t t = p.word(r + 7);
  const float volt = wholeVoltage(p[r + 18]);
  const double v = volt;
  std::string answer = decodeAnswer16Minus(p.at(r + 10), 8);
  if (type == 7) answer = digitsToLetters(answer);
  if (type == 7 && vote.voteMode == 13) {
    if (vote.info1 == 7 || vote.info1 == 8) {
      printLog("SN:%s  original data:%s\n", sn.c_str(), answer.c_str());
      TextChunkTable::instance().submit(baseId, keyId, volt, sn, answer,
                                        [this](int base, int key, const std::string& keySn, int mode, float time,
                                               const std::string& info) {
                                          if (deviceHost_) deviceHost_->onKeyEvent(base, key, keySn, mode, time, info);
                                        });
      return;
    }
    const std::string info = formatString("%s,%0.2f", answer.c_str(), v);
    if (!repeatBySn("keypad9 sn=%s, time=%d, answer=%s repeat\n", sn, t, info, answer))
      keyEvent(keyId, sn, 1, scaledTime(t), info);
    return;
  }
  std::string info;
  if (vote.voteMode == 14 && vote.examDataSent) {
    markItemAnswered(sn, q);
    answer = answerToText(p.at(r), exam_.typeOf(q));
    info = formatString("%d:%s,%0.2f", q, answer.c_str(), v);
  } else if (vote.voteMode == 14) {
    info = formatString("%d:%s,%0.2f", q, answer.c_str(), v);
  } else {
    info = formatString("%s,%0.2f", answer.c_str(), v);
  }
  const char* logFormat = type == 7 ? (q > 0 ? "keypad10 sn=%s, time=%d, answer=%s repeat\n" : "keypad11 sn=%s, time=%d, answer=%s repeat\n")
                                    : (q > 0 ? "keypad12 sn=%s, time=%d, answer=%s repeat\n" : "keypad13 sn=%s, time=%d, answer=%s repeat\n");
  if (!repeatBySn(logFormat, sn, t, info, answer)) keyEvent(keyId, sn, 1, q > 0 ? tenthsTime(t) : scaledTime(t), info);
}

void Device::handOverTenAnswer(const std::uint8_t* record, const ReportVoteState& vote) {
  const std::uint8_t kind = record[0], ansType = record[1];
  const std::uint8_t* b = record + 2;
  const std::string sn = recordSnText(b);
  switch (kind) {
    case 0x94:
      break;
    case 0x95:
    case 0x97:
    case 0x98:
    case 0x9B:
    case 0x9C:
      if (voiceRepeats_.repeated(record)) {
        printLog("voice record 0x%X of sn=%s sent again, dropped\n", kind, reportSnText(record).c_str());
        return;
      }
      if (voiceKeypads_) voiceKeypads_->takeKeypadRecord(kind, record);
      else printLog("keypad record 0x%X of sn=%s: no voice keypads\n", kind, sn.c_str());
      return;
    default:
      printLog("got an unkown k7 ten answer ansType=%d\n", kind);
      return;
  }
  if (ansType == 0) {
    keyEvent(recordKeyId(b), sn, 2, 0.0f,
             formatString("%d,%d,%s,%d,%0.2f,%d", b[6], b[7], recordVersionText(b).c_str(), recordCharging(b),
                          static_cast<double>(recordVoltage(b)), b[12]));
  } else if (ansType == 1 && vote.keypadVoteMode == 13 && (vote.info1 == 7 || vote.info1 == 8)) {
    const bool redPacket = vote.info1 == 7;
    const std::string text = decodeRecordAnswer(b, 13);
    if (text != "1") {
      printLog(redPacket ? "red packet but got an not 1 keytype, value=%s\n" : "quiz right but got an not 1 keytype, value=%s\n",
               text.c_str());
    } else if (!redPacket) {
      keyEvent(0, sn, 16, recordTime(b), "1");
    } else if (voiceKeypads_ && voiceKeypads_->countMessage(sn)) {
      keyEvent(0, sn, 15, recordTime(b), "1");
    }
  } else if (ansType == 1) {
    keyEvent(0, sn, 1, recordTime(b), decodeRecordAnswer(b, vote.keypadVoteMode));
  } else if (ansType == 7 || ansType == 8) {
    keyEvent(recordKeyId(b), sn, 1, recordTime(b), formatString("%d:", b[8]) + decodeShortAnswer(b, ansType));
  } else {
    printLog("got 0x94 unkown ansType=%d\n", ansType);
  }
}

}  // namespace keypad
