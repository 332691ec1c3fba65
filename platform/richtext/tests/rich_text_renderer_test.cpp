#include "platform/richtext/rich_text_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdiplus/status.h"
#include "platform/richtext/rtf_reader.h"
#include "rich_text_straightening.h"

namespace platform::richtext {
namespace {

using gdiplus::ARGB;
using gdiplus::Bitmap;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Bitmap render(std::string_view rtf, int width, int height) { return renderRtf(bytesOf(rtf), width, height); }

// Pictures land under the build folder for a person to look at.
void savePicture(const Bitmap& bitmap, const std::string& name) {
  std::filesystem::create_directories(CT_PICTURES_DIR);
  bitmap.save(std::filesystem::path(CT_PICTURES_DIR) / (name + ".png"), gdiplus::ImageFormat::Png);
}

struct Ink {
  int pixels = 0;
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive bounds of the inked pixels
  double centreX() const { return (left + right + 1) / 2.0; }
};

Ink inkOf(const Bitmap& bitmap) {
  Ink ink{.left = bitmap.width(), .top = bitmap.height()};
  const gdiplus::BitmapLock lock = bitmap.lockBits(Bitmap::LockRead);
  for (int y = 0; y < lock.height(); ++y)
    for (int x = 0; x < lock.width(); ++x) {
      if ((lock.at(x, y) >> 24) == 0) continue;
      ++ink.pixels;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  const gdiplus::BitmapLock la = a.lockBits(Bitmap::LockRead), lb = b.lockBits(Bitmap::LockRead);
  for (int y = 0; y < la.height(); ++y)
    for (int x = 0; x < la.width(); ++x)
      if (la.at(x, y) != lb.at(x, y)) return false;
  return true;
}

const std::string kColors = R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;\red255\green255\blue0;})";

TEST(RichtextRenderer, NoInkGivesAFullyTransparentPicture) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty bytes", ""},
      {"bytes that are not RTF", "Hello, this is plain text and no RTF"},
      {"a picture header", "\x89PNG\r\n\x1a\n"},
      {"RTF without text", R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\par\par})"},
      {"RTF of spaces only", R"({\rtf1   \tab   \par})"},
      {"hidden text only", R"({\rtf1 {\v hidden}})"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const Bitmap picture = render(bytes, 120, 60);
    ASSERT_EQ(picture.width(), 120);
    ASSERT_EQ(picture.height(), 60);
    EXPECT_EQ(inkOf(picture).pixels, 0);
  }
}

TEST(RichtextRenderer, ARunIsDrawnInItsColourAndItsHighlight) {
  const Bitmap picture = render(R"({\rtf1)" + kColors + R"(\fs72\cf1 HH\cf2\highlight3 HH})", 300, 80);
  savePicture(picture, "colours");
  int red = 0, blue = 0, yellow = 0, other = 0;
  const gdiplus::BitmapLock lock = picture.lockBits(Bitmap::LockRead);
  for (int y = 0; y < lock.height(); ++y)
    for (int x = 0; x < lock.width(); ++x) {
      const ARGB p = lock.at(x, y);
      if ((p >> 24) != 255) continue;  // edges blend with the transparent ground
      const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      if (p == 0xFFFF0000) ++red;
      else if (p == 0xFF0000FF) ++blue;
      else if (p == 0xFFFFFF00) ++yellow;
      else if (!(r == g && std::abs(r + b - 255) <= 2)) ++other;  // blue edges blend into the yellow
    }
  EXPECT_GT(red, 100);
  EXPECT_GT(blue, 100);
  EXPECT_GT(yellow, 500);  // the highlight fills the line behind the blue letters
  EXPECT_EQ(other, 0);
  // Antialiased edges keep the run's colour: only their alpha is partial.
  for (int y = 0; y < lock.height(); ++y) {
    const ARGB p = lock.at(5, y);
    if ((p >> 24) > 64) {
      EXPECT_EQ(p & 0x00FFFFFF, 0x00FF0000u) << "y " << y;
    }
  }
}

TEST(RichtextRenderer, LongTextWrapsWithinTheWidthAndLosesNothing) {
  const std::string text =
      R"({\rtf1\fs24 The quick brown fox jumps over the lazy dog; Pack my box with five dozen liquor jugs. )"
      R"(Averyveryverylongwordthatfitsnoline \u20013?\u25991?\u30340?\u25991?\u23383?\u20063?\u35201?\u25442?\u34892?})";
  const Bitmap narrow = render(text, 120, 600), wide = render(text, 2000, 600);
  savePicture(narrow, "wrapped");
  const Ink inNarrow = inkOf(narrow), inWide = inkOf(wide);
  EXPECT_GT(inNarrow.bottom, 5 * inWide.bottom);  // many lines instead of one
  EXPECT_LT(inNarrow.right, 120);
  // The same glyphs, only placed elsewhere (line ends lose a space or split a word).
  EXPECT_NEAR(inNarrow.pixels, inWide.pixels, inWide.pixels * 0.1);
}

TEST(RichtextRenderer, AlignmentAndIndentsPlaceTheLine) {
  const int width = 400;
  auto inkWith = [&](const std::string& paragraph) {
    return inkOf(render(R"({\rtf1\pard)" + paragraph + R"(\fs40 HHHHH})", width, 60));
  };
  const Ink left = inkWith("");
  ASSERT_GT(left.pixels, 0);
  EXPECT_NEAR(inkWith(R"(\qc)").centreX(), width / 2.0, 2.0);
  EXPECT_NEAR(inkWith(R"(\qr)").right, width - 1, 3.0);
  const std::vector<std::pair<const char*, int>> indents = {
      {R"(\li1440)", 96}, {R"(\fi720)", 48}, {R"(\li1440\fi-720)", 48}, {R"(\li-1440)", 0}, {R"(\li99999)", width - 1}};
  for (const auto& [paragraph, shift] : indents) {
    SCOPED_TRACE(paragraph);
    const Ink ink = inkWith(paragraph);
    if (shift >= width - 1) {
      EXPECT_LE(ink.right, width - 1);  // no room left: the text keeps to the picture
      continue;
    }
    EXPECT_NEAR(ink.left - left.left, shift, 1.0);
  }
}

TEST(RichtextRenderer, ParagraphsStackWithTheirSpacing) {
  const Ink one = inkOf(render(R"({\rtf1\fs40 H})", 100, 300));
  const Ink two = inkOf(render(R"({\rtf1\fs40 H\par H})", 100, 300));
  const Ink spaced = inkOf(render(R"({\rtf1\fs40 H\par\sb1440 H})", 100, 300));
  const Ink exact = inkOf(render(R"({\rtf1\fs40\sl-1440 H\par H})", 100, 300));
  EXPECT_GT(two.bottom, one.bottom + 20);
  EXPECT_NEAR(spaced.bottom - two.bottom, 96, 2);
  EXPECT_GT(exact.bottom, two.bottom + 60);
}

TEST(RichtextRenderer, LinesAreSpacedByTheParagraphsRule) {
  // The pitch of the lines: how far a second line moves the ink's bottom down.
  auto pitch = [](const std::string& format) {
    const std::string start = R"({\rtf1\fs40)" + format + " H";
    return inkOf(render(start + R"(\line H})", 100, 400)).bottom - inkOf(render(start + "}", 100, 400)).bottom;
  };
  const int natural = pitch("");
  ASSERT_GT(natural, 20);
  const struct {
    const char* format;
    int expected;
  } cases[] = {
      {R"(\sl20\slmult0)", natural},    // at least 1 pt: the font's line is higher
      {R"(\sl1440\slmult0)", 96},       // at least an inch: an inch
      {R"(\sl-1440\slmult0)", 96},      // exactly an inch
      {R"(\sl-225\slmult0)", 15},       // exactly 11.25 pt: lines overlap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_NEAR(pitch(c.format), c.expected, 1);
  }
  EXPECT_GT(pitch(R"(\sl480\slmult1)"), natural * 3 / 2) << "double spacing";
}

TEST(RichtextRenderer, AChineseCharacterByUnicodeOrByCodePageLooksTheSame) {
  const Bitmap byUnicode = render(R"({\rtf1\ansi\fs48 \u20013?\u25991?})", 120, 60);
  const Bitmap byCodePage = render(R"({\rtf1\ansi\ansicpg936\fs48 \'d6\'d0\'ce\'c4})", 120, 60);
  savePicture(byUnicode, "chinese");
  EXPECT_GT(inkOf(byUnicode).pixels, 100);
  EXPECT_TRUE(samePixels(byUnicode, byCodePage));
}

TEST(RichtextRenderer, CutRtfDrawsWhatWasRead) {
  const std::string whole = std::string(R"({\rtf1)") + kColors + R"(\fs32 first line\par\cf1 second \b line})";
  const std::string cut = whole.substr(0, whole.size() - 8);  // "...\cf1 second \b"
  const Bitmap fromCut = render(cut, 200, 100);
  const Bitmap expected = render(std::string(R"({\rtf1)") + kColors + R"(\fs32 first line\par\cf1 second })", 200, 100);
  EXPECT_GT(inkOf(fromCut).pixels, 0);
  EXPECT_TRUE(samePixels(fromCut, expected));
}

TEST(RichtextRenderer, TheTopOfTallTextIsKept) {
  const std::string rtf = R"({\rtf1\fs40 one\par two\par three\par four\par five\par six})";
  const Bitmap tall = render(rtf, 100, 400), cutShort = render(rtf, 100, 50);
  ASSERT_EQ(cutShort.height(), 50);
  const gdiplus::BitmapLock a = tall.lockBits(Bitmap::LockRead), b = cutShort.lockBits(Bitmap::LockRead);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
}

// Only pixels near runs in a colour are made straight; straightening every pixel must give the
// same picture wherever colours, highlights and lines meet edges, overhangs and the picture's
// borders.
TEST(RichtextRenderer, StraighteningColouredRunsOnlyGivesTheSamePixels) {
  const std::string colours = R"({\colortbl;\red200\green30\blue40;\red20\green90\blue200;\red255\green240\blue0;\red0\green0\blue0;})";
  const std::string fonts = R"({\fonttbl{\f0 Tahoma;}{\f1 DejaVu Sans;}{\f2 DejaVu Serif;}})";
  std::string mixed;  // the benchmark's kind of text: every format in every paragraph
  for (int i = 0; i < 8; ++i)
    mixed += std::string(i % 2 ? R"(\pard\qj)" : R"(\pard\qc)") + R"(\fs)" + std::to_string(20 + 4 * i) +
             R"( Line {\b bold} {\i\f1 slanted} {\ul under} {\cf1 red} {\cf2\highlight3 marked} words that )"
             R"(wrap, {\cf1 \u20013?\u25991?} {\strike\cf2 struck}{\cf1 W}{\cf2 AV}.\par )";
  const struct {
    const char* name;
    std::string body;
    int width, height;
  } cases[] = {
      {"mixed paragraphs", mixed, 600, 1200},
      {"mixed, narrow and cut short", mixed, 90, 300},
      {"coloured runs touching", R"(\fs64{\cf1 W}{\cf2 A}{\cf1 V}{\cf3 T}{\cf2 o}\cf4 k)", 300, 90},
      {"slanted overhang at the right edge", R"(\qr\fs72\f1\i\cf1 fff)", 120, 90},
      {"large text at the edges", R"(\fs200\cf2 Wg)", 100, 60},
      {"highlight of a line with a taller run", R"(\fs24\highlight3 low {\fs96 TALL} low\par)", 400, 200},
      {"exact spacing smaller than the glyphs", R"(\sl-150\slmult0\fs72\cf1 gjpq\line\cf2 Wlk\line\cf1 gy)", 300, 200},
      {"hanging indent in colour", R"(\li1440\fi-1440\fs32\cf2 hanging paragraph with words enough to wrap around)", 180, 200},
      {"coloured lines only", R"(\fs40{\ul\cf1     }{\strike\cf2     }\ul\highlight3    \par)", 200, 80},
      {"explicitly black over a highlight", R"(\fs40\highlight3\cf4 black on yellow\par\cf0 automatic)", 300, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto document = readRtf(R"({\rtf1\ansi\ansicpg936)" + fonts + colours + c.body + "}");
    ASSERT_TRUE(document.has_value());
    const Bitmap fast = renderRichText(*document, c.width, c.height);
    const Bitmap everyPixel = renderRichText(*document, c.width, c.height, Straighten::EveryPixel);
    EXPECT_GT(inkOf(fast).pixels, 0);
    EXPECT_TRUE(samePixels(fast, everyPixel));
  }
}

TEST(RichtextRenderer, SizesOutsideWhatCanBeDrawn) {
  const auto document = readRtf(std::string_view(R"({\rtf1 x})"));
  ASSERT_TRUE(document.has_value());
  EXPECT_TRUE(renderRichText(*document, 0, 10).isEmpty());
  EXPECT_TRUE(renderRichText(*document, 10, -1).isEmpty());
  EXPECT_THROW(renderRichText(*document, 40000, 10), gdiplus::Error);
}

}  // namespace
}  // namespace platform::richtext
