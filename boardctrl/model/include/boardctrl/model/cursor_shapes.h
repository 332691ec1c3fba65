#pragma once
// The cursors the model's hit tests answer. A cursor travels as an int: one of the desktop's
// standard shapes below (zero and under) or one of the board's own cursors by resource id (300
// and up, board_resources.h; boardctrl/canvas installs them in the window layer's cursor table).
// The shapes keep the window layer's numbers, so the canvas hands an answer to its control
// unchanged; it checks at build time that every one matches.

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

// The board's resize cursor for a drag direction in degrees (y down): 300 up/down, 301
// left/right, 302 and 303 the diagonals.
int DirectionCursor(double angle);

}  // namespace boardctrl
