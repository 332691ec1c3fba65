// Exam data files: arbitrary INI text read and packed into the block the base takes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "keypadsdk/exam_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  keypad::IniConfig file;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  file.read(in);
  keypad::ExamDataBlock block = keypad::buildExamDataBlock(file);
  const auto& b = block.bytes;
  if (!b.empty() && (b.size() % keypad::kExamChunkSize != 0 || b.size() > keypad::kExamBlockMax ||
                     b[2] != b.size() / keypad::kExamChunkSize))
    __builtin_trap();
  return 0;
}
