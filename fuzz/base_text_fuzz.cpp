// The base library's readers of text and data taken from documents: '#'-coded attribute
// texts, tolerant float parsing, escaped INI texts, UTF conversion and zlib decompression.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/convert_error.h"
#include "base/math_fn.h"
#include "base/str_fn.h"
#include "base/sys_fn.h"
#include "platform/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  zorv::TZorvStrfn::DecodeCharCodes(text);
  zorv::TZorvStrfn::UnescapeText(zorv::TZorvStrfn::EscapeText(text));
  try {
    zorv::TZorvMathfn::StrToFloat(text);
  } catch (const zorv::EConvertError&) {
  }
  zorv::TZorvMathfn::StrToFloatDef(text, 0);
  // After one pass the text is valid UTF-8, so a second round trip must change nothing.
  std::string once = platform::utf16ToUtf8(platform::utf8ToUtf16(text));
  if (platform::utf16ToUtf8(platform::utf8ToUtf16(once)) != once) std::abort();
  std::vector<std::uint8_t> bytes(data, data + size), out;
  try {
    zorv::TZorvSysfn::DecompressStream(bytes, out);
  } catch (const zorv::EZlibError&) {
  }
  return 0;
}
