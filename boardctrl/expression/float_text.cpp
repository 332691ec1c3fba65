#include "boardctrl/expression/float_text.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/integer_text.h"

namespace boardctrl {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

std::optional<Extended> TextToFloat(std::string_view text, char decimalSeparator) {
  size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  while (n > i && IsBlank(text[n - 1])) --n;
  // Rebuilt with "." so the C library reads it whatever the process locale says.
  std::string plain;
  if (i < n && (text[i] == '+' || text[i] == '-')) plain += text[i++];
  int digits = 0;
  while (i < n && IsDigit(text[i])) plain += text[i++], ++digits;
  if (i < n && text[i] == decimalSeparator) {
    plain += '.';
    ++i;
    while (i < n && IsDigit(text[i])) plain += text[i++], ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    int expDigits = 0;
    while (i < n && IsDigit(text[i])) plain += text[i++], ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  errno = 0;
  Extended v = strtold_l(plain.c_str(), nullptr, CLocale());
  if (std::isinf(v) || std::isnan(v)) return std::nullopt;
  return v;
}

std::optional<std::int64_t> TextToInt(std::string_view text, int bits) {
  // The language also takes tabs before the number.
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return platform::valInteger(text.substr(i), bits);
}

}  // namespace boardctrl
