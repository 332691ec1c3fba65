#pragma once
// A window's title as Hubdeck reads it (GetWindowText into a 256-character buffer): its first
// 256 UTF-16 units, cut between characters.

#include <string>
#include <string_view>

namespace hubdeck {

std::string ActivatedWindowTitle(std::string_view title);

}  // namespace hubdeck
