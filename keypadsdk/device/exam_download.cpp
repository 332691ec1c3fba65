// Base parameter 104: an exam data file handed to the base in 16-byte chunks.
#include <cstdio>

#include "base_param_command.h"
#include "keypadsdk/exam_data.h"
#include "platform/clock.h"

namespace keypad {

bool BaseParamCommand::examDownload(Result& r) {
  if (mode_ != 104) return false;
  r.event = false;
  ExamDataBlock block = readExamDataFile(text_);
  if (block.bytes.empty()) {
    d_.printLog("exam data file %s gives no block\n", text_.c_str());
    event(kExamFileError);
    return true;
  }
  for (const auto& line : block.packed) std::printf("%s\n", line.c_str());
  for (const auto& sn : block.leftOut) d_.printLog("exam data: no room for keypad %s, left out\n", sn.c_str());
  d_.sendExamBlock(block.bytes);
  return true;
}

bool Device::sendExamBlock(const std::vector<std::uint8_t>& block) {
  const int chunks = static_cast<int>(block.size() / kExamChunkSize);
  const auto& request = base_request::kExamData;
  // Chunk k travels as the structure packets do: count, index, then its 16 bytes.
  VoteFrame f = baseRequestFrame(baseId, request, {block.empty() ? std::uint8_t{0} : block[0],
                                                   static_cast<std::uint8_t>(chunks)});
  for (int k = 0; k < chunks; ++k) {
    f[4 + 5] = static_cast<std::uint8_t>(k);
    std::copy_n(block.begin() + k * kExamChunkSize, kExamChunkSize, f.begin() + 4 + 6);
    bool confirmed = false;
    for (int attempt = 0; attempt < 8 && !confirmed && !bStopTask; ++attempt) {
      sendFrame(f.data(), static_cast<int>(f.size()));
      BaseFrame answer;
      confirmed = getDataByCmdIdType(answer, 200, request.answerKey(), true) && answer.p(3) != 0;
    }
    if (!confirmed) {
      fireHDParamEvent(baseId, 104, "ERROR,BASE NOT RESPONSE!");
      return false;
    }
    platform::sleepMs(10);
  }
  fireHDParamEvent(baseId, 104, "OK");
  return true;
}

}  // namespace keypad
