#pragma once
// Readings of Chinese characters (the input method's reverse conversion in the original): one
// character in, its pinyin out. The process has one current provider, the Unihan readings of
// the system's Unicode data by default, read once on first use; where that file is missing
// or unreadable the null provider answers every character with no reading.

#include <memory>
#include <string>

namespace platform::ime {

class ReadingProvider {
 public:
  virtual ~ReadingProvider() = default;
  // The character's reading as UTF-8, tone-marked pinyin ("zhōng"); empty when none.
  virtual std::string Reading(char32_t character) const = 0;
};

// Answers nothing.
class NullReadingProvider : public ReadingProvider {
 public:
  std::string Reading(char32_t /*character*/) const override { return {}; }
};

// The current provider: the one set by SetReadingProvider, else the default one, made on
// first use (UnihanReadings of kUnihanReadingsFile, or the null provider without it).
// Never null.
std::shared_ptr<const ReadingProvider> CurrentReadingProvider();

// Replaces the current provider (tests install a table); null means the null provider.
void SetReadingProvider(std::shared_ptr<const ReadingProvider> provider);

// Back to the default provider (not read again when it was read before).
void ResetReadingProvider();

}  // namespace platform::ime
