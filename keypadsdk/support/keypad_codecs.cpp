#include "keypadsdk/keypad_codecs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "keypadsdk/text_utils.h"

namespace keypad {
namespace {

constexpr char kHexTable[] = "0123456789ABCDEF";
constexpr char kNumericTable[] = "0123456789AB--.F";

std::uint32_t be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// Per byte: high nibble, then low nibble, each through `table`; 15 ends the text first.
std::string nibbleLoop(const std::uint8_t* bytes, std::size_t count, const char* table) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    for (int n : {bytes[i] >> 4, bytes[i] & 0x0F}) {
      if (n == 15) return out;
      out += table[n];
    }
  }
  return out;
}

}  // namespace

std::uint32_t snValueFromText(const std::string& text) {
  return static_cast<std::uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

std::string snValueToText(std::uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%010u", value);
  return buf;
}

void putSnValue(std::uint8_t* out, const std::string& sn) {
  std::uint32_t v = snValueFromText(sn);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

std::string snFieldToText(const std::uint8_t* f) {
  if ((f[0] == 0xFF && f[1] == 0xFF) || (f[0] == 0 && f[1] == 0)) return snValueToText(be32(f + 2));
  return macToHex(f);
}

SnField textToSnField(const std::string& sn, SnTest test) {
  bool decimal = test == SnTest::TenDigit ? sn.size() == 10 : sn.size() != 12;
  SnField f{};
  if (decimal) {
    std::uint32_t v = snValueFromText(sn);
    f = {0xFF, 0xFF, static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
         static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  } else {
    auto packed = encodeHexSn(sn);
    std::copy_n(packed.begin(), f.size(), f.begin());
  }
  return f;
}

bool sameSn(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string recordSnText(const std::uint8_t* r) { return snValueToText(be32(r)); }
std::uint32_t reportSnValue(const std::uint8_t* r) { return be32(r + 1); }
std::string reportSnText(const std::uint8_t* r) { return snValueToText(reportSnValue(r)); }
std::uint16_t recordKeyId(const std::uint8_t* r) { return be16(r + 4); }
float recordTime(const std::uint8_t* r) { return static_cast<float>(be16(r + 6) * 0.02); }

std::string recordVersionText(const std::uint8_t* r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "V%d.%d.%d", r[8], r[9], r[10]);
  return buf;
}

int recordCharging(const std::uint8_t* r) { return r[11] >> 7; }
float recordVoltage(const std::uint8_t* r) { return static_cast<float>((r[11] & 0x7F) * 0.04); }
float recordVoltageAt18(const std::uint8_t* r) { return static_cast<float>(r[18] * 0.04); }
std::uint16_t payloadKeyId(const std::uint8_t* p) { return be16(p + 1); }
std::uint16_t payloadWord(const std::uint8_t* p) { return be16(p + 3); }
std::string payloadSnText(const std::uint8_t* p) { return snValueToText(be32(p + 4)); }
std::string ackSnText(const std::uint8_t* p) { return snValueToText(be32(p + 22)); }
std::uint16_t nfcKeyId(const std::uint8_t* p) { return be16(p + 11); }

std::string nfcSnText(const std::uint8_t* p, int baseModel) {
  return snValueToText(be32(p + (baseModel == 202 || baseModel == 209 ? 5 : 7)));
}

std::string fixedText16(const std::uint8_t* p, std::size_t offset) {
  const char* s = reinterpret_cast<const char*>(p + offset);
  return std::string(s, strnlen(s, 16));
}

char hexDigitChar(int nibble) { return kHexTable[nibble & 0x0F]; }
char letterDigitChar(int nibble) { return (nibble & 0x0F) < 10 ? "JABCDEFGHI"[nibble & 0x0F] : '\0'; }
char numericDigitChar(int nibble) { return kNumericTable[nibble & 0x0F]; }

std::string answerToText(const std::uint8_t* record, int answerType) {
  const std::uint8_t* a = record + 10;
  switch (answerType) {
    case 1:
    case 2: {
      std::string out;
      for (int i = 0; i < 8; ++i) {
        for (int n : {a[i] >> 4, a[i] & 0x0F}) {
          if (n >= 10) return out;
          out += letterDigitChar(n);
        }
      }
      return out;
    }
    case 3:
    case 9:
      return nibbleLoop(a, 8, kNumericTable);
    case 4:
    case 8:
      return nibbleLoop(a, 8, kHexTable);
    default:
      return {};
  }
}

std::string decodeRecordAnswer(const std::uint8_t* record, int type) {
  const std::uint8_t* a = record + 8;
  if (type == 10 || type == 11) {
    std::string out;
    for (int i = 0; i < 16; ++i) {
      for (int n : {a[i] >> 4, a[i] & 0x0F}) {
        if (n == 12) {
          out += ' ';
          continue;
        }
        if (n >= 10) return out;
        out += letterDigitChar(n);
      }
    }
    return out;
  }
  if (type == 4) {
    std::string out = nibbleLoop(a, 7, kNumericTable);
    if (!out.empty() && out[0] == '.') out.insert(0, "0");
    else if (out.size() >= 2 && out[0] == '-' && out[1] == '.') out.insert(1, "0");
    return out;
  }
  return nibbleLoop(a, 16, kHexTable);
}

std::string decodeShortAnswer(const std::uint8_t* record, int ansType) {
  const std::uint8_t* a = record + 9;
  bool numeric = ansType == 8;
  std::size_t count = numeric ? 7 : 8;
  std::string out;
  auto put = [&](int n) {
    if (numeric) {
      out += numericDigitChar(n);
      return true;
    }
    if (n >= 10) return false;
    out += letterDigitChar(n);
    return true;
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (a[i] >= 0xF0 || !put(a[i] >> 4)) break;
    if ((a[i] & 0x0F) == 15 || !put(a[i] & 0x0F)) break;
  }
  return out;
}

bool RepeatFilter::rememberAnswerById(int keyId, std::uint32_t time, const std::string& text) {
  auto it = lastAnswerById_.find(keyId);
  if (it != lastAnswerById_.end() && it->second.time == time && it->second.text == text) return true;
  lastAnswerById_[keyId] = Entry{time, text};
  return false;
}

bool RepeatFilter::rememberAnswerBySn(const std::string& sn, std::uint32_t time, const std::string& text) {
  const Entry* last = lastAnswerBySn_.find(sn);
  const bool repeat = last && last->time == time && last->text == text;
  lastAnswerBySn_.use(sn, [] { return Entry{}; }) = Entry{time, text};
  return repeat;
}

void RepeatFilter::clear() {
  lastAnswerById_.clear();
  lastAnswerBySn_.clear();
}

void KeypadUpgradeLists::setPending(const std::vector<std::string>& sns) {
  std::lock_guard g(m_);
  pending_.clear();
  finished_.clear();
  for (const auto& sn : sns) pending_.push_back(KeypadUpgradeRecord{.sn = sn});
}

void KeypadUpgradeLists::markUpgradeConfirmed(const std::string& sn, int status, int result, int v1, int v2,
                                              int v3) {
  std::lock_guard g(m_);
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& r) { return r.sn == sn; });
  if (it == pending_.end() || status != 1) return;
  it->finished = 1;
  it->result = result;
  it->version[0] = v1;
  it->version[1] = v2;
  it->version[2] = v3;
  finished_.push_back(*it);
  pending_.erase(it);
}

std::size_t KeypadUpgradeLists::finishedUpgradeCount() {
  std::lock_guard g(m_);
  return finished_.size();
}

std::vector<std::string> KeypadUpgradeLists::finishedUpgradeSns() {
  std::lock_guard g(m_);
  std::vector<std::string> out;
  for (const auto& r : finished_) out.push_back(r.sn);
  return out;
}

std::vector<std::string> KeypadUpgradeLists::pendingUpgradeSns() {
  std::lock_guard g(m_);
  std::vector<std::string> out;
  for (const auto& r : pending_) out.push_back(r.sn);
  return out;
}

std::vector<KeypadUpgradeRecord> KeypadUpgradeLists::finishedRecords() {
  std::lock_guard g(m_);
  return finished_;
}

std::size_t buildKeypadRecordFrame(std::uint8_t* out, std::size_t outSize, int baseId, const std::string& first,
                                   const std::string& second, std::uint32_t value) {
  if (outSize < kKeypadRecordFrameLen) return 0;
  std::memset(out, 0, kKeypadRecordFrameLen);
  const std::uint8_t head[] = {0xF5, 0xAA, 0xAA, 0x2C, 0x61, static_cast<std::uint8_t>(baseId), 0x0B, 0x13, 0x01};
  std::memcpy(out, head, sizeof head);
  if (first.empty()) out[9] = out[10] = 0xFF;
  else std::memcpy(out + 9, first.data(), std::min<std::size_t>(first.size(), 16));
  if (second.empty()) out[25] = out[26] = 0xFF;
  else std::memcpy(out + 25, second.data(), std::min<std::size_t>(second.size(), 10));
  out[41] = static_cast<std::uint8_t>(value >> 24);
  out[42] = static_cast<std::uint8_t>(value >> 16);
  out[43] = static_cast<std::uint8_t>(value >> 8);
  out[44] = static_cast<std::uint8_t>(value);
  return kKeypadRecordFrameLen;
}

std::size_t buildUpgradeHeaderFrame(std::uint8_t* out, std::size_t outSize, int baseId, int a, int b,
                                    const std::string& text, std::uint16_t word, std::uint32_t dword) {
  if (outSize < kUpgradeHeaderFrameLen) return 0;
  const std::uint8_t head[] = {0xF5, 0xAA, 0xAA, 0x38, 0x61, static_cast<std::uint8_t>(baseId), 0x16, 0x01,
                               static_cast<std::uint8_t>(a), 0x00, 0x01, static_cast<std::uint8_t>(b)};
  std::memcpy(out, head, sizeof head);
  // The rest of the caller's buffer is cleared too (up to its 2048 bytes).
  std::memset(out + 12, 0, std::min(outSize, kUpgradeBufferSize) - 12);
  std::memcpy(out + 12, text.data(), std::min<std::size_t>(text.size(), 3));
  out[15] = static_cast<std::uint8_t>(word >> 8);
  out[16] = static_cast<std::uint8_t>(word);
  out[17] = static_cast<std::uint8_t>(dword >> 24);
  out[18] = static_cast<std::uint8_t>(dword >> 16);
  out[19] = static_cast<std::uint8_t>(dword >> 8);
  out[20] = static_cast<std::uint8_t>(dword);
  return kUpgradeHeaderFrameLen;
}

}  // namespace keypad
