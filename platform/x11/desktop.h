#pragma once
// What lies beyond this program's windows on the server: the root window's pixels, input sent
// as a person's through XTest (to whichever client's window the server picks), and the XKB
// bell. Root coordinates. Any thread: xcb serialises the requests, and the keys lent to
// characters are guarded here.

#include <xcb/xcb.h>
#include <xcb/xcb_cursor.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/presenter.h"
#include "platform/x11/window_props.h"

namespace platform::x11 {

class Keyboard;
using win::Cursor;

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

  // The X cursor of a shape: a standard one from the person's cursor theme (Xcursor.theme of
  // the server's resources, found along $XCURSOR_PATH), else the cursor font's glyph; a RENDER
  // cursor for a picture (the arrow where the server lacks RENDER). A standard shape is made
  // once and kept while the display lives; a picture's cursor is freed once the picture is gone
  // (a window showing it keeps it on the server until its cursor changes).
  xcb_cursor_t CursorOf(const Cursor& cursor);

  // A top-level window as a person sees it: the client window inside a manager's frame.
  struct TopWindow {
    xcb_window_t id = 0;
    std::uint32_t ourHandle = 0;  // one of this system's windows: its window handle (MarkOwn)
    std::string className;        // WM_CLASS's class
    std::string title;            // _NET_WM_NAME, else WM_NAME
    int x = 0, y = 0, width = 0, height = 0;  // root coordinates
    bool viewable = false;
    bool iconic = false;
    int pid = 0;  // _NET_WM_PID; 0 without it
  };
  // The top-level windows, bottom of the stacking first: the manager's client list where a
  // manager keeps one (minimized windows too), else the root's mapped children. Each is
  // watched for its end (a DestroyNotify on this connection).
  std::vector<TopWindow> TopLevelWindows();
  // The top-level window taking the mouse at a root point (input shapes count); nullopt over
  // the bare root.
  std::optional<TopWindow> TopLevelAt(int rootX, int rootY);
  // The top-level window holding the keyboard focus; nullopt when none does.
  std::optional<TopWindow> FocusedTopLevel();
  // Asks for a window to be the active one: of the manager where one runs, else the focus.
  void Activate(xcb_window_t client, bool windowManager);
  // Moves and sizes another client's window to outer bounds, its manager's frame included (a
  // manager may adjust it).
  void Place(xcb_window_t client, int rootX, int rootY, int width, int height);
  // Marks a window of ours with its window handle, so every program of the system knows it.
  void MarkOwn(xcb_window_t window, std::uint32_t handle);
  // Gives the keys lent to characters their empty map again (the display's end), done when
  // this returns.
  void RestoreLentKeys();

 private:
  void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0);
  xcb_atom_t atom(const char* name);
  // The client inside a root child: the window with WM_STATE (the child or below it), else the
  // child itself.
  xcb_window_t clientOf(xcb_window_t top);
  // The clients of several root children, searched together.
  std::vector<xcb_window_t> clientsOf(const std::vector<xcb_window_t>& tops);
  struct DescriptionAsked;
  DescriptionAsked askDescription(xcb_window_t client);
  std::optional<TopWindow> describe(const DescriptionAsked& asked);
  std::optional<TopWindow> describe(xcb_window_t client);
  // The manager's frame around a client (_NET_FRAME_EXTENTS); nullopt without one.
  std::optional<FrameExtents> frameOf(xcb_window_t client);
  // A standard shape from the cursor theme; XCB_NONE when the theme has none (cursorsM_ held).
  xcb_cursor_t themeCursorOf(Cursor::Standard shape);

  xcb_connection_t* c_;
  xcb_window_t root_;
  int rootWidth_, rootHeight_;
  bool xtest_ = false;
  bool readable_ = false;  // the root's pixels are 32-bit, least significant byte first
  bool shm_ = false;
  xcb_atom_t wmState_ = 0, wmClass_ = 0, wmName_ = 0, netWmName_ = 0, utf8_ = 0, clientList_ = 0, activeWindow_ = 0,
             ownHandle_ = 0, wmPid_ = 0, frameExtents_ = 0;

  std::uint32_t argbFormat_ = 0;  // RENDER's 32-bit ARGB picture format; 0 without RENDER
  const xcb_screen_t* screen_;
  xcb_font_t cursorFont_ = 0;
  // The cursor theme's loader, made with the first standard cursor; null when it could not be.
  std::unique_ptr<xcb_cursor_context_t, void (*)(xcb_cursor_context_t*)> theme_{nullptr, xcb_cursor_context_free};
  bool themeTried_ = false;
  std::map<int, xcb_cursor_t> standardCursors_;
  // Held weakly: a program that loads a new picture each time a form opens would otherwise keep
  // every picture and its cursor for its life.
  std::map<const void*, std::pair<std::weak_ptr<const void>, xcb_cursor_t>> pictureCursors_;
  std::mutex cursorsM_;  // the two above

  std::mutex m_;  // the keys lent to characters
  std::vector<xcb_keycode_t> spare_;
  bool spareRead_ = false;
  std::size_t nextSpare_ = 0;
  std::vector<xcb_keycode_t> lent_;
};

}  // namespace platform::x11
