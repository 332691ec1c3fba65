#pragma once
// The multi-level exams running on the bases of this process, kept across reconnects so a
// base that comes back can continue its exam (vote mode 100). Process-wide, behind one mutex
// held only inside these calls; a vote stop empties it.

#include <optional>
#include <string>

namespace keypad {

class ExamCache {
 public:
  struct Entry {
    std::string text;  // the mode-200 text the exam started with
    int examId = 0;
  };
  static void put(int baseId, const std::string& text, int examId);
  static std::optional<Entry> find(int baseId);
  // Base id 0 removes every entry.
  static void erase(int baseId);
};

}  // namespace keypad
