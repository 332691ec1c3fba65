#include "platform/vcl/text_file.h"

#include "platform/code_page.h"
#include "platform/read_file.h"
#include "platform/safe_save.h"
#include "platform/utf.h"

namespace vcl {

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    int more = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      more = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(more) >= bytes.size()) return false;  // cut short
    for (int k = 1; k <= more; ++k) {
      const auto cc = static_cast<unsigned char>(bytes[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    if ((more == 1 && cp < 0x80) || (more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

static std::u16string utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
  }
  return units;
}

TDecodedText DecodeText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
    // A UTF-8 file with broken bytes still loads; the broken bytes become U+FFFD.
    return {IsValidUtf8(bytes) ? std::string(bytes) : platform::utf16ToUtf8(platform::utf8ToUtf16(bytes)),
            TTextEncoding::Utf8Bom};
  }
  if (bytes.starts_with("\xFF\xFE"))
    return {platform::utf16ToUtf8(utf16Units(bytes.substr(2), false)), TTextEncoding::Utf16LE};
  if (bytes.starts_with("\xFE\xFF"))
    return {platform::utf16ToUtf8(utf16Units(bytes.substr(2), true)), TTextEncoding::Utf16BE};
  if (IsValidUtf8(bytes)) return {std::string(bytes), TTextEncoding::Utf8};
  return {platform::codePageToUtf8(bytes, kAnsiCodePage), TTextEncoding::Ansi};
}

std::string EncodeText(std::string_view utf8, TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::Utf8:
      return std::string(utf8);
    case TTextEncoding::Utf8Bom:
      return "\xEF\xBB\xBF" + std::string(utf8);
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
      const bool be = encoding == TTextEncoding::Utf16BE;
      std::string out = be ? "\xFE\xFF" : "\xFF\xFE";
      for (char16_t u : platform::utf8ToUtf16(utf8)) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out.push_back(be ? hi : lo);
        out.push_back(be ? lo : hi);
      }
      return out;
    }
    case TTextEncoding::Ansi:
      return platform::utf8ToCodePage(utf8, kAnsiCodePage);
  }
  return std::string(utf8);
}

std::optional<TDecodedText> ReadTextFile(const std::filesystem::path& file, std::string* why) {
  std::optional<std::string> bytes = platform::ReadRegularFile(file, platform::kMaxUserTextFileBytes, why);
  if (!bytes) return std::nullopt;
  return DecodeText(*bytes);
}

void WriteTextFile(const std::filesystem::path& file, std::string_view utf8, TTextEncoding encoding) {
  const std::string bytes = EncodeText(utf8, encoding);
  platform::SaveFileSafely(file, [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
}

}  // namespace vcl
