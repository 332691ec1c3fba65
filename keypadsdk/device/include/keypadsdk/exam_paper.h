#pragma once
// A multi-level exam as the host describes it (vote mode 200): "id,count,header,items..."
// where an item is father-son-blank:type, father-son:type or father:type with an optional
// "#mark", and "$n" parts set the header option. Checked here, then sent to the base as
// structure packets (a header packet and four items per packet).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "keypadsdk/vote_frame.h"

namespace keypad {

constexpr int kMaxExamItems = 200;
constexpr char kQuestionRepeat[] = "QUESTION REPEAT";
constexpr char kSendExamFailed[] = "Send Exam Data Failed";

struct ExamItem {
  int father = 0, son = 0, blank = 0;
  int type = 0;  // low nibble sent
  int mark = 0;  // 0..10, sent in the high nibble of the type byte
};

struct ExamPaper {
  int examId = 0;  // as given (below 2: the session draws one)
  int itemCount = 0;
  int headerValue = 0;
  int headerOption = 0;  // the last "$" number, 0 when none
  std::vector<ExamItem> items;
};

// The paper, or the error text the vote start reports ("PARAM FORMAT ERROR", "QUESTION REPEAT").
struct ExamCheck {
  std::optional<ExamPaper> paper;
  std::string error;
};
ExamCheck parseExamText(const std::string& text);

// "a#b#c" of the non-zero numbers of an item's place; items of one exam never share a key.
std::string examQuestionKey(int father, int son, int blank);

// The exam id a start uses: the cached one when it continues an exam, else the given one, else
// (below 2) a random one in 2..65531 drawn from a generator seeded with `seed`, never `previousId`.
int chooseExamId(int givenId, bool continuing, int cachedId, int previousId, std::uint64_t seed);

// The structure packets (sub-type 0x0C) of a paper: index 0 the header, then four items each.
std::vector<VoteFrame> buildExamPackets(int baseId, const ExamPaper& paper, int examId);

}  // namespace keypad
