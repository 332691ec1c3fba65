#include "platform/richtext/rtf_writer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/utf.h"

namespace platform::richtext {
namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// In a font name ";" would end the table entry, so it goes as a Unicode character too.
enum class TextKind { Body, FontName };

void appendEscaped(std::string& out, std::string_view utf8, TextKind kind) {
  for (char16_t unit : utf8ToUtf16(utf8)) {
    if (unit == u'\\' || unit == u'{' || unit == u'}') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit == u'\t' && kind == TextKind::Body) {
      out += "\\tab ";
    } else if (unit == u'\n' && kind == TextKind::Body) {
      out += "\\line ";
    } else if (unit >= 0x20 && unit < 0x7F && !(unit == u';' && kind == TextKind::FontName)) {
      out += static_cast<char>(unit);
    } else if (unit >= 0x80 || unit == u';') {
      out += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "?";
    }
  }
}

class RtfWriter {
 public:
  explicit RtfWriter(const RichDocument& document) : document_(document) {
    for (const Paragraph& paragraph : document.paragraphs) {
      for (const TextRun& run : paragraph.runs) collect(run.format);
      collect(paragraph.endFormat);
    }
  }

  std::string write() {
    out_ = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1";
    out_ += "{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      out_ += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" + (isAscii(fonts_[i]) ? "0 " : "134 ");
      appendEscaped(out_, fonts_[i], TextKind::FontName);
      out_ += ";}";
    }
    out_ += "}\n{\\colortbl;";
    for (Color c : colors_)
      out_ += "\\red" + std::to_string(c >> 16 & 0xFF) + "\\green" + std::to_string(c >> 8 & 0xFF) + "\\blue" +
              std::to_string(c & 0xFF) + ";";
    out_ += "}\n";
    for (const Paragraph& paragraph : document_.paragraphs) {
      writeParagraphFormat(paragraph.format);
      for (const TextRun& run : paragraph.runs) {
        writeCharFormat(run.format);
        // A control word just written ends at this space, not at the text's first letter.
        if (wordWritten_) out_ += ' ';
        wordWritten_ = false;
        appendEscaped(out_, run.text, TextKind::Body);
      }
      writeCharFormat(paragraph.endFormat);
      out_ += "\\par\n";
    }
    out_ += "}";
    return std::move(out_);
  }

 private:
  void collect(const CharFormat& format) {
    if (std::find(fonts_.begin(), fonts_.end(), format.fontName) == fonts_.end()) fonts_.push_back(format.fontName);
    for (const auto& color : {format.color, format.highlight})
      if (color && std::find(colors_.begin(), colors_.end(), *color) == colors_.end()) colors_.push_back(*color);
  }

  std::size_t fontIndex(const std::string& name) const {
    return static_cast<std::size_t>(std::find(fonts_.begin(), fonts_.end(), name) - fonts_.begin());
  }

  // Colour table index; 0 is the automatic entry.
  std::size_t colorIndex(const std::optional<Color>& color) const {
    if (!color) return 0;
    return static_cast<std::size_t>(std::find(colors_.begin(), colors_.end(), *color) - colors_.begin()) + 1;
  }

  void writeParagraphFormat(const ParagraphFormat& format) {
    wordWritten_ = true;
    out_ += "\\pard";
    switch (format.alignment) {
      case Alignment::Left: break;
      case Alignment::Center: out_ += "\\qc"; break;
      case Alignment::Right: out_ += "\\qr"; break;
      case Alignment::Justify: out_ += "\\qj"; break;
    }
    auto number = [this](const char* word, int value) {
      if (value != 0) out_ += std::string("\\") + word + std::to_string(value);
    };
    number("li", format.leftIndent);
    number("ri", format.rightIndent);
    number("fi", format.firstLineIndent);
    number("sb", format.spaceBefore);
    number("sa", format.spaceAfter);
    switch (format.lineSpacingRule) {
      case LineSpacingRule::Auto: break;
      case LineSpacingRule::AtLeast: out_ += "\\sl" + std::to_string(format.lineSpacing) + "\\slmult0"; break;
      case LineSpacingRule::Exactly: out_ += "\\sl-" + std::to_string(format.lineSpacing) + "\\slmult0"; break;
      case LineSpacingRule::Multiple: out_ += "\\sl" + std::to_string(format.lineSpacing) + "\\slmult1"; break;
    }
  }

  // Writes what changed since the last format (everything the first time).
  void writeCharFormat(const CharFormat& format) {
    const std::size_t before = out_.size();
    const bool all = !current_;
    const CharFormat& was = all ? format : *current_;
    if (all || was.fontName != format.fontName) out_ += "\\f" + std::to_string(fontIndex(format.fontName));
    if (all || was.halfPoints != format.halfPoints) out_ += "\\fs" + std::to_string(format.halfPoints);
    auto flag = [&](bool then, bool now, const char* on, const char* off) {
      if (all || then != now) out_ += now ? on : off;
    };
    flag(was.bold, format.bold, "\\b", "\\b0");
    flag(was.italic, format.italic, "\\i", "\\i0");
    flag(was.underline, format.underline, "\\ul", "\\ulnone");
    flag(was.strike, format.strike, "\\strike", "\\strike0");
    if (all || was.color != format.color) out_ += "\\cf" + std::to_string(colorIndex(format.color));
    if (all || was.highlight != format.highlight) out_ += "\\highlight" + std::to_string(colorIndex(format.highlight));
    current_ = format;
    if (out_.size() != before) wordWritten_ = true;
  }

  const RichDocument& document_;
  std::vector<std::string> fonts_;
  std::vector<Color> colors_;
  std::optional<CharFormat> current_;
  bool wordWritten_ = false;
  std::string out_;
};

}  // namespace

std::string writeRtf(const RichDocument& document) { return RtfWriter(document).write(); }

}  // namespace platform::richtext
