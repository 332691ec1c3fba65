#include "keypadsdk/vote_frame.h"

#include <algorithm>
#include <cstdio>

#include "keypadsdk/base_frame.h"
#include "keypadsdk/data_src.h"
#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/text_utils.h"

namespace keypad {
namespace {

// Copies at most `maxBytes` bytes of `text` to `at`; the fixed fields all lie inside the frame.
void copyText(VoteFrame& f, std::size_t at, const std::string& text, std::size_t maxBytes) {
  std::size_t n = std::min({text.size(), maxBytes, f.size() - std::min(at, f.size())});
  std::copy_n(text.begin(), n, f.begin() + static_cast<std::ptrdiff_t>(at));
}

void clearBytes(VoteFrame& f, std::size_t from, std::size_t to) {
  std::fill(f.begin() + static_cast<std::ptrdiff_t>(from), f.begin() + static_cast<std::ptrdiff_t>(to) + 1, 0);
}

std::uint8_t low(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Hexadecimal digits of a text into nibbles ("." is E, anything else F), `digits` nibbles
// written from `at`, the text left-aligned (padded on the right) or right-aligned.
void putHexDigits(VoteFrame& f, std::size_t at, const std::string& text, std::size_t digits, bool rightAligned) {
  std::string t = text.substr(0, digits);
  std::vector<int> nibbles(digits, 0xF);
  std::size_t offset = rightAligned ? digits - t.size() : 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    int n = hexNibble(t[i]);
    nibbles[offset + i] = n < 0 ? 0xF : n;
  }
  for (std::size_t i = 0; i < digits / 2; ++i) f[at + i] = static_cast<std::uint8_t>(nibbles[2 * i] << 4 | nibbles[2 * i + 1]);
}

// "a:b" -> (a, b), each the leading decimal number of its side (0 when missing).
std::pair<int, int> colonPair(const std::string& part) {
  auto v = splitToInts(part, ":");
  return {v.empty() ? 0 : v[0], v.size() < 2 ? 0 : v[1]};
}

// Writes `value` at `index` unless the index lies outside the frame.
bool putBounded(VoteFrame& f, std::size_t index, int value) {
  if (index >= f.size()) return false;
  f[index] = low(value);
  return true;
}

struct Text {
  std::vector<std::string> parts;
  std::vector<int> values;   // value of each part
  std::vector<int> numbers;  // the number list
  int n(std::size_t k) const { return k < numbers.size() ? numbers[k] : 0; }
};

// Mode 14: sub-types of answer keys and question kinds. False: the text does not fit.
bool applyMode14(VoteStart& v, const Text& t) {
  VoteFrame& f = v.frame;
  if (t.parts.size() <= 3) return true;
  int type = t.values[0];
  if (type < 4) {
    clearBytes(f, 12, 19);
    copyText(f, 12, t.parts[3], 8);
  } else if (type == 4) {
    auto nibble = [](const std::string& part) {
      auto [a, b] = colonPair(part);
      return ((b - 1) << 1 | a) & 0x0F;
    };
    for (std::size_t i = 3, k = 0; i < t.parts.size(); i += 2, ++k) {
      int second = i + 1 < t.parts.size() ? nibble(t.parts[i + 1]) : 0;
      if (!putBounded(f, 12 + k, nibble(t.parts[i]) | second << 4)) return false;
    }
  } else if (type == 5 || type == 9 || type == 10) {
    std::vector<int> key;
    for (std::size_t i = 3; i < t.parts.size(); ++i) {
      auto [a, b] = colonPair(t.parts[i]);
      key.push_back(a);
      if (!putBounded(f, 12 + (i - 3), (a & 0x0F) | b << 4)) return false;
    }
    v.answerKey = key;
  } else if (type == 12) {
    int n = f[11];
    if (n > 64 || t.numbers.size() < 4 || t.numbers.size() != static_cast<std::size_t>(n) + 3) return false;
    v.answerKeyLoaded = true;
    clearBytes(f, 12, 27);
    std::vector<int> key;
    for (int i = 0; i < n; ++i) {
      int answer = t.numbers[3 + i] & 3;
      f[12 + i / 4] |= static_cast<std::uint8_t>(answer << (2 * (i % 4)));
      key.push_back(answer);
    }
    v.answerKey = key;
  }
  return true;
}

// Mode 15: a label (sub-type 2) or dotted triples (sub-types 5 and 6). False: refused.
bool applyMode15(VoteStart& v, const Text& t) {
  VoteFrame& f = v.frame;
  int p0 = t.n(0);
  if (p0 == 2 && t.numbers.size() >= 2) {
    clearBytes(f, 10, 17);
    copyText(f, 10, t.parts[1], 8);
  } else if (p0 == 5 || p0 == 6) {
    for (std::size_t i = 1; i < t.parts.size(); ++i) {
      auto triple = parseDottedInts(t.parts[i]);
      if (triple.size() < 3) return false;
      if (!putBounded(f, 10 + 2 * (i - 1), triple[0] << 4 | triple[1])) return false;
      if (!putBounded(f, 11 + 2 * (i - 1), triple[2])) return false;
    }
  }
  return true;
}

void applyMode13(VoteStart& v, const Text& t) {
  VoteFrame& f = v.frame;
  int p0 = t.n(0);
  std::size_t parts = t.parts.size();
  if (t.numbers.size() >= 6) {
    f[10] = low(t.n(2) << 4 | t.n(1));
    if (p0 != 5) {
      if (parts == 5) {
        f[11] = low(t.n(3));
        f[12] = low(t.n(4));
      } else if (parts == 6) {
        f[11] = low(t.n(4) << 7 | t.n(3));
        f[12] = low(t.n(5));
      }
      f[13] = 0;
      if ((p0 == 7 || p0 == 8) && parts == 7) {
        f[32] = 0x31;
        clearBytes(f, 33, 50);
        copyText(f, 35, t.parts[6], 16);
      }
    } else {
      std::string text;
      if (parts == 6) {
        f[11] = low(t.n(3));
        f[12] = low(t.n(4));
        text = t.parts[5];
      } else if (parts == 7) {
        f[11] = low(t.n(4) << 7 | t.n(3));
        f[12] = low(t.n(5));
        text = t.parts[6];
      }
      clearBytes(f, 13, 20);
      clearBytes(f, 24, 27);
      copyText(f, 13, text, 14);
    }
  }
  if (p0 == 7 || p0 == 8) v.clearVoteStartParams = true;
  if (p0 == 0 && t.numbers.size() >= 2) f[11] = low(t.n(1) << 7);
}

void applyMode4(VoteStart& v, const Text& t) {
  VoteFrame& f = v.frame;
  int p0 = t.n(0);
  if (p0 == 2) {
    f[14] = f[12];
  } else if (p0 == 3) {
    if (t.parts.size() > 4) putHexDigits(f, 13, t.parts[4], 8, false);
    if (t.parts.size() > 5) putHexDigits(f, 17, t.parts[5], 8, false);
  } else if (p0 == 10 || p0 == 11) {
    f[10] = low(t.n(2) << 4 | t.n(1));
    f[11] = 0;
    if (t.parts.size() > 3) putHexDigits(f, 12, t.parts[3], 16, true);
    if (t.parts.size() > 4) putHexDigits(f, 20, t.parts[4], 16, true);
  }
}

}  // namespace

VoteFrame baseRequestFrame(int baseId, BaseRequest request, std::initializer_list<std::uint8_t> data) {
  VoteFrame f(kVoteFrameSize, 0);
  buildShortFrame(f.data(), f.size(), kRequestLength, request.command, low(baseId), request.subType, data);
  return f;
}

int nextDataPos(int dataPos) { return dataPos + 1 > 255 ? 1 : dataPos + 1; }

VoteStart buildVoteStart(const VoteStartInput& in) {
  VoteStart v;
  Text t;
  t.parts = splitString(in.text, ",");
  t.values = splitToInts(in.text, ",");
  t.numbers = parseIntList(in.text);
  const int mode = in.mode;

  bool keepsPos = mode == 14 && t.parts[0] == "0";
  v.dataPos = keepsPos ? in.dataPos : nextDataPos(in.dataPos);
  if (mode == 14 && !keepsPos) v.clearAnswerKeyLoaded = true;

  auto refuse = [&](int errorMode) {
    v.frame.clear();
    v.error = kParamFormatError;
    v.errorMode = errorMode;
    return v;
  };

  v.frame = baseRequestFrame(in.baseId, base_request::kVote);
  VoteFrame& f = v.frame;
  f[7] = low(v.dataPos);
  if (in.connectMode == kSoftBase) {
    f[3] = 0x40;
    if (!in.title.empty()) copyText(f, 35, in.title, 16);
  }
  if (!in.title.empty()) {
    f[32] = 0x31;
    copyText(f, 35, in.title, 16);
  }
  if (!in.keypadSns.empty()) {
    f[32] = 0x31;
    f[33] = 0;
    f[34] = 1;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, in.keypadSns.size()); ++i)
      putSnValue(&f[51 + 4 * i], in.keypadSns[i]);
  }

  f[8] = low(mode);
  if (9 + t.numbers.size() > f.size()) return refuse(mode);
  for (std::size_t k = 0; k < t.numbers.size(); ++k) f[9 + k] = low(t.numbers[k]);
  for (std::size_t k = 0; k < v.voteParams.size() && k < t.numbers.size(); ++k) v.voteParams[k] = low(t.numbers[k]);
  v.startByte9 = f[9];
  v.startByte10 = f[10];
  v.startByte11 = f[11];

  int p0 = t.n(0);
  switch (mode) {
    case 1:
      if (!t.numbers.empty()) v.mode1Param = p0;
      break;
    case 2:
      if (p0 == 3 && t.parts.size() == 5) copyText(f, 13, t.parts[4], 14);
      break;
    case 4:
      applyMode4(v, t);
      break;
    case 9:
      v.mode9Param = p0;
      break;
    case 10:
      if (p0 == 3 && t.numbers.size() >= 6) {
        f[13] = low(t.n(4));
        f[15] = low(t.n(4) >> 8);
      }
      break;
    case 12:
      v.clearMode12Answers = true;
      break;
    case 13:
      applyMode13(v, t);
      break;
    case 14:
      if (!applyMode14(v, t)) return refuse(14);
      break;
    case 15:
      if (!applyMode15(v, t)) return refuse(p0);
      break;
    case 22:
      v.mode22Param = p0;
      break;
    case 40:
      f[10] = 0;
      f[11] = low(t.n(1) >> 8);
      f[12] = low(t.n(1));
      if (p0 == 1 && t.parts.size() == 3) {
        f[13] = 1;
        f[14] = f[15] = f[16] = 0xFF;
        const std::string& digits = t.parts[2];
        for (std::size_t i = 0; i < std::min<std::size_t>(3, digits.size()); ++i) f[14 + i] = low(digits[i] - '0');
      }
      break;
    default:
      break;
  }
  return v;
}

void markExamStart(VoteFrame& f, int examId) {
  f[8] = 0x0E;
  f[9] = 0x14;
  f[10] = low(examId >> 8);
  f[11] = low(examId);
  f[27] = 200;
}

VoteFrame buildVoteStopFrame(int baseId, int dataPos, const StopBeacon& beacon) {
  VoteFrame f = baseRequestFrame(baseId, base_request::kVote);
  f[7] = low(dataPos);
  f[8] = 0;
  if (beacon.set) {
    const auto& b = beacon.values;
    f[13] = low(b[0]);
    f[14] = low(b[1]);
    f[15] = low(b[3] << 4 | b[2]);
    f[16] = low(b[4]);
  }
  return f;
}

VoteFrame buildStopByMsgFrame(const StopByMsgInput& in, const std::string& text) {
  VoteFrame f = baseRequestFrame(in.baseId, base_request::kVote);
  f[7] = low(in.dataPos);
  f[8] = 0;
  auto parts = splitString(text, ",");
  auto values = splitToInts(text, ",");
  int c = text.empty() ? 0 : values[0];
  f[9] = low(c);
  if (c == 5) {
    f[9] = 4;
    f[10] = f[11] = 0;
    for (std::size_t i = 1; i <= 4 && i < parts.size(); ++i) putSnValue(&f[12 + 4 * (i - 1)], parts[i]);
    return f;
  }
  if (c == 3) {
    f[10] = low(in.lastVoteMode);
    if (in.lastVoteMode == 0 && in.startByte9 == 3) f[10] = low(in.startByte10);
  } else if (c == 4) {
    if (parts.size() >= 2) {
      if (in.baseModel == 202 || in.baseModel == 209) {
        f[9] = f[10] = 0;
        f[32] = 0x31;
        copyText(f, 35, parts[1], 16);
      } else {
        f[10] = low(in.startByte10);
        copyText(f, 11, parts[1], 16);
      }
    }
  } else if (c == 200) {
    f[8] = 14;
    f[9] = 0;
  } else {
    if (parts.size() >= 2) f[10] = low(values[1]);
    if (c == 6) f[32] = 0x32;
  }
  if (parts.size() >= 3) f[11] = low(values[2]);
  if (parts.size() >= 4) copyText(f, 12, parts[3], 16);
  if (parts.size() >= 5) {
    f[32] = 0x31;
    f[33] = 0x00;
    f[34] = 0x01;
    for (std::size_t i = 4; i <= 5 && i < parts.size(); ++i) putSnValue(&f[51 + 4 * (i - 4)], parts[i]);
  }
  return f;
}

VoteFrame buildAnnounceSnFrame(int baseId, int next, const std::string& sn) {
  VoteFrame f = baseRequestFrame(baseId, base_request::kTitleSn);
  f[7] = 0x02;
  f[8] = 3;
  f[9] = low(next);
  putSnValue(&f[10], sn);
  return f;
}

VoteFrame buildAnnounceTitleFrame(int baseId, int next, const std::string& title) {
  VoteFrame f = baseRequestFrame(baseId, base_request::kTitleSn);
  f[7] = 0x01;
  f[8] = 3;
  f[9] = low(next);
  copyText(f, 10, title, 20);
  return f;
}

}  // namespace keypad
