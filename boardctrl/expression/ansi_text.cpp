#include "boardctrl/expression/ansi_text.h"

#include <iconv.h>

#include <cerrno>

namespace boardctrl {
namespace {

// Converts with iconv, replacing each byte that does not convert by `replacement`.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement) {
  std::string out;
  const bool fromUtf8 = std::string_view(from) == "UTF-8";
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[256];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, dst - buf);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ or EINVAL (a sequence cut at the end): skip one character, that is one
      // byte, or in UTF-8 a lead byte with its continuation bytes.
      out += replacement;
      size_t skip = 1;
      if (fromUtf8)
        while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
      src += skip;
      srcLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }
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

std::string AnsiToUtf8(std::string_view ansi) {
  for (unsigned char c : ansi)
    if (c >= 0x80) return Convert("UTF-8", "CP936", ansi, "\xEF\xBF\xBD");
  return std::string(ansi);
}

std::string Utf8ToAnsi(std::string_view utf8) {
  for (unsigned char c : utf8)
    if (c >= 0x80) return Convert("CP936", "UTF-8", utf8, "?");
  return std::string(utf8);
}

std::size_t AnsiCharLength(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return 0;
  if (pos + 1 < s.size() && IsLead(static_cast<unsigned char>(s[pos])) && IsTrail(static_cast<unsigned char>(s[pos + 1])))
    return 2;
  return 1;
}

std::string AnsiUpperCase(std::string_view s) { return MapAscii(s, Upper); }
std::string AnsiLowerCase(std::string_view s) { return MapAscii(s, Lower); }

std::size_t AnsiFind(std::string_view s, std::string_view what, std::size_t from, bool ignoreCase) {
  if (what.empty()) return std::string_view::npos;
  for (size_t i = from; i < s.size() && s.size() - i >= what.size(); i += AnsiCharLength(s, i)) {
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
