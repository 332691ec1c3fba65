// Host texts and base data of votes and multi-level exams: vote-start and stop frames built
// from arbitrary modes and texts, exam texts checked and packed, arbitrary structure rows and
// keypad answers taken by the exam structure.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "keypadsdk/exam_paper.h"
#include "keypadsdk/exam_structure.h"
#include "keypadsdk/vote_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int mode = data[1];
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (data[0] % 4) {
    case 0: {
      keypad::VoteStart v = keypad::buildVoteStart(
          keypad::VoteStartInput{.baseId = 1, .mode = mode, .text = text, .dataPos = data[0], .title = text,
                                 .keypadSns = {text, text}});
      if (v.error.empty() && v.frame.size() != keypad::kVoteFrameSize) __builtin_trap();
      keypad::buildStopByMsgFrame(keypad::StopByMsgInput{.baseId = 1, .baseModel = mode}, text);
      keypad::buildAnnounceTitleFrame(1, 2, text);
      break;
    }
    case 1: {
      keypad::ExamCheck check = keypad::parseExamText(text);
      if (check.paper) {
        keypad::ExamStructure exam;
        exam.load(*check.paper);
        keypad::buildExamPackets(1, *check.paper, mode);
      }
      break;
    }
    case 2: {
      // Rows of 18 bytes: total, index, 16 data bytes; then answer marks.
      keypad::ExamStructure exam;
      exam.beginReadBack();
      std::size_t i = 2;
      for (; i + 18 <= size; i += 18) exam.takePacket(data[i], data[i + 1], data + i + 2, 16, nullptr);
      for (; i + 2 <= size; i += 2) exam.markAnswered(std::to_string(data[i] % 4), data[i + 1] * (mode + 1) - 100);
      exam.lostAnswers();
      break;
    }
    default: {
      // A keypad's answer frame against a structure read from the same bytes.
      keypad::ExamStructure exam;
      exam.beginReadBack();
      if (size >= 18) exam.takePacket(2, 0, data + 2, 16, nullptr);
      if (size >= 34) exam.takePacket(2, 1, data + 18, 16, nullptr);
      keypad::BaseFrame f;
      std::size_t n = std::min(size - 2, keypad::kFrameSlotSize);
      std::copy_n(data + 2, n, f.data.begin());
      f.length = static_cast<std::int32_t>(n);
      keypad::decodeKeypadAnswer(f, exam);
      break;
    }
  }
  return 0;
}
