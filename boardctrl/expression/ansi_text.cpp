#include "boardctrl/expression/ansi_text.h"

#include "platform/code_page.h"

namespace boardctrl {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

template <typename F>
std::string MapAscii(std::string_view s, F f) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); i += AnsiCharLength(out, i))
    out[i] = f(out[i]);
  return out;
}

}  // namespace

// Texts of the language are in the Chinese ANSI code page.
std::string AnsiToUtf8(std::string_view ansi) { return platform::codePageToUtf8(ansi, platform::kAnsiCodePage); }
std::string Utf8ToAnsi(std::string_view utf8) { return platform::utf8ToCodePage(utf8, platform::kAnsiCodePage); }

std::size_t AnsiCharLength(std::string_view s, std::size_t pos) { return platform::ansiCharLength(s, pos); }

std::string AnsiUpperCase(std::string_view s) { return MapAscii(s, Upper); }
std::string AnsiLowerCase(std::string_view s) { return MapAscii(s, Lower); }

std::size_t AnsiFind(std::string_view s, std::string_view what, std::size_t from, bool ignoreCase) {
  if (what.empty()) return std::string_view::npos;
  // Most places differ at their first byte: that is looked at before the whole comparison.
  const bool firstFolds = ignoreCase && AnsiCharLength(what, 0) == 1;
  const char first = firstFolds ? Upper(what[0]) : what[0];
  for (size_t i = from; i < s.size() && s.size() - i >= what.size(); i += AnsiCharLength(s, i)) {
    if ((firstFolds ? Upper(s[i]) : s[i]) != first) continue;
    size_t k = 0;
    while (k < what.size()) {
      size_t len = AnsiCharLength(what, k);
      bool same = len == 1 && ignoreCase ? Upper(s[i + k]) == Upper(what[k]) : s.substr(i + k, len) == what.substr(k, len);
      if (!same) break;
      k += len;
    }
    if (k == what.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace boardctrl
