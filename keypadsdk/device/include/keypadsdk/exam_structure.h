#pragma once
// The running multi-level exam of one base: the item types (from the transfer or read back
// from the base's structure rows), and per keypad which items' answers arrived. The rows come
// from the base and the answer marks from keypad reports, so every count and item number is
// bounded by the 200 items an exam can have. Filled on the receive path and read by the
// command thread: one lock guards it all.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "keypadsdk/base_frame.h"
#include "keypadsdk/exam_paper.h"

namespace keypad {

// Flag k: the answer to item k arrived (flag 0 is never set).
using AnsweredItems = std::array<std::uint8_t, kMaxExamItems + 1>;

// Zero flags among items 1..itemCount.
int countUnanswered(const AnsweredItems& flags, int itemCount);

// Below this share of lost items a keypad is asked again item by item.
constexpr double kAskAgainRate = 0.1;

class ExamStructure {
 public:
  // After a transfer: the paper's types, stored by item number.
  void load(const ExamPaper& paper);
  // Before a read-back: the packet total and row counter start again.
  void beginReadBack();
  // One structure packet copy of the base (data = frame bytes 10.., n bytes). Returns the
  // index of the packet to ask for next, if any. `log` gets one line per row taken.
  std::optional<int> takePacket(int total, int index, const std::uint8_t* data, std::size_t n,
                                const std::function<void(int row, const std::uint8_t* bytes)>& log);
  int itemCount() const;
  // The type of item 1..200 (0 for any other number).
  int typeOf(int item) const;
  // The exam id of the read-back header.
  int readBackExamId() const;

  // An answer to `item` arrived from keypad `sn`; items outside 1..200 are ignored.
  void markAnswered(const std::string& sn, int item);
  void clearAnswered();
  std::map<std::string, AnsweredItems> answered() const;

  // The keypads that lost answers and what to do about them.
  struct Lost {
    std::string sn;
    double rate = 0;
    std::vector<int> items;  // asked again only when rate < kAskAgainRate
  };
  // Nothing with an item count of 0 (there is no rate to take).
  std::vector<Lost> lostAnswers() const;

 private:
  mutable std::mutex m_;
  int itemCount_ = 0;
  std::array<int, kMaxExamItems + 2> itemTypes_{};  // 1..200 types, 201 the read-back exam id
  int packetTotal_ = 0;
  int rowCounter_ = 0;
  std::map<std::string, AnsweredItems> answered_;
};

// A keypad's answer to a single answer request, decoded with the item's type.
struct KeypadAnswer {
  int keyId = 0;
  std::string sn;
  int item = 0;
  float time = 0;
  std::string info;  // "item:answer,byte 24"
};
// Empty when the answer names an item outside 1..200 (nothing to decode it with).
std::optional<KeypadAnswer> decodeKeypadAnswer(const BaseFrame& answer, const ExamStructure& exam);

// The single answer request to the keypad `sn` for `item`.
VoteFrame buildAskAnswerFrame(const std::string& sn, int item);

}  // namespace keypad
