#pragma once
// The log view's text: the lines Hubdeck logged, at most 1001 (a full view is cleared before
// the next line), each also appended to the log file when one is named and passed to the
// debugger output.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace hubdeck {

class TLogMemo {
 public:
  static constexpr std::size_t kMaxLines = 1000;

  // A batch from the log queue (lines joined by CR LF); empty text is ignored.
  void LogToMemo(const std::string& text);
  // Appends a line to the file named by SaveLogToFile (trimmed); nothing when it is empty. A
  // file that does not exist yet is created only when its name ends in ".txt".
  void AppendLogToFile(const std::string& line);

  void Clear();
  std::vector<std::string> Lines() const;
  void SetSaveLogToFile(const std::string& path);

 private:
  mutable std::mutex m_;  // the memo is read by tests from other threads
  std::deque<std::string> lines_;
  std::string saveLogToFile_;
};

}  // namespace hubdeck
