#pragma once
// What lies beyond this program's windows on the server: the root window's pixels, input sent
// as a person's through XTest (to whichever client's window the server picks), and the XKB
// bell. Root coordinates. Any thread: xcb serialises the requests, and the keys lent to
// characters are guarded here.

#include <xcb/xcb.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::x11 {

class Keyboard;

class Desktop {
 public:
  Desktop(xcb_connection_t* connection, const xcb_screen_t* screen);

  // The root's pixels in a rectangle as rows of 0xFFRRGGBB; parts beyond the root are
  // `outside`. MIT-SHM where the server shares memory, GetImage otherwise; nullopt when the
  // server's pixel format is not 32-bit true colour.
  std::optional<std::vector<std::uint32_t>> ReadRoot(int x, int y, int width, int height, std::uint32_t outside);

  // False without XTest.
  bool FakeMotion(int rootX, int rootY);
  bool FakeButton(int button, bool down);  // 0 left, 1 right, 2 middle
  bool FakeWheel(int delta);               // a notch per 120, at least one for any other delta
  // The first key whose first level is the virtual key; false when none is.
  bool FakeKey(const Keyboard& keyboard, unsigned virtualKey, bool down);
  // Types a character: its key (with Shift for a second level), else a spare key lent to it.
  bool FakeChar(const Keyboard& keyboard, char16_t ch);

  void Bell();
  // Gives the keys lent to characters their empty map again (the display's end).
  void RestoreLentKeys();

 private:
  void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0);

  xcb_connection_t* c_;
  xcb_window_t root_;
  int rootWidth_, rootHeight_;
  bool xtest_ = false;
  bool readable_ = false;  // the root's pixels are 32-bit, least significant byte first
  bool shm_ = false;

  std::mutex m_;  // the keys lent to characters
  std::vector<xcb_keycode_t> spare_;
  bool spareRead_ = false;
  std::size_t nextSpare_ = 0;
  std::vector<xcb_keycode_t> lent_;
};

}  // namespace platform::x11
