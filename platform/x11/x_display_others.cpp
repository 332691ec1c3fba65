// Beyond our windows: the screen's pixels, the bell, other clients' windows, the clipboard.
#include "reply.h"
#include "x_display_state.h"
#include "platform/win/clipboard.h"
#include "platform/win/screen.h"

namespace platform::x11 {

const SharedClipboard::Offer& XDisplay::State::clipboardOffer() {
  const std::uint32_t sequence = win::GetClipboardSequenceNumber();
  if (!offered || offered->first != sequence)
    offered.emplace(sequence, SharedClipboard::OfferOf(win::ClipboardContents()));
  return offered->second;
}

void XDisplay::State::noteChangeLocked(const xcb_generic_event_t* e) {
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

void XDisplay::State::readEventsAhead(const std::weak_ptr<XDisplay>& self) {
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
  // Whether a manager runs is known on the loop thread.
  if (!s.onLoopThread(*this, [window, command](XDisplay& d) { d.ShowForeignWindow(window, command); })) return;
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

}  // namespace platform::x11
