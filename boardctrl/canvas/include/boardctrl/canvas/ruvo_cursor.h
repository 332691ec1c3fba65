#pragma once
// TRuvoCursor: the board's cursors (boardctrl/model's board_resources.h), installed in the
// program's cursor table (vcl::Screen()) under their resource ids 300-331 while the object
// lives, and the cursor of the meta class being created, installed under kMetaClassCursor. The
// model answers those ids (and the shapes of cursor_shapes.h) from its hit tests.

#include "boardctrl/model/cursor_shapes.h"
#include "platform/class_info.h"
#include "platform/embedded_files.h"
#include "platform/vcl/screen_object.h"

namespace boardctrl {

class TRuvoCursor {
 public:
  static constexpr int kFirstId = 300;
  static constexpr int kLastId = 331;
  static constexpr int kMetaClassCursor = 10000;

  // Installs the cursors 300-331 of the board's resources; one without a picture leaves its
  // slot empty.
  TRuvoCursor();
  // The same from another set of files (tests).
  explicit TRuvoCursor(const platform::EmbeddedFiles& resources);
  // Removes the cursors 300-331.
  ~TRuvoCursor();
  TRuvoCursor(const TRuvoCursor&) = delete;
  TRuvoCursor& operator=(const TRuvoCursor&) = delete;

  static int GetCursor(int id) { return id; }
  // The cursor to create a meta of the class with: a given cursor is installed as
  // kMetaClassCursor; text metas get the I-beam; otherwise the cursor named after the class
  // or its nearest ancestor that has one (installed as kMetaClassCursor); kCursorDefault when none.
  int CursorForMetaClass(const platform::TClassInfo* metaClass, vcl::HCURSOR cursor = nullptr) const;

 private:
  const platform::EmbeddedFiles& resources_;
};

// The board's cursors, installed on first use (main thread); the canvas asks for it at start.
TRuvoCursor& GetRuvoCursor();

}  // namespace boardctrl
