#include "keypadsdk/exam_data.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "keypadsdk/keypad_param_frame.h"

namespace keypad {

namespace {

constexpr char kInfo[] = "INFO";

// A number of the file (leading sign and digits; 0 when none), saturated instead of wrapped.
long long fileNumber(const IniConfig& file, const std::string& section, const std::string& key) {
  return std::strtoll(file.getValue(section, key).c_str(), nullptr, 10);
}

std::uint8_t low8(long long v) { return static_cast<std::uint8_t>(v); }

// The block of `records` records of `recordSize` bytes after a head of `head` bytes, rounded up
// to whole chunks; empty when the count is negative or the block would not fit byte 2.
std::vector<std::uint8_t> blockFor(int type, long long records, std::size_t head, std::size_t recordSize) {
  if (records < 0 || static_cast<unsigned long long>(records) > (kExamBlockMax - head) / recordSize) return {};
  std::size_t size = head + static_cast<std::size_t>(records) * recordSize;
  size = (size + kExamChunkSize - 1) / kExamChunkSize * kExamChunkSize;
  std::vector<std::uint8_t> block(size, 0);
  block[0] = static_cast<std::uint8_t>(type);
  block[1] = 0x01;
  block[2] = static_cast<std::uint8_t>(size / kExamChunkSize);
  block[5] = low8(records);
  return block;
}

}  // namespace

ExamDataBlock buildExamDataBlock(const IniConfig& file) {
  ExamDataBlock out;
  const long long type = fileNumber(file, kInfo, "TYPE");
  const long long examNo = fileNumber(file, kInfo, "EXAMNO");
  std::vector<std::uint8_t>& b = out.bytes;
  if (type == 1) {
    const long long n = fileNumber(file, kInfo, "FORMATCOUNT");
    b = blockFor(1, n, 24, 4);
    if (b.empty()) return out;
    b[5] = low8(fileNumber(file, kInfo, "ITEMNO"));
    std::string name = file.getValue(kInfo, "EXAMNAME").substr(0, 16);
    std::copy(name.begin(), name.end(), b.begin() + 8);
    for (long long i = 1; i <= n; ++i) {
      const std::string section = "FORMAT" + std::to_string(i);
      std::uint8_t* record = &b[24 + 4 * static_cast<std::size_t>(i - 1)];
      record[0] = low8(fileNumber(file, section, "NUM"));
      record[1] = low8(fileNumber(file, section, "TYPE"));
      record[2] = low8(fileNumber(file, section, "SELMAX"));
    }
  } else if (type == 2) {
    const long long n = fileNumber(file, kInfo, "EXAMNUM");
    b = blockFor(2, n, 16, 16);
    if (b.empty()) return out;
    for (long long i = 1; i <= n; ++i) {
      std::string key = file.getValue(kInfo, "ANSOK" + std::to_string(i)).substr(0, 16);
      std::copy(key.begin(), key.end(), b.begin() + 16 * i);
    }
  } else if (type == 3) {
    const long long n = fileNumber(file, kInfo, "KEYPADNUM");
    b = blockFor(3, n, 8, 8);
    if (b.empty()) return out;
    // The section's keys come in ascending byte order; lines beyond KEYPADNUM have no room.
    std::size_t k = 0;
    for (const auto& [sn, score] : file.getSection("SCORE")) {
      if (k == static_cast<std::size_t>(n)) {
        out.leftOut.push_back(sn);
        continue;
      }
      std::uint8_t* record = &b[8 + 8 * k++];
      const SnField field = snFieldByLength(sn);
      std::copy(field.begin(), field.end(), record);
      record[6] = low8(std::strtoll(score.c_str(), nullptr, 10));
      out.packed.push_back("sn:" + sn + " score:" + score);
    }
  } else {
    return out;
  }
  b[3] = low8(examNo >> 8);
  b[4] = low8(examNo);
  return out;
}

ExamDataBlock readExamDataFile(const std::string& path) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  IniConfig file;
  if (error || size > kExamFileMax || !file.load(path)) return {};
  return buildExamDataBlock(file);
}

}  // namespace keypad
