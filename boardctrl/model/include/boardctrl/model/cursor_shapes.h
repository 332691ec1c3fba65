#pragma once
// The desktop's standard cursor shapes, as the model's hit tests answer them. A cursor travels
// as an int: these shapes (zero and below) or one of the board's own cursors (ruvo_cursor.h,
// 300 and up). The shapes keep the window layer's numbers, so the canvas hands an answer to
// its control unchanged; boardctrl/canvas checks at build time that every one matches.

namespace boardctrl {

enum TCursorShape : int {
  kCursorDefault = 0,
  kCursorIBeam = -4,
  kCursorHandPoint = -21,
  kCursorSizeAll = -22,
  // Resize arrows and splitters, named after the edges they drag.
  kCursorSizeNESW = -6,
  kCursorSizeNS = -7,
  kCursorSizeNWSE = -8,
  kCursorSizeWE = -9,
  kCursorHSplit = -14,
  kCursorVSplit = -15,
};

}  // namespace boardctrl
