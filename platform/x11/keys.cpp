#include "keys.h"

// xcb's XKB header names a field `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/utf.h"
#include "reply.h"

namespace platform::x11 {
namespace {

struct KeysymKey {
  std::uint32_t keysym;
  unsigned virtualKey;
};

// Keys that are not letters, digits or function keys.
constexpr KeysymKey kNamedKeys[] = {
    {XKB_KEY_BackSpace, 0x08}, {XKB_KEY_Tab, 0x09},       {XKB_KEY_Return, 0x0D},    {XKB_KEY_KP_Enter, 0x0D},
    {XKB_KEY_Shift_L, 0x10},   {XKB_KEY_Shift_R, 0x10},   {XKB_KEY_Control_L, 0x11}, {XKB_KEY_Control_R, 0x11},
    {XKB_KEY_Alt_L, 0x12},     {XKB_KEY_Alt_R, 0x12},     {XKB_KEY_Pause, 0x13},     {XKB_KEY_Caps_Lock, 0x14},
    {XKB_KEY_Escape, 0x1B},    {XKB_KEY_space, 0x20},     {XKB_KEY_Prior, 0x21},     {XKB_KEY_Next, 0x22},
    {XKB_KEY_End, 0x23},       {XKB_KEY_Home, 0x24},      {XKB_KEY_Left, 0x25},      {XKB_KEY_Up, 0x26},
    {XKB_KEY_Right, 0x27},     {XKB_KEY_Down, 0x28},      {XKB_KEY_Print, 0x2C},     {XKB_KEY_Insert, 0x2D},
    {XKB_KEY_Delete, 0x2E},    {XKB_KEY_Super_L, 0x5B},   {XKB_KEY_Super_R, 0x5C},   {XKB_KEY_Menu, 0x5D},
    {XKB_KEY_KP_Multiply, 0x6A}, {XKB_KEY_KP_Add, 0x6B},  {XKB_KEY_KP_Subtract, 0x6D}, {XKB_KEY_KP_Decimal, 0x6E},
    {XKB_KEY_KP_Divide, 0x6F}, {XKB_KEY_Num_Lock, 0x90},  {XKB_KEY_Scroll_Lock, 0x91},
    {XKB_KEY_semicolon, 0xBA}, {XKB_KEY_equal, 0xBB},     {XKB_KEY_comma, 0xBC},     {XKB_KEY_minus, 0xBD},
    {XKB_KEY_period, 0xBE},    {XKB_KEY_slash, 0xBF},     {XKB_KEY_grave, 0xC0},     {XKB_KEY_bracketleft, 0xDB},
    {XKB_KEY_backslash, 0xDC}, {XKB_KEY_bracketright, 0xDD}, {XKB_KEY_apostrophe, 0xDE},
};

}  // namespace

unsigned VirtualKeyOfKeysym(std::uint32_t keysym) {
  if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return 'A' + (keysym - XKB_KEY_a);
  if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return 'A' + (keysym - XKB_KEY_A);
  if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return '0' + (keysym - XKB_KEY_0);
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) return 0x70 + (keysym - XKB_KEY_F1);
  if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) return 0x60 + (keysym - XKB_KEY_KP_0);
  for (const auto& k : kNamedKeys)
    if (k.keysym == keysym) return k.virtualKey;
  return 0;
}

std::uint32_t KeysymOfChar(char16_t ch) {
  switch (ch) {
    case u'\r':
    case u'\n': return XKB_KEY_Return;
    case u'\t': return XKB_KEY_Tab;
    case u'\b': return XKB_KEY_BackSpace;
    case 0x1B: return XKB_KEY_Escape;
    default: break;
  }
  if (ch < 0x20 || ch == 0x7F || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return xkb_utf32_to_keysym(ch);
}

Keyboard::Keyboard(xcb_connection_t* connection) {
  if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbFirstEvent_, nullptr))
    throw std::runtime_error("the server has no XKB");
  // A client using XKB hears of map changes only through XKB's own events.
  const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
  const std::uint16_t parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                              XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                              XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
  xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, nullptr);
  context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
  if (context_ && device >= 0) keymap_ = xkb_x11_keymap_new_from_device(context_, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap_) state_ = xkb_x11_state_new_from_device(keymap_, connection, device);
  if (!state_) {
    this->~Keyboard();
    throw std::runtime_error("cannot read the keyboard map");
  }
  // The modifier masks of Super and Num Lock, from the core modifier map.
  auto cookie = xcb_get_modifier_mapping(connection);
  if (auto* reply = WaitReply(xcb_get_modifier_mapping_reply, connection, cookie)) {
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    const int available = xcb_get_modifier_mapping_keycodes_length(reply);
    for (int mod = 3; mod < 8; ++mod)  // Mod1 .. Mod5
      for (int i = 0; i < perModifier && mod * perModifier + i < available; ++i) {
        const std::uint32_t sym = firstSym(codes[mod * perModifier + i]);
        if ((sym == XKB_KEY_Super_L || sym == XKB_KEY_Super_R) && !superMask_) superMask_ = 1u << mod;
        if (sym == XKB_KEY_Num_Lock && !numLockMask_) numLockMask_ = 1u << mod;
      }
    std::free(reply);
  }
}

bool Keyboard::IsMapChange(const xcb_generic_event_t* event) const {
  if ((event->response_type & 0x7F) != xkbFirstEvent_) return false;
  // XKB's events share one number and tell themselves apart by their second byte.
  const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t*>(event)[1];
  return xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY;
}

Keyboard::~Keyboard() {
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (context_) xkb_context_unref(context_);
  state_ = nullptr;
  keymap_ = nullptr;
  context_ = nullptr;
}

std::uint32_t Keyboard::firstSym(xcb_keycode_t code) const {
  const xkb_keysym_t* syms = nullptr;
  if (xkb_keymap_key_get_syms_by_level(keymap_, code, 0, 0, &syms) < 1 || !syms) return XKB_KEY_NoSymbol;
  return syms[0];
}

unsigned Keyboard::VirtualKey(xcb_keycode_t code) const { return VirtualKeyOfKeysym(firstSym(code)); }

std::vector<xcb_keycode_t> Keyboard::KeyCodes(unsigned virtualKey) const {
  std::vector<xcb_keycode_t> codes;
  const xkb_keycode_t lo = xkb_keymap_min_keycode(keymap_), hi = xkb_keymap_max_keycode(keymap_);
  for (xkb_keycode_t k = lo; k <= hi && k <= 255; ++k)
    if (VirtualKey(static_cast<xcb_keycode_t>(k)) == virtualKey) codes.push_back(static_cast<xcb_keycode_t>(k));
  return codes;
}

std::optional<Keyboard::KeyOfSym> Keyboard::KeyOfKeysym(std::uint32_t keysym) const {
  if (!keysym) return std::nullopt;
  const xkb_keycode_t lo = xkb_keymap_min_keycode(keymap_), hi = xkb_keymap_max_keycode(keymap_);
  for (xkb_level_index_t level = 0; level < 2; ++level)
    for (xkb_keycode_t k = lo; k <= hi && k <= 255; ++k) {
      const xkb_keysym_t* syms = nullptr;
      const int n = xkb_keymap_key_get_syms_by_level(keymap_, k, 0, level, &syms);
      if (n == 1 && syms[0] == keysym) return KeyOfSym{static_cast<xcb_keycode_t>(k), level == 1};
    }
  return std::nullopt;
}

std::vector<xcb_keycode_t> Keyboard::SpareKeyCodes() const {
  std::vector<xcb_keycode_t> codes;
  const xkb_keycode_t lo = std::max<xkb_keycode_t>(8, xkb_keymap_min_keycode(keymap_));
  const xkb_keycode_t hi = xkb_keymap_max_keycode(keymap_);
  for (xkb_keycode_t k = lo; k <= hi && k <= 255; ++k)
    if (xkb_keymap_num_layouts_for_key(keymap_, k) == 0) codes.push_back(static_cast<xcb_keycode_t>(k));
  return codes;
}

std::u16string Keyboard::Text(xcb_keycode_t code, std::uint16_t state) const {
  // The core event's state: modifiers in the low byte, the group in bits 13-14.
  xkb_state_update_mask(state_, state & 0xFF, 0, 0, 0, 0, (state >> 13) & 3);
  char buf[64];
  const int n = xkb_state_key_get_utf8(state_, code, buf, sizeof buf);
  xkb_state_update_mask(state_, 0, 0, 0, 0, 0, 0);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return {};
  std::u16string text = platform::utf8ToUtf16(std::string(buf, static_cast<std::size_t>(n)));
  // Control characters other than the ones keys type on their own are not text.
  if (text.size() == 1 && text[0] < 0x20 && text[0] != u'\r' && text[0] != u'\b' && text[0] != u'\t' && text[0] != 0x1B)
    return {};
  if (text.size() == 1 && text[0] == 0x7F) return {};
  return text;
}

}  // namespace platform::x11
