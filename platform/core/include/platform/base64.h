#pragma once
// Base64 (standard alphabet, "=" padding), as XML binary content, the point records and the
// keypad SDK's voice data use it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// lineLength 0 writes one line; otherwise lineBreak follows every lineLength output characters
// (also after the last full line when the text length is a multiple of it, as the original
// encoder does, when breakAfterLast is set).
std::string Base64Encode(std::string_view bytes, std::size_t lineLength = 0, std::string_view lineBreak = "\r\n",
                         bool breakAfterLast = false);
// Whitespace anywhere is skipped; none for any other character outside the alphabet or a
// malformed end.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace platform
