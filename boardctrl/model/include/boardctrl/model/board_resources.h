#pragma once
// The pictures and cursors the board ships with, embedded from boardctrl/model/resources at
// build time (cmake/embed_files.cmake). tools/draw_board_resources.cpp draws them; any of the
// PNG files can be replaced by hand-drawn art of the same size without a change to the code.
//
//   <id>.png              bitmaps by resource id (control points 130-157 on the key colour
//                         magenta, reveal handles 101-104)
//   cursors/<name>.png    32 x 32 ARGB cursors by id (300-331) or by meta class name in
//                         capitals ("TRECTANGLEMETA")
//   cursors.txt           one line per cursor: name, hot spot x and y

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/embedded_files.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {

// The board's embedded files (the generated table).
const platform::EmbeddedFiles& BoardResources();

// The PNG bytes of the bitmap resource with the id; nothing when there is none.
std::optional<std::span<const std::uint8_t>> FindBoardBitmap(int id);

// A cursor's picture (ARGB, transparent around the pointer) and the pixel that points.
struct TBoardCursorPicture {
  platform::gdiplus::Bitmap Picture;
  int HotX = 0;
  int HotY = 0;
};

// The cursor of that name ("300", "TRECTANGLEMETA") from the resources with its hot spot;
// nothing when there is no such cursor or its picture cannot be read.
std::optional<TBoardCursorPicture> LoadBoardCursor(const platform::EmbeddedFiles& resources, std::string_view name);

}  // namespace boardctrl
