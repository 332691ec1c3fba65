#include "bstr_text.h"

#include "platform/utf.h"

namespace quillet::hid {

UniqueBstr toBstr(const char* text) {
  const std::u16string wide = platform::utf8ToUtf16(text ? text : "");
  return UniqueBstr(SysAllocStringLen(wide.data(), static_cast<std::uint32_t>(wide.size())));
}

std::string fromBstr(BSTR s, std::size_t maxBytes) {
  if (!s) return {};
  std::string text = platform::utf16ToUtf8(std::u16string_view(s, SysStringLen(s)));
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return cutText(std::move(text), maxBytes);
}

std::string cutText(std::string text, std::size_t maxBytes) {
  if (text.size() > maxBytes) {
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    text.resize(cut);
  }
  return text;
}

}  // namespace quillet::hid
