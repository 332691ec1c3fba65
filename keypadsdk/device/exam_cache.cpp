#include "keypadsdk/exam_cache.h"

#include <map>
#include <mutex>

#include "keypadsdk/library_lifetime.h"

namespace keypad {
namespace {

struct Cache {
  std::mutex m;
  std::map<int, ExamCache::Entry> entries;
};

Cache& cache() {
  static auto* c = keptForTheLibrary(new Cache);  // never destroyed: sessions may stop after static destruction
  return *c;
}

}  // namespace

void ExamCache::put(int baseId, const std::string& text, int examId) {
  std::lock_guard g(cache().m);
  cache().entries[baseId] = Entry{text, examId};
}

std::optional<ExamCache::Entry> ExamCache::find(int baseId) {
  std::lock_guard g(cache().m);
  auto it = cache().entries.find(baseId);
  if (it == cache().entries.end()) return std::nullopt;
  return it->second;
}

void ExamCache::erase(int baseId) {
  std::lock_guard g(cache().m);
  if (baseId == 0) cache().entries.clear();
  else cache().entries.erase(baseId);
}

}  // namespace keypad
