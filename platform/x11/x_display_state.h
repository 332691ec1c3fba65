#pragma once
// What the parts of XDisplay share (x_display*.cpp): the connection and what the server offers,
// the mirror of our windows, their pixels, the input and hooks, other clients' windows.

#include <xcb/shm.h>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "clipboard.h"
#include "desktop.h"
#include "hook_grab.h"
#include "input_method.h"
#include "keys.h"
#include "platform/x11/x_display.h"

namespace platform::x11 {

enum AtomId {
  WM_PROTOCOLS, WM_DELETE_WINDOW, WM_NAME, WM_CLASS, UTF8_STRING, NET_WM_NAME, NET_WM_STATE, NET_WM_STATE_ABOVE,
  NET_WM_STATE_SKIP_TASKBAR, NET_WM_WINDOW_TYPE, NET_WM_WINDOW_TYPE_UTILITY, NET_WM_WINDOW_TYPE_NORMAL,
  NET_ACTIVE_WINDOW, NET_WORKAREA, WM_STATE, WM_CHANGE_STATE, NET_WM_STATE_HIDDEN, NET_WM_STATE_MAXIMIZED_VERT,
  NET_WM_STATE_MAXIMIZED_HORZ, NET_SUPPORTING_WM_CHECK, MANAGER, MOTIF_WM_HINTS, NET_WM_USER_TIME, NET_WM_CM, kAtomCount
};

// ICCCM's WM_STATE values.
constexpr std::uint32_t kNormalState = 1, kIconicState = 3;
// _NET_WM_STATE requests.
constexpr std::uint32_t kStateRemove = 0, kStateAdd = 1;

struct Window {
  HWND handle = 0;
  xcb_window_t x = 0;
  Look look;
  bool argb = false;
  bool inputOnly = false;  // shows nothing, takes the mouse (alpha below kInputOnlyAlpha, no compositor)
  // Made override-redirect (borderless and top-most); made again as a managed window when it
  // leaves the top-most band (SetTopMost(false) for a dialog of its own in front of it).
  bool bypass = false;
  bool mapped = false;
  // The server said it is mapped (MapNotify): only then can it take the keyboard focus.
  bool viewable = false;
  // Activated (or shown as the active window, or made again while it had the keyboard) and not
  // given the keyboard yet: it takes it once viewable, whoever has it then.
  bool pendingFocus = false;
  // Minimized and maximized as the window manager was last asked or last said (managed windows).
  bool iconic = false;
  bool maximized = false;
  bool flushQueued = false;
  // What changed since the last flush (window coordinates), a few parts apart: the flush
  // compares and sends each alone.
  std::vector<Rect> damage{Rect{0, 0, 1 << 29, 1 << 29}};
  xcb_rectangle_t geometry{};  // last known position and size of the X window (root coordinates)
  // What the server shows: the pixels sent (in the window's format) and which of them are shown.
  int width = 0, height = 0;
  std::vector<std::uint32_t> sent;
  std::vector<std::uint8_t> shown;
  std::vector<std::uint32_t> source;  // the form's pixels of the last flush: unchanged rows are skipped
  int alphaSeen = -1;
  xcb_gcontext_t gc = 0;
  // MIT-SHM segment holding `sent` for the server to read.
  xcb_shm_seg_t seg = 0;
  std::uint32_t* shm = nullptr;
  std::size_t shmBytes = 0;
  Rect lastSent;
  // Where the input shape still has to follow `shown` (see SendPixels); empty when it does.
  Rect inputBehind;
  // Where ink of a stroke went on the root instead of into the bounding shape (see SendPixels),
  // since when.
  Rect inkBehind;
  std::chrono::steady_clock::time_point inkSince;
  bool inputEmpty = false;  // the input shape is to be empty there (no mouse at all)
  xcb_cursor_t cursor = 0;  // the cursor attribute last given (0: the parent's)
  // Double clicks.
  std::uint32_t lastPressTime = 0;
  int lastPressButton = -1, lastPressX = 0, lastPressY = 0;
  bool lastWasDouble = false;
};

// Only top-most borderless windows bypass the window manager; the others stack as managed
// windows do, so a panel the manager keeps above stays above them (and takes its clicks).
inline bool overrideRedirect(const Look& look) { return !look.framed && look.stayOnTop; }

// Our dialogs (message boxes, the settings dialog): above our top-most borderless windows.
inline bool isDialog(const Look& look) { return look.framed && look.dialogFrame; }

inline bool sameRect(const xcb_rectangle_t& a, const xcb_rectangle_t& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

struct XDisplay::State {
  // --- The connection and what the server offers (x_display.cpp) ---
  xcb_connection_t* c = nullptr;
  xcb_screen_t* screen = nullptr;
  int screenNumber = 0;
  std::string name;
  MainLoop* loop = nullptr;
  Presenter* presenter = nullptr;
  int fd = -1;
  xcb_atom_t atoms[kAtomCount] = {};
  bool hasShape = false, hasShm = false, hasRandr = false;
  std::uint8_t randrEvent = 0, shmEvent = 0;
  xcb_visualid_t argbVisual = 0;
  xcb_colormap_t argbColormap = 0;
  xcb_window_t compositor = 0;  // owner of _NET_WM_CM_S<n>, 0 without one
  bool windowManager = false;    // a manager announces itself (_NET_SUPPORTING_WM_CHECK)
  xcb_window_t managerCheck = 0;  // the window it announces itself with
  // Under XWayland native Wayland windows escape the root's grab: the hook does not take the
  // buttons there (said once in the log).
  bool xwayland = false;
  // Replaced on the loop thread when the map changes; other threads copy it under `m`.
  std::shared_ptr<Keyboard> keyboard;
  std::atomic<bool> lost{false};
  // The loop ended (it is destroyed): nothing is sent any more, nothing is posted to it.
  std::atomic<bool> loopEnded{false};
  std::atomic<bool> drainQueued{false};
  std::uint32_t maxRequestBytes = 0;

  mutable std::mutex m;  // guards what other threads read: the geometry and the hot keys
  std::vector<Rect> monitors;  // screen coordinates, primary first
  std::optional<Rect> workArea;
  int originX = 0, originY = 0;  // root coordinates of the screen's (0, 0)

  ~State();

  // Nothing more goes to the server: it is lost, or the loop that served it ended.
  bool gone() const { return lost || loopEnded; }
  // Whether the caller runs on the loop thread, where our windows and what the server told of
  // them belong; elsewhere `again` is posted to the loop, to run with the display while it lives.
  template <class Again>
  bool onLoopThread(XDisplay& display, Again again) {
    if (loop->isLoopThread()) return true;
    loop->post([weak = display.weak_from_this(), again] {
      if (auto self = weak.lock()) again(*self);
    });
    return false;
  }

  void logError(const xcb_generic_error_t* e);
  // Requests whose failure is only worth a line in the log.
  void check(xcb_void_cookie_t cookie);
  // A reply was read: events read with it wait in xcb's queue, where poll() does not see them.
  void queueDrain(const std::weak_ptr<XDisplay>& self);
  // Sends what is queued. Writing may read events into xcb's queue, where the loop's poll()
  // does not see them (a release could wait for the next event): they are handled next.
  void flush(const std::weak_ptr<XDisplay>& self);
  // The next event to handle: those read ahead first, then xcb's (only those it already read
  // with `queuedOnly`).
  xcb_generic_event_t* nextEvent(bool queuedOnly);

  void atomsIntern();

  void findArgbVisual();

  // The compositing manager's selection owner, followed through its window's end.
  void followCompositor();

  // A window manager is running when the root names its check window.
  void followWindowManager();

  void readMonitors();

  std::shared_ptr<Keyboard> currentKeyboard() const {
    std::lock_guard g(m);
    return keyboard;
  }

  std::pair<int, int> origin() const {
    std::lock_guard g(m);
    return {originX, originY};
  }

  // --- The mirror of our windows (x_display_windows.cpp) ---
  std::map<HWND, Window> windows;  // loop thread only
  HWND activatedUnshown = 0;       // activated before the display had a window for it
  std::map<xcb_window_t, HWND> byX;

  Window* find(HWND h) {
    auto it = windows.find(h);
    return it == windows.end() ? nullptr : &it->second;
  }
  Window* findX(xcb_window_t x) {
    auto it = byX.find(x);
    return it == byX.end() ? nullptr : find(it->second);
  }

  // Our borderless top-most windows go above everything again, among themselves in the
  // registry's order (the one the program gave them), but below our dialogs shown (a message
  // box, the settings dialog: the person must be able to answer them), menus and combo lists
  // aside (a dialog's own among them): every raise of them on the server comes from here, so
  // none undoes a restack the program asked for.
  void raiseTopMost();
  // The root's child (a manager's frame, or the window itself) holding the lowest of our
  // dialogs shown; 0 when none is.
  xcb_window_t lowestDialogFrame();

  // Gives our window the keyboard when the program activated it (or showed it as the active
  // window) and it is still the one activated last, whoever holds the keyboard now: once it
  // is viewable (the server refuses the focus before). A framed window under a manager is the
  // manager's to focus (asked with _NET_ACTIVE_WINDOW), unless the keyboard is with a window
  // of ours: as on Windows, the program in front brings its own dialog forward (openbox keeps
  // the focus, and its layer above all others, on a focused borderless window filling the
  // monitor: the frozen overlay would hide the settings dialog opened from its menu).
  void focusIfActivated(Window& w);
  // Whether one of our windows holds the keyboard focus now (a round trip).
  bool ownWindowHasFocus();
  // Whether the X window holds the keyboard focus now (a round trip).
  bool hasFocus(xcb_window_t x);

  // ICCCM's WM_HINTS: whether the manager gives the window the keyboard (not one asked not to
  // activate: a click or its appearing leaves the focus where it is), and the state it starts in.
  void setHints(xcb_window_t x, const Look& look, std::uint32_t initialState);

  // The manager minimizes and maximizes framed windows; others are only shown or hidden.
  bool managesStates(const Look& look) const { return windowManager && look.framed; }

  // A request to the window manager about one of our windows.
  void askManager(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data);

  // Minimized and maximized as the manager shows the window now.
  std::pair<bool, bool> managerStates(const Window& w);
  // The manager minimized, restored or maximized a window: the registry and form follow.
  void followManagerStates(xcb_window_t x);

  // --- Presenting their pixels (x_display_pixels.cpp) ---
  xcb_gcontext_t inkGc = 0;  // draws on the root over every window (see SendPixels)
  // The pixel memory of the largest window that went, for the next one of its size: a
  // full-screen overlay made anew at each pen command would otherwise fault in and clear its
  // frames and shared segment (tens of MB) before its first frame could go (loop thread).
  struct SparePixels {
    std::vector<std::uint32_t> sent, source;
    xcb_shm_seg_t seg = 0;
    std::uint32_t* shm = nullptr;
    std::size_t shmBytes = 0;
  } spare;
  // Keeps what the going window `w` holds as the spare, unless the spare is larger.
  void keepSpare(Window& w);
  void releaseSpareShm();
  // Frame memory of `n` pixels for a fresh frame, the spare's when it has that size. Its old
  // contents stay: a fresh frame writes every pixel.
  static void takeFrame(std::vector<std::uint32_t>& mine, std::vector<std::uint32_t>& spareFrame, std::size_t n);
  // Frame memory for a fresh frame of the window's size (the pixels sent, the form's last, the
  // shared segment), the spare's where it has that size.
  void takeFreshFrame(Window& xw, int width, int height);

  // Ink of a stroke drawn on the screen over every window, and the window's shape following it.
  bool mayDrawInkOnRoot(const Window& w, const Rect& r);
  bool drawInkOnRoot(const Window& w, const Rect& r);
  void applyInkBehind(Window& w);
  void exposeBelow(const Window& w, const Rect& r);
  // Sends the pixels last sent to the window again, inside the rectangle (window coordinates):
  // the server keeps none of a window's contents while it is unmapped or covered.
  void putKept(const Window& w, int left, int top, int right, int bottom);
  // The same pixels drawn on another drawable, (0, 0) of the window at (toX, toY) there.
  void putKeptOnto(const Window& w, int left, int top, int right, int bottom, xcb_drawable_t to, xcb_gcontext_t gc,
                   int toX, int toY);

  // --- Input and hooks (x_display_input.cpp) ---
  std::unique_ptr<InputMethod> inputMethod;  // the desktop's input method, when it runs
  std::uint32_t inputMethodTimer = 0;         // the loop's timer reminding it (a one-shot)
  std::map<std::pair<unsigned, unsigned>, std::vector<std::pair<xcb_keycode_t, std::uint16_t>>> grabs;
  // The low-level hooks' grab of buttons 1 and 3, on a connection and thread of its own, made
  // at the first hook (loop thread); whether it holds the buttons now, and the button of a
  // taken press whose moves and release the hooks hear from it (0: none; as handed to the loop).
  std::unique_ptr<HookGrab> hookGrab;
  bool hooked = false;
  int hookedButton = 0;
  // Moves outside a swallowed press come as XInput2 raw motion while the hook is in place; a
  // burst of them is one move to the hooks, at the pointer's position asked when it was read.
  std::uint8_t xinputOpcode = 0;  // 0: no XInput 2.2
  bool xwaylandLogged = false;
  // The hooks ask for the buttons again after each release: a refusal is told once.
  bool grabRefusalLogged = false;
  // A menu's grab of the keyboard: the keys pressed in it, and an ungrab asked while one of them
  // was still down (done at its release, which so stays with the grab, not the other window).
  bool keyboardGrabbed = false;
  bool keyboardUngrabDue = false;
  std::set<xcb_keycode_t> keysDownInGrab;
  void ungrabKeyboardNow();
  bool rawMoved = false;
  std::uint32_t rawMoveTime = 0;
  // The pointer's position asked of the server for raw moves (the request's sequence): one
  // question at a time, its answer handled when it arrives. A press since tells where the
  // pointer went before the answer does: the answer is then dropped.
  std::optional<unsigned> pointerAsked;
  bool pointerAnswerStale = false;
  std::atomic<bool> pointerAwaited{false};  // pointerAsked is set (read by other threads)

  // A key of one of our windows to the forms (a press with its text).
  void deliverKey(const xcb_key_press_event_t& e, bool press);

  // Raw motion of every master pointer, on the root: the only way to see moves that go to
  // other clients' windows without taking them.
  void selectRawMotion(bool on);

  // --- Other clients' windows, the screen, the clipboard (x_display_others.cpp) ---
  std::unique_ptr<Desktop> desktop;
  std::unique_ptr<SharedClipboard> clipboard;
  // What the clipboard offers other clients, made once per content (a picture is encoded as
  // PNG for it) and kept for the requests that follow: loop thread.
  std::optional<std::pair<std::uint32_t, SharedClipboard::Offer>> offered;
  const SharedClipboard::Offer& clipboardOffer();
  // Another owner's data as formats here, kept while it offers the same bytes: a picture is
  // decoded once, not at every OpenClipboard (any thread, under `foreignReadM`).
  std::mutex foreignReadM;
  std::optional<std::pair<SharedClipboard::Offer, SharedClipboard::Formats>> foreignRead;

  // Other clients' top-level windows are read from the server again only once it told of a
  // change (a window made, mapped, moved, restacked, reparented or gone on the root; a
  // property of a followed client or of the root, the manager's lists among them), not on
  // every hit test.
  std::atomic<bool> foreignStale{true};
  std::mutex eventsLock;  // guards the two below: a hit test may read events on any thread
  // Events a hit test read to learn of changes before the loop handled them: handled first.
  std::deque<xcb_generic_event_t*> readAhead;
  std::set<xcb_window_t> followed;  // other clients' windows whose properties and structure we get

  // Marks the other clients' windows to be read again when the event tells of a change to them.
  void noteChangeLocked(const xcb_generic_event_t* e);
  // Reads the events the server has sent so far, for what they tell of other clients' windows;
  // the loop handles them next.
  void readEventsAhead(const std::weak_ptr<XDisplay>& self);
};

}  // namespace platform::x11
