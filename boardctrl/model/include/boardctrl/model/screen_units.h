#pragma once
// The screen's logical resolution, which lengths shown on the board (centimetres of the rulers,
// of a line's and the compasses' labels) are measured in. The window layer reports the same
// fixed value for its fonts; boardctrl/canvas checks at build time that the two agree.

namespace boardctrl {

inline constexpr int kBoardPixelsPerInch = 96;

}  // namespace boardctrl
