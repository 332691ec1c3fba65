#include "boardctrl/model/board_resources.h"

#include <charconv>
#include <memory>
#include <string>

#include "platform/gdiplus/status.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// The hot spot of the named cursor from cursors.txt: "<name> <x> <y>" per line, '#' comments.
std::optional<std::pair<int, int>> FindHotSpot(const platform::EmbeddedFiles& resources, std::string_view name) {
  auto list = resources.Find("cursors.txt");
  if (!list) return std::nullopt;
  std::string_view text(reinterpret_cast<const char*>(list->data()), list->size());
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line[0] == '#') continue;
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || line.substr(0, blank) != name) continue;
    int x = 0, y = 0;
    const char* p = line.data() + blank + 1;
    const char* last = line.data() + line.size();
    auto rx = std::from_chars(p, last, x);
    if (rx.ec != std::errc() || rx.ptr == last) return std::nullopt;
    auto ry = std::from_chars(rx.ptr + 1, last, y);
    if (ry.ec != std::errc()) return std::nullopt;
    return std::make_pair(x, y);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> FindBoardBitmap(int id) {
  return BoardResources().Find(std::to_string(id) + ".png");
}

std::optional<TBoardCursorPicture> LoadBoardCursor(const platform::EmbeddedFiles& resources, std::string_view name) {
  auto bytes = resources.Find("cursors/" + std::string(name) + ".png");
  if (!bytes) return std::nullopt;
  auto hot = FindHotSpot(resources, name);
  try {
    TBoardCursorPicture cursor{gp::Bitmap::decode(*bytes), 0, 0};
    if (hot) {
      cursor.HotX = hot->first;
      cursor.HotY = hot->second;
    }
    return cursor;
  } catch (const gp::Error&) {
    return std::nullopt;  // a damaged picture leaves the slot empty: the default cursor shows
  }
}

}  // namespace boardctrl
