#include "platform/integer_text.h"

#include <algorithm>

namespace platform {

std::optional<std::int64_t> valInteger(std::string_view text, int bits) {
  bits = std::clamp(bits, 8, 64);
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << bits) - 1);
  bool hex = false;
  if (i < n && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= n) return std::nullopt;
  const std::uint64_t base = hex ? 16 : 10;
  std::uint64_t v = 0;
  // Up to 18 decimal digits cannot pass 2^63: read without a check per digit.
  if (!hex && n - i <= 18) {
    for (; i < n; ++i) {
      const char c = text[i];
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > mask) return std::nullopt;
  }
  for (; i < n; ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (hex && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else return std::nullopt;
    // v * base + digit must stay within the width (no division per digit: reading numbers is
    // most of loading a file's attributes).
    std::uint64_t next = 0;
    if (__builtin_mul_overflow(v, base, &next) || __builtin_add_overflow(next, digit, &next) || next > mask)
      return std::nullopt;
    v = next;
  }
  if (!hex) {
    const std::uint64_t limit = std::uint64_t{1} << (bits - 1);  // |min| of the signed width
    if (v > (negative ? limit : limit - 1)) return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
  }
  // Hexadecimal digits fill the whole width; the top bit is the sign.
  if (bits < 64 && (v >> (bits - 1)) & 1) v |= ~mask;
  const auto value = static_cast<std::int64_t>(v);
  return negative ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(value)) : value;
}

}  // namespace platform
