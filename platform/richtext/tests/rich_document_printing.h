#pragma once
// GoogleTest prints rich documents readably, so a failed comparison shows what differs.

#include <ostream>

#include "platform/richtext/rich_document.h"

namespace platform::richtext {

inline void PrintTo(const TextRun& run, std::ostream* os) {
  const CharFormat& f = run.format;
  *os << "\"" << run.text << "\" " << f.fontName << " " << f.halfPoints << (f.bold ? " b" : "") << (f.italic ? " i" : "")
      << (f.underline ? " u" : "") << (f.strike ? " s" : "") << std::hex << " cf " << f.color.value_or(0) << " hl "
      << f.highlight.value_or(0) << std::dec;
}

inline void PrintTo(const Paragraph& paragraph, std::ostream* os) {
  const ParagraphFormat& f = paragraph.format;
  *os << "\n  paragraph align " << int(f.alignment) << " li " << f.leftIndent << " ri " << f.rightIndent << " fi "
      << f.firstLineIndent << " sb " << f.spaceBefore << " sa " << f.spaceAfter << " sl " << int(f.lineSpacingRule)
      << "/" << f.lineSpacing << " end ";
  PrintTo(TextRun{"", paragraph.endFormat}, os);
  for (const TextRun& run : paragraph.runs) {
    *os << "\n    ";
    PrintTo(run, os);
  }
}

inline void PrintTo(const RichDocument& document, std::ostream* os) {
  for (const Paragraph& paragraph : document.paragraphs) PrintTo(paragraph, os);
}

}  // namespace platform::richtext
