#include "platform/vcl/screen_object.h"

#include <utility>

#include "platform/vcl/display.h"

namespace vcl {

void TScreen::SetCursor(TCursor cursor) {
  if (cursor_ == cursor) return;
  cursor_ = cursor;
  detail::CursorsChanged();
}

void TScreen::InstallCursor(TCursor id, HCURSOR cursor) {
  if (cursor)
    cursors_[id] = std::move(cursor);
  else
    cursors_.erase(id);
  detail::CursorsChanged();
}

HCURSOR TScreen::FindCursor(TCursor id) const {
  auto it = cursors_.find(id);
  return it == cursors_.end() ? nullptr : it->second;
}

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

}  // namespace vcl
