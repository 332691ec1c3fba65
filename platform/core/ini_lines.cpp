#include "platform/ini_lines.h"

#include <utility>

namespace platform::ini {
namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string withoutSpaces(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

}  // namespace

Reader::Reader(Dialect dialect, OnKey onKey, OnSection onSection)
    : dialect_(dialect), onKey_(std::move(onKey)), onSection_(std::move(onSection)) {}

void Reader::line(std::string_view text) {
  using Blanks = Dialect::Blanks;
  using Headers = Dialect::Headers;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (dialect_.blanks == Blanks::Trimmed) text = trimmed(text);
  if (text.empty() || (dialect_.comment != '\0' && text.front() == dialect_.comment)) return;

  auto open = [&](std::optional<std::string> name) {
    section_ = std::move(name);
    if (section_ && onSection_) onSection_(*section_);
  };
  const bool bracketed = text.size() >= 2 && text.front() == '[' && text.back() == ']';
  switch (dialect_.headers) {
    case Headers::Bracketed:
      if (bracketed) return open(std::string(text.substr(1, text.size() - 2)));
      break;
    case Headers::Opening:
      if (text.front() == '[')
        return open(bracketed ? std::optional<std::string>(text.substr(1, text.size() - 2)) : std::nullopt);
      break;
    case Headers::Anywhere:
      if (auto start = text.find('['); start != std::string_view::npos)
        if (auto end = text.find(']', start + 1); end != std::string_view::npos)
          open(std::string(text.substr(start + 1, end - start - 1)));
      break;
  }
  if (!section_) return;

  const auto eq = text.find('=');
  if (eq == std::string_view::npos) {
    if (dialect_.keysWithoutValue) onKey_(*section_, std::string(text), std::string());
    return;
  }
  std::string_view key = text.substr(0, eq);
  std::string_view value = text.substr(eq + 1);
  switch (dialect_.blanks) {
    case Blanks::Trimmed:
      return onKey_(*section_, std::string(trimmed(key)), std::string(trimmed(value)));
    case Blanks::AroundEquals:
      while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return onKey_(*section_, std::string(key), std::string(value));
    case Blanks::Removed:
      return onKey_(*section_, withoutSpaces(key), withoutSpaces(value));
  }
}

}  // namespace platform::ini
