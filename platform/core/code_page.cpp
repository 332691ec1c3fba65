#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

bool isAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool codePageKnown(const char* codePage) {
  iconv_t cd = iconv_open("UTF-8", codePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

namespace {

std::string convert(std::string_view in, const char* to, const char* from, std::string_view replacement) {
  const bool fromUtf8 = std::string_view(from) == "UTF-8";
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  char buf[256];
  // Returns a stateful code page (ISO-2022-JP, ...) to its initial state, writing the shift
  // sequence that does so; before a replacement and at the end of the text.
  auto backToInitialState = [&] {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, dst - buf);
  };
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, dst - buf);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ, or EINVAL for a sequence cut at the end: skip one character, that is one
      // byte, or in UTF-8 a lead byte with its continuation bytes.
      backToInitialState();
      out += replacement;
      size_t skip = 1;
      if (fromUtf8)
        while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
      src += skip;
      srcLeft -= skip;
    }
  }
  backToInitialState();
  iconv_close(cd);
  return out;
}

}  // namespace

std::string codePageToUtf8(std::string_view text, const char* codePage) {
  if (isAscii(text)) return std::string(text);
  return convert(text, "UTF-8", codePage, "\xEF\xBF\xBD");
}

std::string utf8ToCodePage(std::string_view text, const char* codePage) {
  if (isAscii(text)) return std::string(text);
  return convert(text, codePage, "UTF-8", "?");
}

std::string utf8ToCodePageDropping(std::string_view text, const char* codePage) {
  if (isAscii(text)) return std::string(text);
  return convert(text, codePage, "UTF-8", "");
}

namespace {

bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool isTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace

std::size_t ansiCharLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (pos + 1 < text.size() && isLeadByte(static_cast<unsigned char>(text[pos])) &&
      isTrailByte(static_cast<unsigned char>(text[pos + 1])))
    return 2;
  return 1;
}

std::vector<AnsiByteType> ansiByteTypes(std::string_view text) {
  // A trail byte can be any byte value, so only a scan from the start tells them apart.
  std::vector<AnsiByteType> types(text.size(), AnsiByteType::Single);
  for (std::size_t i = 0; i < text.size(); i += ansiCharLength(text, i)) {
    if (ansiCharLength(text, i) != 2) continue;
    types[i] = AnsiByteType::Lead;
    types[i + 1] = AnsiByteType::Trail;
  }
  return types;
}

}  // namespace platform
