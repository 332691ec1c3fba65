#include "base/math_fn.h"

#include <locale.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>

#include "base/convert_error.h"
#include "platform/locale.h"

namespace zorv {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads blanks, sign, digits, `separator`, digits, an E exponent and blanks (the shape the
// original's float conversion accepts) and converts the number independently of the process
// locale. nullopt when the text has any other shape or overflows.
std::optional<long double> parseDecimal(std::string_view text, char separator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skipBlanks = [&] {
    while (i < n && text[i] == ' ') ++i;
  };
  std::string c;  // the number in the "C" locale's form
  skipBlanks();
  if (i < n && (text[i] == '+' || text[i] == '-')) c += text[i++];
  int digits = 0;
  for (; i < n && isDigit(text[i]); ++i, ++digits) c += text[i];
  if (i < n && text[i] == separator) {
    c += '.';
    for (++i; i < n && isDigit(text[i]); ++i, ++digits) c += text[i];
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    c += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) c += text[i++];
    int expDigits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++expDigits) c += text[i];
    if (expDigits == 0) return std::nullopt;
  }
  skipBlanks();
  if (i != n) return std::nullopt;

  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  errno = 0;
  long double v = strtold_l(c.c_str(), nullptr, cLocale);
  if (errno == ERANGE && std::isinf(v)) return std::nullopt;
  return v;
}

// The common shape, "[-]digits[<separator>digits]" of at most 19 significant digits and 27
// decimals, read without a copy: the digits as an integer over a power of ten, both exact in a
// long double, whose quotient is rounded once, as strtold rounds the text. nullopt for any other
// shape (parseDecimal reads those).
std::optional<long double> parsePlainDecimal(std::string_view text, char separator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  const bool negative = n > 0 && text[0] == '-';
  if (negative) ++i;
  std::uint64_t digits = 0;
  int count = 0, decimals = 0;
  bool separated = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == separator && !separated) {
      separated = true;
      continue;
    }
    if (!isDigit(c)) return std::nullopt;
    if (count > 0 || c != '0') ++count;
    if (count > 19) return std::nullopt;
    digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    if (separated) ++decimals;
  }
  const std::size_t start = negative ? 1 : 0;
  // A digit on each side of the separator that is there (".5" and "5." are read by the full
  // reader, which knows how the original takes them).
  if (n == start || text[start] == separator || text[n - 1] == separator || decimals > 27) return std::nullopt;
  // Exact: 10^27 < 2^64 * 2^27.
  static const auto kScales = [] {
    std::array<long double, 28> scales{};
    long double scale = 1;
    for (long double& s : scales) {
      s = scale;
      scale *= 10;
    }
    return scales;
  }();
  const long double v = static_cast<long double>(digits) / kScales[static_cast<std::size_t>(decimals)];
  return negative ? -v : v;
}

std::optional<long double> parseTolerant(std::string_view text) {
  // The plain shape with a '.' (as files are written) has one value under every separator the
  // user may choose: read before the settings are looked up.
  if (auto v = parsePlainDecimal(text, '.')) return v;
  if (auto v = parsePlainDecimal(text, platform::formatSettings().decimalSeparator)) return v;
  if (auto v = parseDecimal(text, platform::formatSettings().decimalSeparator)) return v;
  // Written under another locale: the first '.' (else the first ',') separates the fraction.
  if (text.find('.') != std::string_view::npos) return parseDecimal(text, '.');
  if (text.find(',') != std::string_view::npos) return parseDecimal(text, ',');
  return std::nullopt;
}

}  // namespace

long double TZorvMathfn::StrToFloat(std::string_view text) {
  if (auto v = parseTolerant(text)) return *v;
  throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

long double TZorvMathfn::StrToFloatDef(std::string_view text, long double defaultValue) {
  return parseTolerant(text).value_or(defaultValue);
}

float TZorvMathfn::DegToRad(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

float TZorvMathfn::RadToDeg(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

float TZorvMathfn::NormalizeAngle(float degrees) {
  // Stepping by 360 never ends on huge or infinite angles (x - 360 == x); those are reduced
  // with fmod first. Infinity and NaN give NaN.
  if (!std::isfinite(degrees)) return std::nanf("");
  if (std::fabs(degrees) >= 360.0f * 64) degrees = std::fmod(degrees, 360.0f);
  while (degrees >= 360.0f) degrees -= 360.0f;
  while (degrees < 0.0f) degrees += 360.0f;
  // A tiny negative angle plus 360 rounds up to 360 in single precision.
  return degrees >= 360.0f ? 0.0f : degrees;
}

float TZorvMathfn::PixelsToUnit(int unit, int dpi, float value) {
  switch (unit) {
    case 1:
      return value / static_cast<float>(dpi);
    case 2:
      return value / static_cast<float>(dpi) * 2.54f;
    case 3:
      return value / static_cast<float>(dpi) * 25.4f;
    default:
      return value;
  }
}

namespace {
// numerator / denominator rounded to nearest, halves to even (denominator != 0).
int divRoundHalfEven(std::int64_t num, std::int64_t den) {
  if (den < 0) num = -num, den = -den;
  std::int64_t q = num / den;
  std::int64_t r = num % den;  // same sign as num
  std::int64_t twice = 2 * (r < 0 ? -r : r);
  if (twice > den || (twice == den && (q % 2 != 0))) q += (num < 0) ? -1 : 1;
  return static_cast<int>(q);
}
}  // namespace

TZorvSize TZorvMathfn::FitSize(TZorvSize size, TZorvSize box) {
  if (size.cx == 0 || size.cy == 0 || box.cy == 0) return {};
  const std::int64_t sw = size.cx, sh = size.cy, bw = box.cx, bh = box.cy;
  if (bw * sh < sw * bh) return {box.cx, divRoundHalfEven(sh * bw, sw)};
  return {divRoundHalfEven(sw * bh, sh), box.cy};
}

}  // namespace zorv
