#pragma once
// Picture routines: the shell icon of a file, the .ico writer that keeps 256 colours, a
// bitmap's conversion to an icon and the screen's picture. A holder of static members, never
// instantiated.

#include <iosfwd>
#include <string>

#include "platform/gdiplus/image.h"

namespace zorv {

class TZorvPicfn {
 public:
  TZorvPicfn() = delete;

  // Writes one icon image in the 256-colour .ico layout (little-endian):
  //   [length]  4 bytes, only with `withLength`: the bytes that follow the directory entry,
  //             plus 22 (colour header + colour bits + mask bits + 22)
  //   0   2  0          2  2  1 (icon)      4  2  1 (one image)
  //   6   1  width      7  1  height (low bytes)
  //   8   2  8 (planes x bits of the colour image)   10  2  0   12  2  0
  //   14  4  size of the image data                  18  4  22 (offset of the image data)
  //   22  the colour image's information header (height doubled) with its 256-entry colour
  //       table, its 8-bit rows, then the 1-bit mask rows (no header of their own).
  // The icon is given by its pixels: the colour is their RGB, the mask (transparent) where
  // alpha is below 128. Throws the invalid-graphic error for an empty icon.
  static void SaveIconToStream(const platform::gdiplus::Bitmap& icon, std::ostream& stream, bool withLength);
};

}  // namespace zorv
