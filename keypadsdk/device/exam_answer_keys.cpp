#include "keypadsdk/exam_answer_keys.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "keypadsdk/base_commands.h"
#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/keypad_param_frame.h"
#include "keypadsdk/text_utils.h"

namespace keypad {
namespace {

using keypad_request::kExamAnswers;
using keypad_request::kExamChoiceAnswer;
using keypad_request::kExamMultiAnswer;

constexpr std::uint8_t kBroadcastLength = 0x1E, kKeypadAnswersLength = 0x1C;
constexpr std::size_t kMultiSlots = 4, kChoiceAnswers = 16, kKeypadEntries = 2;
// Longest answer of a keypad item: the rest is cut.
constexpr std::size_t kMaxItemAnswer = 63;

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A decimal number at `at` after blanks, with an optional sign (as "%d" reads it, held to the
// int range); false when no digit follows.
bool readNumber(const std::string& text, std::size_t& at, int& value) {
  while (at < text.size() && isBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  long long v = 0;
  std::size_t digits = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++digits)
    v = std::min<long long>(v * 10 + (text[at] - '0'), static_cast<long long>(INT_MAX) + 1);
  if (digits == 0) return false;
  v = negative ? -v : std::min<long long>(v, INT_MAX);
  value = static_cast<int>(v);
  return true;
}

int numberOf(const std::string& text) {
  std::size_t at = 0;
  int value = 0;
  return readNumber(text, at, value) ? value : 0;
}

// A keypad item "q:answer", read as "%d:%63s" reads it.
struct NumberedItem {
  int number = 0;
  std::string answer;
  bool complete = false;  // both the number and an answer were read
};
NumberedItem readNumberedItem(const std::string& item) {
  NumberedItem out;
  std::size_t at = 0;
  if (!readNumber(item, at, out.number) || at >= item.size() || item[at] != ':') return out;
  ++at;
  while (at < item.size() && isBlank(item[at])) ++at;
  while (at < item.size() && !isBlank(item[at]) && out.answer.size() < kMaxItemAnswer) out.answer += item[at++];
  out.complete = !out.answer.empty();
  if (!out.complete) out.answer.clear();
  return out;
}

// Digits two a byte, high nibble first; an odd count ends in the nibble 15.
void encodeDigits(const std::string& text, std::uint8_t* out, std::size_t outSize) {
  auto nibble = [](char c) {
    if (c == '-') return 12;
    int n = hexNibble(c);
    return n < 0 ? 15 : n;
  };
  const std::size_t n = std::min(text.size(), 2 * outSize);
  for (std::size_t i = 0; i < n; i += 2)
    out[i / 2] = static_cast<std::uint8_t>(nibble(text[i]) << 4 | (i + 1 < n ? nibble(text[i + 1]) : 15));
}

int packetsFor(std::size_t items, std::size_t perPacket) {
  return static_cast<int>(std::min<std::size_t>((items + perPacket - 1) / perPacket, kMaxAnswerPackets));
}

}  // namespace

std::vector<std::string> answerItems(const std::string& text) {
  if (text.empty()) return {};
  return splitString(text, ",");
}

std::array<std::uint8_t, 4> multiAnswerSlot(int type, const std::string& answer) {
  std::array<std::uint8_t, 4> slot;
  slot.fill(0xFF);
  const std::string text = answer.substr(0, 2 * slot.size());
  if (type == 0 || type == 1) {
    encodeAnswerText(text, slot.data(), slot.size());
  } else if (type == 2) {
    // Hex digits two a byte; the packing stops at the first pair holding anything else, and
    // the slot keeps FF from there on.
    std::size_t digits = 0;
    while (digits < text.size() && hexNibble(text[digits]) >= 0) ++digits;
    const std::size_t packedBytes = digits == text.size() ? (text.size() + 1) / 2 : digits / 2;
    auto packed = encodeHexSn(text);
    std::copy_n(packed.begin(), packedBytes, slot.begin());
  } else if (type == 3) {
    slot[0] = static_cast<std::uint8_t>(static_cast<unsigned>(numberOf(answer)) * 16 + 15);
  }
  return slot;
}

std::array<std::uint8_t, 8> keypadAnswerBytes(int type, const std::string& answer) {
  std::array<std::uint8_t, 8> bytes;
  bytes.fill(0xFF);
  if (type == 1 || type == 2 || type == 4 || type == 8) encodeAnswerText(answer, bytes.data(), bytes.size());
  else if (type == 3 || type == 9) encodeDigits(answer, bytes.data(), bytes.size());
  return bytes;
}

std::uint8_t choiceAnswerByte(const std::string& answer) {
  unsigned bits = 0;
  for (std::size_t i = 0; i < answer.size() && i < 8; ++i) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[i])));
    if (c >= 'A' && c <= 'H') bits |= 1u << (c - 'A');
  }
  return bits == 0 ? 0xFF : static_cast<std::uint8_t>(bits);
}

int multiAnswerPacketCount(std::size_t items) { return packetsFor(items, kMultiSlots); }

VoteFrame multiAnswerFrame(const std::vector<std::string>& items, int packet, const std::vector<int>& questionTypes,
                           const AnswerItemLog& log) {
  VoteFrame f = keypadRequestFrame(kExamMultiAnswer, 0, kBroadcastLength);
  f[11] = 0x01;
  f[14] = static_cast<std::uint8_t>(multiAnswerPacketCount(items.size()));
  f[15] = static_cast<std::uint8_t>(packet + 1);
  std::fill_n(f.begin() + 16, 4 * kMultiSlots, 0xFF);
  for (std::size_t slot = 0; slot < kMultiSlots; ++slot) {
    const std::size_t k = kMultiSlots * static_cast<std::size_t>(packet) + slot;
    if (k >= items.size()) break;
    const std::string& item = items[k];
    int type = 0;
    std::string answer;
    const auto colons = std::count(item.begin(), item.end(), ':');
    if (colons == 1) {
      const auto colon = item.find(':');
      type = numberOf(item.substr(0, colon));
      answer = item.substr(colon + 1);
    } else if (colons == 0 && k < questionTypes.size()) {
      type = questionTypes[k];
      answer = item;
    }
    if (log) log(type, answer);
    auto bytes = multiAnswerSlot(type, answer);
    std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<std::ptrdiff_t>(16 + 4 * slot));
  }
  return f;
}

int choiceAnswerPacketCount(std::size_t items) { return packetsFor(items, kChoiceAnswers); }

VoteFrame choiceAnswerFrame(const std::vector<std::string>& items, int packet) {
  VoteFrame f = keypadRequestFrame(kExamChoiceAnswer, 0, kBroadcastLength);
  f[9] = static_cast<std::uint8_t>(packet);
  f[10] = static_cast<std::uint8_t>(choiceAnswerPacketCount(items.size()));
  f[11] = static_cast<std::uint8_t>(packet);
  std::fill_n(f.begin() + 12, kChoiceAnswers, 0xFF);
  for (std::size_t q = 0; q < kChoiceAnswers; ++q) {
    const std::size_t k = kChoiceAnswers * static_cast<std::size_t>(packet) + q;
    if (k >= items.size()) break;
    const auto colon = items[k].find(':');
    f[12 + q] = choiceAnswerByte(colon == std::string::npos ? items[k] : items[k].substr(colon + 1));
  }
  return f;
}

int keypadAnswerPacketCount(int count) { return (std::max(count, 0) + 1) / 2; }

VoteFrame keypadAnswerFrame(const std::string& keySn, const std::vector<std::string>& items, int count, int packet,
                            const std::function<int(int question)>& typeOf, const AnswerItemLog& log) {
  VoteFrame f = keypadRequestFrame(kExamAnswers, 0xFFFF, kKeypadAnswersLength);
  putSnValue(f.data() + 8, keySn);
  for (std::size_t e = 0; e < kKeypadEntries; ++e) {
    const std::size_t k = kKeypadEntries * static_cast<std::size_t>(packet) + e;
    if (k >= items.size() || k >= static_cast<std::size_t>(std::max(count, 0))) break;
    NumberedItem item = readNumberedItem(items[k]);
    // Question numbers outside the exam's 0..200 have no type: their answer stays 0xFF.
    const int type = item.complete && typeOf ? typeOf(item.number) : 0;
    if (log) log(type, item.answer);
    const std::size_t at = 12 + 9 * e;
    f[at] = static_cast<std::uint8_t>(item.number);
    auto bytes = keypadAnswerBytes(type, item.answer);
    std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<std::ptrdiff_t>(at + 1));
  }
  return f;
}

}  // namespace keypad
