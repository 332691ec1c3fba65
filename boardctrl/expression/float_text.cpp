#include "boardctrl/expression/float_text.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/locale.h"

namespace boardctrl {
namespace {

constexpr int kExpansionDigits = 18;

// The 18 significant digits of |value| and the exponent of 0.<digits>.
DecimalDigits Expand(Extended value) {
  DecimalDigits d;
  if (value == 0) return d;
  d.negative = value < 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*Le", kExpansionDigits - 1, std::fabs(value));
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits += *p;
  d.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
  return d;
}

// Keeps `keep` leading digits, rounding half up on the next one.
DecimalDigits RoundDigits(DecimalDigits d, int keep) {
  if (d.digits.empty()) return d;
  if (keep < 0) {
    d.digits.clear();
  } else if (keep < static_cast<int>(d.digits.size())) {
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
      int i = keep - 1;
      while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
      if (i >= 0) {
        ++d.digits[i];
      } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
      }
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) {
    d.negative = false;
    d.exponent = 0;
  }
  return d;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

DecimalDigits ToDecimal(Extended value, int precision) {
  if (precision < 1) precision = 1;
  if (precision > kExpansionDigits) precision = kExpansionDigits;
  return RoundDigits(Expand(value), precision);
}

DecimalDigits ToDecimalFixed(Extended value, int decimals) {
  DecimalDigits d = Expand(value);
  if (d.digits.empty()) return d;
  int keep = d.exponent + decimals;
  if (keep == 0 && d.digits[0] >= '5') return DecimalDigits{d.negative, "1", d.exponent + 1};
  return RoundDigits(d, keep > kExpansionDigits ? kExpansionDigits : keep);
}

std::string FloatToStr(Extended value, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  DecimalDigits d = ToDecimal(value, 15);
  if (d.digits.empty()) return "0";
  std::string out = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent > 15 || d.exponent < -3) {
    out += d.digits[0];
    if (n > 1) (out += decimalSeparator) += d.digits.substr(1);
    int e = d.exponent - 1;
    out += 'E';
    if (e < 0) out += '-';
    out += std::to_string(std::abs(e));
  } else if (d.exponent <= 0) {
    out += '0';
    out += decimalSeparator;
    out.append(-d.exponent, '0');
    out += d.digits;
  } else {
    if (n <= d.exponent) {
      out += d.digits;
      out.append(d.exponent - n, '0');
    } else {
      out += d.digits.substr(0, d.exponent);
      out += decimalSeparator;
      out += d.digits.substr(d.exponent);
    }
  }
  return out;
}

std::string FloatToStr(Extended value) { return FloatToStr(value, platform::formatSettings().decimalSeparator); }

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
