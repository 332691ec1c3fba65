#pragma once
// The VCL's Screen object: the program-wide cursor shown over its windows (the wait cursor
// while something takes long). Nothing draws a mouse pointer here; the value is kept so code
// and tests can see which cursor the program asked for.

namespace vcl {

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeAll = -22,
                  crHourGlass = -11, crHandPoint = -21, crAppStart = -19;

class TScreen {
 public:
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }

 private:
  TCursor cursor_ = crDefault;
};

// The program's Screen object (main thread).
TScreen& Screen();

}  // namespace vcl
