#include "platform/richtext/rtf_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rich_document_printing.h"

namespace platform::richtext {

namespace {

constexpr Color kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// Character formats in the rows below: Arial 10 pt plain unless a call says otherwise.
struct Format {
  CharFormat f{.fontName = "Arial", .halfPoints = 20};
  Format& font(std::string name) { return f.fontName = std::move(name), *this; }
  Format& size(int halfPoints) { return f.halfPoints = halfPoints, *this; }
  Format& bold() { return f.bold = true, *this; }
  Format& italic() { return f.italic = true, *this; }
  Format& underline() { return f.underline = true, *this; }
  Format& strike() { return f.strike = true, *this; }
  Format& color(Color c) { return f.color = c, *this; }
  Format& highlight(Color c) { return f.highlight = c, *this; }
  operator CharFormat() const { return f; }
};

TextRun run(std::string text, CharFormat format = Format()) { return TextRun{std::move(text), std::move(format)}; }

std::vector<std::vector<TextRun>> runsOf(const RichDocument& document) {
  std::vector<std::vector<TextRun>> runs;
  for (const Paragraph& paragraph : document.paragraphs) runs.push_back(paragraph.runs);
  return runs;
}

const std::string kHead =
    R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman\fcharset0 Times New Roman;}})"
    R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;}\f0\fs20 )";

struct RunsCase {
  const char* name;
  std::string rtf;
  std::vector<std::vector<TextRun>> paragraphs;
};

TEST(RichtextRtfReader, SnippetsGiveTheirRuns) {
  const std::vector<RunsCase> cases = {
      {"plain paragraph", kHead + R"(Hello\par})", {{run("Hello")}}},
      {"last paragraph without \\par", kHead + R"(one\par two})", {{run("one")}, {run("two")}}},
      {"bold and italic switch on and off", kHead + R"(\b bold\b0  \i it\i0 })",
       {{run("bold", Format().bold()), run(" "), run("it", Format().italic())}}},
      {"underline and strike", kHead + R"(\ul u\ulnone \uldb d\ul0 \strike s\strike0 n})",
       {{run("ud", Format().underline()), run("s", Format().strike()), run("n")}}},
      {"size in half points", kHead + R"(\fs48 big})", {{run("big", Format().size(48))}}},
      {"colours from the table, unknown and 0 automatic", kHead + R"(\cf1 r\cf2 b\cf9 u\cf0 a})",
       {{run("r", Format().color(kRed)), run("b", Format().color(kBlue)), run("ua")}}},
      {"highlight and background", kHead + R"(\highlight2 h\highlight0 n\cb1 c})",
       {{run("h", Format().highlight(kBlue)), run("n"), run("c", Format().highlight(kRed))}}},
      {"fonts from the table, unknown is the default", kHead + R"(\f1 t\f7 u})",
       {{run("t", Format().font("Times New Roman")), run("u")}}},
      {"groups restore the format", kHead + R"({\b\cf1 in}out})", {{run("in", Format().bold().color(kRed)), run("out")}}},
      {"plain resets the character format", kHead + R"(\b\i\fs40\cf1 x\plain y})",
       {{run("x", Format().bold().italic().size(40).color(kRed)), run("y", Format().size(24))}}},
      {"unicode with one fallback character", kHead + R"(\u20013?\u25991?})", {{run("中文")}}},
      {"unicode skip counts from \\uc", kHead + R"({\uc2\u20013??x}{\uc0\u25991 y}z})", {{run("中x文yz")}}},
      {"surrogate pair", kHead + R"(\u-10179?\u-8694?})", {{run("\U0001F60A")}}},
      {"escaped and special characters", kHead + R"(a\{b\}c\\d\~e\tab f\line g\emdash\bullet\lquote\rdblquote})",
       {{run("a{b}c\\d\u00A0e\tf\ng\u2014\u2022\u2018\u201D")}}},
      {"line ends are not text", kHead + "a\r\nb\nc}", {{run("abc")}}},
      {"hidden text is left out", kHead + R"(vis{\v hidden}ible})", {{run("visible")}}},
      {"skipped destinations", kHead +
           R"({\*\generator W;}{\info{\title T}}{\stylesheet{\s0 N;}}{\pict\pngblip 8950}{\object{\objdata 00}{\result r}})"
           R"({\header h}{\footnote f}{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}text})",
       {{run("linktext")}}},
      {"binary data may hold braces", kHead + "{\\pict\\bin4 }}{{}text}", {{run("text")}}},
      {"table rows are paragraphs of tab-separated cells",
       kHead + R"(\trowd\cellx100\cellx200\pard\intbl a\cell b\cell\row\pard after\par})",
       {{run("a\tb")}, {run("after")}}},
  };
  for (const RunsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto document = readRtf(c.rtf);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(runsOf(*document), c.paragraphs);
  }
}

// Rows of RTF and the text read from it.
struct TextCase {
  const char* name;
  std::string rtf;
  std::string text;
};

void expectTexts(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto document = readRtf(c.rtf);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->plainText(), c.text);
  }
}

TEST(RichtextRtfReader, EscapedBytesAreReadInTheFontsCharsetElseTheDocumentsCodePage) {
  expectTexts({
      {"document code page", R"({\rtf1\ansi\ansicpg936 \'d6\'d0\'ce\'c4})", "中文"},
      {"no code page: the Chinese ANSI code page", R"({\rtf1\ansi \'d6\'d0})", "中"},
      {"unknown code page: the Chinese ANSI code page", R"({\rtf1\ansi\ansicpg77777 \'d6\'d0})", "中"},
      {"GB2312 font in a Western document", R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset134 SimSun;}}\f0\'d6\'d0})", "中"},
      {"Western font in a Chinese document", R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fcharset0 Arial;}}\f0 caf\'e9})", "café"},
      {"default charset follows the document", R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fcharset1 X;}}\f0\'c0})", "А"},
      {"Russian font", R"({\rtf1\ansi{\fonttbl{\f0\fcharset204 X;}}\f0\'c0})", "А"},
      {"unescaped high bytes count too", "{\\rtf1\\ansi\\ansicpg936 \xd6\xd0}", "中"},
      {"a byte that is no character", R"({\rtf1\ansi\ansicpg936 a\'ffb})", "a\uFFFDb"},
  });
}

TEST(RichtextRtfReader, FontNamesAreDecodedAndTrimmed) {
  const auto document = readRtf(
      R"({\rtf1\ansi\ansicpg936\deff1{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;})"
      R"({\f1\fswiss\fcharset0{\*\panose 020b0604020202020204}  Arial ;}\f2\froman Plain;}\f0 a\f1 b\f2 c})");
  ASSERT_TRUE(document.has_value());
  ASSERT_EQ(document->paragraphs.size(), 1u);
  const auto& runs = document->paragraphs[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].format.fontName, "宋体");
  EXPECT_EQ(runs[1].format.fontName, "Arial");
  EXPECT_EQ(runs[2].format.fontName, "Plain");
}

struct ParagraphCase {
  const char* name;
  std::string body;
  ParagraphFormat format;
};

TEST(RichtextRtfReader, ParagraphFormats) {
  const std::vector<ParagraphCase> cases = {
      {"default", "x", {}},
      {"centred", R"(\qc x)", {.alignment = Alignment::Center}},
      {"right", R"(\qr x)", {.alignment = Alignment::Right}},
      {"justified", R"(\qj x)", {.alignment = Alignment::Justify}},
      {"indents", R"(\li720\ri360\fi-240 x)", {.leftIndent = 720, .rightIndent = 360, .firstLineIndent = -240}},
      {"spacing", R"(\sb120\sa240 x)", {.spaceBefore = 120, .spaceAfter = 240}},
      {"at least", R"(\sl280\slmult0 x)", {.lineSpacingRule = LineSpacingRule::AtLeast, .lineSpacing = 280}},
      {"exactly", R"(\sl-300 x)", {.lineSpacingRule = LineSpacingRule::Exactly, .lineSpacing = 300}},
      {"multiple", R"(\sl360\slmult1 x)", {.lineSpacingRule = LineSpacingRule::Multiple, .lineSpacing = 360}},
      {"\\pard resets", R"(\qc\li720\sl360\slmult1\pard x)", {}},
      {"bounded", R"(\li-99999999999999\sa99999 x)", {.leftIndent = -31680, .spaceAfter = 31680}},
  };
  for (const ParagraphCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto document = readRtf("{\\rtf1 " + c.body + "\\par}");
    ASSERT_TRUE(document.has_value());
    ASSERT_EQ(document->paragraphs.size(), 1u);
    EXPECT_EQ(document->paragraphs[0].format, c.format);
  }
}

TEST(RichtextRtfReader, ParagraphFormatAndEndMarkAreTakenAtTheParagraphsEnd) {
  const auto document = readRtf(R"({\rtf1 one\qc\par two\par\pard\fs48\par})");
  ASSERT_TRUE(document.has_value());
  ASSERT_EQ(document->paragraphs.size(), 3u);
  EXPECT_EQ(document->paragraphs[0].format.alignment, Alignment::Center);
  EXPECT_EQ(document->paragraphs[1].format.alignment, Alignment::Center);  // kept until \pard
  EXPECT_EQ(document->paragraphs[2].format.alignment, Alignment::Left);
  EXPECT_TRUE(document->paragraphs[2].runs.empty());
  EXPECT_EQ(document->paragraphs[2].endFormat.halfPoints, 48);
}

TEST(RichtextRtfReader, BytesThatAreNotRtfGiveNothing) {
  for (std::string_view bytes : {std::string_view(""), std::string_view("{\\rt"), std::string_view("plain text"),
                                 std::string_view(" {\\rtf1 x}"), std::string_view("\x89PNG\r\n")}) {
    SCOPED_TRACE(bytes);
    EXPECT_FALSE(readRtf(bytes).has_value());
  }
}

TEST(RichtextRtfReader, BrokenAndHostileRtfReadsWhatItCanWithinBounds) {
  const std::string deep(10000, '{'), deepEnd(10000, '}');
  const std::string allowed(kMaxGroupDepth - 2, '{'), allowedEnd(kMaxGroupDepth - 2, '}');
  expectTexts({
      {"cut after text", R"({\rtf1 abc\b de)", "abcde"},
      {"cut inside a hex escape", R"({\rtf1 ab\'d)", "ab"},
      {"cut inside a control word", R"({\rtf1 ab\par)", "ab"},
      {"cut after a backslash", "{\\rtf1 ab\\", "ab"},
      {"cut after a double-byte lead byte", R"({\rtf1\ansicpg936 ab\'d6)", "ab\uFFFD"},
      {"cut inside the font table", R"({\rtf1{\fonttbl{\f0 Ari)", ""},
      {"nesting beyond the bound is skipped", "{\\rtf1 a" + deep + "x" + deepEnd + "b}", "ab"},
      {"nesting within the bound is read", "{\\rtf1 a" + allowed + "x" + allowedEnd + "b}", "axb"},
      {"closing more groups than were opened", "{\\rtf1 a}}}b", "a"},
      {"NUL and control bytes", std::string("{\\rtf1 a\0b\x01" "c}", 13), "abc"},
      {"units out of range", R"({\rtf1 \u99999?\u-40000?\u0?\u-10179?x})", "\uFFFD\uFFFD\uFFFDx"},
      {"huge \\uc", R"({\rtf1 {\uc99999999999\u20013 abcdefghijklmnopqrstuvwxyz}z})", "中qrstuvwxyzz"},
      {"\\bin longer than the bytes", R"({\rtf1 a{\pict\bin999999999 xyz)", "a"},
      {"negative \\bin", R"({\rtf1 a\bin-5 b})", "ab"},
      {"overlong control word", "{\\rtf1 a\\" + std::string(5000, 'q') + "12 b}", "ab"},
  });
}

TEST(RichtextRtfReader, HugeNumbersAreBoundedAndUnknownIndexesAreDefaults) {
  const auto document = readRtf(
      R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red999\green-5\blue7;})"
      R"(\fs99999999999999999999 a\fs0 b\f99999999999\cf1 c\cf-1\highlight99999999999 d})");
  ASSERT_TRUE(document.has_value());
  const auto& runs = document->paragraphs.at(0).runs;
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].format.halfPoints, 3276);
  EXPECT_EQ(runs[1].format.halfPoints, 1);
  EXPECT_EQ(runs[2].format.fontName, "Arial");
  EXPECT_EQ(runs[2].format.color, 0xFFFF0007u);
  EXPECT_EQ(runs[3].format.color, std::nullopt);
  EXPECT_EQ(runs[3].format.highlight, std::nullopt);
}

}  // namespace
}  // namespace platform::richtext
