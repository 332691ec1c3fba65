#include "keypadsdk/exam_paper.h"

#include <cstdio>
#include <random>
#include <set>

#include "keypadsdk/text_utils.h"

namespace keypad {
namespace {

// The number after `marker` in `part` (leading digits; 0 when there are none).
int numberAfter(const std::string& part, char marker) {
  auto values = splitToInts(part.substr(part.find(marker) + 1), ",");
  return values.empty() ? 0 : values[0];
}

// Reads one of the three item forms; false when none matches.
bool readItem(const std::string& part, ExamItem& item) {
  int a = 0, b = 0, c = 0, d = 0;
  if (std::sscanf(part.c_str(), "%d-%d-%d:%d", &a, &b, &c, &d) == 4) {
    item = {a, b, c, d, 0};
  } else if (std::sscanf(part.c_str(), "%d-%d:%d", &a, &b, &d) == 3) {
    item = {a, b, 0, d, 0};
  } else if (std::sscanf(part.c_str(), "%d:%d", &a, &d) == 2) {
    item = {a, 0, 0, d, 0};
  } else {
    return false;
  }
  return true;
}

bool isByte(int v) { return v >= 0 && v <= 255; }

}  // namespace

std::string examQuestionKey(int father, int son, int blank) {
  std::string key;
  for (int v : {father, son, blank}) {
    if (v == 0) continue;
    if (!key.empty()) key += "#";
    key += std::to_string(v);
  }
  std::printf("a=%d, b=%d, c=%d, key=%s\n", father, son, blank, key.c_str());
  return key;
}

ExamCheck parseExamText(const std::string& text) {
  ExamCheck check;
  auto fail = [&](const char* error) {
    check.error = error;
    return check;
  };
  auto parts = splitString(text, ",");
  if (parts.size() < 4 || parts.size() > 1002) return fail(kParamFormatError);
  auto values = splitToInts(text, ",");
  ExamPaper paper;
  paper.examId = values[0];
  paper.itemCount = values[1];
  paper.headerValue = values[2];
  if (paper.examId > 65535 || paper.itemCount > kMaxExamItems || paper.headerValue > 10 || parts.size() > 204)
    return fail(kParamFormatError);

  std::set<std::string> keys;
  std::size_t options = 0;
  for (std::size_t i = 3; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.find('$') != std::string::npos) {
      int option = numberAfter(part, '$');
      if (option > 3) return fail(kParamFormatError);
      paper.headerOption = option;
      ++options;
      continue;
    }
    int mark = 0;
    if (part.find('#') != std::string::npos) {
      mark = numberAfter(part, '#');
      if (mark > 10) return fail(kParamFormatError);
    }
    ExamItem item;
    if (!readItem(part, item) || !isByte(item.father) || !isByte(item.son) || !isByte(item.blank))
      return fail(kParamFormatError);
    item.mark = mark;
    if (!keys.insert(examQuestionKey(item.father, item.son, item.blank)).second) return fail(kQuestionRepeat);
    paper.items.push_back(item);
  }
  if (static_cast<std::size_t>(paper.itemCount) != parts.size() - 3 - options) return fail(kParamFormatError);
  check.paper = std::move(paper);
  return check;
}

int chooseExamId(int givenId, bool continuing, int cachedId, int previousId, std::uint64_t seed) {
  if (continuing) return cachedId;
  if (givenId >= 2) return givenId;
  std::mt19937 generator(static_cast<std::uint32_t>(seed));
  int id = static_cast<int>(generator() % 65530) + 2;
  if (id == previousId) id = id % 2 + 3;
  return id;
}

std::vector<VoteFrame> buildExamPackets(int baseId, const ExamPaper& paper, int examId) {
  const int count = paper.itemCount;
  const int packets = (count + 3) / 4 + 1;
  std::vector<VoteFrame> out;
  for (int j = 0; j < packets; ++j) {
    VoteFrame f = baseRequestFrame(baseId, base_request::kExamStruct);
    f[8] = static_cast<std::uint8_t>(packets);
    f[9] = static_cast<std::uint8_t>(j);
    if (j == 0) {
      const std::uint8_t header[] = {0x01,
                                     0x03,
                                     0x10,
                                     static_cast<std::uint8_t>(examId >> 8),
                                     static_cast<std::uint8_t>(examId),
                                     static_cast<std::uint8_t>(count >> 8),
                                     static_cast<std::uint8_t>(count),
                                     static_cast<std::uint8_t>(paper.headerValue),
                                     static_cast<std::uint8_t>(paper.headerOption)};
      std::copy(std::begin(header), std::end(header), f.begin() + 10);
    } else {
      for (int slot = 0; slot < 4; ++slot) {
        std::size_t k = static_cast<std::size_t>((j - 1) * 4 + slot);
        if (k >= paper.items.size()) break;
        const ExamItem& item = paper.items[k];
        std::uint8_t* row = &f[10 + 4 * slot];
        row[0] = static_cast<std::uint8_t>(item.father);
        row[1] = static_cast<std::uint8_t>(item.son);
        row[2] = static_cast<std::uint8_t>(item.blank);
        row[3] = static_cast<std::uint8_t>(item.mark << 4 | (item.type & 0x0F));
      }
    }
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace keypad
