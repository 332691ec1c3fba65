// Base parameters of the keypad SN lists, the texts and target keypad the base hands to its
// keypads, the NFC data write, and the settings kept in the session itself.
#include "base_param_command.h"
#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {

using namespace base_param;

namespace {

// SN list requests are long: payload length 0x3C, SNs of 4 bytes from payload byte 5.
constexpr std::uint8_t kSnListLength = 0x3C;
// 13 SNs fill payload bytes 5..56; the CRC takes the last two of the 60.
constexpr std::size_t kSnListMax = 13;
// An answer's list holds at most 10 entries.
constexpr std::size_t kSnListAnswerEntries = 10;
constexpr std::uint32_t kGoldMax = 999999999;

VoteFrame snListFrame(int baseId, std::uint8_t operation, const std::vector<std::string>& sns) {
  VoteFrame f = baseRequestFrame(baseId, base_request::kSnList, {operation});
  f[3] = kSnListLength;
  for (std::size_t i = 0; i < sns.size() && i < kSnListMax; ++i) putSnValue(&pAt(f, 5 + 4 * i), sns[i]);
  return f;
}

std::vector<std::string> listFields(const std::string& text) {
  return text.empty() ? std::vector<std::string>{} : splitString(text, ",");
}

}  // namespace

bool BaseParamCommand::keypadLists(Result& r) {
  BaseFrame a;
  switch (mode_) {
    case 48: {
      VoteFrame f = snListFrame(sessionId_, 0x01, {});
      pAt(f, 4) = low8(decimalOf(text_));
      if (!isRead_) {
        auto parts = splitString(text_, ":");
        auto sns = parts.size() == 2 ? listFields(parts[1]) : std::vector<std::string>{};
        if (parts.size() != 2 || sns.size() > kSnListMax) {
          event(kParamError);
          return true;
        }
        f = snListFrame(sessionId_, 0x02, sns);
        pAt(f, 4) = low8(decimalOf(parts[0]));
      }
      if (!exchange(f, base_request::kSnList, a)) return true;
      r.keepEmpty = true;
      for (std::size_t i = 0; i < kSnListAnswerEntries && 5 + 4 * i + 3 < a.payloadLength(); ++i) {
        const std::uint32_t sn = ackU32(a, 5 + 4 * i);
        if (sn == 0) break;
        if (sn == 0xAAAAAAAA) continue;
        r.text += r.text.empty() ? formatString("%d:%010u", a.p(4), sn) : formatString(",%010u", sn);
      }
      return true;
    }
    case 64: case 65: case 66:
      writeSnList(r);
      return true;
    case 109: case 500: {
      r.text = kFailText;
      VoteFrame f = frame(base_request::kKeypadText, {static_cast<std::uint8_t>(mode_ == 500 ? 0x03 : 0x00)});
      if (!isRead_ && mode_ == 109) {
        d_.stopBaseVote();
        const int sequence = nextDataPos(d_.dataPos);
        d_.preDataPos = sequence;
        f = frame(base_request::kKeypadTextWrite, {0x01, 0x01, low8(sequence)});
        putText(f, 6, text_, 20);
      } else if (!isRead_) {
        f = frame(base_request::kKeypadTextWrite, {0x03});
        putText(f, 4, text_, 16);
      }
      if (!exchange(f, base_request::kKeypadText, a)) return true;
      r.baseId = a.p(1);
      r.text = mode_ == 109 ? ackText(a, 6, 24) : ackText(a, 4, 16);
      return true;
    }
    case 232: {
      auto sns = splitComma(text_);
      if (sns.size() != 1) {
        event("ONLY SUPPORT ONE SN");
        r.event = false;
        return true;
      }
      d_.stopBaseVote();
      const int sequence = nextDataPos(d_.dataPos);
      d_.preDataPos = sequence;
      VoteFrame f = frame(base_request::kKeypadTextWrite, {0x02, 0x02, low8(sequence)});
      putSnValue(&pAt(f, 6), sns[0]);
      bool answered = false;
      // All eight sends go out, answered or not.
      for (int attempt = 0; attempt < 8 && !d_.bStopTask; ++attempt) {
        d_.sendFrame(f.data(), static_cast<int>(f.size()));
        if (d_.getDataByCmdIdType(a, 200, base_request::kKeypadTextWrite.answerKey(), false)) answered = true;
      }
      r.text = answered ? "1" : kFailText;
      return true;
    }
    case 241: {
      auto fields = splitString(text_, ",");
      std::uint32_t gold = 0xFFFFFFFF;
      if (fields.size() >= 3) {
        gold = snValueFromText(fields[2]);
        if (gold > kGoldMax) {
          event("gold out of range 0-999999999");
          r.event = false;
          return true;
        }
      }
      const std::string second = fields.size() >= 2 ? fields[1] : "";
      VoteFrame f(kVoteFrameSize, 0);
      buildKeypadRecordFrame(f.data(), f.size(), sessionId_, second, fields[0], gold);
      bool accepted = false;
      for (int attempt = 0; attempt < 8 && !accepted && !d_.bStopTask; ++attempt) {
        if (d_.sendFrame(f.data(), static_cast<int>(f.size())) <= 0) {
          platform::sleepMs(100);
          continue;
        }
        a = BaseFrame{};
        if (!d_.getDataByCmdIdType(a, 200, base_request::kSettingsItem.answerKey(), false)) continue;
        accepted = a.p(0) == 0xE1 && a.p(2) == 0x0B && a.p(3) == 0x13 && a.p(4) == 0x01;
        if (!accepted)
          d_.printLog("write nfc data cmd, got base resp ok but not expect result, resp cmd=%d, cmdType=%d, mode=%d, "
                      "status=%d\n",
                      a.p(0), a.p(2), a.p(3), a.p(4));
      }
      d_.setNfcText(accepted ? text_ : "");
      r.text = accepted ? "OK" : kFailText;
      return true;
    }
    default:
      return false;
  }
}

void BaseParamCommand::writeSnList(Result& r) {
  const auto fields = listFields(text_);
  if (fields.size() > kSnListMax) {
    event(kParamError);
    return;
  }
  BaseFrame a;
  VoteFrame f = snListFrame(sessionId_, static_cast<std::uint8_t>(mode_ - 60), fields);
  if (!exchange(f, base_request::kSnList, a)) return;
  // One status byte for each SN sent, in the order sent.
  r.keepEmpty = true;
  for (std::size_t i = 0; i < fields.size() && i < kSnListAnswerEntries; ++i)
    r.text += (i ? "," : "") + std::to_string(a.p(5 + i));
}

bool BaseParamCommand::sessionSettings(Result& r) {
  switch (mode_) {
    case 83: {
      StopBeacon& beacon = d_.stopBeacon;
      if (!isRead_) {
        auto v = parseIntList(text_);
        if (v.size() < beacon.values.size()) {
          event(kParamError);
          r.event = false;
          return true;
        }
        beacon.set = true;
        std::copy_n(v.begin(), beacon.values.size(), beacon.values.begin());
      }
      const auto& b = beacon.values;
      event(formatString("%d,%d,%d,%d,%d", b[0], b[1], b[2], b[3], b[4]));
      r.event = false;
      if (!isRead_) d_.voteStop();
      return true;
    }
    case 105:
      d_.periodicQuery = decimalOf(text_) != 0;
      r.event = false;
      return true;
    case 201:
      d_.enterBootLoader();
      r.text = "ok";
      return true;
    default:
      return false;
  }
}

}  // namespace keypad
