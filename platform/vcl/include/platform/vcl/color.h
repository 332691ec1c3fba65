#pragma once
// VCL colours: a TColor is 0x00BBGGRR (a COLORREF) or, with 0xFF in its top byte, a system
// colour index resolved by ColorToRGB.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/sys_colors.h"

namespace vcl {

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: 0xFF000000 | COLOR_* index.
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

// The system colour for a COLOR_* index; a plain 0x00BBGGRR colour from a TColor (system
// colours resolved, clNone and clDefault to black); GDI+ ARGB from a TColor and an alpha.
// platform/win's, which is what draws without a window layer uses too.
using platform::win::ColorToArgb;
using platform::win::ColorToRGB;
using platform::win::GetSysColor;

constexpr std::uint8_t GetRValue(std::uint32_t rgb) { return rgb & 0xFF; }
constexpr std::uint8_t GetGValue(std::uint32_t rgb) { return (rgb >> 8) & 0xFF; }
constexpr std::uint8_t GetBValue(std::uint32_t rgb) { return (rgb >> 16) & 0xFF; }
constexpr std::uint32_t RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return r | (g << 8) | (static_cast<std::uint32_t>(b) << 16);
}


// IdentToColor: the colour of a name such as "clBlack" (compared without regard to case);
// nullopt for an unknown name.
std::optional<TColor> IdentToColor(std::string_view ident);
// ColorToIdent: the name of a named colour, else nullopt.
std::optional<std::string> ColorToIdent(TColor color);
// StringToColor: a colour name, or a number (decimal, or hexadecimal after "$" or "0x");
// nullopt when the text is neither or does not fit 32 bits.
std::optional<TColor> StringToColor(std::string_view text);

}  // namespace vcl
