#include "platform/vcl/color.h"

#include <gtest/gtest.h>

namespace vcl {
namespace {

TEST(Color, PlainSystemAndSpecialColoursResolve) {
  struct Case { TColor in; std::uint32_t rgb; };
  const Case cases[] = {
      {clRed, 0x0000FF},          {clBlue, 0xFF0000},
      {0x12345678, 0x345678},     {clWindow, 0xFFFFFF},
      {clBtnFace, 0xC8D0D4},      {clNone, 0},
      {clDefault, 0},             {clSystemColor | 200, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.in), c.rgb) << std::hex << c.in;
}

TEST(Color, ArgbPutsRedAboveBlue) {
  EXPECT_EQ(ColorToArgb(clRed), 0xFFFF0000u);
  EXPECT_EQ(ColorToArgb(RGB(1, 2, 3), 0x80), 0x80010203u);
}

TEST(Color, StringToColorTakesNamesAndNumbers) {
  struct Case { const char* text; std::optional<TColor> color; };
  const Case cases[] = {
      {"clBlack", clBlack},       {"CLSKYBLUE", clSkyBlue},   {"clBtnFace", clBtnFace},
      {"255", clRed},             {"$FF0000", clBlue},        {"0xFF00000F", clSystemColor | 15},
      {"-16777201", clBtnFace},   {"clNoSuchColour", std::nullopt},
      {"", std::nullopt},         {"12a", std::nullopt},      {"4294967296", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
  EXPECT_EQ(ColorToIdent(clWindowText), "clWindowText");
  EXPECT_EQ(ColorToIdent(0x123456), std::nullopt);
}

}  // namespace
}  // namespace vcl
