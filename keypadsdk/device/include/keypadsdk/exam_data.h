#pragma once
// Exam data files (base parameter 104): an INI file holding an exam's structure (TYPE 1), its
// answer keys (TYPE 2) or keypad scores (TYPE 3), packed into the block the base takes in
// 16-byte chunks. The file comes from outside: its counts are checked against the block's
// limits and a file that does not fit is refused as a whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "keypadsdk/sdk_config.h"

namespace keypad {

// Byte 2 of the block holds its number of 16-byte chunks.
constexpr std::size_t kExamChunkSize = 16;
constexpr std::size_t kExamBlockMax = 255 * kExamChunkSize;
// Larger files are not read: the largest block's file is a small fraction of this.
constexpr std::size_t kExamFileMax = 1 << 20;
// Event 104's text for every file that gives no block.
constexpr char kExamFileError[] = "ERROR,EXAM FILE INVALID!";

struct ExamDataBlock {
  std::vector<std::uint8_t> bytes;  // empty: the file gives no block
  // "sn:<SN> score:<score>" of each packed keypad record (type 3).
  std::vector<std::string> packed;
  // SCORE lines beyond KEYPADNUM, left out of the block.
  std::vector<std::string> leftOut;
};

ExamDataBlock buildExamDataBlock(const IniConfig& file);
// Loads and packs the file at `path`; no block when it cannot be read or is too large.
ExamDataBlock readExamDataFile(const std::string& path);

}  // namespace keypad
