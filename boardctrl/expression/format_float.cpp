#include "boardctrl/expression/format_float.h"

#include <cmath>
#include <vector>

#include "base/float_text.h"

namespace boardctrl {
namespace {

bool IsQuote(char c) { return c == '\'' || c == '"'; }
bool IsExponent(std::string_view s, std::size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

std::vector<std::string_view> SplitSections(std::string_view picture) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (IsQuote(c)) {
      quote = c;
    } else if (c == ';' && sections.size() < 2) {
      sections.push_back(picture.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(picture.substr(start));
  return sections;
}

// What a section asks for.
struct Layout {
  int intPlaces = 0;   // digit placeholders before the point
  int minInt = 0;      // of which from the first "0" on
  int fracPlaces = 0;  // digit placeholders after the point
  int minFrac = 0;     // up to the last "0" after the point
  bool thousands = false;
  bool scientific = false;
};

// Number of "0" exponent digits after an "E+" at `i` (at most 4).
int ExponentDigits(std::string_view s, std::size_t i) {
  int n = 0;
  while (i + 2 + n < s.size() && s[i + 2 + n] == '0' && n < 4) ++n;
  return n;
}

Layout Analyze(std::string_view s) {
  Layout l;
  bool point = false;
  int firstZero = -1;
  char quote = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (IsQuote(c)) {
      quote = c;
    } else if (c == '0' || c == '#') {
      if (!point) {
        if (c == '0' && firstZero < 0) firstZero = l.intPlaces;
        ++l.intPlaces;
      } else {
        ++l.fracPlaces;
        if (c == '0') l.minFrac = l.fracPlaces;
      }
    } else if (c == '.') {
      point = true;
    } else if (c == ',') {
      l.thousands = true;
    } else if (IsExponent(s, i) && !l.scientific) {
      l.scientific = true;
      i += 1 + ExponentDigits(s, i);
    }
  }
  l.minInt = firstZero < 0 ? 0 : l.intPlaces - firstZero;
  return l;
}

// The digits to print for a section.
struct Digits {
  std::string whole;     // integer digits, no leading zeros beyond minInt
  std::string fraction;  // fraction digits, trailing zeros beyond minFrac dropped
  int exponent = 0;
  bool zero = true;
};

Digits MakeDigits(const Layout& l, Extended magnitude) {
  Digits out;
  zorv::DecimalDigits d;
  if (l.scientific) {
    d = zorv::ToDecimal(magnitude, l.intPlaces + l.fracPlaces > 0 ? l.intPlaces + l.fracPlaces : 1);
    if (!d.digits.empty()) out.exponent = d.exponent - l.intPlaces;
    std::string all = d.digits;
    if (static_cast<int>(all.size()) < l.intPlaces) all.append(l.intPlaces - all.size(), '0');
    out.whole = all.substr(0, l.intPlaces);
    out.fraction = all.substr(l.intPlaces);
    // Leading zeros only where the picture has "0" placeholders.
    std::size_t strip = 0;
    while (strip < out.whole.size() && out.whole[strip] == '0' && static_cast<int>(out.whole.size() - strip) > l.minInt)
      ++strip;
    out.whole.erase(0, strip);
  } else {
    d = zorv::ToDecimalFixed(magnitude, l.fracPlaces);
    const int n = static_cast<int>(d.digits.size());
    if (n > 0 && d.exponent > 0) {
      out.whole = n <= d.exponent ? d.digits + std::string(d.exponent - n, '0') : d.digits.substr(0, d.exponent);
      if (n > d.exponent) out.fraction = d.digits.substr(d.exponent);
    } else if (n > 0) {
      out.fraction = std::string(-d.exponent, '0') + d.digits;
    }
  }
  out.zero = d.digits.empty();
  if (static_cast<int>(out.whole.size()) < l.minInt) out.whole.insert(0, l.minInt - out.whole.size(), '0');
  while (static_cast<int>(out.fraction.size()) > l.minFrac && !out.fraction.empty() && out.fraction.back() == '0')
    out.fraction.pop_back();
  if (static_cast<int>(out.fraction.size()) < l.minFrac) out.fraction.append(l.minFrac - out.fraction.size(), '0');
  return out;
}

std::string Render(std::string_view s, const Layout& l, const Digits& d, bool negative, char decimalSeparator,
                   char thousandSeparator) {
  std::string out;
  const int len = static_cast<int>(d.whole.size());
  bool started = false, point = false;
  int intIndex = 0, fracIndex = 0;
  auto wholeDigit = [&](int fromRight) {
    out += d.whole[len - 1 - fromRight];
    if (l.thousands && fromRight > 0 && fromRight % 3 == 0) out += thousandSeparator;
  };
  // The sign and the integer digits that have no placeholder of their own go first.
  auto start = [&] {
    if (started) return;
    started = true;
    if (negative) out += '-';
    for (int r = len - 1; r >= l.intPlaces; --r) wholeDigit(r);
  };
  char quote = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
      else out += c;
    } else if (IsQuote(c)) {
      quote = c;
    } else if ((c == '0' || c == '#') && !point) {
      start();
      const int r = l.intPlaces - 1 - intIndex++;
      if (r < len) wholeDigit(r);
    } else if (c == '0' || c == '#') {
      if (fracIndex < static_cast<int>(d.fraction.size())) out += d.fraction[fracIndex];
      ++fracIndex;
    } else if (c == '.' && !point) {
      start();
      point = true;
      if (!d.fraction.empty()) out += decimalSeparator;
    } else if (c == ',') {
    } else if (IsExponent(s, i) && l.scientific) {
      const int digits = ExponentDigits(s, i);
      out += c;
      if (d.exponent < 0) out += '-';
      else if (s[i + 1] == '+') out += '+';
      std::string e = std::to_string(std::abs(d.exponent));
      if (static_cast<int>(e.size()) < digits) e.insert(0, digits - e.size(), '0');
      out += e;
      i += 1 + digits;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string FormatFloat(std::string_view picture, Extended value, char decimalSeparator, char thousandSeparator) {
  if (picture.empty() || !std::isfinite(value)) return zorv::FloatToStr(value, decimalSeparator);
  const std::vector<std::string_view> sections = SplitSections(picture);
  std::string_view section = sections[0];
  bool sign = value < 0;
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    section = sections[1];
    sign = false;
  }
  Layout layout = Analyze(section);
  Digits digits = MakeDigits(layout, std::fabs(value));
  if (!layout.scientific && digits.whole.size() > 18) return zorv::FloatToStr(value, decimalSeparator);
  if (digits.zero) {
    sign = false;
    if (sections.size() >= 3 && !sections[2].empty()) {
      section = sections[2];
      layout = Analyze(section);
      digits = MakeDigits(layout, 0);
    }
  }
  return Render(section, layout, digits, sign, decimalSeparator, thousandSeparator);
}

}  // namespace boardctrl
