#pragma once
// Keystrokes in the send-keys notation, injected as keyboard input of the virtual screen (they
// reach the foreground window). The notation: "+" Shift, "^" Ctrl and "%" Alt hold for the
// next key or the parenthesised group after them; "~" is Enter; "{NAME}" a named key (F1 to
// F16, ENTER, TAB, ESC, BS, DEL, INS, HOME, END, PGUP, PGDN, UP, DOWN, LEFT, RIGHT, ...),
// "{x}" the character x itself (so "{+}" and "{%}" type them) and "{NAME n}" the key n times;
// letters, digits and blanks are their keys, other characters (UTF-8) are typed as characters.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv {

// One key event: a virtual key going down or up, or (Key 0) a typed character.
struct TKeyStroke {
  std::uint16_t Key = 0;
  bool Down = true;
  char16_t Char = 0;
  bool operator==(const TKeyStroke&) const = default;
};

// The Windows keys, which the virtual screen's key codes do not name.
constexpr std::uint16_t VK_LWIN = 0x5B, VK_RWIN = 0x5C;

// The events the text stands for, modifiers pressed before and released after their key or
// group; nullopt for malformed text (an unknown name, an unclosed brace or parenthesis, a
// modifier without its key, a missing repeat count or one above 255).
std::optional<std::vector<TKeyStroke>> ParseSendKeys(std::string_view keys);

// Injects the events of the text; false (nothing sent) for malformed text.
bool SendKeys(std::string_view keys);
// Injects the events in order, each key with the modifiers held down before it; a key's
// character is the one it types with them (Ctrl+V types 0x16, Shift+a "A", Alt+f nothing).
void SendKeyStrokes(const std::vector<TKeyStroke>& strokes);

}  // namespace zorv
