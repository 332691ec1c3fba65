#pragma once
// Text routines every program uses. A holder of static members, never instantiated.
// Texts are UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace zorv {

class TZorvStrfn {
 public:
  TZorvStrfn() = delete;

  // CR -> "#13", LF -> "#10", "=" -> "#61": keeps a text on one INI line and out of key=value
  // splitting.
  static std::string EscapeText(std::string_view text);
  // "#13" -> CR, "#10" -> LF, "#61" -> "=", "#32" -> blank (case matters, in this order).
  static std::string UnescapeText(std::string_view text);
  // The file name without its folder and extension ("/a/b/c.txt" -> "c").
  static std::string FileNameNoExt(std::string_view path);
  // The extension with its dot, from the last '.' after the last folder separator ('/' or
  // '\\'); "" when there is none ("clip.Mp4" -> ".Mp4", ".srt" -> ".srt", "a.b/c" -> "").
  static std::string ExtractFileExt(std::string_view path);
  // The text without the blanks and control characters (up to ' ') at either end, as Delphi's
  // Trim removes them.
  static std::string Trim(std::string_view text);
  // Index of the first element equal to `text` (ASCII case folded unless caseSensitive),
  // -1 when none.
  static int IndexOfText(std::string_view text, const std::vector<std::string>& items, bool caseSensitive);
  // A new random GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
  static std::string NewGUIDText();
  // Decodes a '#'-coded text such as "#72#105" (each part a decimal UTF-16 code unit, only its
  // low 16 bits count) into UTF-8. A text that is empty, does not begin with '#', or has a part
  // that is no decimal integer comes back unchanged.
  static std::string DecodeCharCodes(std::string_view text);
};

}  // namespace zorv
