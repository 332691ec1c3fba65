#include "log_memo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/debug_output.h"

namespace hubdeck {

void TLogMemo::LogToMemo(const std::string& text) {
  if (text.empty()) return;
  std::string plain = text;
  plain.erase(std::remove(plain.begin(), plain.end(), '\r'), plain.end());
  std::size_t start = 0;
  while (start <= plain.size()) {
    std::size_t nl = plain.find('\n', start);
    std::string line = plain.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    {
      std::lock_guard g(m_);
      if (lines_.size() > kMaxLines) lines_.clear();
      lines_.push_back(line);
    }
    AppendLogToFile(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  platform::debugOutput(plain);
}

void TLogMemo::AppendLogToFile(const std::string& line) {
  std::string path;
  {
    std::lock_guard g(m_);
    path = saveLogToFile_;
  }
  auto first = path.find_first_not_of(" \t");
  if (first == std::string::npos) return;
  path = path.substr(first, path.find_last_not_of(" \t") - first + 1);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && std::filesystem::path(path).extension() != ".txt") return;
  std::ofstream(path, std::ios::app) << line << '\n';
}

void TLogMemo::Clear() {
  std::lock_guard g(m_);
  lines_.clear();
}

std::vector<std::string> TLogMemo::Lines() const {
  std::lock_guard g(m_);
  return {lines_.begin(), lines_.end()};
}

void TLogMemo::SetSaveLogToFile(const std::string& path) {
  std::lock_guard g(m_);
  saveLogToFile_ = path;
}

}  // namespace hubdeck
