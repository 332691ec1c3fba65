#include "platform/richtext/rtf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/richtext/rtf_reader.h"
#include "rich_document_printing.h"

namespace platform::richtext {
namespace {

CharFormat format(std::string font, int halfPoints) { return CharFormat{.fontName = std::move(font), .halfPoints = halfPoints}; }

RichDocument mixedDocument() {
  CharFormat arial = format("Arial", 24);
  CharFormat boldRed = arial;
  boldRed.bold = true;
  boldRed.color = 0xFFC00000;
  CharFormat song = format("宋体", 32);
  song.italic = song.underline = song.strike = true;
  song.highlight = 0xFFFFFF00;
  CharFormat unnamed = format("", 20);
  unnamed.color = 0xFFC00000;  // shared with boldRed: one table entry
  CharFormat oddName = format("A;B {x}\\y", 18);

  RichDocument document;
  document.paragraphs.push_back(Paragraph{
      .format = {},
      .runs = {{"Plain ", arial}, {"bold red", boldRed}, {" 中文 ", song}, {"end", unnamed}},
      .endFormat = unnamed});
  document.paragraphs.push_back(Paragraph{
      .format = {.alignment = Alignment::Center, .leftIndent = 720, .rightIndent = 360, .firstLineIndent = -240,
                 .spaceBefore = 120, .spaceAfter = 240, .lineSpacingRule = LineSpacingRule::Exactly, .lineSpacing = 300},
      .runs = {{"escapes {}\\ tab\tline\nsoft\u00A0space 😊 ;", arial}, {"odd font", oddName}},
      .endFormat = arial});
  document.paragraphs.push_back(Paragraph{.format = {.alignment = Alignment::Right,
                                                     .lineSpacingRule = LineSpacingRule::Multiple,
                                                     .lineSpacing = 360},
                                          .runs = {},
                                          .endFormat = format("Arial", 72)});
  document.paragraphs.push_back(Paragraph{
      .format = {.alignment = Alignment::Justify, .lineSpacingRule = LineSpacingRule::AtLeast, .lineSpacing = 280},
      .runs = {{"justified 12345", arial}},
      .endFormat = arial});
  return document;
}

TEST(RichtextRtfWriter, ReadingWhatWasWrittenGivesTheSameDocument) {
  const std::vector<std::pair<const char*, RichDocument>> cases = {
      {"empty", RichDocument{}},
      {"mixed formats, tables, escapes and paragraph formats", mixedDocument()},
  };
  for (const auto& [name, document] : cases) {
    SCOPED_TRACE(name);
    const std::string rtf = writeRtf(document);
    EXPECT_TRUE(rtf.starts_with("{\\rtf1"));
    // Code-page free: every character outside ASCII is a \u escape.
    EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    const auto read = readRtf(rtf);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, document) << rtf;
  }
}

TEST(RichtextRtfWriter, ADocumentFromElsewhereSurvivesWritingAndReading) {
  const std::string outside =
      R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fswiss Arial;}})"
      R"({\colortbl ;\red255\green0\blue0;\red0\green128\blue0;}{\*\generator Riched20;}\viewkind4\uc1)"
      R"(\pard\qc\sa200\sl276\slmult1\lang2052\f0\fs28\'d6\'d0\cf1\b\'ce\'c4\cf0\b0\f1\fs20  text\par)"
      R"(\pard\li360\highlight2 marked\highlight0\par\trowd\cellx100\cellx200\pard\intbl a\cell b\cell\row})";
  const auto first = readRtf(outside);
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(first->plainText(), "中文 text\nmarked\na\tb");
  const auto again = readRtf(writeRtf(*first));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *first);
}

}  // namespace
}  // namespace platform::richtext
