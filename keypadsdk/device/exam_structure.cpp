#include "keypadsdk/exam_structure.h"

#include <algorithm>

#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/text_utils.h"

namespace keypad {

int countUnanswered(const AnsweredItems& flags, int itemCount) {
  int lost = 0;
  for (int k = 1; k <= std::min(itemCount, kMaxExamItems); ++k) lost += flags[k] == 0 ? 1 : 0;
  return lost;
}

void ExamStructure::load(const ExamPaper& paper) {
  std::lock_guard g(m_);
  itemTypes_.fill(0);
  itemCount_ = std::min(paper.itemCount, kMaxExamItems);
  // By item number: "$" parts between items take no item number.
  for (std::size_t k = 0; k < paper.items.size() && k < kMaxExamItems; ++k) itemTypes_[k + 1] = paper.items[k].type & 0x0F;
}

void ExamStructure::beginReadBack() {
  std::lock_guard g(m_);
  packetTotal_ = 0;
  rowCounter_ = 0;
}

std::optional<int> ExamStructure::takePacket(int total, int index, const std::uint8_t* data, std::size_t n,
                                             const std::function<void(int, const std::uint8_t*)>& log) {
  std::lock_guard g(m_);
  if (packetTotal_ == 0) packetTotal_ = total;
  if (index == 0) {
    if (n < 7) return std::nullopt;
    itemTypes_[kMaxExamItems + 1] = data[3] << 8 | data[4];
    // The count comes from the base: an exam has at most 200 items.
    itemCount_ = std::min(data[5] << 8 | data[6], kMaxExamItems);
  } else {
    for (std::size_t row = 0; row < 4 && 4 * row + 4 <= n && rowCounter_ < itemCount_; ++row) {
      const std::uint8_t* r = data + 4 * row;
      if (log) log(rowCounter_, r);
      itemTypes_[rowCounter_ + 1] = r[3] & 0x0F;
      ++rowCounter_;
    }
  }
  int next = index + 1;
  if (next < packetTotal_) return next;
  return std::nullopt;
}

int ExamStructure::itemCount() const {
  std::lock_guard g(m_);
  return itemCount_;
}

int ExamStructure::typeOf(int item) const {
  std::lock_guard g(m_);
  return item >= 1 && item <= kMaxExamItems ? itemTypes_[item] : 0;
}

int ExamStructure::readBackExamId() const {
  std::lock_guard g(m_);
  return itemTypes_[kMaxExamItems + 1];
}

void ExamStructure::markAnswered(const std::string& sn, int item) {
  if (item < 1 || item > kMaxExamItems) return;
  std::lock_guard g(m_);
  answered_[sn][item] = 1;  // a new SN starts with a row of zero flags
}

void ExamStructure::clearAnswered() {
  std::lock_guard g(m_);
  answered_.clear();
}

std::map<std::string, AnsweredItems> ExamStructure::answered() const {
  std::lock_guard g(m_);
  return answered_;
}

std::vector<ExamStructure::Lost> ExamStructure::lostAnswers() const {
  std::lock_guard g(m_);
  std::vector<Lost> out;
  if (itemCount_ == 0) return out;
  for (const auto& [sn, flags] : answered_) {
    if (sn.empty()) continue;
    Lost lost{sn, static_cast<double>(countUnanswered(flags, itemCount_)) / itemCount_, {}};
    if (lost.rate < kAskAgainRate)
      for (int k = 1; k <= itemCount_; ++k)
        if (flags[k] == 0) lost.items.push_back(k);
    out.push_back(std::move(lost));
  }
  return out;
}

std::optional<KeypadAnswer> decodeKeypadAnswer(const BaseFrame& a, const ExamStructure& exam) {
  const auto& d = a.data;
  KeypadAnswer k;
  k.item = d[12];
  if (k.item > kMaxExamItems) return std::nullopt;
  k.keyId = d[5] << 8 | d[6];
  k.sn = recordSnText(&d[8]);
  std::string text = answerToText(&d[4], exam.typeOf(k.item));
  k.info = formatString("%d:%s,%d", k.item, text.c_str(), d[24]);
  k.time = static_cast<float>((d[22] << 8 | d[23]) * (k.item == 0 ? 0.02 : 0.1));
  return k;
}

VoteFrame buildAskAnswerFrame(const std::string& sn, int item) {
  VoteFrame f(kVoteFrameSize, 0);
  std::vector<std::uint8_t> data(6, 0);
  data[0] = keypad_request::kAskAnswer.subType;
  putSnValue(&data[1], sn);
  data[5] = static_cast<std::uint8_t>(item);
  buildShortFrame(f.data(), f.size(), kRequestLength, keypad_request::kAskAnswer.command, 0xFF, 0xFF, data);
  return f;
}

}  // namespace keypad
