#include "log_memo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/debug_output.h"
#include "platform/vcl/std_ctrls.h"

namespace hubdeck {

TLogMemo::TLogMemo(vcl::TMemo& memo, vcl::TEdit& saveLogToFile) : memo_(&memo), saveLogToFile_(&saveLogToFile) {}

void TLogMemo::LogToMemo(const std::string& text) {
  if (text.empty()) return;
  std::string plain = text;
  plain.erase(std::remove(plain.begin(), plain.end(), '\r'), plain.end());
  vcl::TStrings* lines = memo_ ? memo_->Lines() : nullptr;
  // One change of the memo's text per batch, not one per line.
  if (lines) lines->BeginUpdate();
  std::size_t start = 0;
  while (start <= plain.size()) {
    std::size_t nl = plain.find('\n', start);
    std::string line = plain.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (lines) {
      if (lines->Count() > kMaxLines) lines->Clear();
      lines->Add(line);
    }
    AppendLogToFile(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (lines) lines->EndUpdate();
  platform::debugOutput(plain);
}

std::string TLogMemo::SaveLogToFile() const { return saveLogToFile_ ? saveLogToFile_->Text() : detachedPath_; }

void TLogMemo::AppendLogToFile(const std::string& line) {
  std::string path = SaveLogToFile();
  auto first = path.find_first_not_of(" \t");
  if (first == std::string::npos) return;
  path = path.substr(first, path.find_last_not_of(" \t") - first + 1);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && std::filesystem::path(path).extension() != ".txt") return;
  std::ofstream(path, std::ios::app) << line << '\n';
}

void TLogMemo::Detach() {
  detachedPath_ = SaveLogToFile();
  memo_ = nullptr;
  saveLogToFile_ = nullptr;
}

}  // namespace hubdeck
