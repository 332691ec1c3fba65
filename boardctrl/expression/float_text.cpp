#include "boardctrl/expression/float_text.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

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
  size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << bits) - 1);
  std::uint64_t v = 0;
  bool hex = false;
  if (i < n && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= n) return std::nullopt;
  for (; i < n; ++i) {
    char c = text[i];
    int digit;
    if (IsDigit(c)) digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    const std::uint64_t base = hex ? 16 : 10;
    if (v > (mask - digit) / base) return std::nullopt;
    v = v * base + digit;
  }
  std::int64_t result;
  if (hex) {
    // Hexadecimal digits fill the whole width; the top bit is the sign.
    if (bits < 64 && (v >> (bits - 1)) & 1) result = static_cast<std::int64_t>(v) - static_cast<std::int64_t>(mask) - 1;
    else result = static_cast<std::int64_t>(v);
  } else {
    const std::uint64_t limit = std::uint64_t{1} << (bits - 1);  // |min| of the signed width
    if (v > (negative ? limit : limit - 1)) return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
  }
  return negative ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(result)) : result;
}

}  // namespace boardctrl
