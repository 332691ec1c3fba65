#include "boardctrl/model/ruvo_cursor.h"

#include <cmath>
#include <string>

#include "boardctrl/model/board_resources.h"

namespace boardctrl {

TRuvoCursor::TRuvoCursor() : TRuvoCursor(BoardResources()) {}

TRuvoCursor::TRuvoCursor(const platform::EmbeddedFiles& resources) : resources_(resources) {
  for (int id = kFirstId; id <= kLastId; ++id)
    vcl::Screen().InstallCursor(id, LoadBoardCursor(resources_, std::to_string(id)));
}

TRuvoCursor::~TRuvoCursor() {
  for (int id = kFirstId; id <= kLastId; ++id) vcl::Screen().RemoveCursor(id);
}

int TRuvoCursor::DirectionCursor(double angle) {
  if (!std::isfinite(angle)) return 302;
  angle = std::fmod(angle, 360.0);
  if (angle < 0) angle += 360.0;
  if (angle > 337.5) angle -= 360.0;
  // Closed intervals, the first that holds wins.
  struct Range {
    double from, to;
    int cursor;
  };
  static constexpr Range kRanges[] = {{-22.5, 22.5, 300},   {22.5, 67.5, 303},   {67.5, 112.5, 301},
                                      {112.5, 157.5, 302},  {157.5, 202.5, 300}, {202.5, 247.5, 303},
                                      {247.5, 292.5, 301}};
  for (const Range& r : kRanges)
    if (angle >= r.from && angle <= r.to) return r.cursor;
  return 302;
}

int TRuvoCursor::CursorForMetaClass(const platform::TClassInfo* metaClass, vcl::HCURSOR cursor) const {
  if (cursor) {
    vcl::Screen().InstallCursor(kMetaClassCursor, std::move(cursor));
    return kMetaClassCursor;
  }
  if (metaClass && platform::SameText(metaClass->ClassName(), "TTextMeta")) return kCursorIBeam;
  for (const platform::TClassInfo* c = metaClass; c; c = c->Parent()) {
    std::string name = c->ClassName();
    for (char& ch : name)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (vcl::HCURSOR found = LoadBoardCursor(resources_, name)) {
      vcl::Screen().InstallCursor(kMetaClassCursor, std::move(found));
      return kMetaClassCursor;
    }
  }
  return kCursorDefault;
}

TRuvoCursor& GetRuvoCursor() {
  static TRuvoCursor cursors;
  return cursors;
}

}  // namespace boardctrl
