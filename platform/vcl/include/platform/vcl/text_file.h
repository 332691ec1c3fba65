#pragma once
// Text files as the programs' string lists and INI files read and write them: a byte-order
// mark is honoured; without one the bytes are UTF-8 when they are valid UTF-8 and the system's
// ANSI code page (CP936 on the Chinese Windows the programs were made for) otherwise.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vcl {

enum class TTextEncoding {
  Utf8,     // no byte-order mark
  Utf8Bom,  // EF BB BF
  Utf16LE,  // FF FE (Windows' "Unicode")
  Utf16BE,  // FE FF
  Ansi,     // the ANSI code page, kAnsiCodePage
};

// The iconv name of the system's ANSI code page.
constexpr const char* kAnsiCodePage = "CP936";

struct TDecodedText {
  std::string Text;  // UTF-8
  TTextEncoding Encoding = TTextEncoding::Utf8;
};

bool IsValidUtf8(std::string_view bytes);
TDecodedText DecodeText(std::string_view bytes);
std::string EncodeText(std::string_view utf8, TTextEncoding encoding);

// Reads a whole regular file (platform::ReadRegularFile, up to kMaxUserTextFileBytes); nullopt
// when it is missing, cannot be read, is no regular file (a folder, FIFO or device is never
// read) or is larger, the reason in `why` when given.
std::optional<TDecodedText> ReadTextFile(const std::filesystem::path& file, std::string* why = nullptr);
// Writes the text as the file (created when missing) through platform::SaveFileSafely: on any
// error the old file stays as it was and platform::ESaveError says why.
void WriteTextFile(const std::filesystem::path& file, std::string_view utf8, TTextEncoding encoding);

}  // namespace vcl
