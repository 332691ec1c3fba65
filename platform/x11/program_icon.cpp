#include "program_icon.h"

#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <vector>

#include "platform/debug_output.h"
#include "platform/gdiplus/image.h"
#include "platform/x11/x_display.h"
#include "reply.h"

namespace platform::x11 {
namespace {

struct ProgramIcon {
  std::mutex m;  // guards everything below
  std::span<const std::uint8_t> png;  // the program's, kept for its life
  bool decoded = false;
  // _NET_WM_ICON's cardinals: width, height, then the rows of non-premultiplied ARGB pixels.
  std::vector<std::uint32_t> cardinals;
  xcb_connection_t* internedOn = nullptr;
  xcb_atom_t atom = XCB_ATOM_NONE;
};

ProgramIcon& icon() {
  static ProgramIcon i;
  return i;
}

std::vector<std::uint32_t> decode(std::span<const std::uint8_t> png) {
  std::vector<std::uint32_t> cardinals;
  try {
    const gdiplus::Bitmap picture = gdiplus::Bitmap::decode(png);
    const int width = picture.width(), height = picture.height();
    cardinals.reserve(2 + static_cast<std::size_t>(width) * height);
    cardinals.push_back(static_cast<std::uint32_t>(width));
    cardinals.push_back(static_cast<std::uint32_t>(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) cardinals.push_back(picture.pixel(x, y));
  } catch (const std::exception& e) {
    debugOutput(std::string("x11: the program's icon is left out: ") + e.what());
    cardinals.clear();
  }
  return cardinals;
}

}  // namespace

void SetProgramIcon(std::span<const std::uint8_t> png) {
  // Decoded at the first window, not here: GDI+ starts then, after the program has chosen its
  // fonts configuration (which fontconfig reads once, at its first use).
  std::lock_guard g(icon().m);
  icon().png = png;
  icon().decoded = false;
  icon().cardinals.clear();
}

void PutProgramIcon(xcb_connection_t* c, xcb_window_t window) {
  ProgramIcon& i = icon();
  std::lock_guard g(i.m);
  if (!i.decoded && !i.png.empty()) i.cardinals = decode(i.png);
  i.decoded = true;
  if (i.cardinals.empty()) return;
  if (i.internedOn != c) {
    // Once per connection: the one round trip of the icon.
    static constexpr char kName[] = "_NET_WM_ICON";
    Reply<xcb_intern_atom_reply_t> atom(WaitReply(xcb_intern_atom_reply, c, xcb_intern_atom(c, 0, sizeof kName - 1, kName)));
    if (!atom) return;
    i.atom = atom->atom;
    i.internedOn = c;
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, i.atom, XCB_ATOM_CARDINAL, 32,
                      static_cast<std::uint32_t>(i.cardinals.size()), i.cardinals.data());
}

}  // namespace platform::x11
