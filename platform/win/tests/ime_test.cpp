#include "platform/win/ime.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win_testing/runtime_fixture.h"

namespace platform::win {
namespace {

class Ime : public testing::FreshRuntime {};

std::string resultOf(HIMC context) {
  const long size = ImmGetCompositionString(context, GCS_RESULTSTR, nullptr, 0);
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  EXPECT_EQ(ImmGetCompositionString(context, GCS_RESULTSTR, bytes.data(), static_cast<std::uint32_t>(size)), size);
  return bytes;
}

TEST_F(Ime, EachWindowHasOneContextThatKeepsTheCompositionWindowFontAndResult) {
  const HWND a = CreateWindow("ImeA", "", [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
  const HWND b = CreateWindow("ImeB", "", [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
  EXPECT_EQ(ImmGetContext(0), 0u) << "no window, no context";
  EXPECT_FALSE(ImeSetResultString(0, "x"));

  const HIMC ca = ImmGetContext(a);
  ASSERT_NE(ca, 0u);
  EXPECT_EQ(ImmGetContext(a), ca) << "the same context while the window lives";
  const HIMC cb = ImmGetContext(b);
  EXPECT_NE(cb, ca);
  EXPECT_EQ(ImeContextsInUse(), 3);

  COMPOSITIONFORM form;
  form.dwStyle = CFS_POINT;
  form.x = 40;
  form.y = 27;
  EXPECT_TRUE(ImmSetCompositionWindow(ca, form));
  LOGFONT font;
  font.lfHeight = -13;
  font.lfFaceName = "宋体";
  EXPECT_TRUE(ImmSetCompositionFont(ca, font));
  COMPOSITIONFORM readForm;
  LOGFONT readFont;
  ASSERT_TRUE(ImmGetCompositionWindow(ca, readForm));
  ASSERT_TRUE(ImmGetCompositionFont(ca, readFont));
  EXPECT_EQ(readForm, form);
  EXPECT_EQ(readFont, font);
  ASSERT_TRUE(ImmGetCompositionWindow(cb, readForm));
  EXPECT_EQ(readForm.dwStyle, CFS_DEFAULT) << "b's context is its own";

  // The result comes as CP936 bytes; characters the code page lacks as "?".
  EXPECT_TRUE(ImeSetResultString(a, "你好a😀"));
  EXPECT_EQ(resultOf(ca), "\xC4\xE3\xBA\xC3" "a?");
  EXPECT_EQ(resultOf(cb), "");
  char two[2];
  EXPECT_EQ(ImmGetCompositionString(ca, GCS_RESULTSTR, two, 2), 2) << "at most the buffer";
  EXPECT_EQ(std::string(two, 2), "\xC4\xE3");
  EXPECT_EQ(ImmGetCompositionString(ca, GCS_COMPSTR, nullptr, 0), 0);
  EXPECT_EQ(ImmGetCompositionString(ca, 0x0004, nullptr, 0), IMM_ERROR_NODATA);
  EXPECT_EQ(ImmGetCompositionString(9999, GCS_RESULTSTR, nullptr, 0), IMM_ERROR_GENERAL);
  EXPECT_FALSE(ImmSetCompositionWindow(0, form));
  EXPECT_TRUE(ImeSetResultString(a, ""));
  EXPECT_EQ(resultOf(ca), "");

  // Giving back: only the window's own, only what was taken.
  EXPECT_FALSE(ImmReleaseContext(b, ca));
  EXPECT_TRUE(ImmReleaseContext(a, ca));
  EXPECT_TRUE(ImmReleaseContext(a, ca));
  EXPECT_FALSE(ImmReleaseContext(a, ca)) << "taken twice, given back twice";
  EXPECT_TRUE(ImmReleaseContext(b, cb));
  EXPECT_EQ(ImeContextsInUse(), 0);
  DestroyWindow(a);
  DestroyWindow(b);
}

}  // namespace
}  // namespace platform::win
