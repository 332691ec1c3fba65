#pragma once
// The system colours, and colours as documents and the VCL hold them: 0x00BBGGRR (a COLORREF)
// or, with 0xFF in the top byte, a system colour index. Here, below every window layer, so
// that what draws pages resolves a stored colour the way the controls do.

#include <cstdint>

namespace platform::win {

// The system colour for a COLOR_* index (the classic Windows scheme); 0 for unknown indexes.
std::uint32_t GetSysColor(int index);

// A plain 0x00BBGGRR colour: system colours resolved; "none" (0x1FFFFFFF) and "default"
// (0x20000000) to black.
std::uint32_t ColorToRGB(std::int32_t color);

// GDI+ ARGB (alpha in the top byte, red next) from such a colour and an alpha.
std::uint32_t ColorToArgb(std::int32_t color, std::uint8_t alpha = 255);

}  // namespace platform::win
