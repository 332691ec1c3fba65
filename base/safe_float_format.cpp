#include "base/safe_float_format.h"

#include <cmath>

#include "base/float_text.h"
#include "platform/locale.h"

namespace zorv {
namespace {

constexpr int kMaxDecimals = 18;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FloatToFixed(long double value, int decimals, char decimalSeparator) {
  if (!std::isfinite(value)) return FloatToStr(value, decimalSeparator);
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  const DecimalDigits d = ToDecimalFixed(value, decimals);
  if (d.exponent > kMaxDecimals) return FloatToStr(value, decimalSeparator);
  std::string out = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent <= 0) {
    out += '0';
  } else {
    out += d.digits.substr(0, std::min(n, d.exponent));
    if (n < d.exponent) out.append(d.exponent - n, '0');
  }
  if (decimals > 0) {
    out += decimalSeparator;
    std::string fraction;
    if (d.exponent < 0) fraction.append(std::min(-d.exponent, decimals), '0');
    if (n > d.exponent) fraction += d.digits.substr(d.exponent > 0 ? d.exponent : 0);
    fraction.resize(decimals, '0');
    out += fraction;
  }
  return out;
}

std::string SafeFormatFloat(std::string_view format, long double value, char decimalSeparator) {
  std::string out;
  bool used = false;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    // "%%" always; a float conversion while the value is still unused; else the "%" is text.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    if (!used && i + 1 < format.size() && (format[i + 1] == 'f' || format[i + 1] == 'g')) {
      out += format[i + 1] == 'f' ? FloatToFixed(value, 2, decimalSeparator) : FloatToStr(value, decimalSeparator);
      used = true;
      i += 2;
      continue;
    }
    if (!used && i + 2 < format.size() && format[i + 1] == '.' && IsDigit(format[i + 2])) {
      std::size_t j = i + 2;
      int decimals = 0;
      while (j < format.size() && IsDigit(format[j])) {
        if (decimals <= kMaxDecimals) decimals = decimals * 10 + (format[j] - '0');
        ++j;
      }
      if (j < format.size() && format[j] == 'f') {
        out += FloatToFixed(value, decimals, decimalSeparator);
        used = true;
        i = j + 1;
        continue;
      }
    }
    out += '%';
    ++i;
  }
  return out;
}

std::string SafeFormatFloat(std::string_view format, long double value) {
  return SafeFormatFloat(format, value, platform::formatSettings().decimalSeparator);
}

}  // namespace zorv
