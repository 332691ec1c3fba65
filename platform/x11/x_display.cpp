#include "platform/x11/x_display.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>
#include <xcb/shape.h>
#include <xcb/shm.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "clipboard.h"
#include "desktop.h"
#include "hook_grab.h"
#include "input_method.h"
#include "keys.h"
#include "program_icon.h"
#include "reply.h"
#include "platform/debug_output.h"
#include "platform/ending.h"
#include "platform/premultiplied_pixel.h"
#include "platform/utf.h"
#include "platform/win/caret.h"
#include "platform/win/clipboard.h"
#include "platform/win/input.h"
#include "platform/win/mouse_hook.h"
#include "platform/win/screen.h"

namespace platform::x11 {
static_assert(XDisplay::kHookAnswerMs == HookGrab::kAnswerMs);
static_assert(XDisplay::kInputMethodPatienceMs == InputMethod::kAnswerPatienceMs);
namespace {

// Double clicks: a second press of the same button within this time and distance.
constexpr std::uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickPixels = 4;
// Below this window alpha a window without a compositor shows nothing but takes the mouse.
constexpr std::uint8_t kInputOnlyAlpha = 16;
constexpr unsigned MOD_ALT = win::MOD_ALT, MOD_CONTROL = win::MOD_CONTROL, MOD_SHIFT = win::MOD_SHIFT,
                   MOD_WIN = win::MOD_WIN;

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
bool overrideRedirect(const Look& look) { return !look.framed && look.stayOnTop; }

// Our dialogs (message boxes, the settings dialog): above our top-most borderless windows.
bool isDialog(const Look& look) { return look.framed && look.dialogFrame; }

bool sameRect(const xcb_rectangle_t& a, const xcb_rectangle_t& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The extension that tells XWayland; tests name another one to stand in for it.
std::mutex markerLock;
std::string markerName = "XWAYLAND";
std::string xwaylandMarker() {
  std::lock_guard guard(markerLock);
  return markerName;
}

}  // namespace

ScopedXWaylandMarker::ScopedXWaylandMarker(std::string extension) {
  std::lock_guard guard(markerLock);
  previous_ = std::exchange(markerName, std::move(extension));
}

ScopedXWaylandMarker::~ScopedXWaylandMarker() {
  std::lock_guard guard(markerLock);
  markerName = std::move(previous_);
}

// The virtual key Windows reports for input an input method composed.
constexpr unsigned kProcessKey = 0xE5;

struct XDisplay::State {
  xcb_connection_t* c = nullptr;
  xcb_screen_t* screen = nullptr;
  int screenNumber = 0;
  MainLoop* loop = nullptr;
  Presenter* presenter = nullptr;
  int fd = -1;
  xcb_atom_t atoms[kAtomCount] = {};
  bool hasShape = false, hasShm = false, hasRandr = false;
  xcb_gcontext_t inkGc = 0;  // draws on the root over every window (see SendPixels)
  std::uint8_t randrEvent = 0, shmEvent = 0;
  xcb_visualid_t argbVisual = 0;
  xcb_colormap_t argbColormap = 0;
  xcb_window_t compositor = 0;  // owner of _NET_WM_CM_S<n>, 0 without one
  bool windowManager = false;    // a manager announces itself (_NET_SUPPORTING_WM_CHECK)
  xcb_window_t managerCheck = 0;  // the window it announces itself with
  // Replaced on the loop thread when the map changes; other threads copy it under `m`.
  std::shared_ptr<Keyboard> keyboard;
  std::unique_ptr<Desktop> desktop;
  std::unique_ptr<InputMethod> inputMethod;  // the desktop's input method, when it runs
  std::uint32_t inputMethodTimer = 0;         // the loop's timer reminding it (a one-shot)
  std::unique_ptr<SharedClipboard> clipboard;
  // What the clipboard offers other clients, made once per content (a picture is encoded as
  // PNG for it) and kept for the requests that follow: loop thread.
  std::optional<std::pair<std::uint32_t, SharedClipboard::Offer>> offered;
  const SharedClipboard::Offer& clipboardOffer() {
    const std::uint32_t sequence = win::GetClipboardSequenceNumber();
    if (!offered || offered->first != sequence)
      offered.emplace(sequence, SharedClipboard::OfferOf(win::ClipboardContents()));
    return offered->second;
  }
  // Another owner's data as formats here, kept while it offers the same bytes: a picture is
  // decoded once, not at every OpenClipboard (any thread, under `foreignReadM`).
  std::mutex foreignReadM;
  std::optional<std::pair<SharedClipboard::Offer, SharedClipboard::Formats>> foreignRead;
  std::atomic<bool> lost{false};
  // The loop ended (it is destroyed): nothing is sent any more, nothing is posted to it.
  std::atomic<bool> loopEnded{false};
  std::atomic<bool> drainQueued{false};
  std::uint32_t maxRequestBytes = 0;

  std::map<HWND, Window> windows;  // loop thread only
  HWND activatedUnshown = 0;       // activated before the display had a window for it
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
  void keepSpare(Window& w) {
    if (w.sent.empty() || w.sent.size() < spare.sent.size()) return;
    releaseSpareShm();
    spare.sent = std::move(w.sent);
    spare.source = std::move(w.source);
    spare.seg = std::exchange(w.seg, 0);
    spare.shm = std::exchange(w.shm, nullptr);
    spare.shmBytes = std::exchange(w.shmBytes, 0);
  }
  void releaseSpareShm() {
    if (!spare.shm) return;
    if (!gone()) xcb_shm_detach(c, spare.seg);
    ::munmap(spare.shm, spare.shmBytes);
    spare.shm = nullptr;
    spare.seg = 0;
    spare.shmBytes = 0;
  }
  // Frame memory of `n` pixels for a fresh frame, the spare's when it has that size. Its old
  // contents stay: a fresh frame writes every pixel.
  static void takeFrame(std::vector<std::uint32_t>& mine, std::vector<std::uint32_t>& spareFrame, std::size_t n) {
    if (mine.size() != n && spareFrame.size() == n) mine = std::move(spareFrame);
    mine.resize(n);
  }
  std::map<xcb_window_t, HWND> byX;

  mutable std::mutex m;  // guards what other threads read: the geometry and the hot keys
  std::vector<Rect> monitors;  // screen coordinates, primary first
  std::optional<Rect> workArea;
  int originX = 0, originY = 0;  // root coordinates of the screen's (0, 0)
  std::map<std::pair<unsigned, unsigned>, std::vector<std::pair<xcb_keycode_t, std::uint16_t>>> grabs;
  // The low-level hooks' grab of buttons 1 and 3, on a connection and thread of its own, made
  // at the first hook (loop thread); whether it holds the buttons now, and the button of a
  // taken press whose moves and release the hooks hear from it (0: none; as handed to the loop).
  std::string name;
  std::unique_ptr<HookGrab> hookGrab;
  bool hooked = false;
  int hookedButton = 0;
  // Moves outside a swallowed press come as XInput2 raw motion while the hook is in place; a
  // burst of them is one move to the hooks, at the pointer's position asked when it was read.
  std::uint8_t xinputOpcode = 0;  // 0: no XInput 2.2
  // Under XWayland native Wayland windows escape the root's grab: the hook does not take the
  // buttons there (said once in the log).
  bool xwayland = false;
  bool xwaylandLogged = false;
  // The hooks ask for the buttons again after each release: a refusal is told once.
  bool grabRefusalLogged = false;
  // A menu's grab of the keyboard: the keys pressed in it, and an ungrab asked while one of them
  // was still down (done at its release, which so stays with the grab, not the other window).
  bool keyboardGrabbed = false;
  bool keyboardUngrabDue = false;
  std::set<xcb_keycode_t> keysDownInGrab;
  void ungrabKeyboardNow() {
    keyboardGrabbed = keyboardUngrabDue = false;
    keysDownInGrab.clear();
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
  }
  bool rawMoved = false;
  std::uint32_t rawMoveTime = 0;
  // The pointer's position asked of the server for raw moves (the request's sequence): one
  // question at a time, its answer handled when it arrives. A press since tells where the
  // pointer went before the answer does: the answer is then dropped.
  std::optional<unsigned> pointerAsked;
  bool pointerAnswerStale = false;
  std::atomic<bool> pointerAwaited{false};  // pointerAsked is set (read by other threads)

  // Other clients' top-level windows are read from the server again only once it told of a
  // change (a window made, mapped, moved, restacked, reparented or gone on the root; a
  // property of a followed client or of the root, the manager's lists among them), not on
  // every hit test.
  std::atomic<bool> foreignStale{true};
  std::mutex eventsLock;  // guards the two below: a hit test may read events on any thread
  // Events a hit test read to learn of changes before the loop handled them: handled first.
  std::deque<xcb_generic_event_t*> readAhead;
  std::set<xcb_window_t> followed;  // other clients' windows whose properties and structure we get

  ~State() {
    for (xcb_generic_event_t* e : readAhead) std::free(e);
    // What talks to the server through the connection goes before it (members would go after).
    clipboard.reset();
    inputMethod.reset();
    desktop.reset();
    if (c) {
      UnwatchConnectionForEnding(xcb_get_file_descriptor(c));
      xcb_disconnect(c);
    }
  }

  // Marks the other clients' windows to be read again when the event tells of a change to them.
  void noteChangeLocked(const xcb_generic_event_t* e) {
    switch (e->response_type & 0x7F) {
      case XCB_DESTROY_NOTIFY:
        followed.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window);
        foreignStale = true;
        break;
      case XCB_CREATE_NOTIFY:
      case XCB_MAP_NOTIFY:
      case XCB_UNMAP_NOTIFY:
      case XCB_CONFIGURE_NOTIFY:
      case XCB_REPARENT_NOTIFY:
      case XCB_CIRCULATE_NOTIFY:
      case XCB_GRAVITY_NOTIFY:
        foreignStale = true;
        break;
      case XCB_PROPERTY_NOTIFY: {
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window == screen->root ? p->atom != atoms[NET_WORKAREA] && p->atom != atoms[NET_ACTIVE_WINDOW]
                                      : followed.count(p->window) != 0)
          foreignStale = true;
        break;
      }
      default:
        break;
    }
  }
  // The next event to handle: those read ahead first, then xcb's (only those it already read
  // with `queuedOnly`).
  xcb_generic_event_t* nextEvent(bool queuedOnly) {
    std::lock_guard guard(eventsLock);
    if (!readAhead.empty()) {
      xcb_generic_event_t* e = readAhead.front();
      readAhead.pop_front();
      return e;
    }
    xcb_generic_event_t* e = queuedOnly ? xcb_poll_for_queued_event(c) : xcb_poll_for_event(c);
    if (e) noteChangeLocked(e);
    return e;
  }
  // Reads the events the server has sent so far, for what they tell of other clients' windows;
  // the loop handles them next.
  void readEventsAhead(const std::weak_ptr<XDisplay>& self) {
    bool any = false;
    {
      std::lock_guard guard(eventsLock);
      while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        noteChangeLocked(e);
        readAhead.push_back(e);
        any = true;
      }
    }
    // Reading may also have taken the pointer's answer for the hooks off the socket: the loop
    // looks for it then, as poll() will not wake it.
    if (any || pointerAwaited) queueDrain(self);
  }

  // Nothing more goes to the server: it is lost, or the loop that served it ended.
  bool gone() const { return lost || loopEnded; }

  Window* find(HWND h) {
    auto it = windows.find(h);
    return it == windows.end() ? nullptr : &it->second;
  }
  // A key of one of our windows to the forms (a press with its text).
  void deliverKey(const xcb_key_press_event_t& e, bool press);
  Window* findX(xcb_window_t x) {
    auto it = byX.find(x);
    return it == byX.end() ? nullptr : find(it->second);
  }

  void logError(const xcb_generic_error_t* e) {
    debugOutput("x11: request " + std::to_string(e->major_code) + "." + std::to_string(e->minor_code) +
                " failed with error " + std::to_string(e->error_code) + " (value " + std::to_string(e->resource_id) + ")");
  }
  // Requests whose failure is only worth a line in the log.
  void check(xcb_void_cookie_t cookie) {
    if (auto* e = CheckRequest(c, cookie)) {
      logError(e);
      std::free(e);
    }
  }
  // A reply was read: events read with it wait in xcb's queue, where poll() does not see them.
  void queueDrain(const std::weak_ptr<XDisplay>& self) {
    if (loopEnded || drainQueued.exchange(true)) return;
    loop->post([self] {
      if (auto d = self.lock()) d->ProcessEvents();
    });
  }
  // Ink of a stroke drawn on the screen over every window, and the window's shape following it.
  bool mayDrawInkOnRoot(const Window& w, const Rect& r);
  bool drawInkOnRoot(const Window& w, const Rect& r);
  void applyInkBehind(Window& w);
  void exposeBelow(const Window& w, const Rect& r);
  // Sends the pixels last sent to the window again, inside the rectangle (window coordinates):
  // the server keeps none of a window's contents while it is unmapped or covered.
  void putKept(const Window& w, int left, int top, int right, int bottom) {
    putKeptOnto(w, left, top, right, bottom, w.x, w.gc, 0, 0);
  }
  // The same pixels drawn on another drawable, (0, 0) of the window at (toX, toY) there.
  void putKeptOnto(const Window& w, int left, int top, int right, int bottom, xcb_drawable_t to, xcb_gcontext_t gc,
                   int toX, int toY) {
    if (w.sent.empty() || w.inputOnly) return;
    const int x0 = std::clamp(left, 0, w.width), y0 = std::clamp(top, 0, w.height);
    const int x1 = std::clamp(right, x0, w.width), y1 = std::clamp(bottom, y0, w.height);
    if (x1 <= x0 || y1 <= y0) return;
    const std::uint8_t depth = w.argb ? 32 : screen->root_depth;
    if (w.shm) {
      xcb_shm_put_image(c, to, gc, static_cast<std::uint16_t>(w.width), static_cast<std::uint16_t>(w.height),
                        static_cast<std::uint16_t>(x0), static_cast<std::uint16_t>(y0), static_cast<std::uint16_t>(x1 - x0),
                        static_cast<std::uint16_t>(y1 - y0), static_cast<std::int16_t>(toX + x0),
                        static_cast<std::int16_t>(toY + y0), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, w.seg, 0);
      return;
    }
    std::vector<std::uint32_t> part;
    for (int y = y0; y < y1; ++y) {
      part.assign(w.sent.begin() + static_cast<std::ptrdiff_t>(y) * w.width + x0,
                  w.sent.begin() + static_cast<std::ptrdiff_t>(y) * w.width + x1);
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, to, gc, static_cast<std::uint16_t>(part.size()), 1,
                    static_cast<std::int16_t>(toX + x0), static_cast<std::int16_t>(toY + y), 0, depth,
                    static_cast<std::uint32_t>(part.size() * 4), reinterpret_cast<const std::uint8_t*>(part.data()));
    }
  }
  // Sends what is queued. Writing may read events into xcb's queue, where the loop's poll()
  // does not see them (a release could wait for the next event): they are handled next.
  void flush(const std::weak_ptr<XDisplay>& self) {
    xcb_flush(c);
    queueDrain(self);
  }

  // Our borderless top-most windows go above everything again, among themselves in the
  // registry's order (the one the program gave them), but below our dialogs shown (a message
  // box, the settings dialog: the person must be able to answer them), menus and combo lists
  // aside (a dialog's own among them): every raise of them on the server comes from here, so
  // none undoes a restack the program asked for.
  void raiseTopMost() {
    std::vector<HWND> topMost;
    bool dialogs = false;
    for (const auto& [h, w] : windows) {
      if (w.mapped && w.look.stayOnTop && !w.look.framed) topMost.push_back(h);
      dialogs = dialogs || (w.viewable && isDialog(w.look));
    }
    if (topMost.empty()) return;
    const xcb_window_t under = dialogs ? lowestDialogFrame() : 0;
    for (HWND h : win::StackedBottomFirst(topMost)) {
      const Window* w = find(h);
      if (!w) continue;
      if (under && !w->look.popup) {
        const std::uint32_t below[] = {under, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, w->x, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, below);
      } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, w->x, XCB_CONFIG_WINDOW_STACK_MODE, &above);
      }
    }
  }
  // The root's child (a manager's frame, or the window itself) holding the lowest of our
  // dialogs shown; 0 when none is.
  xcb_window_t lowestDialogFrame() {
    std::set<xcb_window_t> frames;
    for (const auto& [h, w] : windows) {
      if (!w.viewable || !isDialog(w.look)) continue;
      xcb_window_t x = w.x;
      for (int depth = 0; depth < 8; ++depth) {
        Reply<xcb_query_tree_reply_t> t(WaitReply(xcb_query_tree_reply, c, xcb_query_tree(c, x)));
        if (!t || t->parent == XCB_NONE) break;
        if (t->parent == screen->root) {
          frames.insert(x);
          break;
        }
        x = t->parent;
      }
    }
    if (frames.empty()) return 0;
    Reply<xcb_query_tree_reply_t> t(WaitReply(xcb_query_tree_reply, c, xcb_query_tree(c, screen->root)));
    if (!t) return 0;
    const xcb_window_t* children = xcb_query_tree_children(t.get());
    for (int i = 0; i < xcb_query_tree_children_length(t.get()); ++i)
      if (frames.count(children[i])) return children[i];
    return 0;
  }

  // Gives our window the keyboard when the program activated it (or showed it as the active
  // window) and it is still the one activated last, whoever holds the keyboard now: once it
  // is viewable (the server refuses the focus before). A framed window under a manager is the
  // manager's to focus (asked with _NET_ACTIVE_WINDOW), unless the keyboard is with a window
  // of ours: as on Windows, the program in front brings its own dialog forward (openbox keeps
  // the focus, and its layer above all others, on a focused borderless window filling the
  // monitor: the frozen overlay would hide the settings dialog opened from its menu).
  void focusIfActivated(Window& w) {
    if (!std::exchange(w.pendingFocus, false) || w.inputOnly) return;
    if (w.handle != win::LastActivatedWindow()) return;
    if (w.look.framed && windowManager && !ownWindowHasFocus()) return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, w.x, XCB_CURRENT_TIME);
  }
  // Whether one of our windows holds the keyboard focus now (a round trip).
  bool ownWindowHasFocus() {
    Reply<xcb_get_input_focus_reply_t> f(WaitReply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c)));
    return f && findX(f->focus) != nullptr;
  }
  // Whether the X window holds the keyboard focus now (a round trip).
  bool hasFocus(xcb_window_t x) {
    Reply<xcb_get_input_focus_reply_t> f(WaitReply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c)));
    return f && f->focus == x;
  }

  // Raw motion of every master pointer, on the root: the only way to see moves that go to
  // other clients' windows without taking them.
  void selectRawMotion(bool on) {
    if (!xinputOpcode) return;
    struct {
      xcb_input_event_mask_t head;
      std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, on ? std::uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u};
    xcb_input_xi_select_events(c, screen->root, 1, &mask.head);
    if (!on) rawMoved = false;
  }

  void atomsIntern() {
    const char* names[kAtomCount] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_NAME", "WM_CLASS", "UTF8_STRING",
                                     "_NET_WM_NAME", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE",
                                     "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_WINDOW_TYPE",
                                     "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_NORMAL",
                                     "_NET_ACTIVE_WINDOW", "_NET_WORKAREA", "WM_STATE", "WM_CHANGE_STATE",
                                     "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED_VERT",
                                     "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_SUPPORTING_WM_CHECK", "MANAGER", "_MOTIF_WM_HINTS",
                                     "_NET_WM_USER_TIME", nullptr};
    const std::string cm = "_NET_WM_CM_S" + std::to_string(screenNumber);
    xcb_intern_atom_cookie_t cookies[kAtomCount];
    for (int i = 0; i < kAtomCount; ++i) {
      const char* n = i == NET_WM_CM ? cm.c_str() : names[i];
      cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(n)), n);
    }
    for (int i = 0; i < kAtomCount; ++i) {
      Reply<xcb_intern_atom_reply_t> r(WaitReply(xcb_intern_atom_reply, c, cookies[i]));
      atoms[i] = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
  }

  void findArgbVisual() {
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
      if (d.data->depth != 32) continue;
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
            v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF) {
          argbVisual = v.data->visual_id;
          argbColormap = xcb_generate_id(c);
          xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, argbColormap, screen->root, argbVisual);
          return;
        }
    }
  }

  // The compositing manager's selection owner, followed through its window's end.
  void followCompositor() {
    Reply<xcb_get_selection_owner_reply_t> r(
        WaitReply(xcb_get_selection_owner_reply, c, xcb_get_selection_owner(c, atoms[NET_WM_CM])));
    compositor = r ? r->owner : 0;
    if (compositor) {
      const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(c, compositor, XCB_CW_EVENT_MASK, &mask);
    }
  }

  // A window manager is running when the root names its check window.
  void followWindowManager() {
    Reply<xcb_get_property_reply_t> p(WaitReply(xcb_get_property_reply, c, xcb_get_property(c, 0, screen->root, atoms[NET_SUPPORTING_WM_CHECK], XCB_ATOM_WINDOW, 0, 1)));
    managerCheck = p && p->format == 32 && xcb_get_property_value_length(p.get()) >= 4
                       ? *static_cast<const std::uint32_t*>(xcb_get_property_value(p.get()))
                       : 0;
    windowManager = managerCheck != 0;
  }

  // ICCCM's WM_HINTS: whether the manager gives the window the keyboard (not one asked not to
  // activate: a click or its appearing leaves the focus where it is), and the state it starts in.
  void setHints(xcb_window_t x, const Look& look, std::uint32_t initialState) {
    const std::uint32_t hints[9] = {1 | 2, look.noActivate ? 0u : 1u, initialState};  // InputHint, StateHint
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, x, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
  }

  // The manager minimizes and maximizes framed windows; others are only shown or hidden.
  bool managesStates(const Look& look) const { return windowManager && look.framed; }

  // A request to the window manager about one of our windows.
  void askManager(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = type;
    for (std::size_t i = 0; i < data.size(); ++i) e.data.data32[i] = data[i];
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
  }

  // Minimized and maximized as the manager shows the window now.
  std::pair<bool, bool> managerStates(const Window& w) {
    auto wmState = xcb_get_property(c, 0, w.x, atoms[WM_STATE], atoms[WM_STATE], 0, 2);
    auto netState = xcb_get_property(c, 0, w.x, atoms[NET_WM_STATE], XCB_ATOM_ATOM, 0, 64);
    Reply<xcb_get_property_reply_t> p(WaitReply(xcb_get_property_reply, c, wmState));
    Reply<xcb_get_property_reply_t> n(WaitReply(xcb_get_property_reply, c, netState));
    bool iconic = p && p->format == 32 && xcb_get_property_value_length(p.get()) >= 4 &&
                  *static_cast<const std::uint32_t*>(xcb_get_property_value(p.get())) == kIconicState;
    bool vert = false, horz = false;
    if (n && n->format == 32) {
      const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(n.get()));
      for (int i = 0; i < xcb_get_property_value_length(n.get()) / 4; ++i) {
        iconic = iconic || a[i] == atoms[NET_WM_STATE_HIDDEN];
        vert = vert || a[i] == atoms[NET_WM_STATE_MAXIMIZED_VERT];
        horz = horz || a[i] == atoms[NET_WM_STATE_MAXIMIZED_HORZ];
      }
    }
    return {iconic, vert && horz};
  }

  void readMonitors() {
    std::vector<Rect> found;
    if (hasRandr) {
      Reply<xcb_randr_get_monitors_reply_t> r(
          WaitReply(xcb_randr_get_monitors_reply, c, xcb_randr_get_monitors(c, screen->root, 1)));
      if (r) {
        std::optional<Rect> primary;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(r.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
          const Rect m{it.data->x, it.data->y, it.data->x + it.data->width, it.data->y + it.data->height};
          if (m.width() <= 0 || m.height() <= 0) continue;
          if (it.data->primary && !primary)
            primary = m;
          else
            found.push_back(m);
        }
        if (primary) found.insert(found.begin(), *primary);
      }
    }
    if (found.empty()) found.push_back({0, 0, screen->width_in_pixels, screen->height_in_pixels});
    const int ox = found.front().left, oy = found.front().top;
    for (Rect& m : found) m = {m.left - ox, m.top - oy, m.right - ox, m.bottom - oy};
    std::optional<Rect> area;
    Reply<xcb_get_property_reply_t> p(WaitReply(xcb_get_property_reply, c, xcb_get_property(c, 0, screen->root, atoms[NET_WORKAREA], XCB_ATOM_CARDINAL, 0, 4)));
    if (p && p->format == 32 && xcb_get_property_value_length(p.get()) >= 16) {
      const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(p.get()));
      const Rect a{static_cast<int>(v[0]) - ox, static_cast<int>(v[1]) - oy, static_cast<int>(v[0] + v[2]) - ox,
                   static_cast<int>(v[1] + v[3]) - oy};
      // The work area of the whole desktop, cut to the primary monitor.
      const Rect& pm = found.front();
      const Rect cut{std::max(a.left, pm.left), std::max(a.top, pm.top), std::min(a.right, pm.right),
                     std::min(a.bottom, pm.bottom)};
      if (cut.width() > 0 && cut.height() > 0) area = cut;
    }
    std::lock_guard g(m);
    monitors = std::move(found);
    workArea = area;
    originX = ox;
    originY = oy;
  }

  std::shared_ptr<Keyboard> currentKeyboard() const {
    std::lock_guard g(m);
    return keyboard;
  }

  std::pair<int, int> origin() const {
    std::lock_guard g(m);
    return {originX, originY};
  }
};

// ---------------------------------------------------------------------------------------------

std::shared_ptr<XDisplay> XDisplay::Connect(const std::string& name, MainLoop& loop, Presenter& presenter,
                                            std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<XDisplay> {
    if (error) *error = why;
    return nullptr;
  };
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(name.empty() ? nullptr : name.c_str(), &screenNumber);
  std::shared_ptr<XDisplay> d(new XDisplay());
  d->s_ = std::make_unique<State>();
  State& s = *d->s_;
  s.c = c;
  s.name = name;
  if (xcb_connection_has_error(c)) return fail("cannot connect to the X server \"" + name + "\"");
  s.screenNumber = screenNumber;
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) return fail("the X server has no screen " + std::to_string(screenNumber));
  s.screen = it.data;
  s.loop = &loop;
  s.presenter = &presenter;
  s.maxRequestBytes = xcb_get_maximum_request_length(c) * 4;
  s.atomsIntern();
  try {
    s.keyboard = std::make_shared<Keyboard>(c);
  } catch (const std::exception& e) {
    return fail(std::string("X keyboard: ") + e.what());
  }
  if (const auto* ext = xcb_get_extension_data(c, &xcb_shape_id); ext && ext->present) s.hasShape = true;
  if (const auto* ext = xcb_get_extension_data(c, &xcb_randr_id); ext && ext->present) {
    Reply<xcb_randr_query_version_reply_t> v(
        WaitReply(xcb_randr_query_version_reply, c, xcb_randr_query_version(c, 1, 5)));
    s.hasRandr = v && (v->major_version > 1 || v->minor_version >= 5);
    s.randrEvent = ext->first_event;
    if (s.hasRandr)
      xcb_randr_select_input(c, s.screen->root,
                             XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                 XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
  }
  if (const auto* ext = xcb_get_extension_data(c, &xcb_shm_id); ext && ext->present) {
    Reply<xcb_shm_query_version_reply_t> v(WaitReply(xcb_shm_query_version_reply, c, xcb_shm_query_version(c)));
    s.hasShm = v && (v->major_version > 1 || v->minor_version >= 2);  // attaching a descriptor
    s.shmEvent = ext->first_event;
  }
  {
    const std::string marker = xwaylandMarker();
    Reply<xcb_query_extension_reply_t> x(WaitReply(xcb_query_extension_reply, c, xcb_query_extension(c, static_cast<std::uint16_t>(marker.size()), marker.data())));
    s.xwayland = x && x->present;
  }
  if (const auto* ext = xcb_get_extension_data(c, &xcb_input_id); ext && ext->present) {
    // Raw events reach a client whatever grab is active from XInput 2.1 on.
    Reply<xcb_input_xi_query_version_reply_t> v(
        WaitReply(xcb_input_xi_query_version_reply, c, xcb_input_xi_query_version(c, 2, 2)));
    if (v && v->major_version == 2 && v->minor_version >= 1) s.xinputOpcode = ext->major_opcode;
  }
  s.findArgbVisual();
  s.desktop = std::make_unique<Desktop>(c, s.screen);
  s.clipboard = std::make_unique<SharedClipboard>(c, s.screen, name);
  {
    State* state = &s;
    // Timer ids of their own, apart from those of the forms, the board and the hub.
    static std::atomic<std::uint32_t> nextTimer{0x1F000000};
    s.inputMethodTimer = nextTimer++;
    std::weak_ptr<XDisplay> weak = d;
    s.inputMethod = std::make_unique<InputMethod>(
        c, screenNumber,
        InputMethod::Handlers{[state](const xcb_key_press_event_t& e) {
                                state->deliverKey(e, (e.response_type & 0x7F) == XCB_KEY_PRESS);
                              },
                              [state](xcb_window_t window, const std::string& utf8) {
                                if (!state->findX(window)) return;
                                // Finished text from the method: typed as the characters, as the
                                // system's input method hands them over.
                                KeyInput in;
                                in.down = true;
                                in.virtualKey = kProcessKey;
                                in.text = platform::utf8ToUtf16(utf8);
                                state->presenter->Key(in);
                              },
                              [state](xcb_window_t window, int& x, int& y) {
                                // The system caret, where the focused control placed it, in the
                                // client area the window shows.
                                const Window* w = state->findX(window);
                                win::CaretInfo caret;
                                if (!w || !win::GetCaretInfo(caret) || caret.window != w->handle) return false;
                                x = caret.x;
                                y = caret.y + caret.height;  // the method's window goes under the line
                                return true;
                              },
                              [state, weak](Millis delayMs) {
                                if (state->loopEnded) return;
                                MainLoop* loop = state->loop;
                                const std::uint32_t id = state->inputMethodTimer;
                                loop->setTimer(id, delayMs, [loop, id, weak] {
                                  loop->killTimer(id);
                                  if (auto self = weak.lock())
                                    if (self->s_->inputMethod) self->s_->inputMethod->Remind();
                                });
                              }});
  }
  // The root tells of windows coming above ours, of the work area, and of new managers.
  const std::uint32_t rootMask =
      XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
  s.check(xcb_change_window_attributes_checked(c, s.screen->root, XCB_CW_EVENT_MASK, &rootMask));
  s.followCompositor();
  s.followWindowManager();
  s.readMonitors();
  s.fd = xcb_get_file_descriptor(c);
  // The server closing it ends the program also while a wait holds the loop.
  WatchConnectionForEnding(s.fd);
  std::weak_ptr<XDisplay> weak = d;
  loop.watchFd(s.fd, [weak] {
    if (auto self = weak.lock()) self->ProcessEvents();
  });
  // Windows may outlive the loop (the application's window goes when the main thread ends):
  // from then on they are only forgotten here, and the server drops them with the connection.
  loop.atEnd([weak] {
    auto self = weak.lock();
    if (!self || self->s_->loopEnded.exchange(true)) return;
    if (self->s_->fd >= 0) self->s_->loop->unwatchFd(self->s_->fd);
    self->s_->fd = -1;
  });
  s.queueDrain(weak);  // events read with the replies above
  xcb_flush(c);
  return d;
}

XDisplay::~XDisplay() {
  if (!s_) return;
  s_->hookGrab.reset();  // its thread hands nothing on from now
  if (s_->desktop && !s_->lost) s_->desktop->RestoreLentKeys();
  if (s_->fd >= 0 && s_->loop && !s_->loopEnded) s_->loop->unwatchFd(s_->fd);
  for (auto& [h, w] : s_->windows)
    if (w.shm) ::munmap(w.shm, w.shmBytes);
  if (s_->spare.shm) ::munmap(s_->spare.shm, s_->spare.shmBytes);
}

xcb_connection_t* XDisplay::Connection() const { return s_->c; }
xcb_window_t XDisplay::Root() const { return s_->screen->root; }
bool XDisplay::Lost() const { return s_->lost; }
bool XDisplay::UnderXWayland() const { return s_->xwayland; }
bool XDisplay::Composited() const { return s_->compositor != 0 && s_->argbVisual != 0; }

xcb_window_t XDisplay::XWindow(HWND window) const {
  auto it = s_->windows.find(window);
  return it == s_->windows.end() ? 0 : it->second.x;
}

Rect XDisplay::LastSent(HWND window) const {
  auto it = s_->windows.find(window);
  return it == s_->windows.end() ? Rect{} : it->second.lastSent;
}

// ---------------------------------------------------------------------------------------------
// Windows

namespace {

void setProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, int format,
                 std::size_t count, const void* data) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, static_cast<std::uint8_t>(format),
                      static_cast<std::uint32_t>(count), data);
}

}  // namespace

void XDisplay::WindowChanged(HWND window) {
  State& s = *s_;
  if (s.gone()) return;
  if (!s.loop->isLoopThread()) {
    // The windows shown belong to the loop thread; changes from elsewhere go there.
    std::weak_ptr<XDisplay> weak = weak_from_this();
    s.loop->post([weak, window] {
      if (auto self = weak.lock()) self->WindowChanged(window);
    });
    return;
  }
  std::optional<Look> look = s.presenter->LookOf(window);
  Window* w = s.find(window);
  if (!look) {
    if (w) WindowDestroyed(window);
    return;
  }
  const bool minimized = win::IsIconic(window);
  const bool maximized = win::IsZoomed(window);
  // A minimized window stays mapped for the manager to iconify; without one it is hidden.
  const bool byManager = s.managesStates(*look);
  const bool visible = win::IsWindowVisible(window) && (!minimized || byManager);
  if (!w && !visible) return;  // made when first shown
  const xcb_atom_t type = look->toolWindow ? s.atoms[NET_WM_WINDOW_TYPE_UTILITY] : s.atoms[NET_WM_WINDOW_TYPE_NORMAL];
  const std::uint8_t alpha = win::GetWindowAlpha(window);
  const bool wantArgb = Composited() && (look->keyRgb || alpha < 255);
  const bool wantInputOnly = !wantArgb && alpha < kInputOnlyAlpha;
  const bool wantBypass = overrideRedirect(*look);
  bool remadeWithFocus = false;
  if (w && (w->look.framed != look->framed || w->bypass != wantBypass ||
            w->argb != wantArgb || w->inputOnly != wantInputOnly)) {
    // What the window is made of changed: made again, taking the keyboard when the old one had it.
    remadeWithFocus = w->pendingFocus || (w->mapped && s.hasFocus(w->x));
    WindowDestroyed(window);
    w = nullptr;
  }
  const Rect bounds = win::GetWindowRect(window);
  const auto [ox, oy] = s.origin();
  xcb_rectangle_t geometry{static_cast<std::int16_t>(bounds.left + look->insetLeft + ox),
                           static_cast<std::int16_t>(bounds.top + look->insetTop + oy),
                           static_cast<std::uint16_t>(std::max(1, bounds.width() - look->insetLeft - look->insetRight)),
                           static_cast<std::uint16_t>(std::max(1, bounds.height() - look->insetTop - look->insetBottom))};
  xcb_connection_t* c = s.c;
  if (!w) {
    Window fresh;
    fresh.handle = window;
    fresh.x = xcb_generate_id(c);
    fresh.argb = wantArgb;
    fresh.inputOnly = wantInputOnly;
    fresh.bypass = wantBypass;
    fresh.pendingFocus = remadeWithFocus || s.activatedUnshown == window;
    if (s.activatedUnshown == window) s.activatedUnshown = 0;
    const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS |
                                 XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                 XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_PROPERTY_CHANGE |
                                 XCB_EVENT_MASK_FOCUS_CHANGE;
    // No background: until its first pixels arrive the window shows what was there, never a
    // black rectangle (without a compositor a full-screen overlay would black out the screen).
    const std::uint32_t bypass = fresh.bypass ? 1u : 0u;
    std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
    std::vector<std::uint32_t> values{XCB_BACK_PIXMAP_NONE, 0, bypass, events};
    std::uint8_t depth = XCB_COPY_FROM_PARENT;
    xcb_visualid_t visual = s.screen->root_visual;
    std::uint16_t windowClass = XCB_WINDOW_CLASS_INPUT_OUTPUT;
    if (wantInputOnly) {
      // A window without pixels: the input shape of an output window could not outgrow its
      // (empty) bounding shape.
      windowClass = XCB_WINDOW_CLASS_INPUT_ONLY;
      visual = XCB_COPY_FROM_PARENT;
      mask = XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
      values = {bypass, events & ~std::uint32_t(XCB_EVENT_MASK_EXPOSURE)};
    } else if (wantArgb) {
      mask |= XCB_CW_COLORMAP;
      values.push_back(s.argbColormap);
      depth = 32;
      visual = s.argbVisual;
    }
    s.check(xcb_create_window_checked(c, depth, fresh.x, s.screen->root, geometry.x, geometry.y, geometry.width,
                                      geometry.height, 0, windowClass, visual, mask, values.data()));
    s.queueDrain(weak_from_this());
    fresh.geometry = geometry;
    if (!wantInputOnly) {
      fresh.gc = xcb_generate_id(c);
      xcb_create_gc(c, fresh.gc, fresh.x, 0, nullptr);
    }
    // The window manager's hints.
    const std::string cls = look->className + '\0' + look->className + '\0';
    setProperty(c, fresh.x, s.atoms[WM_CLASS], XCB_ATOM_STRING, 8, cls.size(), cls.data());
    PutProgramIcon(c, fresh.x);
    s.desktop->MarkOwn(fresh.x, window);
    const xcb_atom_t protocols[] = {s.atoms[WM_DELETE_WINDOW]};
    setProperty(c, fresh.x, s.atoms[WM_PROTOCOLS], XCB_ATOM_ATOM, 32, 1, protocols);
    setProperty(c, fresh.x, s.atoms[NET_WM_WINDOW_TYPE], XCB_ATOM_ATOM, 32, 1, &type);
    if (!look->framed && !bypass) {
      // A borderless window the manager stacks: no decorations (flags: decorations given).
      const std::uint32_t motif[5] = {2, 0, 0, 0, 0};
      setProperty(c, fresh.x, s.atoms[MOTIF_WM_HINTS], s.atoms[MOTIF_WM_HINTS], 32, 5, motif);
    } else if (look->framed && look->dialogFrame) {
      // A dialog: moved and closed only (functions and decorations given: border, title, menu).
      const std::uint32_t motif[5] = {1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};
      setProperty(c, fresh.x, s.atoms[MOTIF_WM_HINTS], s.atoms[MOTIF_WM_HINTS], 32, 5, motif);
    }
    // Framed windows go where the program put them, not where the manager would.
    struct {
      std::uint32_t flags;
      std::int32_t x, y, width, height, minW, minH, maxW, maxH, incW, incH, minAspectN, minAspectD, maxAspectN,
          maxAspectD, baseW, baseH;
      std::uint32_t gravity;
    } hints{};
    hints.flags = 1 | 2 | 4 | 8;  // USPosition, USSize, PPosition, PSize
    hints.x = geometry.x;
    hints.y = geometry.y;
    hints.width = geometry.width;
    hints.height = geometry.height;
    setProperty(c, fresh.x, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, sizeof hints / 4, &hints);
    s.byX[fresh.x] = window;
    w = &s.windows.emplace(window, std::move(fresh)).first->second;
  }
  xcb_window_t x = w->x;
  // Title and states.
  const std::string title = win::GetWindowText(window);
  setProperty(c, x, s.atoms[NET_WM_NAME], s.atoms[UTF8_STRING], 8, title.size(), title.data());
  setProperty(c, x, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, title.size(), title.data());
  std::vector<xcb_atom_t> states;
  if (look->stayOnTop) states.push_back(s.atoms[NET_WM_STATE_ABOVE]);
  if (look->toolWindow) states.push_back(s.atoms[NET_WM_STATE_SKIP_TASKBAR]);
  if (maximized && look->framed) {
    states.push_back(s.atoms[NET_WM_STATE_MAXIMIZED_VERT]);
    states.push_back(s.atoms[NET_WM_STATE_MAXIMIZED_HORZ]);
  }
  const bool aboveChanged = w->look.stayOnTop != look->stayOnTop;
  const bool toolChanged = w->look.toolWindow != look->toolWindow;
  if (!w->mapped) {
    // Before mapping the manager reads the states, and whether the window starts as an icon.
    setProperty(c, x, s.atoms[NET_WM_STATE], XCB_ATOM_ATOM, 32, states.size(), states.data());
    s.setHints(x, *look, minimized ? kIconicState : kNormalState);
    // A window asked not to activate is not given the focus for appearing (time 0: the
    // person did nothing to show it).
    if (look->noActivate) {
      const std::uint32_t never = 0;
      setProperty(c, x, s.atoms[NET_WM_USER_TIME], XCB_ATOM_CARDINAL, 32, 1, &never);
    } else {
      xcb_delete_property(c, x, s.atoms[NET_WM_USER_TIME]);
    }
    w->iconic = minimized && byManager;
    w->maximized = maximized && look->framed;
  } else if (byManager) {
    // A shown window's states change through the manager.
    if (aboveChanged)
      s.askManager(x, s.atoms[NET_WM_STATE], {look->stayOnTop ? kStateAdd : kStateRemove, s.atoms[NET_WM_STATE_ABOVE], 0, 1, 0});
    if (toolChanged) {
      s.askManager(x, s.atoms[NET_WM_STATE],
                   {look->toolWindow ? kStateAdd : kStateRemove, s.atoms[NET_WM_STATE_SKIP_TASKBAR], 0, 1, 0});
      setProperty(c, x, s.atoms[NET_WM_WINDOW_TYPE], XCB_ATOM_ATOM, 32, 1, &type);
    }
    if (maximized != w->maximized) {
      s.askManager(x, s.atoms[NET_WM_STATE], {maximized ? kStateAdd : kStateRemove, s.atoms[NET_WM_STATE_MAXIMIZED_VERT],
                                              s.atoms[NET_WM_STATE_MAXIMIZED_HORZ], 1, 0});
      w->maximized = maximized;
    }
    if (minimized && !w->iconic) {
      s.askManager(x, s.atoms[WM_CHANGE_STATE], {kIconicState, 0, 0, 0, 0});
      w->iconic = true;
    } else if (!minimized && w->iconic && visible) {
      xcb_map_window(c, x);  // mapping an icon makes it a normal window again
      w->iconic = false;
    }
  } else if (aboveChanged || toolChanged) {
    // Nobody manages it: the properties are only there for whoever looks.
    setProperty(c, x, s.atoms[NET_WM_STATE], XCB_ATOM_ATOM, 32, states.size(), states.data());
    setProperty(c, x, s.atoms[NET_WM_WINDOW_TYPE], XCB_ATOM_ATOM, 32, 1, &type);
  }
  if (w->mapped && w->look.noActivate != look->noActivate) s.setHints(x, *look, w->iconic ? kIconicState : kNormalState);
  const bool reshape = w->look.keyRgb != look->keyRgb || w->look.region != look->region ||
                       w->look.inputTransparent != look->inputTransparent;
  w->look = *look;
  if (reshape) w->sent.clear();  // the next flush sends everything and shapes it anew
  if (!sameRect(geometry, w->geometry)) {
    const std::uint32_t values[] = {static_cast<std::uint32_t>(geometry.x), static_cast<std::uint32_t>(geometry.y),
                                    geometry.width, geometry.height};
    xcb_configure_window(c, x, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    w->geometry = geometry;
  }
  bool appeared = false;
  if (visible && !w->mapped) {
    // Its shape goes before it appears, and its pixels right after (an unmapped window keeps
    // none): with no background, nothing else shows in between.
    SendPixels(window);
    w->mapped = true;
    // A top-most window goes to its place in the band before it shows: made on top of all, it
    // would lie above our dialogs for a moment, where a click could reach it.
    if (w->bypass) s.raiseTopMost();
    xcb_map_window(c, x);
    // Shown as the active window (unless asked not to activate): it takes the keyboard once
    // viewable. A window no manager redirects is viewable as the server maps it.
    w->pendingFocus = w->pendingFocus || (window == win::LastActivatedWindow() && !look->noActivate);
    w->viewable = w->bypass;
    if (w->viewable) s.focusIfActivated(*w);
    appeared = true;
    s.putKept(*w, 0, 0, w->width, w->height);
  } else if (!visible && w->mapped) {
    s.applyInkBehind(*w);  // the ink a stroke drew on the root goes with the window
    xcb_unmap_window(c, x);
    w->mapped = false;
    w->viewable = false;
  }
  // A window appearing (made above its siblings, or mapped where it was last) or entering the
  // top-most band: the top-most windows go to their places. Other changes leave the order to
  // Restack.
  if ((appeared && !w->bypass) || (aboveChanged && w->mapped)) s.raiseTopMost();
  Invalidate(window);
  s.flush(weak_from_this());
}

void XDisplay::Restack(HWND window, Stacking where, HWND sibling) {
  State& s = *s_;
  if (s.gone()) return;
  if (!s.loop->isLoopThread()) {
    std::weak_ptr<XDisplay> weak = weak_from_this();
    s.loop->post([weak, window, where, sibling] {
      if (auto self = weak.lock()) self->Restack(window, where, sibling);
    });
    return;
  }
  Window* w = s.find(window);
  if (!w) return;  // stacked when it is made
  // A shown window of the top-most band goes straight to its place there, in the registry's
  // order (below): raised first, it would lie above our dialogs for a moment.
  const bool inBand = w->mapped && w->look.stayOnTop && !w->look.framed;
  if (!inBand && where == Stacking::kBelow) {
    // Below another window of ours; where the sibling is another program's, the server's
    // order stays and the registry follows it at the next look.
    const Window* other = s.find(sibling);
    if (!other) return;
    const std::uint32_t values[] = {other->x, XCB_STACK_MODE_BELOW};
    xcb_configure_window(s.c, w->x, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
  } else if (!inBand) {
    const std::uint32_t mode = where == Stacking::kTop ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW;
    xcb_configure_window(s.c, w->x, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
  }
  // Our top-most windows stay above the others, in their order.
  s.raiseTopMost();
  s.flush(weak_from_this());
}

void XDisplay::WindowDestroyed(HWND window) {
  State& s = *s_;
  if (!s.loopEnded && !s.loop->isLoopThread()) {
    std::weak_ptr<XDisplay> weak = weak_from_this();
    s.loop->post([weak, window] {
      if (auto self = weak.lock()) self->WindowDestroyed(window);
    });
    return;
  }
  Window* w = s.find(window);
  if (!w) return;
  if (!s.gone()) {
    s.keepSpare(*w);
    if (w->seg) xcb_shm_detach(s.c, w->seg);
    if (w->gc) xcb_free_gc(s.c, w->gc);
    s.applyInkBehind(*w);  // the ink a stroke drew on the root goes with the window
    xcb_destroy_window(s.c, w->x);
    s.flush(weak_from_this());
  }
  if (w->shm) ::munmap(w->shm, w->shmBytes);
  if (s.inputMethod) s.inputMethod->WindowGone(w->x);
  s.byX.erase(w->x);
  s.windows.erase(window);
}

namespace {

// Adds `rect` to a window's damaged parts: joined with each part it overlaps or touches, and
// all of them joined into one past a few (each part is a request of its own).
void AddDamage(std::vector<Rect>& parts, Rect rect) {
  constexpr std::size_t kMaxParts = 4;
  const auto touch = [](const Rect& a, const Rect& b) {
    return std::max(a.left, b.left) <= std::min(a.right, b.right) && std::max(a.top, b.top) <= std::min(a.bottom, b.bottom);
  };
  const auto unite = [](const Rect& a, const Rect& b) {
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
  };
  for (bool grew = true; grew;) {
    grew = false;
    for (auto it = parts.begin(); it != parts.end();) {
      if (touch(*it, rect)) {
        rect = unite(*it, rect);
        it = parts.erase(it);
        grew = true;
      } else {
        ++it;
      }
    }
  }
  parts.push_back(rect);
  if (parts.size() <= kMaxParts) return;
  for (const Rect& part : parts) rect = unite(rect, part);
  parts.assign(1, rect);
}

}  // namespace

void XDisplay::Invalidate(HWND window) { Invalidate(window, Rect{0, 0, 1 << 29, 1 << 29}); }

void XDisplay::Invalidate(HWND window, const Rect& rect) {
  State& s = *s_;
  if (s.gone() || !s.loop->isLoopThread()) return;  // forms paint on the loop thread only
  Window* w = s.find(window);
  if (!w || rect.right <= rect.left || rect.bottom <= rect.top) return;
  AddDamage(w->damage, rect);
  if (w->flushQueued) return;
  w->flushQueued = true;
  std::weak_ptr<XDisplay> weak = weak_from_this();
  s.loop->post([weak, window] {
    auto self = weak.lock();
    if (!self) return;
    if (Window* w = self->s_->find(window)) {
      w->flushQueued = false;
      self->Flush();
    }
  });
}

namespace {

// Run-length rectangles of the shown pixels inside `r` (window coordinates).
std::vector<xcb_rectangle_t> shownRuns(const std::vector<std::uint8_t>& shown, int width, const Rect& r) {
  std::vector<xcb_rectangle_t> runs;
  for (int y = r.top; y < r.bottom; ++y) {
    const std::uint8_t* row = shown.data() + static_cast<std::size_t>(y) * width;
    for (int x = r.left; x < r.right;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      int end = x;
      while (end < r.right && row[end]) ++end;
      runs.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint16_t>(end - x), 1});
      x = end;
    }
  }
  return runs;
}

// Makes one of the window's shapes follow `shown` within `r`. Each shape request makes the
// server compute the window's clip again from its whole shape (costly once the shape holds
// many rectangles, as ink on the overlay makes it), so a part that only gained shown pixels is
// added to the shape without taking the part away first.
void ReshapePart(xcb_connection_t* c, xcb_window_t window, xcb_shape_kind_t kind, const std::vector<std::uint8_t>& shown,
                 int width, const Rect& r, bool onlyGained, bool empty) {
  const xcb_rectangle_t whole{static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                              static_cast<std::uint16_t>(r.right - r.left), static_cast<std::uint16_t>(r.bottom - r.top)};
  if (!onlyGained || empty)
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SUBTRACT, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 1, &whole);
  if (empty) return;
  const std::vector<xcb_rectangle_t> runs = shownRuns(shown, width, r);
  for (std::size_t i = 0; i < runs.size(); i += 16384) {
    const std::size_t n = std::min<std::size_t>(16384, runs.size() - i);
    xcb_shape_rectangles(c, XCB_SHAPE_SO_UNION, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<std::uint32_t>(n), runs.data() + i);
  }
}

Rect Unite(const Rect& a, const Rect& b) {
  if (a.right <= a.left || a.bottom <= a.top) return b;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Ink drawn on the root goes where a window below draws itself again: the bounding shape takes
// a stroke's ink in at least this often, so no such gap lasts longer.
constexpr auto kInkOnRootAtMost = std::chrono::milliseconds(250);

bool Meets(const Rect& a, const Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

// Whether the pixels `r` of the window gained may go on the root, over every window, instead
// of into its shape: only for a top-most window the server shows as it is (no compositor, no
// frame) and with no window of ours above it there, which the ink would cover.
bool XDisplay::State::mayDrawInkOnRoot(const Window& w, const Rect& r) {
  if (w.argb || w.inputOnly || !w.bypass || !w.mapped || !w.look.stayOnTop || w.look.framed) return false;
  const Rect onRoot{w.geometry.x + r.left, w.geometry.y + r.top, w.geometry.x + r.right, w.geometry.y + r.bottom};
  // Our dialogs lie above it on the server, whatever the registry's order.
  for (const auto& [h, other] : windows) {
    const xcb_rectangle_t& g = other.geometry;
    if (other.viewable && isDialog(other.look) && Meets(onRoot, Rect{g.x, g.y, g.x + g.width, g.y + g.height}))
      return false;
  }
  std::vector<HWND> shown;
  for (const auto& [h, other] : windows)
    if (other.mapped && !other.inputOnly) shown.push_back(h);
  bool above = false;
  for (HWND h : win::StackedBottomFirst(shown)) {
    const Window* other = find(h);
    if (other == &w) {
      above = true;
    } else if (above && other) {
      const xcb_rectangle_t& g = other->geometry;
      if (Meets(onRoot, Rect{g.x, g.y, g.x + g.width, g.y + g.height})) return false;
    }
  }
  return true;
}

// The window's shown pixels in `r`, drawn on the root through every window (IncludeInferiors):
// the same pixels the window shows once its shape holds them. False when the part is too ragged
// for one request.
bool XDisplay::State::drawInkOnRoot(const Window& w, const Rect& r) {
  if (!inkGc) {
    inkGc = xcb_generate_id(c);
    const std::uint32_t values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    xcb_create_gc(c, inkGc, screen->root, XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values);
  }
  const std::vector<xcb_rectangle_t> runs = shownRuns(w.shown, w.width, r);
  if (runs.size() > 16384) return false;
  if (runs.empty()) return true;
  xcb_set_clip_rectangles(c, XCB_CLIP_ORDERING_UNSORTED, inkGc, w.geometry.x, w.geometry.y,
                          static_cast<std::uint32_t>(runs.size()), runs.data());
  putKeptOnto(w, r.left, r.top, r.right, r.bottom, screen->root, inkGc, w.geometry.x, w.geometry.y);
  return true;
}

// The bounding shape takes in the ink a stroke drew on the root.
void XDisplay::State::applyInkBehind(Window& w) {
  const Rect r = std::exchange(w.inkBehind, Rect{});
  if (r.right <= r.left || r.bottom <= r.top || w.shown.empty()) return;
  ReshapePart(c, w.x, XCB_SHAPE_SK_BOUNDING, w.shown, w.width, r, true, false);
}

// What lies below the window's part `r` draws itself again (a window of no background shown
// and taken away over it): ink drawn on the root that the window no longer shows goes.
void XDisplay::State::exposeBelow(const Window& w, const Rect& r) {
  const xcb_window_t t = xcb_generate_id(c);
  const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, t, screen->root, static_cast<std::int16_t>(w.geometry.x + r.left),
                    static_cast<std::int16_t>(w.geometry.y + r.top), static_cast<std::uint16_t>(r.right - r.left),
                    static_cast<std::uint16_t>(r.bottom - r.top), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                    XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c, t);
  xcb_destroy_window(c, t);
}

void XDisplay::ApplyInputShapesBehind() {
  State& s = *s_;
  for (auto& [h, xw] : s.windows) {
    s.applyInkBehind(xw);
    const Rect r = std::exchange(xw.inputBehind, Rect{});
    if (r.right <= r.left || r.bottom <= r.top || xw.shown.empty()) continue;
    ReshapePart(s.c, xw.x, XCB_SHAPE_SK_INPUT, xw.shown, xw.width, r, false, xw.inputEmpty);
  }
}

void XDisplay::Flush() {
  State& s = *s_;
  if (s.gone()) return;
  for (auto& [h, xw] : s.windows)
    if (xw.mapped) SendPixels(h);
  if (s.inputMethod) s.inputMethod->FollowCaret();  // a caret drawn elsewhere moves the method's spot
  s.flush(weak_from_this());
}

void XDisplay::RepaintExposed() {
  State& s = *s_;
  if (s.gone()) return;
  // After the round trip every Expose of what was sent before is read.
  Reply<xcb_get_input_focus_reply_t> first(WaitReply(xcb_get_input_focus_reply, s.c, xcb_get_input_focus(s.c)));
  bool others = false;
  {
    std::lock_guard guard(s.eventsLock);
    std::deque<xcb_generic_event_t*> kept;
    auto take = [&](xcb_generic_event_t* e) {
      if ((e->response_type & 0x7F) != XCB_EXPOSE) {
        kept.push_back(e);
        return;
      }
      const auto* x = reinterpret_cast<const xcb_expose_event_t*>(e);
      if (Window* w = s.findX(x->window)) s.putKept(*w, x->x, x->y, x->x + x->width, x->y + x->height);
      std::free(e);
    };
    for (xcb_generic_event_t* e : s.readAhead) take(e);
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(s.c)) {
      s.noteChangeLocked(e);
      take(e);
    }
    // The others are handled by the loop, in the order they came.
    s.readAhead = std::move(kept);
    others = !s.readAhead.empty();
  }
  // The pixels are on the screen once the server answers again.
  Reply<xcb_get_input_focus_reply_t> drawn(WaitReply(xcb_get_input_focus_reply, s.c, xcb_get_input_focus(s.c)));
  if (others) s.queueDrain(weak_from_this());
}

void XDisplay::SendPixels(HWND h) {
  State& s = *s_;
  Window* found = s.find(h);
  if (!found) return;
  Window& xw = *found;
  {
    const std::uint8_t alpha = win::GetWindowAlpha(h);
    // Taken before the pixels are painted: what a paint invalidates again goes to the next flush.
    const std::vector<Rect> damage = std::exchange(xw.damage, {});
    s.presenter->WithPixels(h, [&](const std::uint32_t* pixels, int pw, int ph, int stride) {
      const Look& look = xw.look;
      const int width = std::max(0, std::min<int>(xw.geometry.width, pw - look.insetLeft - look.insetRight));
      const int height = std::max(0, std::min<int>(xw.geometry.height, ph - look.insetTop - look.insetBottom));
      if (width <= 0 || height <= 0) return;
      if (alpha != xw.alphaSeen) {  // every pixel and the input shape change with it
        xw.sent.clear();
        xw.alphaSeen = alpha;
      }
      const bool fresh = xw.sent.size() != static_cast<std::size_t>(width) * height || xw.width != width;
      // Only the damaged parts can differ from what was sent (all of it when fresh); each is
      // compared and sent alone, so two changes far apart do not send what lies between them.
      std::vector<Rect> parts;
      if (fresh) parts.push_back(Rect{0, 0, width, height});
      for (const Rect& r : fresh ? std::vector<Rect>{} : damage) {
        const Rect part{std::clamp(r.left, 0, width), std::clamp(r.top, 0, height), std::clamp(r.right, 0, width),
                        std::clamp(r.bottom, 0, height)};
        if (part.right > part.left && part.bottom > part.top) parts.push_back(part);
      }
      if (fresh) {
        xw.width = width;
        xw.height = height;
        const std::size_t n = static_cast<std::size_t>(width) * height;
        // Every row of a fresh frame is compared and written below: no need to clear them.
        State::takeFrame(xw.sent, s.spare.sent, n);
        State::takeFrame(xw.source, s.spare.source, n);
        xw.shown.assign(n, 2);  // neither shown nor hidden yet
        if (xw.shm && xw.shmBytes != n * 4) {
          ::munmap(xw.shm, xw.shmBytes);
          xw.shm = nullptr;
          xcb_shm_detach(s.c, xw.seg);
          xw.seg = 0;
        }
        if (!xw.shm && s.spare.shm && s.spare.shmBytes == n * 4) {
          xw.seg = std::exchange(s.spare.seg, 0);
          xw.shm = std::exchange(s.spare.shm, nullptr);
          xw.shmBytes = std::exchange(s.spare.shmBytes, 0);
        }
      }
      // The region as a mask (window coordinates of the form, frame included).
      std::vector<std::uint8_t> inRegion;
      if (look.region) {
        inRegion.assign(static_cast<std::size_t>(width) * height, 0);
        for (const Rect& r : *look.region) {
          const int x0 = std::max(0, r.left - look.insetLeft), x1 = std::min(width, r.right - look.insetLeft);
          const int y0 = std::max(0, r.top - look.insetTop), y1 = std::min(height, r.bottom - look.insetTop);
          for (int y = y0; y < y1; ++y)
            if (x1 > x0) std::fill_n(inRegion.begin() + static_cast<std::ptrdiff_t>(y) * width + x0, x1 - x0, 1);
        }
      }
      const std::uint32_t key = look.keyRgb.value_or(0) & 0xFFFFFF;
      const bool keyed = look.keyRgb.has_value();
      // A window without a colour key, region or alpha channel shows every pixel it paints.
      const bool opaque = !xw.argb && !keyed && inRegion.empty();
      int sx0 = width, sy0 = height, sx1 = 0, sy1 = 0;  // shape that differs
      bool lost = false;  // a pixel shown before is not any more
      Rect sentBox{};
      std::vector<Rect> toSend;  // the pixels that differ, a box per part
      // The bounding shape follows `shown` within `r`, taking in first the ink a stroke drew on
      // the root; ink on the root where the window shows nothing now stays until what lies
      // below draws itself again.
      const auto reshapeBounding = [&](const Rect& r) {
        const Rect onRoot = xw.inkBehind;
        s.applyInkBehind(xw);
        ReshapePart(s.c, xw.x, XCB_SHAPE_SK_BOUNDING, xw.shown, width, r, !lost, false);
        if (lost && Meets(onRoot, r))
          s.exposeBelow(xw, Rect{std::max(onRoot.left, r.left), std::max(onRoot.top, r.top),
                                 std::min(onRoot.right, r.right), std::min(onRoot.bottom, r.bottom)});
      };
      for (const Rect& part : parts) {
        const int cx0 = part.left, cx1 = part.right, cy0 = part.top, cy1 = part.bottom;
        int dx0 = width, dy0 = height, dx1 = 0, dy1 = 0;  // pixels that differ
        for (int y = cy0; y < cy1 && cx1 > cx0; ++y) {
          const auto* src = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                                   static_cast<std::ptrdiff_t>(y + look.insetTop) * stride) +
                            look.insetLeft;
          std::uint32_t* seen = xw.source.data() + static_cast<std::size_t>(y) * width;
          const std::size_t runBytes = static_cast<std::size_t>(cx1 - cx0) * 4;
          if (!fresh && std::memcmp(seen + cx0, src + cx0, runBytes) == 0) continue;
          std::memcpy(seen + cx0, src + cx0, runBytes);
          std::uint32_t* out = xw.sent.data() + static_cast<std::size_t>(y) * width;
          std::uint8_t* shownRow = xw.shown.data() + static_cast<std::size_t>(y) * width;
          const std::uint8_t* regionRow = inRegion.empty() ? nullptr : inRegion.data() + static_cast<std::size_t>(y) * width;
          // The row's first and last changed pixel and shape, joined to the bounds once per row (a
          // full-screen frame that changes everywhere, the magnifier's steps, spent most of its
          // time on per-pixel bound updates).
          int firstPixel = cx1, lastPixel = cx0 - 1, firstShape = cx1, lastShape = cx0 - 1;
          if (opaque) {
            // Every pixel shows, as its straight colour: the changed run is found from both ends and
            // copied, and the shape only changes where a pixel was not shown yet (a fresh frame).
            const auto value = [](std::uint32_t p) { return p >> 24 == 255 ? p : straightPixel(p) | 0xFF000000u; };
            int first = cx0, last = cx1 - 1;
            while (first <= last && value(src[first]) == out[first]) ++first;
            while (last > first && value(src[last]) == out[last]) --last;
            for (int x = first; x <= last; ++x) out[x] = value(src[x]);
            if (first <= last) firstPixel = first, lastPixel = last;
            const auto notShown = [](std::uint8_t v) { return v != 1; };
            const std::uint8_t* unshown = std::find_if(shownRow + cx0, shownRow + cx1, notShown);
            if (unshown != shownRow + cx1) {
              firstShape = static_cast<int>(unshown - shownRow);
              lastShape = static_cast<int>(std::find_if(std::make_reverse_iterator(shownRow + cx1),
                                                        std::make_reverse_iterator(shownRow + firstShape), notShown)
                                               .base() - shownRow) - 1;
              std::fill(shownRow + firstShape, shownRow + lastShape + 1, std::uint8_t{1});
            }
          }
          for (int x = opaque ? cx1 : cx0; x < cx1; ++x) {
            const std::uint32_t p = straightPixel(src[x]);
            const std::uint8_t show = (!regionRow || regionRow[x]) && !(keyed && (p & 0xFFFFFF) == key);
            std::uint32_t v;
            if (xw.argb) {
              const std::uint32_t a = show ? ((p >> 24) * alpha + 127) / 255 : 0;
              auto mul = [a](std::uint32_t ch) { return (ch * a + 127) / 255; };
              v = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
            } else {
              v = p | 0xFF000000u;
            }
            if (v != out[x]) {
              out[x] = v;
              firstPixel = std::min(firstPixel, x);
              lastPixel = x;
            }
            if (show != shownRow[x]) {
              lost = lost || !show;
              shownRow[x] = show;
              firstShape = std::min(firstShape, x);
              lastShape = x;
            }
          }
          if (lastPixel >= firstPixel) {
            dx0 = std::min(dx0, firstPixel), dx1 = std::max(dx1, lastPixel + 1);
            dy0 = std::min(dy0, y), dy1 = std::max(dy1, y + 1);
          }
          if (lastShape >= firstShape) {
            sx0 = std::min(sx0, firstShape), sx1 = std::max(sx1, lastShape + 1);
            sy0 = std::min(sy0, y), sy1 = std::max(sy1, y + 1);
          }
        }
        if (fresh) dx0 = 0, dy0 = 0, dx1 = width, dy1 = height;
        if (dx1 > dx0) {
          sentBox = Unite(sentBox, Rect{dx0, dy0, dx1, dy1});
          toSend.push_back(Rect{dx0, dy0, dx1, dy1});
        }
      }
      // Pixels the window no longer shows leave its bounding shape before any pixel is sent:
      // sent first, their key colour would reach the screen for a while, and stay where what
      // lies below does not draw itself again (a window of no background).
      // A window of 32 bits (under a compositing manager) has no bounding shape at all: what it
      // does not show are transparent pixels. A manager clips the window to the shape it read
      // last, and xcompmgr kept painting an older one than the server's: a stroke that grew the
      // shape was in the window's pixels but not on the screen until the stacking changed.
      const bool shaped = s.hasShape && !xw.inputOnly && !xw.argb;
      const bool shrinking = shaped && sx1 > sx0 && lost;
      if (shrinking) reshapeBounding(Rect{sx0, sy0, sx1, sy1});
      for (const Rect& box : xw.inputOnly ? std::vector<Rect>{} : toSend) {
        const int dx0 = box.left, dy0 = box.top, dx1 = box.right, dy1 = box.bottom;
        const std::uint8_t depth = xw.argb ? 32 : s.screen->root_depth;
        // MIT-SHM through a memory file; PutImage in bands where the server cannot share memory.
        if (s.hasShm && !xw.shm) {
          const std::size_t bytes = xw.sent.size() * 4;
          const int fd = ::memfd_create("x11-window", MFD_CLOEXEC);
          void* p = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(bytes)) == 0
                        ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                        : MAP_FAILED;
          if (p != MAP_FAILED) {
            xw.seg = xcb_generate_id(s.c);
            auto* e = CheckRequest(s.c, xcb_shm_attach_fd_checked(s.c, xw.seg, fd, 0));  // takes the descriptor
            if (e) {
              std::free(e);
              ::munmap(p, bytes);
              xw.seg = 0;
              s.hasShm = false;  // a remote server: bands from now on
              debugOutput("x11: shared memory refused; pixels go in requests");
            } else {
              xw.shm = static_cast<std::uint32_t*>(p);
              xw.shmBytes = bytes;
              std::memcpy(xw.shm, xw.sent.data(), bytes);
            }
            s.queueDrain(weak_from_this());
          } else if (fd >= 0) {
            ::close(fd);
          }
        } else if (xw.shm) {
          for (int y = dy0; y < dy1; ++y)
            std::memcpy(xw.shm + static_cast<std::size_t>(y) * width + dx0,
                        xw.sent.data() + static_cast<std::size_t>(y) * width + dx0, static_cast<std::size_t>(dx1 - dx0) * 4);
        }
        if (xw.shm) {
          xcb_shm_put_image(s.c, xw.x, xw.gc, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                            static_cast<std::uint16_t>(dx0), static_cast<std::uint16_t>(dy0),
                            static_cast<std::uint16_t>(dx1 - dx0), static_cast<std::uint16_t>(dy1 - dy0),
                            static_cast<std::int16_t>(dx0), static_cast<std::int16_t>(dy0), depth,
                            XCB_IMAGE_FORMAT_Z_PIXMAP, 0, xw.seg, 0);
        } else {
          const int rowBytes = (dx1 - dx0) * 4;
          const int band = std::max(1, static_cast<int>((s.maxRequestBytes - 64) / static_cast<unsigned>(rowBytes)));
          std::vector<std::uint32_t> part;
          for (int y = dy0; y < dy1; y += band) {
            const int rows = std::min(band, dy1 - y);
            part.resize(static_cast<std::size_t>(rows) * (dx1 - dx0));
            for (int r = 0; r < rows; ++r)
              std::memcpy(part.data() + static_cast<std::size_t>(r) * (dx1 - dx0),
                          xw.sent.data() + static_cast<std::size_t>(y + r) * width + dx0, static_cast<std::size_t>(rowBytes));
            xcb_put_image(s.c, XCB_IMAGE_FORMAT_Z_PIXMAP, xw.x, xw.gc, static_cast<std::uint16_t>(dx1 - dx0),
                          static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(dx0), static_cast<std::int16_t>(y), 0,
                          depth, static_cast<std::uint32_t>(part.size() * 4), reinterpret_cast<const std::uint8_t*>(part.data()));
          }
        }
      }
      if (sentBox.right > sentBox.left) xw.lastSent = sentBox;
      // The shapes, only where they changed: what is shown, and where the mouse is taken. While
      // a press the hooks took holds the pointer, the mouse goes to the grab wherever it is: the
      // input shape then follows once, at the release (ApplyInputShapesBehind), instead of at
      // every move of a stroke. So does the bounding shape where a stroke only adds ink: each
      // change of it makes the server compute the clips of the window and of what lies below
      // from the whole shape, which grows with the ink on the page; the new ink is drawn on the
      // root over every window instead (the pixels the window shows there once its shape holds
      // them), which costs what the ink costs.
      if (s.hasShape && sx1 > sx0) {
        const Rect r{sx0, sy0, sx1, sy1};
        const bool stroke = s.hooked && s.hookedButton;
        if (shaped && !shrinking) {
          const auto now = std::chrono::steady_clock::now();
          const bool inked = xw.inkBehind.right > xw.inkBehind.left;
          if (stroke && !fresh && !(inked && now - xw.inkSince >= kInkOnRootAtMost) && s.mayDrawInkOnRoot(xw, r) &&
              s.drawInkOnRoot(xw, r)) {
            if (!inked) xw.inkSince = now;
            xw.inkBehind = Unite(xw.inkBehind, r);
          } else {
            reshapeBounding(r);
          }
        }
        xw.inputEmpty = look.inputTransparent || alpha == 0;
        if (stroke) {
          xw.inputBehind = Unite(xw.inputBehind, r);
        } else {
          ReshapePart(s.c, xw.x, XCB_SHAPE_SK_INPUT, xw.shown, width, r, !lost, xw.inputEmpty);
        }
      }
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Geometry, pointer, activation

std::vector<Rect> XDisplay::Monitors() {
  std::lock_guard g(s_->m);
  return s_->monitors;
}

std::optional<Rect> XDisplay::WorkArea() {
  std::lock_guard g(s_->m);
  if (s_->workArea) return s_->workArea;
  if (!s_->monitors.empty()) return s_->monitors.front();
  return std::nullopt;
}

std::optional<Point> XDisplay::CursorPos() {
  State& s = *s_;
  if (s.gone()) return std::nullopt;
  Reply<xcb_query_pointer_reply_t> r(WaitReply(xcb_query_pointer_reply, s.c, xcb_query_pointer(s.c, s.screen->root)));
  s.queueDrain(weak_from_this());
  if (!r) return std::nullopt;
  const auto [ox, oy] = s.origin();
  return Point{r->root_x - ox, r->root_y - oy};
}

void XDisplay::MoveCursor(Point p) {
  State& s = *s_;
  if (s.gone()) return;
  const auto [ox, oy] = s.origin();
  xcb_warp_pointer(s.c, XCB_NONE, s.screen->root, 0, 0, 0, 0, static_cast<std::int16_t>(p.x + ox),
                   static_cast<std::int16_t>(p.y + oy));
  s.flush(weak_from_this());
}

void XDisplay::Activate(HWND window) {
  State& s = *s_;
  if (s.gone()) return;
  if (!s.loop->isLoopThread()) {
    std::weak_ptr<XDisplay> weak = weak_from_this();
    s.loop->post([weak, window] {
      if (auto self = weak.lock()) self->Activate(window);
    });
    return;
  }
  Window* w = s.find(window);
  if (!w && !s.lost && win::IsOwnWindow(window)) {
    // Ours, not shown yet: it takes the keyboard once it is.
    s.activatedUnshown = window;
    return;
  }
  if (!w && !s.lost) {
    // Another program's window: asked of its manager, or given the focus.
    if (auto id = win::ForeignWindowId(window)) {
      s.desktop->Activate(static_cast<xcb_window_t>(*id), s.windowManager);
      s.flush(weak_from_this());
    }
    return;
  }
  if (!w || s.lost) return;
  s.askManager(w->x, s.atoms[NET_ACTIVE_WINDOW], {1, XCB_CURRENT_TIME, 0, 0, 0});  // 1: from an application
  // Windows no manager frames take the keyboard themselves, whoever has it, once viewable
  // (before, the server refuses the focus: the MapNotify gives it then).
  w->pendingFocus = true;
  if (w->viewable) s.focusIfActivated(*w);
  s.flush(weak_from_this());
}

bool XDisplay::GrabPointer(HWND window) {
  State& s = *s_;
  Window* w = s.find(window);
  if (!w || s.gone()) return false;
  Reply<xcb_grab_pointer_reply_t> r(WaitReply(xcb_grab_pointer_reply, s.c,
      xcb_grab_pointer(s.c, 1, w->x,
                       XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME)));
  s.queueDrain(weak_from_this());
  return r && r->status == XCB_GRAB_STATUS_SUCCESS;
}

void XDisplay::UngrabPointer() {
  if (s_->gone()) return;
  xcb_ungrab_pointer(s_->c, XCB_CURRENT_TIME);
  s_->flush(weak_from_this());
}

bool XDisplay::GrabKeyboard() {
  State& s = *s_;
  if (s.gone()) return false;
  // On the root, not the menu's window: a grab ends with its window unmapped, and the menu
  // closes at a key's press, before its release; the root is viewable before the menu is.
  Reply<xcb_grab_keyboard_reply_t> r(WaitReply(
      xcb_grab_keyboard_reply, s.c,
      xcb_grab_keyboard(s.c, 1, s.screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
  s.queueDrain(weak_from_this());
  const bool grabbed = r && r->status == XCB_GRAB_STATUS_SUCCESS;
  if (!grabbed) {
    debugOutput("x11: the keyboard could not be grabbed for a menu (status " +
                std::to_string(r ? r->status : -1) + "): its keys go to the window with the focus");
    return false;
  }
  s.keyboardGrabbed = true;
  s.keyboardUngrabDue = false;
  s.keysDownInGrab.clear();
  return true;
}

void XDisplay::UngrabKeyboard() {
  State& s = *s_;
  if (s.gone() || !s.keyboardGrabbed) return;
  if (!s.keysDownInGrab.empty()) {
    s.keyboardUngrabDue = true;
    return;
  }
  s.ungrabKeyboardNow();
  s.flush(weak_from_this());
}

// ---------------------------------------------------------------------------------------------
// The desktop beyond our windows

void XDisplay::Bell() {
  if (s_->gone()) return;
  s_->desktop->Bell();
  s_->flush(weak_from_this());
}

std::optional<std::vector<std::uint32_t>> XDisplay::ReadScreen(const Rect& area, std::uint32_t outside) {
  State& s = *s_;
  if (s.gone()) return std::nullopt;
  const auto [ox, oy] = s.origin();
  auto pixels = s.desktop->ReadRoot(area.left + ox, area.top + oy, area.width(), area.height(), outside);
  s.queueDrain(weak_from_this());
  return pixels;
}

namespace {

// The modifier states a grab of `mask` takes so that it holds also with Caps Lock and Num Lock
// on (the server compares the whole state).
std::set<std::uint16_t> withLockVariants(std::uint16_t mask, std::uint16_t numLock) {
  std::set<std::uint16_t> variants;
  for (std::uint16_t lock : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK)})
    for (std::uint16_t num : {std::uint16_t(0), numLock}) variants.insert(mask | lock | num);
  return variants;
}

}  // namespace

bool XDisplay::HookMouse(bool on) {
  State& s = *s_;
  if (s.gone()) return false;
  if (!on || s.hooked) {
    if (s.hookGrab) s.hookGrab->Ungrab();
    s.hooked = false;
    s.hookedButton = 0;
    ApplyInputShapesBehind();
    s.selectRawMotion(false);
    s.flush(weak_from_this());
    if (!on) return true;
  }
  if (s.xwayland) {
    if (!std::exchange(s.xwaylandLogged, true))
      debugOutput("x11: XWayland: other programs' native windows escape a grab of the root; the mouse buttons are "
                  "not taken for the hooks");
    return false;
  }
  if (!s.hookGrab) {
    std::weak_ptr<XDisplay> weak = weak_from_this();
    std::string error;
    s.hookGrab = HookGrab::Connect(
        s.name,
        [weak](win::UINT msg, const win::MSLLHOOKSTRUCT& event, bool heard) {
          if (auto self = weak.lock()) self->HookedEvent(msg, event, heard);
        },
        [weak]() -> std::pair<int, int> {
          if (auto self = weak.lock()) return self->s_->origin();
          return {0, 0};
        },
        &error);
    if (!s.hookGrab) {
      debugOutput("x11: the mouse buttons are not taken for the hooks: " + error);
      return false;
    }
  }
  // What this connection sent before (a click replayed through XTest) goes on ungrabbed.
  Reply<xcb_get_input_focus_reply_t> r(WaitReply(xcb_get_input_focus_reply, s.c, xcb_get_input_focus(s.c)));
  s.queueDrain(weak_from_this());
  const std::set<std::uint16_t> variants = withLockVariants(0, s.currentKeyboard()->NumLockMask());
  if (!s.hookGrab->Grab({variants.begin(), variants.end()})) {
    if (!std::exchange(s.grabRefusalLogged, true))
      debugOutput("x11: another client holds a mouse button; the buttons are not taken for the hooks");
    return false;
  }
  s.hooked = true;
  s.selectRawMotion(true);
  s.flush(weak_from_this());
  return true;
}

void XDisplay::HookedEvent(win::UINT msg, const win::MSLLHOOKSTRUCT& event, bool heard) {
  // The grab's thread: the hooks hear it on the loop, after what it handed on before.
  State& s = *s_;
  if (s.loopEnded) return;
  std::weak_ptr<XDisplay> weak = weak_from_this();
  s.loop->post([weak, msg, event, heard] {
    auto self = weak.lock();
    if (!self) return;
    State& s = *self->s_;
    win::MSLLHOOKSTRUCT e = event;
    switch (msg) {
      case win::WM_LBUTTONDOWN:
      case win::WM_RBUTTONDOWN:
        s.hookedButton = msg == win::WM_LBUTTONDOWN ? 1 : 3;
        s.rawMoved = false;
        s.pointerAnswerStale = s.pointerAsked.has_value();  // the press tells where the pointer went
        if (heard) return;
        e.flags |= win::LLMHF_TAKEN;
        break;
      case win::WM_LBUTTONUP:
      case win::WM_RBUTTONUP:
        s.hookedButton = 0;
        self->ApplyInputShapesBehind();
        break;
      default:
        break;
    }
    win::RunLowLevelMouseHooks(msg, e);
  });
}

bool XDisplay::SendPointerMove(Point p) {
  State& s = *s_;
  if (s.gone()) return false;
  const auto [ox, oy] = s.origin();
  if (!s.desktop->FakeMotion(p.x + ox, p.y + oy)) return false;
  s.flush(weak_from_this());
  return true;
}

bool XDisplay::SendPointerButton(int button, bool down) {
  if (s_->gone() || !s_->desktop->FakeButton(button, down)) return false;
  s_->flush(weak_from_this());
  return true;
}

bool XDisplay::SendWheel(int delta) {
  if (s_->gone() || !s_->desktop->FakeWheel(delta)) return false;
  s_->flush(weak_from_this());
  return true;
}

bool XDisplay::SendKey(unsigned virtualKey, bool down) {
  if (s_->gone() || !s_->desktop->FakeKey(*s_->currentKeyboard(), virtualKey, down)) return false;
  s_->flush(weak_from_this());
  return true;
}

bool XDisplay::SendChar(char16_t ch) {
  if (s_->gone() || !s_->desktop->FakeChar(*s_->currentKeyboard(), ch)) return false;
  s_->flush(weak_from_this());
  return true;
}

namespace {

// The handle standing for another client's window (screen coordinates from the origin).
HWND foreignHandle(const Desktop::TopWindow& w, int ox, int oy) {
  win::ForeignWindow f;
  f.id = w.id;
  f.className = w.className;
  f.title = w.title;
  f.bounds = {w.x - ox, w.y - oy, w.x - ox + w.width, w.y - oy + w.height};
  f.visible = w.viewable || w.iconic;
  f.minimized = w.iconic;
  f.pid = w.pid;
  return win::ForeignWindowSeen(f);
}

}  // namespace

std::optional<HWND> XDisplay::WindowAt(Point p) {
  State& s = *s_;
  if (s.gone()) return std::nullopt;
  const auto [ox, oy] = s.origin();
  const auto top = s.desktop->TopLevelAt(p.x + ox, p.y + oy);
  s.queueDrain(weak_from_this());
  if (!top) return HWND{0};
  if (top->ourHandle) return HWND{top->ourHandle};
  return foreignHandle(*top, ox, oy);
}

int XDisplay::EventsFd() { return s_->gone() ? -1 : s_->fd; }

bool XDisplay::FindForeignWindows() {
  State& s = *s_;
  if (s.gone()) return false;
  s.readEventsAhead(weak_from_this());
  if (!s.foreignStale.exchange(false)) return true;  // as last read
  const auto [ox, oy] = s.origin();
  std::vector<std::uint64_t> shown;
  std::vector<HWND> stacked;
  for (const Desktop::TopWindow& w : s.desktop->TopLevelWindows()) {
    const HWND h = w.ourHandle ? HWND{w.ourHandle} : foreignHandle(w, ox, oy);
    if (!h) continue;
    stacked.push_back(h);
    if (!w.ourHandle) shown.push_back(w.id);
  }
  // Windows seen for the first time are followed from now on (their description asked for
  // their changes); what changed on them before that is read with the next look.
  {
    std::lock_guard guard(s.eventsLock);
    for (std::uint64_t id : shown)
      if (s.followed.insert(static_cast<xcb_window_t>(id)).second) s.foreignStale = true;
  }
  s.queueDrain(weak_from_this());
  win::ForeignWindowsShown(shown);
  win::TopLevelWindowsStacked(stacked);
  return true;
}

void XDisplay::PlaceForeignWindow(HWND window, const Rect& bounds) {
  State& s = *s_;
  const auto id = win::ForeignWindowId(window);
  if (s.gone() || !id) return;
  const auto [ox, oy] = s.origin();
  s.desktop->Place(static_cast<xcb_window_t>(*id), bounds.left + ox, bounds.top + oy, bounds.width(), bounds.height());
  s.flush(weak_from_this());
}

void XDisplay::ShowForeignWindow(HWND window, int command) {
  State& s = *s_;
  if (s.gone()) return;
  if (!s.loop->isLoopThread()) {  // whether a manager runs is known there
    std::weak_ptr<XDisplay> weak = weak_from_this();
    s.loop->post([weak, window, command] {
      if (auto self = weak.lock()) self->ShowForeignWindow(window, command);
    });
    return;
  }
  const auto id = win::ForeignWindowId(window);
  if (!id) return;
  const auto client = static_cast<xcb_window_t>(*id);
  const auto maximized = [&](std::uint32_t action) {
    s.askManager(client, s.atoms[NET_WM_STATE],
                 {action, s.atoms[NET_WM_STATE_MAXIMIZED_VERT], s.atoms[NET_WM_STATE_MAXIMIZED_HORZ], 2, 0});  // 2: from a pager
  };
  switch (command) {
    case win::SW_SHOWMAXIMIZED:
      if (s.windowManager) maximized(kStateAdd);
      s.desktop->Activate(client, s.windowManager);
      break;
    case win::SW_SHOWNORMAL:
    case win::SW_RESTORE:
      if (s.windowManager) {
        maximized(kStateRemove);
        xcb_map_window(s.c, client);  // mapping an icon makes it a normal window again
      }
      s.desktop->Activate(client, s.windowManager);
      break;
    case win::SW_MINIMIZE:
    case win::SW_SHOWMINIMIZED:
      if (s.windowManager) s.askManager(client, s.atoms[WM_CHANGE_STATE], {kIconicState, 0, 0, 0, 0});
      break;
    default: return;
  }
  s.flush(weak_from_this());
}

std::optional<HWND> XDisplay::ForeignActiveWindow() {
  State& s = *s_;
  if (s.gone()) return std::nullopt;
  const auto focused = s.desktop->FocusedTopLevel();
  s.queueDrain(weak_from_this());
  // A manager with no window to focus gives the keyboard to its own check window (openbox
  // does): no other program is active then.
  if (!focused || focused->ourHandle || (s.managerCheck && focused->id == s.managerCheck)) return std::nullopt;
  const auto [ox, oy] = s.origin();
  const HWND h = foreignHandle(*focused, ox, oy);
  return h ? std::optional<HWND>(h) : std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The clipboard

namespace {

// How long another program owning the clipboard may take to answer.
constexpr int kClipboardWaitMs = 1000;

}  // namespace

void XDisplay::ClipboardTaken() {
  State& s = *s_;
  if (s.gone()) return;
  std::weak_ptr<XDisplay> weak = weak_from_this();
  // At once on the loop's thread: a copy followed by keys that paste elsewhere (Ctrl+V sent
  // through the server) must own the selection before those keys arrive.
  if (s.loop->isLoopThread()) {
    s.clipboard->Own();
    s.flush(weak);
    return;
  }
  s.loop->post([weak] {
    auto self = weak.lock();
    if (!self || self->s_->gone()) return;
    self->s_->clipboard->Own();
    self->s_->flush(weak);
  });
}

std::optional<std::vector<std::pair<win::UINT, std::vector<std::uint8_t>>>> XDisplay::ForeignClipboard() {
  if (s_->gone()) return std::nullopt;
  auto offer = s_->clipboard->ReadForeign(kClipboardWaitMs);
  if (!offer) return std::nullopt;
  State& s = *s_;
  std::lock_guard guard(s.foreignReadM);
  if (!s.foreignRead || s.foreignRead->first != *offer) {
    SharedClipboard::Formats formats = SharedClipboard::FormatsOf(*offer);
    s.foreignRead.emplace(std::move(*offer), std::move(formats));
  }
  return s.foreignRead->second;
}

// ---------------------------------------------------------------------------------------------
// Cursors

void XDisplay::ShowCursorAt(HWND window, int x, int y) {
  State& s = *s_;
  Window* w = s.find(window);
  if (!w || s.gone()) return;
  const xcb_cursor_t cursor = s.desktop->CursorOf(s.presenter->CursorAt(window, x, y));
  if (!cursor || cursor == w->cursor) return;
  // The presenter may have dropped the window meanwhile.
  if (!(w = s.find(window))) return;
  xcb_change_window_attributes(s.c, w->x, XCB_CW_CURSOR, &cursor);
  w->cursor = cursor;
  s.flush(weak_from_this());
}

void XDisplay::CursorsChanged() {
  State& s = *s_;
  if (s.gone()) return;
  if (!s.loop->isLoopThread()) {
    std::weak_ptr<XDisplay> weak = weak_from_this();
    s.loop->post([weak] {
      if (auto self = weak.lock()) self->CursorsChanged();
    });
    return;
  }
  Reply<xcb_query_pointer_reply_t> p(WaitReply(xcb_query_pointer_reply, s.c, xcb_query_pointer(s.c, s.screen->root)));
  s.queueDrain(weak_from_this());
  if (!p) return;
  const auto [ox, oy] = s.origin();
  std::vector<HWND> under;
  for (const auto& [h, w] : s.windows)
    if (w.mapped && p->root_x >= w.geometry.x && p->root_y >= w.geometry.y && p->root_x < w.geometry.x + w.geometry.width &&
        p->root_y < w.geometry.y + w.geometry.height)
      under.push_back(h);
  for (HWND h : under) ShowCursorAt(h, p->root_x - ox, p->root_y - oy);
}

// ---------------------------------------------------------------------------------------------
// Hot keys

bool XDisplay::GrabHotKey(unsigned modifiers, unsigned virtualKey) {
  State& s = *s_;
  if (s.gone()) return false;
  std::uint16_t mask = 0;
  if (modifiers & MOD_SHIFT) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & MOD_CONTROL) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & MOD_ALT) mask |= XCB_MOD_MASK_1;
  const std::shared_ptr<Keyboard> keyboard = s.currentKeyboard();
  if (modifiers & MOD_WIN) {
    if (!keyboard->SuperMask()) return false;
    mask |= keyboard->SuperMask();
  }
  const std::vector<xcb_keycode_t> codes = keyboard->KeyCodes(virtualKey);
  if (codes.empty()) return false;
  const std::set<std::uint16_t> variants = withLockVariants(mask, keyboard->NumLockMask());
  std::vector<std::pair<xcb_keycode_t, std::uint16_t>> taken;
  bool refused = false;
  std::vector<std::pair<xcb_void_cookie_t, std::pair<xcb_keycode_t, std::uint16_t>>> cookies;
  for (xcb_keycode_t code : codes)
    for (std::uint16_t m : variants)
      cookies.push_back({xcb_grab_key_checked(s.c, 1, s.screen->root, m, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                         {code, m}});
  for (auto& [cookie, key] : cookies) {
    if (auto* e = CheckRequest(s.c, cookie)) {
      refused = true;  // another client holds it
      std::free(e);
    } else {
      taken.push_back(key);
    }
  }
  s.queueDrain(weak_from_this());
  if (refused) {
    for (const auto& [code, m] : taken) xcb_ungrab_key(s.c, code, s.screen->root, m);
    s.flush(weak_from_this());
    return false;
  }
  std::lock_guard g(s.m);
  s.grabs[{modifiers, virtualKey}] = std::move(taken);
  return true;
}

void XDisplay::UngrabHotKey(unsigned modifiers, unsigned virtualKey) {
  State& s = *s_;
  std::vector<std::pair<xcb_keycode_t, std::uint16_t>> taken;
  {
    std::lock_guard g(s.m);
    auto it = s.grabs.find({modifiers, virtualKey});
    if (it == s.grabs.end()) return;
    taken = std::move(it->second);
    s.grabs.erase(it);
  }
  if (s.gone()) return;
  for (const auto& [code, m] : taken) xcb_ungrab_key(s.c, code, s.screen->root, m);
  s.flush(weak_from_this());
}

void XDisplay::KeyboardMapChanged() {
  State& s = *s_;
  std::shared_ptr<Keyboard> fresh;
  try {
    fresh = std::make_shared<Keyboard>(s.c);
  } catch (const std::exception& e) {
    debugOutput(std::string("x11: the new keyboard map cannot be read, the old one stays: ") + e.what());
    return;
  }
  std::vector<std::pair<unsigned, unsigned>> hotKeys;
  {
    std::lock_guard g(s.m);
    s.keyboard = std::move(fresh);
    for (const auto& [key, grabs] : s.grabs) hotKeys.push_back(key);
  }
  // The grabs name key codes of the old map.
  for (const auto& [modifiers, virtualKey] : hotKeys) {
    UngrabHotKey(modifiers, virtualKey);
    if (!GrabHotKey(modifiers, virtualKey))
      debugOutput("x11: hot key " + std::to_string(modifiers) + "+" + std::to_string(virtualKey) +
                  " cannot be grabbed with the new keyboard map");
  }
}

// ---------------------------------------------------------------------------------------------
// Events

namespace {

unsigned modifiersOf(std::uint16_t state) {
  unsigned m = 0;
  if (state & XCB_MOD_MASK_SHIFT) m |= kShift;
  if (state & XCB_MOD_MASK_CONTROL) m |= kControl;
  if (state & XCB_MOD_MASK_1) m |= kAlt;
  return m;
}

}  // namespace

void XDisplay::State::deliverKey(const xcb_key_press_event_t& e, bool press) {
  KeyInput in;
  in.down = press;
  in.virtualKey = keyboard->VirtualKey(e.detail);
  in.modifiers = modifiersOf(e.state);
  if (in.down) in.text = keyboard->Text(e.detail, e.state);
  presenter->Key(in);
}

void XDisplay::Sync() {
  State& s = *s_;
  if (s.gone()) return;
  Reply<xcb_get_input_focus_reply_t> r(WaitReply(xcb_get_input_focus_reply, s.c, xcb_get_input_focus(s.c)));
  ProcessEvents();
  SyncHookedInput();
}

void XDisplay::SyncHookedInput() {
  if (s_->hookGrab && !s_->gone()) s_->hookGrab->Sync();
}

void XDisplay::AskPointerForHooks() {
  State& s = *s_;
  s.rawMoved = false;
  // A taken press's moves come from its grab.
  if (!s.hooked || s.hookedButton) return;
  s.pointerAsked = xcb_query_pointer(s.c, s.screen->root).sequence;
  s.pointerAnswerStale = false;
  s.pointerAwaited = true;
  xcb_flush(s.c);
}

bool XDisplay::TakePointerForHooks() {
  State& s = *s_;
  if (!s.pointerAsked) return false;
  void* answer = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (!xcb_poll_for_reply(s.c, *s.pointerAsked, &answer, &error)) return false;
  s.pointerAsked.reset();
  s.pointerAwaited = false;
  std::free(error);
  Reply<xcb_query_pointer_reply_t> p(static_cast<xcb_query_pointer_reply_t*>(answer));
  // Nobody to tell any more, or told already (a press said where the pointer went).
  if (!p || !p->same_screen || s.pointerAnswerStale || !s.hooked || s.hookedButton) return true;
  const auto [ox, oy] = s.origin();
  win::MSLLHOOKSTRUCT event;
  event.pt = {p->root_x - ox, p->root_y - oy};
  event.time = s.rawMoveTime;
  win::RunLowLevelMouseHooks(win::WM_MOUSEMOVE, event);  // never swallowed
  return true;
}

void XDisplay::ProcessEvents() {
  State& s = *s_;
  s.drainQueued = false;
  if (s.gone()) return;
  auto self = shared_from_this();  // a handler may drop the display
  const std::uint8_t randrNotify = s.randrEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY;
  for (;;) {
    xcb_generic_event_t* raw = s.nextEvent(false);
    if (!raw) {
      // What the handlers asked for goes out with this batch (the parts an Expose wants drawn
      // again among it); events read while writing are handled in this round.
      xcb_flush(s.c);
      raw = s.nextEvent(true);
      if (!raw) {
        // The pointer's answer for raw moves read before: the hooks hear of them, and what
        // came meanwhile is handled. Moves without a question yet ask one; its answer wakes
        // the loop, which runs its other work in between.
        if (TakePointerForHooks()) continue;
        if (s.rawMoved && !s.pointerAsked) AskPointerForHooks();
        break;
      }
    }
    Reply<xcb_generic_event_t> event(raw);
    const std::uint8_t type = event->response_type & 0x7F;
    if (s.inputMethod && s.inputMethod->Filter(raw)) continue;  // the input method's own messages
    switch (type) {
      case 0:
        s.logError(reinterpret_cast<xcb_generic_error_t*>(raw));
        break;
      case XCB_EXPOSE: {
        auto* e = reinterpret_cast<xcb_expose_event_t*>(raw);
        // The kept pixels, sent again where the server lost them.
        if (Window* w = s.findX(e->window)) s.putKept(*w, e->x, e->y, e->x + e->width, e->y + e->height);
        break;
      }
      case XCB_CONFIGURE_NOTIFY: {
        auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(raw);
        if (Window* w = s.findX(e->window)) {
          // Where the window is now, in root coordinates (a manager's frame moves it in its own).
          Reply<xcb_translate_coordinates_reply_t> t(WaitReply(xcb_translate_coordinates_reply, s.c, xcb_translate_coordinates(s.c, w->x, s.screen->root, 0, 0)));
          if (!t) break;
          const xcb_rectangle_t g{t->dst_x, t->dst_y, e->width, e->height};
          if (sameRect(g, w->geometry)) break;
          w->geometry = g;
          const auto [ox, oy] = s.origin();
          const Look& l = w->look;
          const Rect bounds{g.x - ox - l.insetLeft, g.y - oy - l.insetTop, g.x - ox + g.width + l.insetRight,
                            g.y - oy + g.height + l.insetBottom};
          const HWND h = w->handle;
          win::WindowChangedOnDisplay(h, {bounds, win::IsWindowVisible(h), win::IsIconic(h), win::IsZoomed(h)});
          Invalidate(h);
        } else if (e->event == s.screen->root) {
          // Another client's window moved or came up: top-most windows of ours go above it again.
          s.raiseTopMost();
        }
        break;
      }
      case XCB_MAP_NOTIFY: {
        auto* e = reinterpret_cast<xcb_map_notify_event_t*>(raw);
        Window* own = s.findX(e->window);
        // A window a manager framed tells only itself that it is mapped; the root tells of the
        // others (and of other clients' windows).
        if (e->event != s.screen->root && !(own && e->event == e->window)) break;
        if (!own) {
          s.raiseTopMost();
          break;
        }
        // The foreground window of ours that a manager mapped, shown (or made again, as a change
        // of style does) after it was activated, takes the keyboard now.
        if (s.inputMethod) s.inputMethod->Prepare(own->x);
        if (std::exchange(own->viewable, true)) break;
        s.focusIfActivated(*own);
        // A dialog of ours shown: our top-most windows go below it.
        if (isDialog(own->look)) s.raiseTopMost();
        break;
      }
      case XCB_UNMAP_NOTIFY: {
        // A window of ours the server unmapped (a manager iconified it, or we did) is not
        // viewable until it is mapped again.
        auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(raw);
        if (Window* own = s.findX(e->window); own && e->event == e->window) own->viewable = false;
        break;
      }
      case XCB_FOCUS_IN:
      case XCB_FOCUS_OUT: {
        auto* e = reinterpret_cast<xcb_focus_in_event_t*>(raw);
        // Only the window's own focus counts: not the pointer's window below a focused root,
        // nor a grab's coming and going (an open menu keeps the typing where it was).
        if (!s.inputMethod || !s.findX(e->event) || e->detail > XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL ||
            e->mode == XCB_NOTIFY_MODE_GRAB || e->mode == XCB_NOTIFY_MODE_UNGRAB)
          break;
        if (type == XCB_FOCUS_IN) s.inputMethod->FocusIn(e->event);
        else s.inputMethod->FocusOut(e->event);
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(raw);
        win::ForeignWindowGone(e->window);  // a handle standing for it is closed
        if (s.compositor && e->window == s.compositor) {
          s.compositor = 0;
          for (auto& [h, w] : std::map<HWND, Window>(s.windows)) WindowChanged(h);  // made again, opaque
        }
        break;
      }
      case XCB_PROPERTY_NOTIFY: {
        if (s.clipboard->Continue(raw)) break;  // a step of a large clipboard answer
        auto* e = reinterpret_cast<xcb_property_notify_event_t*>(raw);
        if (e->window == s.screen->root && e->atom == s.atoms[NET_WORKAREA]) s.readMonitors();
        if (e->window == s.screen->root && e->atom == s.atoms[NET_SUPPORTING_WM_CHECK]) s.followWindowManager();
        if (e->atom == s.atoms[WM_STATE] || e->atom == s.atoms[NET_WM_STATE]) {
          // The manager minimized, restored or maximized a window: the registry and form follow.
          Window* w = s.findX(e->window);
          if (!w || !s.managesStates(w->look)) break;
          const auto [iconic, maximized] = s.managerStates(*w);
          w->iconic = iconic;
          w->maximized = maximized;
          const HWND h = w->handle;
          if (iconic != win::IsIconic(h) || maximized != win::IsZoomed(h))
            win::WindowChangedOnDisplay(h, {win::GetWindowRect(h), win::IsWindowVisible(h), iconic, maximized});
        }
        break;
      }
      case XCB_GE_GENERIC: {
        auto* e = reinterpret_cast<xcb_input_raw_motion_event_t*>(raw);
        if (s.xinputOpcode && e->extension == s.xinputOpcode && e->event_type == XCB_INPUT_RAW_MOTION) {
          s.rawMoved = true;
          s.rawMoveTime = e->time;
        }
        break;
      }
      case XCB_SELECTION_REQUEST:
        s.clipboard->Answer(raw, [&s]() -> const SharedClipboard::Offer& { return s.clipboardOffer(); });
        break;
      case XCB_SELECTION_CLEAR:
        s.clipboard->Cleared(raw);
        break;
      case XCB_CLIENT_MESSAGE: {
        auto* e = reinterpret_cast<xcb_client_message_event_t*>(raw);
        if (e->type == s.atoms[WM_PROTOCOLS] && e->data.data32[0] == s.atoms[WM_DELETE_WINDOW]) {
          if (Window* w = s.findX(e->window)) win::PostMessage(w->handle, win::WM_CLOSE, 0, 0);
        } else if (e->type == s.atoms[MANAGER] && e->data.data32[1] == s.atoms[NET_WM_CM]) {
          s.followCompositor();
          for (auto& [h, w] : std::map<HWND, Window>(s.windows)) WindowChanged(h);  // made again, with alpha
        }
        break;
      }
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE: {
        auto* e = reinterpret_cast<xcb_button_press_event_t*>(raw);
        Window* w = s.findX(e->event);
        if (!w) break;
        const auto [ox, oy] = s.origin();
        MouseInput in;
        in.x = e->root_x - ox;
        in.y = e->root_y - oy;
        in.modifiers = modifiersOf(e->state);
        if (e->detail == 4 || e->detail == 5) {  // the wheel: presses only
          if (type != XCB_BUTTON_PRESS) break;
          in.kind = MouseInput::Wheel;
          in.wheelDelta = e->detail == 4 ? 120 : -120;
        } else if (e->detail >= 1 && e->detail <= 3) {
          in.button = e->detail == 1 ? 0 : e->detail == 3 ? 1 : 2;
          if (type == XCB_BUTTON_PRESS) {
            const bool dbl = !w->lastWasDouble && w->lastPressButton == in.button &&
                             e->time - w->lastPressTime <= kDoubleClickMs &&
                             std::abs(in.x - w->lastPressX) <= kDoubleClickPixels &&
                             std::abs(in.y - w->lastPressY) <= kDoubleClickPixels;
            w->lastWasDouble = dbl;
            w->lastPressTime = e->time;
            w->lastPressButton = in.button;
            w->lastPressX = in.x;
            w->lastPressY = in.y;
            in.kind = dbl ? MouseInput::DoubleClick : MouseInput::Down;
          } else {
            in.kind = MouseInput::Up;
          }
        } else {
          break;
        }
        s.presenter->Mouse(w->handle, in);
        break;
      }
      case XCB_MOTION_NOTIFY: {
        auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(raw);
        Window* w = s.findX(e->event);
        if (!w) break;
        const auto [ox, oy] = s.origin();
        MouseInput in;
        in.kind = MouseInput::Move;
        in.x = e->root_x - ox;
        in.y = e->root_y - oy;
        in.modifiers = modifiersOf(e->state);
        const HWND h = w->handle;
        ShowCursorAt(h, in.x, in.y);
        s.presenter->Mouse(h, in);
        break;
      }
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: {
        auto* e = reinterpret_cast<xcb_key_press_event_t*>(raw);
        const unsigned vk = s.keyboard->VirtualKey(e->detail);
        if (s.keyboardGrabbed) {
          // A menu's grab: every key is the program's, in whichever window it was reported.
          if (type == XCB_KEY_PRESS) s.keysDownInGrab.insert(e->detail);
          else s.keysDownInGrab.erase(e->detail);
          s.deliverKey(*e, type == XCB_KEY_PRESS);
          if (s.keyboardUngrabDue && s.keysDownInGrab.empty()) s.ungrabKeyboardNow();
          break;
        }
        if (e->event == s.screen->root) {
          // A grabbed hot key.
          if (type != XCB_KEY_PRESS) break;
          unsigned mods = 0;
          if (e->state & XCB_MOD_MASK_SHIFT) mods |= MOD_SHIFT;
          if (e->state & XCB_MOD_MASK_CONTROL) mods |= MOD_CONTROL;
          if (e->state & XCB_MOD_MASK_1) mods |= MOD_ALT;
          if (s.keyboard->SuperMask() && (e->state & s.keyboard->SuperMask())) mods |= MOD_WIN;
          win::PressHotKey(mods, vk);
          break;
        }
        if (!s.findX(e->event)) break;
        // A key goes to the input method first; it comes back when the method leaves it.
        if (s.inputMethod && s.inputMethod->TakeKey(*e)) break;
        s.deliverKey(*e, type == XCB_KEY_PRESS);
        break;
      }
      default:
        if (s.keyboard->IsMapChange(raw)) {
          KeyboardMapChanged();
          break;
        }
        if (s.hasRandr && (type == randrNotify || type == randrNotify + XCB_RANDR_NOTIFY)) s.readMonitors();
        break;
    }
  }
  if (xcb_connection_has_error(s.c) && !s.lost.exchange(true)) {
    debugOutput("x11: the connection to the X server is lost");
    s.loop->unwatchFd(s.fd);
    s.fd = -1;
    s.presenter->Lost();
  }
}

namespace {
std::shared_ptr<win::PresentingDisplay> connectX(const std::string& name, MainLoop& loop, Presenter& presenter,
                                                 std::string* error) {
  return XDisplay::Connect(name, loop, presenter, error);
}
}  // namespace

void UseDisplayFromEnvironment() {
  const char* name = std::getenv("DISPLAY");
  UseDisplay(name ? name : "");
}

void UseDisplay(const std::string& name) { win::ChooseDisplay({&connectX, name}); }

std::shared_ptr<XDisplay> CurrentXDisplay() { return std::dynamic_pointer_cast<XDisplay>(win::CurrentDisplay()); }

}  // namespace platform::x11
