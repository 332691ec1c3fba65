#include "base/send_keys.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/class_info.h"
#include "platform/utf.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/virtual_screen.h"

namespace zorv {
namespace {

constexpr int kMaxRepeat = 255;

struct NamedKey {
  const char* name;
  std::uint16_t key;
};

constexpr NamedKey kNamedKeys[] = {
    {"BACKSPACE", 0x08}, {"BS", 0x08},      {"BKSP", 0x08},     {"TAB", 0x09},    {"CLEAR", 0x0C},
    {"ENTER", 0x0D},     {"BREAK", 0x13},   {"CAPSLOCK", 0x14}, {"ESC", 0x1B},    {"ESCAPE", 0x1B},
    {"PGUP", 0x21},      {"PGDN", 0x22},    {"END", 0x23},      {"HOME", 0x24},   {"LEFT", 0x25},
    {"UP", 0x26},        {"RIGHT", 0x27},   {"DOWN", 0x28},     {"PRTSC", 0x2C},  {"INSERT", 0x2D},
    {"INS", 0x2D},       {"DELETE", 0x2E},  {"DEL", 0x2E},      {"HELP", 0x2F},   {"NUMLOCK", 0x90},
    {"SCROLLLOCK", 0x91}, {"LWIN", VK_LWIN}, {"RWIN", VK_RWIN},
};

std::optional<std::uint16_t> namedKey(std::string_view name) {
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) {
        n = -1;
        break;
      }
      n = n * 10 + (c - '0');
      if (n > 16) break;
    }
    if (n >= 1 && n <= 16) return static_cast<std::uint16_t>(vcl::VK_F1 + n - 1);
  }
  for (const NamedKey& k : kNamedKeys)
    if (platform::SameText(name, k.name)) return k.key;
  return std::nullopt;
}

std::uint16_t modifierKey(char c) { return c == '+' ? vcl::VK_SHIFT : c == '^' ? vcl::VK_CONTROL : vcl::VK_MENU; }

// The length of the UTF-8 sequence a byte starts (a stray byte counts alone).
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  return 1;
}

// One character (UTF-8): its key for letters, digits and the blank, else typed as a character.
void addChar(std::vector<TKeyStroke>& out, std::string_view utf8) {
  const auto u = static_cast<unsigned char>(utf8[0]);
  if (utf8.size() == 1 && (std::isalnum(u) || u == ' ')) {
    const auto key = static_cast<std::uint16_t>(std::toupper(u));
    out.push_back({key, true, static_cast<char16_t>(u)});
    out.push_back({key, false, 0});
    return;
  }
  for (char16_t unit : platform::utf8ToUtf16(utf8)) out.push_back({0, true, unit});
}

// Whether the text is exactly one UTF-8 character.
bool isOneCharacter(std::string_view text) {
  return !text.empty() && sequenceLength(static_cast<unsigned char>(text[0])) == text.size();
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool parse(std::vector<TKeyStroke>& out, bool inGroup) {
    std::vector<std::uint16_t> held;  // modifiers waiting for their key or group
    auto release = [&] {
      for (auto it = held.rbegin(); it != held.rend(); ++it) out.push_back({*it, false, 0});
      held.clear();
    };
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '+' || c == '^' || c == '%') {
        const std::uint16_t key = modifierKey(c);
        held.push_back(key);
        out.push_back({key, true, 0});
        continue;
      }
      if (c == ')') {
        if (!inGroup || !held.empty()) return false;
        return true;
      }
      if (c == '(') {
        if (!parse(out, true)) return false;
      } else if (c == '{') {
        if (!braced(out)) return false;
      } else if (c == '~') {
        out.push_back({vcl::VK_RETURN, true, u'\r'});
        out.push_back({vcl::VK_RETURN, false, 0});
      } else if (c == '}') {
        return false;
      } else {
        const std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(c)), text_.size() - pos_ + 1);
        addChar(out, text_.substr(pos_ - 1, length));
        pos_ += length - 1;
      }
      release();
    }
    return !inGroup && held.empty();
  }

 private:
  // After "{": a name or character, an optional count, then "}". "{}}" is the brace itself.
  bool braced(std::vector<TKeyStroke>& out) {
    std::size_t close = text_.find('}', pos_ + 1);
    if (close == std::string_view::npos) return false;
    std::string_view inside = text_.substr(pos_, close - pos_);
    pos_ = close + 1;
    int count = 1;
    if (std::size_t blank = inside.rfind(' '); blank != std::string_view::npos && blank > 0) {
      if (blank + 1 == inside.size()) return false;  // a blank without its count
      count = 0;
      for (char d : inside.substr(blank + 1)) {
        if (!std::isdigit(static_cast<unsigned char>(d))) return false;
        count = count * 10 + (d - '0');
        if (count > kMaxRepeat) return false;
      }
      inside = inside.substr(0, blank);
    }
    if (inside.empty()) return false;
    const std::optional<std::uint16_t> key = namedKey(inside);
    if (!key && !isOneCharacter(inside)) return false;
    for (int i = 0; i < count; ++i) {
      if (key) {
        out.push_back({*key, true, *key == vcl::VK_RETURN ? u'\r' : char16_t{0}});
        out.push_back({*key, false, 0});
      } else {
        addChar(out, inside);
      }
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The character a key types with the modifiers held, as the US keyboard layout gives it:
// Shift gives a capital letter and a digit's symbol, Ctrl a letter's control character
// (Ctrl+V is 0x16, never "v") and nothing for other keys, Alt nothing (its keys are commands).
char16_t typedChar(char16_t ch, const vcl::TShiftState& shift) {
  const bool letter = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
  if (shift.Contains(vcl::ssAlt)) return 0;
  if (shift.Contains(vcl::ssCtrl)) return letter ? static_cast<char16_t>(ch & 0x1F) : char16_t{0};
  if (!shift.Contains(vcl::ssShift)) return ch;
  if (letter) return static_cast<char16_t>(ch & ~0x20);
  if (ch >= u'0' && ch <= u'9') return u")!@#$%^&*("[ch - u'0'];
  return ch;
}

}  // namespace

std::optional<std::vector<TKeyStroke>> ParseSendKeys(std::string_view keys) {
  std::vector<TKeyStroke> out;
  Parser parser(keys);
  if (!parser.parse(out, false)) return std::nullopt;
  return out;
}

bool SendKeys(std::string_view keys) {
  auto strokes = ParseSendKeys(keys);
  if (!strokes) return false;
  SendKeyStrokes(*strokes);
  return true;
}

void SendKeyStrokes(const std::vector<TKeyStroke>& strokes) {
  vcl::TShiftState shift;
  for (const TKeyStroke& s : strokes) {
    if (s.Key == 0) {
      if (s.Char) vcl::SendChar(s.Char);
      continue;
    }
    const bool modifier = s.Key == vcl::VK_SHIFT || s.Key == vcl::VK_CONTROL || s.Key == vcl::VK_MENU;
    const vcl::TShiftStateItem item = s.Key == vcl::VK_SHIFT ? vcl::ssShift : s.Key == vcl::VK_CONTROL ? vcl::ssCtrl : vcl::ssAlt;
    if (s.Down) {
      if (modifier) shift.Include(item);
      vcl::SendKeyDown(s.Key, shift);
      if (const char16_t ch = s.Char ? typedChar(s.Char, shift) : char16_t{0}) vcl::SendChar(ch);
    } else {
      if (modifier) shift.Exclude(item);
      vcl::SendKeyUp(s.Key, shift);
    }
  }
}

}  // namespace zorv
