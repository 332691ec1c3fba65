#include "base/float_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/locale.h"

namespace zorv {
namespace {

constexpr int kExpansionDigits = 18;

// The 18 significant digits of |value| and the exponent of 0.<digits>.
DecimalDigits Expand(long double value) {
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

}  // namespace

DecimalDigits ToDecimal(long double value, int precision) {
  if (precision < 1) precision = 1;
  if (precision > kExpansionDigits) precision = kExpansionDigits;
  return RoundDigits(Expand(value), precision);
}

DecimalDigits ToDecimalFixed(long double value, int decimals) {
  DecimalDigits d = Expand(value);
  if (d.digits.empty()) return d;
  int keep = d.exponent + decimals;
  if (keep == 0 && d.digits[0] >= '5') return DecimalDigits{d.negative, "1", d.exponent + 1};
  return RoundDigits(d, keep > kExpansionDigits ? kExpansionDigits : keep);
}

std::string FloatToStr(long double value, char decimalSeparator) {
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

std::string FloatToStr(long double value) { return FloatToStr(value, platform::formatSettings().decimalSeparator); }

}  // namespace zorv
