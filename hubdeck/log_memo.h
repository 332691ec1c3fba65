#pragma once
// The log view: the lines Hubdeck logged shown in the main form's memo, at most 1001 (a full
// memo is cleared before the next line), each also appended to the log file named in the
// form's (hidden) edit box and passed to the debugger output. Main thread only, as the memo.

#include <string>

namespace vcl {
class TEdit;
class TMemo;
}  // namespace vcl

namespace hubdeck {

class TLogMemo {
 public:
  static constexpr int kMaxLines = 1000;

  // `memo` shows the lines; `saveLogToFile` holds the log file's name.
  TLogMemo(vcl::TMemo& memo, vcl::TEdit& saveLogToFile);

  // A batch from the log queue (lines joined by CR LF); empty text is ignored.
  void LogToMemo(const std::string& text);
  // Appends a line to the file named by the edit box (trimmed); nothing when it is empty. A
  // file that does not exist yet is created only when its name ends in ".txt".
  void AppendLogToFile(const std::string& line);

  // The form and its controls are going: lines still on their way reach the log file named
  // last and the debugger output, so nothing logged is lost.
  void Detach();

 private:
  std::string SaveLogToFile() const;

  vcl::TMemo* memo_;
  vcl::TEdit* saveLogToFile_;
  std::string detachedPath_;
};

}  // namespace hubdeck
