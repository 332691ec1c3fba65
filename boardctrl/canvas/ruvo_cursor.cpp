#include "boardctrl/canvas/ruvo_cursor.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "boardctrl/model/board_resources.h"

namespace boardctrl {

// The model's hit tests answer the window layer's cursor numbers (cursor_shapes.h), handed to the
// control as they are.
static_assert(kCursorDefault == vcl::crDefault && kCursorIBeam == vcl::crIBeam &&
              kCursorHandPoint == vcl::crHandPoint && kCursorSizeAll == vcl::crSizeAll &&
              kCursorSizeNESW == vcl::crSizeNESW && kCursorSizeNS == vcl::crSizeNS &&
              kCursorSizeNWSE == vcl::crSizeNWSE && kCursorSizeWE == vcl::crSizeWE &&
              kCursorHSplit == vcl::crHSplit && kCursorVSplit == vcl::crVSplit);

namespace {

// The named cursor of the resources as the cursor table holds it; null when there is none.
vcl::HCURSOR loadCursor(const platform::EmbeddedFiles& resources, std::string_view name) {
  std::optional<TBoardCursorPicture> picture = LoadBoardCursor(resources, name);
  if (!picture) return nullptr;
  return std::make_shared<vcl::TCursorImage>(vcl::TCursorImage{std::move(picture->Picture), picture->HotX, picture->HotY});
}

}  // namespace

TRuvoCursor::TRuvoCursor() : TRuvoCursor(BoardResources()) {}

TRuvoCursor::TRuvoCursor(const platform::EmbeddedFiles& resources) : resources_(resources) {
  for (int id = kFirstId; id <= kLastId; ++id)
    vcl::Screen().InstallCursor(id, loadCursor(resources_, std::to_string(id)));
}

TRuvoCursor::~TRuvoCursor() {
  for (int id = kFirstId; id <= kLastId; ++id) vcl::Screen().RemoveCursor(id);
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
    if (vcl::HCURSOR found = loadCursor(resources_, name)) {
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
