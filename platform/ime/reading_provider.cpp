#include "platform/ime/reading_provider.h"

#include <mutex>

#include "platform/debug_output.h"
#include "platform/ime/unihan_readings.h"

namespace platform::ime {

namespace {

struct State {
  std::mutex lock;
  std::shared_ptr<const ReadingProvider> current;  // set by a caller; null: the default
  std::shared_ptr<const ReadingProvider> fallback;  // the default, once read
};

State& state() {
  static State s;
  return s;
}

std::shared_ptr<const ReadingProvider> makeDefault() {
  if (std::unique_ptr<UnihanReadings> unihan = UnihanReadings::Load(kUnihanReadingsFile))
    return std::shared_ptr<const ReadingProvider>(std::move(unihan));
  debugOutput(std::string("no pinyin readings: cannot read ") + kUnihanReadingsFile);
  return std::make_shared<NullReadingProvider>();
}

}  // namespace

std::shared_ptr<const ReadingProvider> CurrentReadingProvider() {
  State& s = state();
  std::lock_guard lock(s.lock);
  if (s.current) return s.current;
  if (!s.fallback) s.fallback = makeDefault();
  return s.fallback;
}

void SetReadingProvider(std::shared_ptr<const ReadingProvider> provider) {
  State& s = state();
  std::lock_guard lock(s.lock);
  s.current = provider ? std::move(provider) : std::make_shared<NullReadingProvider>();
}

void ResetReadingProvider() {
  State& s = state();
  std::lock_guard lock(s.lock);
  s.current.reset();
}

}  // namespace platform::ime
