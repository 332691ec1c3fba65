#pragma once
// The rich text of the board's text boxes as the reader gives it and the writer takes it:
// paragraphs of runs, each run one stretch of text in one character format. Lengths stay in
// the document's units (twips, half-points) so reading what was written gives the same model.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::richtext {

// 0xAARRGGBB, as the GDI+ layer's colours; documents carry opaque colours only.
using Color = std::uint32_t;

struct CharFormat {
  // Family name as the document names it; empty when the document names none, drawn with the
  // default family.
  std::string fontName;
  int halfPoints = 24;  // 12 pt
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  std::optional<Color> color = std::nullopt;      // none: the automatic colour (black)
  std::optional<Color> highlight = std::nullopt;  // none: no background

  bool operator==(const CharFormat&) const = default;
};

struct TextRun {
  // UTF-8; "\t" is a tab and "\n" a line break inside the paragraph.
  std::string text;
  CharFormat format;

  bool operator==(const TextRun&) const = default;
};

enum class Alignment { Left, Center, Right, Justify };

// How the lines of a paragraph are spaced: by the font (Auto), at least or exactly `lineSpacing`
// twips, or `lineSpacing` / 240 times the single line.
enum class LineSpacingRule { Auto, AtLeast, Exactly, Multiple };

struct ParagraphFormat {
  Alignment alignment = Alignment::Left;
  int leftIndent = 0;       // twips
  int rightIndent = 0;      // twips
  int firstLineIndent = 0;  // twips, from the left indent; negative for a hanging first line
  int spaceBefore = 0;      // twips
  int spaceAfter = 0;       // twips
  LineSpacingRule lineSpacingRule = LineSpacingRule::Auto;
  int lineSpacing = 0;      // twips, or 240ths of a line for Multiple

  bool operator==(const ParagraphFormat&) const = default;
};

struct Paragraph {
  ParagraphFormat format;
  std::vector<TextRun> runs;
  // The format of the paragraph's end mark: it sets the height of an empty paragraph.
  CharFormat endFormat;

  bool operator==(const Paragraph&) const = default;
};

struct RichDocument {
  std::vector<Paragraph> paragraphs;

  bool operator==(const RichDocument&) const = default;
  // The text alone, paragraphs separated by "\n"; for logs and tests.
  std::string plainText() const;
};

}  // namespace platform::richtext
