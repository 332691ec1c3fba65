#include "window_title.h"

#include "platform/utf.h"

namespace hubdeck {

std::string ActivatedWindowTitle(std::string_view title) {
  // Titles are counted in UTF-16 units, as the window system stores them; the cut never splits
  // a surrogate pair, so the log stays valid UTF-8.
  std::u16string units = platform::utf8ToUtf16(title);
  if (units.size() > 256) {
    std::size_t keep = 256;
    if (units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;
    units.resize(keep);
  }
  return platform::utf16ToUtf8(units);
}

}  // namespace hubdeck
