#pragma once
// The VCL's Screen object: the program-wide cursor shown over its windows (the wait cursor
// while something takes long) and the program's cursor table, where a program installs its own
// cursor pictures under ids of its choosing (Screen.Cursors[id]). On the virtual screen nothing
// draws a mouse pointer: the values are kept so code and tests can see which cursor the
// program asked for and what it looks like. On a display (display.h) the pointer shows them:
// the program-wide cursor over every form, else the cursor of the control under the pointer.

#include <map>
#include <memory>

#include "platform/gdiplus/image.h"

namespace vcl {

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeAll = -22,
                  crHourGlass = -11, crHandPoint = -21, crAppStart = -19;
// Resize arrows and splitters, named after the edges they drag.
constexpr TCursor crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crHSplit = -14, crVSplit = -15;

// A cursor's picture (ARGB, transparent around the pointer) and the pixel that points.
struct TCursorImage {
  platform::gdiplus::Bitmap Picture;
  int HotX = 0;
  int HotY = 0;
};
// A loaded cursor (the original's HCURSOR); the table and its holders share it.
using HCURSOR = std::shared_ptr<const TCursorImage>;

class TScreen {
 public:
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

  // Installs the cursor under the id, replacing (and releasing) one installed there before;
  // a null cursor empties the slot.
  void InstallCursor(TCursor id, HCURSOR cursor);
  // The cursor installed under the id; null when the slot is empty (the default cursor shows).
  HCURSOR FindCursor(TCursor id) const;
  void RemoveCursor(TCursor id) { cursors_.erase(id); }

 private:
  TCursor cursor_ = crDefault;
  std::map<TCursor, HCURSOR> cursors_;
};

// The program's Screen object (main thread).
TScreen& Screen();

}  // namespace vcl
