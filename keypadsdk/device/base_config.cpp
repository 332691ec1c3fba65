// Base parameters of the configuration record (0x60/0x01), the option flags (0x60/0x07), the
// switch bank (0x62) and the keypad authorization.
#include "base_param_command.h"
#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {

using namespace base_param;

namespace {

std::string configText(int mode, const BaseFrame& a) {
  const int p6 = a.p(6), p8 = a.p(8);
  if (mode == 59) return std::to_string(p8 >> 5 & 1);
  if (mode == 62) return std::to_string(p8 >> 6 & 1);
  if (mode == 28) return (a.p(3) | a.p(4)) != 0 ? formatString("%d,%d", 1, a.p(5)) : "0";
  return formatString("%d,%d,%d,%d,%d,%d,%d", p6 & 3, a.p(7), p8 >> 3 & 1, p8 >> 2 & 1, p8 & 3, p8 >> 4 & 1, p6 >> 4);
}

// An option flag: its byte (payload 3 or 4), its lowest bit and its width.
struct OptionField {
  int mode;
  std::size_t byte;
  int shift;
  int mask;
  const char* emptyError;
};
constexpr OptionField kOptionFields[] = {
    {36, 3, 1, 1, "param error!"}, {37, 3, 2, 1, "param error"}, {102, 3, 3, 3, "param error"},
    {110, 3, 5, 1, "param error"}, {101, 3, 6, 1, "param error"}, {303, 3, 7, 1, "param error"},
    {38, 4, 0, 3, "param error!"}, {39, 4, 4, 15, "param error!"},
};

}  // namespace

bool BaseParamCommand::configuration(Result& r) {
  if (mode_ == 29 || mode_ == 30) {
    authorizeKeypad(r);
    return true;
  }
  if (mode_ != 17 && mode_ != 59 && mode_ != 62 && mode_ != 28) return false;
  const auto values = parseIntList(text_);
  if (mode_ == 28 && !isRead_ && !values.empty() && values[0] == 1) {
    d_.voteStop();
    platform::sleepMs(100);
  }
  BaseFrame read;
  VoteFrame f = frame(base_request::kConfigRecord);
  // A write copies the rest of the record from the read: without it nothing is written.
  if (!exchange(f, base_request::kConfigRecord, read)) return true;
  r.baseId = read.p(1);
  r.text = configText(mode_, read);
  if (isRead_) return true;
  if ((mode_ == 17 && splitString(text_, ",").size() != 7) || (mode_ == 28 && values.empty())) {
    event(kParamError);
    return true;
  }
  VoteFrame w = frame(base_request::kConfigWrite);
  copyPayload(w, read, 3, 30);
  const int value = decimalOf(text_);
  if (mode_ == 17) {
    auto v = values;
    v.resize(7, 0);  // seven fields were counted; a field without digits reads 0
    // Each value is kept to its own bits: the neighbouring fields stay as the base has them.
    pAt(w, 6) = low8((read.p(6) & 0x0C) | (v[0] & 3) | (v[6] & 0x0F) << 4);
    pAt(w, 7) = low8(v[1]);
    pAt(w, 8) = low8((read.p(8) & ~0x1F) | (v[2] & 1) << 3 | (v[3] & 1) << 2 | (v[4] & 3) | (v[5] & 1) << 4);
  } else if (mode_ == 59 || mode_ == 62) {
    const int bit = mode_ == 59 ? 5 : 6;
    pAt(w, 8) = low8((read.p(8) & ~(1 << bit)) | (value & 1) << bit);
  } else if (values[0] == 0) {
    pAt(w, 3) = pAt(w, 4) = 0;
  } else {
    const int code = (d_.authorCode + 1) & 0xFFFF;
    d_.authorCode = code;
    d_.printLog("authorCode:%d\n", code);
    std::fill(w.begin() + 4 + 3, w.begin() + 4 + 31, 0);
    pAt(w, 3) = low8(code >> 8);
    pAt(w, 4) = low8(code);
    pAt(w, 5) = 0x02;
    copyPayload(w, read, 6, 11);
  }
  BaseFrame a;
  r.text = exchange(w, base_request::kConfigWrite, a) ? configText(mode_, a) : kFailText;
  return true;
}

void BaseParamCommand::authorizeKeypad(Result& r) {
  const auto fields = splitString(text_, ",");
  const auto values = parseIntList(text_);
  if ((mode_ == 29 && values.size() < 2) || (mode_ == 30 && fields.size() < 2)) {
    event(kParamError);
    r.event = false;
    return;
  }
  BaseFrame code;
  VoteFrame f = frame(base_request::kConfigRecord);
  if (!exchange(f, base_request::kConfigRecord.answerKey(), code, 8, 50)) return;
  if (mode_ == 30) r.baseId = code.p(1);
  constexpr KeypadRequest kAuthorize = keypad_request::kAuthorize;
  const int keyId = mode_ == 29 ? values[0] & 0xFFFF : kKeyBySn;
  std::fill(f.begin() + 3, f.end(), 0);
  f[3] = kKeypadRequestLength;
  pAt(f, 0) = kAuthorize.command;
  pAt(f, 1) = low8(keyId >> 8);
  pAt(f, 2) = low8(keyId);
  pAt(f, 3) = kAuthorize.subType;
  pAt(f, 4) = low8(mode_ == 29 ? values[1] : decimalOf(fields[1]));
  pAt(f, 5) = code.p(3);
  pAt(f, 6) = code.p(4);
  if (mode_ == 30) {
    const std::string& sn = fields[0];
    if (sn.size() == 12) {
      auto packed = encodeHexSn(sn);
      std::copy_n(packed.begin(), 6, f.begin() + 4 + 7);
    } else if (sn.size() == 10) {
      pAt(f, 9) = pAt(f, 10) = 0xFF;
      putSnValue(&pAt(f, 11), sn);
    }
  }
  BaseFrame ack;
  bool acknowledged = false;
  for (int attempt = 0; attempt < 10 && !acknowledged && !d_.bStopTask; ++attempt) {
    d_.sendFrame(f.data(), static_cast<int>(f.size()));
    acknowledged = d_.getDataByCmdIdMode(ack, 50, kAuthorize.answerCommand(), kAuthorize.subType);
  }
  if (!acknowledged) return;
  if (mode_ == 29) {
    r.text = formatString("%d,%d", keyId, ack.p(4));
    return;
  }
  std::string snText;
  if (ack.p(7) == 0xFF && ack.p(8) == 0xFF && (ack.p(9) == 0xFF || ack.p(9) == 0x00)) {
    snText = snValueToText(ackU32(ack, 11));
  } else {
    snText = ackHex(ack, 7, 6);
  }
  r.text = formatString("%s,%d", snText.c_str(), ack.p(4));
}

bool BaseParamCommand::optionFlags(Result& r) {
  BaseFrame a;
  if (mode_ == 90 || mode_ == 91) {
    const BaseRequest request = mode_ == 90 ? base_request::kSwitchBank : base_request::kSingleSwitch;
    VoteFrame f = frame(request, {0x01});
    if (!isRead_) {
      int bits = decimalOf(text_);
      if (mode_ == 90) {
        auto v = splitToInts(text_, ",");
        // A bank is written whole: with another count than eight the host's meaning is unknown.
        if (v.size() != 8) {
          event("PARAM_ERR");
          r.event = false;
          return true;
        }
        bits = 0;
        for (std::size_t i = 0; i < 8; ++i) bits |= (v[i] & 1) << (7 - i);
      }
      f = frame(request, {0x02, low8(bits)});
    }
    d_.sendFrame(f.data(), static_cast<int>(f.size()));
    if (!exchange(f, request, a)) return true;
    const int b = a.p(4);
    if (mode_ == 91) {
      r.text = std::to_string(b & 1);
      return true;
    }
    for (int bit = 7; bit >= 0; --bit) r.text += std::string(bit == 7 ? "" : ",") + ((b >> bit & 1) ? "1" : "0");
    return true;
  }
  const OptionField* field = nullptr;
  for (const auto& o : kOptionFields)
    if (o.mode == mode_) field = &o;
  if (!field) return false;
  VoteFrame f = frame(base_request::kOptions);
  // A write copies the other options from the read: without it nothing is written.
  if (!exchange(f, base_request::kOptions, a)) return true;
  auto fieldOf = [&](const BaseFrame& b) { return std::to_string(b.p(field->byte) >> field->shift & field->mask); };
  r.text = fieldOf(a);
  if (isRead_) return true;
  if (text_.empty()) {
    event(field->emptyError);
    return true;
  }
  int value = decimalOf(text_);
  if (mode_ == 303) {
    auto v = splitToInts(text_, ",");
    value = v.front();
  }
  if (mode_ == 38 || mode_ == 39) d_.printLog("atte2=0x%x,val=%d\n", a.p(4), value);
  VoteFrame w = frame(base_request::kOptionsWrite);
  copyPayload(w, a, 3, mode_ == 303 ? 30 : 6);
  // The value is kept to its own bits: a neighbouring option never changes with it.
  std::uint8_t& byte = pAt(w, field->byte);
  byte = low8((byte & ~(field->mask << field->shift)) | (value & field->mask) << field->shift);
  BaseFrame b;
  r.text = exchange(w, base_request::kOptionsWrite, b) ? fieldOf(b) : kFailText;
  return true;
}

}  // namespace keypad
