#pragma once
// Keys between the window layer's virtual keys and the server's keysyms and key codes. Key
// codes come from the server's keyboard map (libxkbcommon-x11), so hot keys and virtual keys
// follow the layout the person uses.

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::x11 {

// The virtual key of a keysym; 0 for keysyms without one.
unsigned VirtualKeyOfKeysym(std::uint32_t keysym);
// The keysym typing a UTF-16 unit (Return for CR, Tab, BackSpace, Escape); 0 for none
// (surrogates, other control characters).
std::uint32_t KeysymOfChar(char16_t ch);

class Keyboard {
 public:
  // The core keyboard's map; throws std::runtime_error when the server lacks XKB.
  explicit Keyboard(xcb_connection_t* connection);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // The virtual key of a key code: what its first level shows (letters as upper case).
  unsigned VirtualKey(xcb_keycode_t code) const;
  // Key codes whose first level is the virtual key.
  std::vector<xcb_keycode_t> KeyCodes(unsigned virtualKey) const;
  // A key of the first group typing the keysym, and whether it needs Shift (its second level);
  // nullopt when no key types it so. Reads the map only (any thread).
  struct KeyOfSym {
    xcb_keycode_t code = 0;
    bool shift = false;
  };
  std::optional<KeyOfSym> KeyOfKeysym(std::uint32_t keysym) const;
  // Key codes the map gives no symbol: keys a character the map lacks can borrow.
  std::vector<xcb_keycode_t> SpareKeyCodes() const;
  // What the key types with the modifier state of a core event (its `state` field).
  std::u16string Text(xcb_keycode_t code, std::uint16_t state) const;
  // True for the server's events saying the keyboard map changed (asked for here): the
  // keyboard is then to be read anew.
  bool IsMapChange(const xcb_generic_event_t* event) const;
  // Modifier masks of the keys holding Super (the Win key) and Num Lock; 0 when none does.
  std::uint16_t SuperMask() const { return superMask_; }
  std::uint16_t NumLockMask() const { return numLockMask_; }

 private:
  std::uint32_t firstSym(xcb_keycode_t code) const;

  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  std::uint16_t superMask_ = 0, numLockMask_ = 0;
  std::uint8_t xkbFirstEvent_ = 0;
};

}  // namespace platform::x11
