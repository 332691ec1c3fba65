#pragma once
// Byte texts of the interface (UTF-8 here, the system code page) to and from the receiver
// library's BSTRs.

#include <cstddef>
#include <memory>
#include <string>

#include "pen/quillet_pen_inter.h"

namespace quillet::hid {

struct BstrDeleter {
  void operator()(char16_t* s) const { SysFreeString(s); }
};
using UniqueBstr = std::unique_ptr<char16_t, BstrDeleter>;

UniqueBstr toBstr(const char* text);
// The text of `s`, cut to at most `maxBytes` bytes without splitting a character.
std::string fromBstr(BSTR s, std::size_t maxBytes);
// `text` cut the same way.
std::string cutText(std::string text, std::size_t maxBytes);

}  // namespace quillet::hid
