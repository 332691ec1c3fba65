#pragma once
// Picture routines: the shell icon of a file, the .ico writer that keeps 256 colours, a
// bitmap's conversion to an icon and the screen's picture. A holder of static members, never
// instantiated; TZorvIcon is the icon that saves itself with that writer.

#include <iosfwd>
#include <string>

#include "platform/vcl/color.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/icon.h"

namespace zorv {

class TZorvPicfn {
 public:
  TZorvPicfn() = delete;

  // The shell's icon of the file (platform/win/shell_icons.h), large (32 x 32) or small
  // (16 x 16), becomes the icon's image.
  static void GetFileIcon(const std::string& fileName, bool large, vcl::TIcon& icon);

  // Writes the icon as one 256-colour image in the .ico layout (little-endian):
  //   [length]  4 bytes, only with `withLength`: the bytes that follow the directory entry,
  //             plus 22 (colour header + colour bits + mask bits + 22)
  //   0   2  0          2  2  1 (icon)      4  2  1 (one image)
  //   6   1  width      7  1  height (low bytes)
  //   8   2  8 (planes x bits of the colour image)   10  2  0   12  2  0
  //   14  4  size of the image data                  18  4  22 (offset of the image data)
  //   22  the colour image's information header (height doubled) with its 256-entry colour
  //       table, its 8-bit rows, then the 1-bit mask rows (no header of their own).
  // The colour is the icon's RGB, the mask (transparent) where its alpha is below 128. Throws
  // vcl::EInvalidGraphic ("Bitmap image is not valid") for an empty icon.
  static void SaveIconToStream(const vcl::TIcon& icon, std::ostream& stream, bool withLength);
  // Creates the file's folder when missing and replaces the file safely (platform/safe_save.h):
  // a failed save throws and leaves the old file as it was.
  static void SaveIconToFile(const vcl::TIcon& icon, const std::string& fileName, bool withLength);
  // A 32 x 32 icon of the bitmap stretched: pixels of the bitmap's transparent colour (24-bit
  // comparison) become the masked part. `color` (0x00BBGGRR) is their colour behind the mask;
  // icons here keep pixels with alpha, where a fully transparent pixel has no colour left.
  static void BitmapToIcon(const vcl::TBitmap& bitmap, vcl::TIcon& icon, vcl::TColor color);
  // The bitmap becomes a copy of the primary screen, of its size: the virtual screen's windows
  // composed over the desktop (platform/vcl/virtual_screen.h), with the layered (translucent)
  // windows when the flag is set.
  static void CaptureScreen(vcl::TBitmap& bitmap, bool includeLayered);
};

// An icon whose files and streams are written by TZorvPicfn::SaveIconToStream (no length).
class TZorvIcon : public vcl::TIcon {
  ZORV_CLASS(TZorvIcon, vcl::TIcon)

 public:
  TZorvIcon() = default;
  void SaveToStream(std::ostream& stream) const override;
  // Creates the file's folder when missing.
  void SaveToFile(const std::string& fileName) const override;
};

}  // namespace zorv
