#pragma once
// The Mandarin readings of the Unicode Han database (Debian's unicode-data ships the file
// bzip2-compressed): per character the first value of its kMandarin field.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/ime/reading_provider.h"

namespace platform::ime {

inline constexpr const char* kUnihanReadingsFile = "/usr/share/unicode/Unihan_Readings.txt.bz2";

class UnihanReadings : public ReadingProvider {
 public:
  // Lines of the file's form ("U+4E2D<TAB>kMandarin<TAB>zhōng"); other fields, comments and
  // malformed lines (a bad code point, no value, bytes that are no UTF-8) are skipped.
  static UnihanReadings FromText(std::string_view text);
  // The bzip2-compressed file; null when it cannot be opened or decompressed (a file cut
  // short or corrupt counts as unreadable: no half-read table).
  static std::unique_ptr<UnihanReadings> Load(const std::filesystem::path& file);

  std::string Reading(char32_t character) const override;
  std::size_t Size() const { return readings_.size(); }

 private:
  // One line without its line end.
  void addLine(std::string_view line);
  std::unordered_map<char32_t, std::string> readings_;
};

}  // namespace platform::ime
