// Base parameter command: its frame of work, and the setup, identity, code, text and settings
// items of the base (command 0x61).
#include <algorithm>
#include <cctype>

#include "base_param_command.h"
#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"
#include "keypadsdk/thread_utils.h"

namespace keypad {

using namespace base_param;

namespace base_param {

int decimalOf(const std::string& text) { return static_cast<int>(snValueFromText(text)); }

void copyPayload(VoteFrame& f, const BaseFrame& a, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i <= to && 4 + i < f.size(); ++i) pAt(f, i) = a.p(i);
}

void putText(VoteFrame& f, std::size_t at, const std::string& text, std::size_t max) {
  std::size_t n = std::min({text.size(), max, f.size() - 4 - at});
  std::copy_n(text.begin(), n, f.begin() + static_cast<std::ptrdiff_t>(4 + at));
}

}  // namespace base_param

namespace {

// The bytes that a MAC text's field gives: its first two characters as hexadecimal digits.
bool macFieldByte(const std::string& field, std::uint8_t& out) {
  if (field.size() < 2 || !std::isxdigit(static_cast<unsigned char>(field[0])) ||
      !std::isxdigit(static_cast<unsigned char>(field[1])))
    return false;
  out = static_cast<std::uint8_t>(hexNibble(field[0]) << 4 | hexNibble(field[1]));
  return true;
}

// The values of a number list from payload byte 8, `count` of them, bounded by the frame.
std::string numberList(const BaseFrame& a, int count) {
  std::string out;
  for (int k = 0; k < count && 8 + static_cast<std::size_t>(k) < a.payloadLength(); ++k)
    out += (k ? "," : "") + std::to_string(a.p(8 + k));
  return out;
}

// The last payload byte a request of `length` may use for data: with the base's CRC the last
// two bytes are taken.
std::size_t lastDataByte(std::uint8_t length, bool crc) { return length - 1u - (crc ? 2u : 0u); }

}  // namespace

int Device::baseCmd(int mode, const std::string& text, bool isRead, const std::array<std::uint8_t, 64>& raw) {
  printLog("device %d baseCmd()\n", baseId.load());
  if (!connected) return 0;
  testVoteStop = true;
  ScopedBaseLock lock(commandLock);
  BaseParamCommand(*this, mode, text, isRead, raw).run();
  lastActivityMs = static_cast<std::uint32_t>(getTickMs());
  return 1;
}

std::string Device::nfcText() {
  std::lock_guard g(nfcTextLock_);
  return nfcText_;
}

void Device::setNfcText(const std::string& text) {
  std::lock_guard g(nfcTextLock_);
  nfcText_ = text;
}

BaseParamCommand::BaseParamCommand(Device& device, int mode, const std::string& text, bool isRead,
                                   const std::array<std::uint8_t, 64>& raw)
    : d_(device), mode_(mode), text_(text), isRead_(isRead), raw_(raw), sessionId_(device.baseId) {}

VoteFrame BaseParamCommand::frame(BaseRequest request, std::initializer_list<std::uint8_t> data) const {
  return baseRequestFrame(sessionId_, request, data);
}

bool BaseParamCommand::exchange(VoteFrame& f, int answerId, BaseFrame& answer, int tries, int waitMs) {
  for (int attempt = 0; attempt < tries && !d_.bStopTask; ++attempt) {
    d_.sendFrame(f.data(), static_cast<int>(f.size()));
    if (d_.getDataByCmdIdType(answer, waitMs, answerId, true)) return true;
  }
  return false;
}

void BaseParamCommand::run() {
  Result r{.text = {}, .baseId = sessionId_};
  bool known = setupAndIdentity(r) || settingsItems(r) || networkAndSlots(r) || configuration(r) ||
               optionFlags(r) || keypadLists(r) || sessionSettings(r) || examDownload(r);
  if (!known || !r.event) return;
  if (r.text.empty() && !r.keepEmpty) r.text = kFailText;
  event(r.baseId, r.text);
}

std::string BaseParamCommand::writeBaseParam(const BaseFrame& read) {
  const int value = decimalOf(text_);
  VoteFrame w;
  BaseRequest request{};
  switch (mode_) {
    case 1: case 2: case 9: {
      const std::size_t at = mode_ == 1 ? 9 : mode_ == 2 ? 4 : 3;
      request = base_request::kSetupWrite;
      w = frame(request);
      copyPayload(w, read, 3, 9);
      pAt(w, at) = low8(value);
      BaseFrame a;
      if (!exchange(w, request, a)) return kFailText;
      d_.baseId = a.p(3);
      return std::to_string(a.p(at));
    }
    case 10: case 11: {
      request = base_request::kIdentityWrite;
      w = frame(request);
      copyPayload(w, read, 3, 30);
      if (mode_ == 10) {
        auto packed = encodeHexSn(text_);
        std::copy_n(packed.begin(), 6, w.begin() + 4 + 6);
      } else {
        auto values = parseIntList(text_);
        if (values.size() == 3) {
          pAt(w, 12) = low8(values[0]), pAt(w, 13) = low8(values[1]), pAt(w, 14) = low8(values[2]);
        } else if (values.size() == 2) {
          pAt(w, 4) = low8(values[0]), pAt(w, 5) = low8(values[1]);
        }
      }
      BaseFrame a;
      if (!exchange(w, request, a)) return kFailText;
      if (mode_ == 10) return ackHex(a, 6, 5);
      if (a.p(12) == 0xA0) return formatString("%d,%d,V%d.%d.%d", a.p(4), a.p(5), a.p(13), a.p(14), a.p(15));
      return formatString("%d,%d", a.p(4), a.p(5));
    }
    case 12: {
      request = base_request::kCodeWrite;
      w = frame(request);
      auto packed = encodeHexSn(text_);
      std::copy_n(packed.begin(), 4, w.begin() + 4 + 3);
      BaseFrame a;
      if (!exchange(w, request, a)) return kFailText;
      return ackHex(a, 3, 4);
    }
    case 3: {
      auto v = parseIntList(text_);
      v.resize(6, 0);  // six fields were counted; a field without digits reads 0
      w = frame(base_request::kSettingsItem, {0x04});
      // Bits 0-6 of the item's first byte are not the host's to change: they keep the base's value.
      pAt(w, 4) = static_cast<std::uint8_t>((v[0] & 1) << 7 | (read.p(4) & 0x7F));
      pAt(w, 5) = low8(v[1] & 0x0F);
      for (std::size_t k = 2; k < 6; ++k) pAt(w, 4 + k) = low8(v[k]);
      BaseFrame a;
      if (!exchange(w, base_request::kSettingsItem, a)) return kFailText;
      return formatString("%d,%d,%d,%d,%d,%d", a.p(4) >> 7, a.p(5), a.p(6), a.p(7), a.p(8), a.p(9));
    }
    case 8: case 40: case 18: case 19: {
      w = frame(base_request::kSettingsItem, {0x02});
      if (mode_ == 8 || mode_ == 40) {
        pAt(w, 4) = read.p(4);
        putText(w, 5, text_, mode_ == 8 ? 12 : 3);
      } else {
        copyPayload(w, read, 5, 16);
        const int n = read.p(4);
        pAt(w, 4) = mode_ == 18 ? low8(value) : low8(3 * value + (n > 3 ? n - 3 : n));
      }
      BaseFrame a;
      if (!exchange(w, base_request::kSettingsItem, a)) return kFailText;
      if (mode_ == 18) return std::to_string(a.p(4));
      if (mode_ == 19) return a.p(4) > 3 ? "1" : "0";
      d_.baseId = a.p(1);
      return ackText(a, 5, 12);
    }
    default:
      return kFailText;
  }
}

bool BaseParamCommand::setupAndIdentity(Result& r) {
  BaseFrame read;
  switch (mode_) {
    case 1: case 2: case 9: {
      const std::size_t at = mode_ == 1 ? 9 : mode_ == 2 ? 4 : 3;
      VoteFrame f = frame(base_request::kSetupRecord);
      // A write copies the rest of the record from the read: without it nothing is written.
      if (!exchange(f, base_request::kSetupRecord, read)) return true;
      r.text = std::to_string(read.p(at));
      r.baseId = mode_ == 9 ? decimalOf(r.text) : read.p(3);
      if (isRead_) return true;
      r.text = writeBaseParam(read);
      // A write of the base id that got no answer names the session, not base 0 (all bases).
      if (mode_ == 9) r.baseId = r.text == kFailText ? sessionId_ : decimalOf(r.text);
      return true;
    }
    case 10: case 11: case 33: case 89: {
      VoteFrame f = frame(base_request::kIdentity);
      if (!exchange(f, base_request::kIdentity, read)) return true;
      r.baseId = read.p(1);
      const std::string sn = ackHex(read, 6, 5);
      if (mode_ == 10) r.text = sn;
      else if (mode_ == 33) r.text = std::to_string(read.p(3));
      else if (mode_ == 89)
        r.text = formatString("model:%d,hver:%d,sver:%d,sn:%s,newver:%d.%d.%d,ssid:Pol%s,password:%s", read.p(3),
                              read.p(4), read.p(5), sn.c_str(), read.p(13), read.p(14), read.p(15), sn.c_str(),
                              sdkConfig().baseWifiPassword.c_str());
      else if (read.p(12) == 0xA0)
        r.text = formatString("%d,V%d.%d.%d", read.p(4), read.p(13), read.p(14), read.p(15));
      else
        r.text = formatString("%d,%d", read.p(4), read.p(5));
      if (!isRead_ && (mode_ == 10 || mode_ == 11)) r.text = writeBaseParam(read);
      return true;
    }
    case 12: {
      // The code write copies nothing from the read: it goes out whether the read was answered or not.
      VoteFrame f = frame(base_request::kCodeRecord);
      if (exchange(f, base_request::kCodeRecord, read)) {
        r.text = ackHex(read, 3, 4);
        r.baseId = read.p(1);
      }
      if (!isRead_) r.text = writeBaseParam(read);
      return true;
    }
    case 25: case 27: {
      const int key = mode_ == 25 ? 1 : 3;
      auto textItem = [&](VoteFrame& f, BaseFrame& a) {
        for (int attempt = 0; attempt < 8 && !d_.bStopTask; ++attempt) {
          d_.sendFrameFresh(f.data(), static_cast<int>(f.size()));
          if (d_.getDataE108ByKey(a, 200, 0, key, 0)) return true;
        }
        return false;
      };
      auto itemText = [&](const BaseFrame& a) {
        return mode_ == 25 ? formatString("%d,%s", a.p(4), ackText(a, 5, 26).c_str()) : ackText(a, 6, 25);
      };
      if (mode_ == 25 && !isRead_) {
        auto fields = splitString(text_, ",");
        if (fields.size() != 2) {
          event(kParamError);
          return true;
        }
        VoteFrame w = frame(base_request::kTextItem, {0x02, low8(decimalOf(fields[0]))});
        putText(w, 5, fields[1], 19);
        if (textItem(w, read)) r.text = itemText(read);
        return true;
      }
      if (mode_ == 27) {
        r.text = kFailText;
        r.keepEmpty = true;
      }
      VoteFrame f = frame(base_request::kTextItem, {static_cast<std::uint8_t>(key)});
      if (textItem(f, read)) r.text = itemText(read);
      if (mode_ == 27 && !isRead_) {
        // The text write copies nothing from the read: it goes out whether the read was answered or not.
        VoteFrame w = frame(base_request::kTextItem, {0x04, 0x04, 0x05});
        putText(w, 6, text_, 18);
        BaseFrame a;
        r.text = textItem(w, a) ? itemText(a) : kFailText;
      }
      return true;
    }
    default:
      return false;
  }
}

bool BaseParamCommand::settingsItems(Result& r) {
  const bool crc = d_.crcSupported != 0;
  BaseFrame read;
  switch (mode_) {
    case 3: case 8: case 18: case 19: case 40: {
      const std::uint8_t item = mode_ == 3 ? 0x03 : 0x01;
      if (mode_ == 8 || mode_ == 40) {
        r.text = kFailText;
        r.keepEmpty = true;
      }
      VoteFrame f = frame(base_request::kSettingsItem, {item});
      // A write copies the rest of the item from the read: without it nothing is written.
      if (!exchange(f, base_request::kSettingsItem, read)) {
        r.text.clear();
        r.keepEmpty = false;
        return true;
      }
      r.baseId = read.p(1);
      const int n = read.p(4);
      if (mode_ == 3) r.text = formatString("%d,%d,%d,%d,%d,%d", n >> 7, read.p(5), read.p(6), read.p(7), read.p(8), read.p(9));
      else if (mode_ == 18) r.text = std::to_string(n);
      else if (mode_ == 19) r.text = n > 3 ? "1" : "0";
      else r.text = ackText(read, 5, 12);
      if (isRead_) return true;
      if (mode_ == 3 && splitString(text_, ",").size() != 6) {
        event(kParamError);
        return true;
      }
      if (mode_ == 8 && text_.size() > 12) {
        r.text = "FAIL,More than 12 characters";
        return true;
      }
      if (mode_ == 40 && text_.size() < 3) {
        r.text = kFailText;
        return true;
      }
      r.text = writeBaseParam(read);
      return true;
    }
    case 41: case 42: case 63: {
      const std::uint8_t item = mode_ == 41 ? 0x05 : mode_ == 42 ? 0x0D : 0x0B;
      const std::size_t count = mode_ == 42 ? 2 : 3;
      const char* format = mode_ == 41 ? "%d:%d:%d" : mode_ == 42 ? "%d,%d" : "%d,%d,%d";
      r.keepEmpty = mode_ == 63;
      BaseFrame a;
      if (isRead_) {
        VoteFrame f = frame(base_request::kSettingsItem, {item});
        r.text = kFailText;
        if (!exchange(f, base_request::kSettingsItem, a)) return true;
        r.baseId = a.p(1);
      } else {
        auto v = splitToInts(text_, mode_ == 41 ? ":" : ",");
        if (v.size() < count) {
          r.text = kFailText;
          return true;
        }
        VoteFrame w = frame(base_request::kSettingsItem, {static_cast<std::uint8_t>(item + 1)});
        for (std::size_t k = 0; k < count; ++k) pAt(w, 4 + k) = low8(v[k]);
        if (!exchange(w, base_request::kSettingsItem, a)) {
          r.text = kFailText;
          return true;
        }
        if (mode_ != 63) d_.baseId = a.p(1);
      }
      r.text = formatString(format, a.p(4), a.p(5), a.p(6));
      return true;
    }
    case 86: {
      VoteFrame f = isRead_ ? frame(base_request::kSettingsItem, {0x0F})
                            : frame(base_request::kSettingsItem, {0x10, low8(decimalOf(text_))});
      if (!exchange(f, base_request::kSettingsItem, read)) return true;
      r.baseId = read.p(1);
      r.text = std::to_string(read.p(4));
      return true;
    }
    case 112: {
      r.keepEmpty = true;
      VoteFrame f = frame(base_request::kSettingsItem, {0x15, 0x01});
      if (!isRead_) {
        auto fields = text_.empty() ? std::vector<std::string>{} : splitString(text_, ",");
        // One byte a value from payload byte 8, before the CRC bytes and within the length.
        const std::size_t room = lastDataByte(kRequestLength, crc) - 8 + 1;
        if (fields.size() > room) {
          event(kParamError);
          r.text = kFailText;
          r.keepEmpty = false;
          return true;
        }
        f = frame(base_request::kSettingsItem, {0x16, 0x01, static_cast<std::uint8_t>(fields.size())});
        for (std::size_t k = 0; k < fields.size(); ++k) pAt(f, 8 + k) = low8(decimalOf(fields[k]));
      }
      if (!exchange(f, base_request::kSettingsItem, read)) {
        r.text = kFailText;
        return true;
      }
      r.text = numberList(read, read.p(5));
      return true;
    }
    case 114: case 115: {
      const std::uint8_t which = mode_ == 114 ? 0x02 : 0x03;
      VoteFrame f = frame(base_request::kSettingsItem, {0x14, which});
      if (!isRead_) {
        f = frame(base_request::kSettingsItem, {0x13, which});
        if (mode_ == 115) {
          putText(f, 5, text_, 8);
        } else {
          // A text that reaches the CRC bytes goes in a longer request.
          const std::size_t n = std::min<std::size_t>(text_.size(), 52);
          putText(f, 5, text_, n);
          if (5 + n > lastDataByte(kRequestLength, crc) + 1) f[3] = static_cast<std::uint8_t>(5 + n + (crc ? 2 : 0));
        }
      }
      for (int attempt = 0; attempt < 8 && !d_.bStopTask; ++attempt) {
        d_.sendFrame(f.data(), static_cast<int>(f.size()));
        if (d_.getDataByCmdIdType(read, 200, base_request::kSettingsItem.answerKey(), true) && read.p(3) == 0x13 &&
            read.p(4) == 0x01) {
          r.text = "SUCCESS";
          break;
        }
      }
      return true;
    }
    case 111: {
      VoteFrame f = frame(base_request::kNumberPair);
      BaseRequest answer = base_request::kNumberPair;
      if (!isRead_) {
        auto v = parseIntList(text_);
        if (v.size() != 2) {
          event("PARAM_ERR");
          r.event = false;
          return true;
        }
        f = frame(base_request::kNumberPairWrite, {low8(v[0]), low8(v[1])});
        answer = base_request::kNumberPairWrite;
      }
      if (exchange(f, answer, read)) r.text = formatString("%d,%d", read.p(3), read.p(4));
      return true;
    }
    case 231: {
      VoteFrame f = isRead_ ? frame(base_request::kSingleSetting)
                            : frame(base_request::kSingleSettingWrite, {low8(decimalOf(text_))});
      // Sent all eight times: the last answer wins.
      for (int attempt = 0; attempt < 8 && !d_.bStopTask; ++attempt) {
        d_.sendFrame(f.data(), static_cast<int>(f.size()));
        if (d_.getDataByCmdIdType(read, 200, base_request::kSingleSetting.answerKey(), false))
          r.text = std::to_string(read.p(3));
      }
      return true;
    }
    case 32: {
      // Its answer is reported by the frame pre-sorter (event 32); the command only asks.
      r.event = false;
      VoteFrame f = frame(base_request::kSingleQuery, {0x04});
      for (int attempt = 0; attempt < 5 && !d_.bStopTask; ++attempt) {
        d_.sendFrame(f.data(), static_cast<int>(f.size()));
        if (d_.getDataByCmdIdType(read, 100, base_request::kSingleQuery.answerKey(), true) && read.p(3) == 4) break;
      }
      return true;
    }
    default:
      return false;
  }
}

bool BaseParamCommand::networkAndSlots(Result& r) {
  BaseFrame a;
  switch (mode_) {
    case 4: case 5: case 6: case 7: {
      const std::uint8_t item = mode_ == 4 ? 0x01 : mode_ == 5 ? 0x03 : mode_ == 6 ? 0x05 : 0x07;
      auto text = [&](const BaseFrame& b) {
        if (mode_ != 5) return formatString("%d.%d.%d.%d", b.p(4), b.p(5), b.p(6), b.p(7));
        std::uint8_t mac[6];
        for (std::size_t k = 0; k < 6; ++k) mac[k] = b.p(4 + k);
        return macToText(mac);
      };
      if (isRead_) {
        VoteFrame f = frame(base_request::kNetworkItem, {item});
        if (!exchange(f, base_request::kNetworkItem, a)) return true;
        r.baseId = a.p(1);
        r.text = text(a);
        return true;
      }
      VoteFrame w = frame(base_request::kNetworkItem, {static_cast<std::uint8_t>(item + 1)});
      if (mode_ == 5) {
        auto fields = splitString(text_, ":");
        bool ok = fields.size() == 6;
        for (std::size_t k = 0; ok && k < 6; ++k) ok = macFieldByte(fields[k], pAt(w, 4 + k));
        if (!ok) {
          event(kParamError);
          return true;
        }
      } else {
        if (splitString(text_, ".").size() != 4) {
          event(kParamError);
          return true;
        }
        auto v = parseDottedInts(text_);
        for (std::size_t k = 0; k < 4; ++k) pAt(w, 4 + k) = low8(v[k]);
      }
      if (exchange(w, base_request::kNetworkItem, a)) r.text = text(a);
      return true;
    }
    case 13: {
      VoteFrame f = frame(base_request::kSlots, {0x01});
      putText(f, 5, text_, 8);
      if (exchange(f, base_request::kSlots.answerKey(), a, 10, 500)) r.text = a.p(4) == 1 ? "1" : "0";
      return true;
    }
    case 14: {
      VoteFrame f = frame(base_request::kSlots, {0x04});
      if (!exchange(f, base_request::kSlots.answerKey(), a, 10, 500)) return true;
      bool blank = true;
      for (std::size_t k = 0; k < 8; ++k) blank = blank && a.p(5 + k) == 0xFF;
      if (!blank) r.text = ackText(a, 5, 8);
      return true;
    }
    case 15: case 16: case 43: case 44: {
      const std::uint8_t slot = mode_ == 15 ? 1 : mode_ == 16 ? 2 : mode_ == 43 ? 3 : 4;
      VoteFrame f = frame(base_request::kSlots, {static_cast<std::uint8_t>(isRead_ ? 0x02 : 0x03), slot});
      if (!isRead_) std::copy_n(raw_.begin(), 16, f.begin() + 4 + 5);
      if (exchange(f, base_request::kSlots, a)) r.text = ackText(a, 5, 16);
      return true;
    }
    case 45: {
      if (!isRead_) {
        r.event = false;
        return true;
      }
      VoteFrame f = frame(base_request::kSlots, {0x06});
      if (exchange(f, base_request::kSlots, a)) r.text = ackHex(a, 5, 12);
      return true;
    }
    case 46: {
      VoteFrame f = frame(base_request::kDeviceIdent, {0x01});
      if (!isRead_) {
        f = frame(base_request::kDeviceIdentWrite, {0x01});
        auto packed = encodeHexSn(text_);
        std::copy_n(packed.begin(), 10, f.begin() + 4 + 4);
      }
      if (!exchange(f, base_request::kDeviceIdent.answerKey(), a)) return true;
      r.text = isRead_ && a.p(3) != 1 ? ackHex(a, 4, 16) : ackHex(a, 4, 10);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace keypad
