#include "platform/richtext/rtf_reader.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/utf.h"
#include "rtf_code_pages.h"

namespace platform::richtext {
namespace {

// Parameters saturate here, so no arithmetic on them overflows.
constexpr long kMaxParameter = 999'999'999;
constexpr int kMaxTwips = 31680;      // 22 inches, the largest indent or spacing Word takes
constexpr int kMaxHalfPoints = 3276;  // 1638 pt, Word's largest font size
constexpr int kMaxUnicodeSkip = 16;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
int clampTwips(long v) { return static_cast<int>(std::clamp<long>(v, -kMaxTwips, kMaxTwips)); }

// Control characters are no text: only the tab survives (line breaks are \line).
std::string withoutControls(std::string text, bool keepTab) {
  std::erase_if(text, [keepTab](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && !(keepTab && c == '\t')) || u == 0x7F;
  });
  return text;
}

enum class Destination { Text, Skip, FontTable, ColorTable };

struct CharState {
  long font = -1;  // -1: the document's default font (\deff)
  int halfPoints = 24;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool hidden = false;
  long color = 0;      // index into the colour table; 0 and unknown: automatic
  long highlight = 0;  // index into the colour table; 0 and unknown: none
};

// What a group restores when it closes.
struct GroupState {
  Destination destination = Destination::Text;
  CharState chars;
  ParagraphFormat paragraph;
  int unicodeSkip = 1;
};

struct FontEntry {
  std::string name;
  const char* codePage = nullptr;  // nullptr: the document's
};

enum class Word {
  Unknown, SkipDestination, FontTable, ColorTable,
  Par, Row, Line, Tab, Special, Unicode, UnicodeSkip,
  Plain, Font, FontSize, Bold, Italic, Underline, NoUnderline, Strike, Hidden, Color, Highlight,
  Pard, AlignLeft, AlignCenter, AlignRight, AlignJustify,
  LeftIndent, RightIndent, FirstIndent, SpaceBefore, SpaceAfter, LineSpacing, LineMultiple,
  AnsiCodePage, DefaultFont,
};

struct WordInfo {
  Word word;
  char16_t character = 0;  // for Special
};

const std::unordered_map<std::string_view, WordInfo>& words() {
  static const std::unordered_map<std::string_view, WordInfo> table = [] {
    std::unordered_map<std::string_view, WordInfo> t;
    // Destinations whose text is not part of the document.
    for (std::string_view name :
         {"stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
          "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "fldinst",
          "shp", "shpinst", "nonshppict", "xe", "tc", "txe", "template", "pn", "pntxta", "pntxtb",
          "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "latentstyles",
          "themedata", "colorschememapping", "datastore", "userprops", "docvar", "objdata",
          "datafield", "private", "falt", "panose", "comment", "buptim", "creatim",
          "printim", "revtim", "author", "operator", "title", "subject", "keywords", "doccomm"})
      t.emplace(name, WordInfo{Word::SkipDestination});
    t.emplace("fonttbl", WordInfo{Word::FontTable});
    t.emplace("colortbl", WordInfo{Word::ColorTable});
    t.emplace("par", WordInfo{Word::Par});
    t.emplace("sect", WordInfo{Word::Par});
    t.emplace("row", WordInfo{Word::Row});
    t.emplace("nestrow", WordInfo{Word::Row});
    t.emplace("line", WordInfo{Word::Line});
    t.emplace("tab", WordInfo{Word::Tab});
    t.emplace("cell", WordInfo{Word::Tab});
    t.emplace("nestcell", WordInfo{Word::Tab});
    for (auto [name, c] : std::initializer_list<std::pair<std::string_view, char16_t>>{
             {"emdash", u'\u2014'}, {"endash", u'\u2013'}, {"emspace", u'\u2003'},
             {"enspace", u'\u2002'}, {"qmspace", u'\u2005'}, {"bullet", u'\u2022'},
             {"lquote", u'\u2018'}, {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'},
             {"rdblquote", u'\u201D'}, {"zwj", u'\u200D'}, {"zwnj", u'\u200C'}})
      t.emplace(name, WordInfo{Word::Special, c});
    t.emplace("u", WordInfo{Word::Unicode});
    t.emplace("uc", WordInfo{Word::UnicodeSkip});
    t.emplace("plain", WordInfo{Word::Plain});
    t.emplace("f", WordInfo{Word::Font});
    t.emplace("fs", WordInfo{Word::FontSize});
    t.emplace("b", WordInfo{Word::Bold});
    t.emplace("i", WordInfo{Word::Italic});
    for (std::string_view name : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash",
                                  "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash",
                                  "ululdbwave", "ulw", "ulwave"})
      t.emplace(name, WordInfo{Word::Underline});
    t.emplace("ulnone", WordInfo{Word::NoUnderline});
    t.emplace("strike", WordInfo{Word::Strike});
    t.emplace("striked", WordInfo{Word::Strike});
    t.emplace("v", WordInfo{Word::Hidden});
    t.emplace("cf", WordInfo{Word::Color});
    t.emplace("highlight", WordInfo{Word::Highlight});
    t.emplace("cb", WordInfo{Word::Highlight});
    t.emplace("chcbpat", WordInfo{Word::Highlight});
    t.emplace("pard", WordInfo{Word::Pard});
    t.emplace("ql", WordInfo{Word::AlignLeft});
    t.emplace("qc", WordInfo{Word::AlignCenter});
    t.emplace("qr", WordInfo{Word::AlignRight});
    t.emplace("qj", WordInfo{Word::AlignJustify});
    t.emplace("qd", WordInfo{Word::AlignJustify});
    t.emplace("li", WordInfo{Word::LeftIndent});
    t.emplace("lin", WordInfo{Word::LeftIndent});
    t.emplace("ri", WordInfo{Word::RightIndent});
    t.emplace("rin", WordInfo{Word::RightIndent});
    t.emplace("fi", WordInfo{Word::FirstIndent});
    t.emplace("sb", WordInfo{Word::SpaceBefore});
    t.emplace("sa", WordInfo{Word::SpaceAfter});
    t.emplace("sl", WordInfo{Word::LineSpacing});
    t.emplace("slmult", WordInfo{Word::LineMultiple});
    t.emplace("ansicpg", WordInfo{Word::AnsiCodePage});
    t.emplace("deff", WordInfo{Word::DefaultFont});
    return t;
  }();
  return table;
}

class RtfReader {
 public:
  explicit RtfReader(std::string_view in) : in_(in) {}

  RichDocument read() {
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      if (c == '{') {
        flushText();
        fallbackLeft_ = 0;
        openGroup();
      } else if (c == '}') {
        flushText();
        fallbackLeft_ = 0;
        // The document's own group ends the document, in the state its last paragraph has.
        if (skippedDepth_ == 0 && stack_.size() <= 1) break;
        closeGroup();
      } else if (c == '\\') {
        readControl();
      } else if (c == '\r' || c == '\n') {
        // Line ends in RTF are for its writers' convenience, not text.
      } else if (!takeFallback()) {
        textByte(static_cast<unsigned char>(c));
      }
    }
    // Bytes cut short end here too: what was read stays.
    flushText();
    if (!paragraph_.runs.empty()) endParagraph(false);
    return std::move(document_);
  }

 private:
  bool skipping() const { return skippedDepth_ > 0 || state_.destination == Destination::Skip; }

  // After \u, the next \uc characters stand in for it in readers without Unicode.
  bool takeFallback() {
    if (fallbackLeft_ == 0) return false;
    --fallbackLeft_;
    return true;
  }

  void openGroup() {
    if (skippedDepth_ > 0 || stack_.size() >= static_cast<std::size_t>(kMaxGroupDepth)) {
      ++skippedDepth_;
      return;
    }
    stack_.push_back(state_);
  }

  void closeGroup() {
    if (skippedDepth_ > 0) {
      --skippedDepth_;
      return;
    }
    if (state_.destination == Destination::FontTable) commitFontEntry();
    state_ = stack_.back();
    stack_.pop_back();
  }

  void readControl() {
    if (pos_ >= in_.size()) return;
    const char first = in_[pos_];
    if (!isLetter(first)) {
      ++pos_;
      if (first == '\'') {
        int value = 0, digits = 0;
        while (digits < 2 && pos_ < in_.size() && hexValue(in_[pos_]) >= 0) {
          value = value * 16 + hexValue(in_[pos_++]);
          ++digits;
        }
        if (takeFallback() || digits == 0) return;
        textByte(static_cast<unsigned char>(value));
        return;
      }
      if (!takeFallback()) controlSymbol(first);
      return;
    }
    const std::size_t start = pos_;
    while (pos_ < in_.size() && isLetter(in_[pos_])) ++pos_;
    const std::string_view name = in_.substr(start, pos_ - start);
    bool negative = false, hasParameter = false;
    long parameter = 0;
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && isDigit(in_[pos_])) {
      const int digit = in_[pos_++] - '0';
      parameter = parameter > (kMaxParameter - digit) / 10 ? kMaxParameter : parameter * 10 + digit;
      hasParameter = true;
    }
    if (negative) parameter = -parameter;
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    if (name == "bin") {
      // Raw bytes follow (inside pictures and objects); they may hold braces, so they are
      // stepped over even where everything is skipped.
      const std::size_t count = static_cast<std::size_t>(std::max(parameter, 0L));
      pos_ += std::min(count, in_.size() - pos_);
      return;
    }
    if (takeFallback()) return;
    controlWord(name, hasParameter, parameter);
  }

  void controlSymbol(char c) {
    if (skipping()) return;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        textByte(static_cast<unsigned char>(c));
        break;
      case '~': addUnit(u'\u00A0'); break;
      case '-': addUnit(u'\u00AD'); break;
      case '_': addUnit(u'\u2011'); break;
      case '*': flushText(); state_.destination = Destination::Skip; break;
      case '\r':
      case '\n':
        if (state_.destination == Destination::Text) endParagraph(false);
        break;
      default: break;
    }
  }

  void controlWord(std::string_view name, bool hasParameter, long p) {
    if (name != "u") flushText();
    if (skipping()) return;
    const auto found = words().find(name);
    const WordInfo info = found == words().end() ? WordInfo{Word::Unknown} : found->second;
    const Word word = info.word;
    switch (word) {
      case Word::SkipDestination: state_.destination = Destination::Skip; return;
      case Word::FontTable: state_.destination = Destination::FontTable; return;
      case Word::ColorTable:
        state_.destination = Destination::ColorTable;
        colors_.clear();
        return;
      case Word::AnsiCodePage:
        if (const char* codePage = codePageByNumber(p)) documentCodePage_ = codePage;
        return;
      case Word::DefaultFont: defaultFont_ = p; return;
      // Text of every destination, font names included.
      case Word::Unicode:
        if (!hasParameter) return;
        // Writers give units above 32767 as negative numbers.
        addUnit(p < 0 && p >= -32768 ? char16_t(p + 65536) : p >= 0 && p <= 0xFFFF ? char16_t(p) : u'\uFFFD');
        fallbackLeft_ = state_.unicodeSkip;
        return;
      case Word::UnicodeSkip:
        if (hasParameter) state_.unicodeSkip = static_cast<int>(std::clamp(p, 0L, long{kMaxUnicodeSkip}));
        return;
      default: break;
    }
    if (state_.destination == Destination::FontTable) return fontTableWord(name, p);
    if (state_.destination == Destination::ColorTable) {
      int* component = name == "red" ? &red_ : name == "green" ? &green_ : name == "blue" ? &blue_ : nullptr;
      if (component) {
        *component = static_cast<int>(std::clamp(p, 0L, 255L));
        colorGiven_ = true;
      }
      return;
    }
    CharState& chars = state_.chars;
    ParagraphFormat& paragraph = state_.paragraph;
    const bool on = !hasParameter || p != 0;
    switch (word) {
      case Word::Par: endParagraph(false); break;
      case Word::Row: endParagraph(true); break;
      case Word::Line: emit("\n"); break;
      case Word::Tab: emit("\t"); break;
      case Word::Special: addUnit(info.character); break;
      case Word::Plain: chars = CharState{}; break;
      case Word::Font: chars.font = hasParameter ? p : 0; break;
      case Word::FontSize: chars.halfPoints = hasParameter ? static_cast<int>(std::clamp(p, 1L, long{kMaxHalfPoints})) : 24; break;
      case Word::Bold: chars.bold = on; break;
      case Word::Italic: chars.italic = on; break;
      case Word::Underline: chars.underline = on; break;
      case Word::NoUnderline: chars.underline = false; break;
      case Word::Strike: chars.strike = on; break;
      case Word::Hidden: chars.hidden = on; break;
      case Word::Color: chars.color = hasParameter ? p : 0; break;
      case Word::Highlight: chars.highlight = hasParameter ? p : 0; break;
      case Word::Pard: paragraph = ParagraphFormat{}; break;
      case Word::AlignLeft: paragraph.alignment = Alignment::Left; break;
      case Word::AlignCenter: paragraph.alignment = Alignment::Center; break;
      case Word::AlignRight: paragraph.alignment = Alignment::Right; break;
      case Word::AlignJustify: paragraph.alignment = Alignment::Justify; break;
      case Word::LeftIndent: paragraph.leftIndent = clampTwips(p); break;
      case Word::RightIndent: paragraph.rightIndent = clampTwips(p); break;
      case Word::FirstIndent: paragraph.firstLineIndent = clampTwips(p); break;
      case Word::SpaceBefore: paragraph.spaceBefore = std::max(0, clampTwips(p)); break;
      case Word::SpaceAfter: paragraph.spaceAfter = std::max(0, clampTwips(p)); break;
      case Word::LineSpacing:
        // Positive: at least; negative: exactly; 0: by the font. \slmult1 turns "at least"
        // into a multiple of the single line.
        if (p == 0) {
          paragraph.lineSpacingRule = LineSpacingRule::Auto;
          paragraph.lineSpacing = 0;
        } else {
          paragraph.lineSpacingRule = p > 0 ? LineSpacingRule::AtLeast : LineSpacingRule::Exactly;
          paragraph.lineSpacing = std::abs(clampTwips(p));
        }
        break;
      case Word::LineMultiple:
        if (on && paragraph.lineSpacingRule == LineSpacingRule::AtLeast)
          paragraph.lineSpacingRule = LineSpacingRule::Multiple;
        else if (!on && paragraph.lineSpacingRule == LineSpacingRule::Multiple)
          paragraph.lineSpacingRule = LineSpacingRule::AtLeast;
        break;
      default: break;
    }
  }

  void fontTableWord(std::string_view name, long p) {
    if (name == "f") {
      commitFontEntry();
      fontEntryOpen_ = true;
      fontEntryIndex_ = p;
      fontEntry_ = FontEntry{};
    } else if (fontEntryOpen_ && name == "fcharset") {
      fontEntry_.codePage = codePageOfCharset(p);
    } else if (fontEntryOpen_ && name == "cpg") {
      if (const char* codePage = codePageByNumber(p)) fontEntry_.codePage = codePage;
    }
  }

  void commitFontEntry() {
    flushText();
    if (!fontEntryOpen_) return;
    fontEntryOpen_ = false;
    std::string& name = fontEntry_.name;
    const auto first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
    fonts_.emplace(fontEntryIndex_, std::move(fontEntry_));
  }

  void commitColor() {
    colors_.push_back(colorGiven_ ? std::optional<Color>(0xFF000000u | Color(red_) << 16 | Color(green_) << 8 | Color(blue_))
                                  : std::nullopt);
    red_ = green_ = blue_ = 0;
    colorGiven_ = false;
  }

  const FontEntry* fontOf(long index) const {
    auto it = index >= 0 ? fonts_.find(index) : fonts_.end();
    if (it == fonts_.end()) it = fonts_.find(defaultFont_);
    return it == fonts_.end() ? nullptr : &it->second;
  }

  std::optional<Color> colorAt(long index) const {
    if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size()) return std::nullopt;
    return colors_[static_cast<std::size_t>(index)];
  }

  // The code page of \'hh bytes here: the font's character set, else the document's.
  const char* byteCodePage() const {
    if (state_.destination == Destination::FontTable)
      return fontEntry_.codePage ? fontEntry_.codePage : documentCodePage_;
    const FontEntry* font = fontOf(state_.chars.font);
    return font && font->codePage ? font->codePage : documentCodePage_;
  }

  void textByte(unsigned char c) {
    if (skipping()) return;
    switch (state_.destination) {
      case Destination::ColorTable:
        if (c == ';') commitColor();
        return;
      case Destination::FontTable:
        if (c == ';') return commitFontEntry();
        if (!fontEntryOpen_) return;
        break;
      default:
        if (c < 0x20 && c != '\t') return;
        break;
    }
    const char* codePage = byteCodePage();
    if (!pendingUnits_.empty() || (!pendingBytes_.empty() && pendingCodePage_ != codePage)) flushText();
    pendingCodePage_ = codePage;
    pendingBytes_ += static_cast<char>(c);
  }

  void addUnit(char16_t unit) {
    if (skipping()) return;
    if (!pendingBytes_.empty()) flushText();
    pendingUnits_ += unit;
  }

  // Double-byte characters arrive as two \'hh escapes, surrogate pairs as two \u: both are
  // collected and converted at the next change of format.
  void flushText() {
    std::string utf8;
    if (!pendingBytes_.empty()) utf8 = codePageToUtf8(pendingBytes_, pendingCodePage_);
    if (!pendingUnits_.empty()) utf8 += utf16ToUtf8(pendingUnits_);
    pendingBytes_.clear();
    pendingUnits_.clear();
    if (!utf8.empty()) emit(withoutControls(std::move(utf8), state_.destination == Destination::Text));
  }

  void emit(const std::string& utf8) {
    if (utf8.empty()) return;
    if (state_.destination == Destination::FontTable) {
      if (fontEntryOpen_) fontEntry_.name += utf8;
      return;
    }
    if (state_.destination != Destination::Text || state_.chars.hidden) return;
    CharFormat format = resolvedFormat();
    if (!paragraph_.runs.empty() && paragraph_.runs.back().format == format)
      paragraph_.runs.back().text += utf8;
    else
      paragraph_.runs.push_back(TextRun{utf8, std::move(format)});
  }

  CharFormat resolvedFormat() const {
    const CharState& chars = state_.chars;
    CharFormat format;
    if (const FontEntry* font = fontOf(chars.font)) format.fontName = font->name;
    format.halfPoints = chars.halfPoints;
    format.bold = chars.bold;
    format.italic = chars.italic;
    format.underline = chars.underline;
    format.strike = chars.strike;
    format.color = colorAt(chars.color);
    format.highlight = colorAt(chars.highlight);
    return format;
  }

  void endParagraph(bool rowEnd) {
    flushText();
    // A row's last cell ends with a cell mark like the others; the row needs no tab after it.
    if (rowEnd && !paragraph_.runs.empty() && paragraph_.runs.back().text.ends_with('\t')) {
      paragraph_.runs.back().text.pop_back();
      if (paragraph_.runs.back().text.empty()) paragraph_.runs.pop_back();
    }
    paragraph_.format = state_.paragraph;
    paragraph_.endFormat = resolvedFormat();
    document_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = Paragraph{};
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  GroupState state_;
  std::vector<GroupState> stack_;
  int skippedDepth_ = 0;  // groups opened beyond kMaxGroupDepth, skipped with their content
  int fallbackLeft_ = 0;

  const char* documentCodePage_ = kAnsiCodePage;
  long defaultFont_ = 0;
  std::map<long, FontEntry> fonts_;
  bool fontEntryOpen_ = false;
  long fontEntryIndex_ = 0;
  FontEntry fontEntry_;
  std::vector<std::optional<Color>> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorGiven_ = false;

  std::string pendingBytes_;
  const char* pendingCodePage_ = nullptr;
  std::u16string pendingUnits_;

  RichDocument document_;
  Paragraph paragraph_;
};

}  // namespace

std::optional<RichDocument> readRtf(std::string_view bytes) {
  if (!bytes.starts_with("{\\rtf")) return std::nullopt;
  return RtfReader(bytes).read();
}

std::optional<RichDocument> readRtf(std::span<const std::uint8_t> bytes) {
  return readRtf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace platform::richtext
