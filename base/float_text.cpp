#include "base/float_text.h"

#include <charconv>
#include <cmath>

#include "platform/locale.h"

namespace zorv {

std::string FloatToStr(long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";  // also for -0
  // printf's %.15G switches to the scientific form exactly where the original's general
  // format does (exponent below -4, or 15 or more); only the exponent's spelling differs.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::general, 15);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  std::string out;
  out.reserve(text.size());
  const char sep = platform::formatSettings().decimalSeparator;
  std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) out += c == '.' ? sep : c;
  if (e != std::string_view::npos) {
    out += 'E';
    std::string_view exp = text.substr(e + 1);  // sign and at least two digits
    if (exp.front() == '-') out += '-';
    exp.remove_prefix(1);
    while (exp.size() > 1 && exp.front() == '0') exp.remove_prefix(1);
    out += exp;
  }
  return out;
}

}  // namespace zorv
