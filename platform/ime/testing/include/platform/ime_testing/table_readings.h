#pragma once
// A reading provider for tests: readings from a table, every question recorded.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ime/reading_provider.h"

namespace platform::ime::testing {

class TableReadings : public ReadingProvider {
 public:
  explicit TableReadings(std::map<char32_t, std::string> table) : table_(std::move(table)) {}

  std::string Reading(char32_t character) const override {
    std::lock_guard lock(lock_);
    asked_.push_back(character);
    const auto it = table_.find(character);
    return it == table_.end() ? std::string() : it->second;
  }
  // The characters asked, in order.
  std::vector<char32_t> Asked() const {
    std::lock_guard lock(lock_);
    return asked_;
  }

 private:
  std::map<char32_t, std::string> table_;
  mutable std::mutex lock_;
  mutable std::vector<char32_t> asked_;
};

// Installs a provider for the scope of a test and puts the default back afterwards.
class ScopedReadingProvider {
 public:
  explicit ScopedReadingProvider(std::shared_ptr<const ReadingProvider> provider) {
    SetReadingProvider(std::move(provider));
  }
  ~ScopedReadingProvider() { ResetReadingProvider(); }
  ScopedReadingProvider(const ScopedReadingProvider&) = delete;
  ScopedReadingProvider& operator=(const ScopedReadingProvider&) = delete;
};

}  // namespace platform::ime::testing
