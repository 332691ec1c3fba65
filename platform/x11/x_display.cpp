#include "platform/x11/x_display.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "reply.h"
#include "x_display_state.h"
#include "platform/debug_output.h"
#include "platform/ending.h"
#include "platform/utf.h"
#include "platform/win/caret.h"
#include "platform/win/input.h"
#include "platform/win/mouse_hook.h"
#include "platform/win/screen.h"

namespace platform::x11 {
static_assert(XDisplay::kHookAnswerMs == HookGrab::kAnswerMs);
static_assert(XDisplay::kInputMethodPatienceMs == InputMethod::kAnswerPatienceMs);
namespace {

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

XDisplay::State::~State() {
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

xcb_generic_event_t* XDisplay::State::nextEvent(bool queuedOnly) {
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

void XDisplay::State::logError(const xcb_generic_error_t* e) {
  debugOutput("x11: request " + std::to_string(e->major_code) + "." + std::to_string(e->minor_code) +
              " failed with error " + std::to_string(e->error_code) + " (value " + std::to_string(e->resource_id) + ")");
}

void XDisplay::State::check(xcb_void_cookie_t cookie) {
  if (auto* e = CheckRequest(c, cookie)) {
    logError(e);
    std::free(e);
  }
}

void XDisplay::State::queueDrain(const std::weak_ptr<XDisplay>& self) {
  if (loopEnded || drainQueued.exchange(true)) return;
  loop->post([self] {
    if (auto d = self.lock()) d->ProcessEvents();
  });
}

void XDisplay::State::flush(const std::weak_ptr<XDisplay>& self) {
  xcb_flush(c);
  queueDrain(self);
}

void XDisplay::State::atomsIntern() {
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

void XDisplay::State::findArgbVisual() {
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

void XDisplay::State::followCompositor() {
  Reply<xcb_get_selection_owner_reply_t> r(
      WaitReply(xcb_get_selection_owner_reply, c, xcb_get_selection_owner(c, atoms[NET_WM_CM])));
  compositor = r ? r->owner : 0;
  if (compositor) {
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, compositor, XCB_CW_EVENT_MASK, &mask);
  }
}

void XDisplay::State::followWindowManager() {
  Reply<xcb_get_property_reply_t> p(WaitReply(xcb_get_property_reply, c, xcb_get_property(c, 0, screen->root, atoms[NET_SUPPORTING_WM_CHECK], XCB_ATOM_WINDOW, 0, 1)));
  managerCheck = p && p->format == 32 && xcb_get_property_value_length(p.get()) >= 4
                     ? *static_cast<const std::uint32_t*>(xcb_get_property_value(p.get()))
                     : 0;
  windowManager = managerCheck != 0;
}

void XDisplay::State::readMonitors() {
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

int XDisplay::EventsFd() { return s_->gone() ? -1 : s_->fd; }

void XDisplay::Sync() {
  State& s = *s_;
  if (s.gone()) return;
  Reply<xcb_get_input_focus_reply_t> r(WaitReply(xcb_get_input_focus_reply, s.c, xcb_get_input_focus(s.c)));
  ProcessEvents();
  SyncHookedInput();
}

xcb_generic_event_t* XDisplay::NextEvent() {
  State& s = *s_;
  for (;;) {
    if (xcb_generic_event_t* raw = s.nextEvent(false)) return raw;
    // What the handlers asked for goes out with this batch (the parts an Expose wants drawn
    // again among it); events read while writing are handled in this round.
    xcb_flush(s.c);
    if (xcb_generic_event_t* raw = s.nextEvent(true)) return raw;
    // The pointer's answer for raw moves read before: the hooks hear of them, and what
    // came meanwhile is handled. Moves without a question yet ask one; its answer wakes
    // the loop, which runs its other work in between.
    if (TakePointerForHooks()) continue;
    if (s.rawMoved && !s.pointerAsked) AskPointerForHooks();
    return nullptr;
  }
}

namespace {

template <class Event>
const Event* as(const xcb_generic_event_t* raw) {
  return reinterpret_cast<const Event*>(raw);
}

}  // namespace

void XDisplay::ProcessEvents() {
  State& s = *s_;
  s.drainQueued = false;
  if (s.gone()) return;
  auto self = shared_from_this();  // a handler may drop the display
  while (xcb_generic_event_t* raw = NextEvent()) {
    Reply<xcb_generic_event_t> event(raw);
    if (s.inputMethod && s.inputMethod->Filter(raw)) continue;  // the input method's own messages
    switch (raw->response_type & 0x7F) {
      case 0: s.logError(as<xcb_generic_error_t>(raw)); break;
      case XCB_EXPOSE: OnExpose(as<xcb_expose_event_t>(raw)); break;
      case XCB_CONFIGURE_NOTIFY: OnConfigure(as<xcb_configure_notify_event_t>(raw)); break;
      case XCB_MAP_NOTIFY: OnMap(as<xcb_map_notify_event_t>(raw)); break;
      case XCB_UNMAP_NOTIFY: OnUnmap(as<xcb_unmap_notify_event_t>(raw)); break;
      case XCB_FOCUS_IN:
      case XCB_FOCUS_OUT: OnFocus(as<xcb_focus_in_event_t>(raw)); break;
      case XCB_DESTROY_NOTIFY: OnDestroy(as<xcb_destroy_notify_event_t>(raw)); break;
      case XCB_PROPERTY_NOTIFY: OnProperty(raw); break;
      case XCB_GE_GENERIC: OnRawMotion(raw); break;
      case XCB_SELECTION_REQUEST:
        s.clipboard->Answer(raw, [&s]() -> const SharedClipboard::Offer& { return s.clipboardOffer(); });
        break;
      case XCB_SELECTION_CLEAR: s.clipboard->Cleared(raw); break;
      case XCB_CLIENT_MESSAGE: OnClientMessage(as<xcb_client_message_event_t>(raw)); break;
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE: OnButton(as<xcb_button_press_event_t>(raw)); break;
      case XCB_MOTION_NOTIFY: OnMotion(as<xcb_motion_notify_event_t>(raw)); break;
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: OnKey(as<xcb_key_press_event_t>(raw)); break;
      default: OnOtherEvent(raw); break;
    }
  }
  if (xcb_connection_has_error(s.c) && !s.lost.exchange(true)) {
    debugOutput("x11: the connection to the X server is lost");
    s.loop->unwatchFd(s.fd);
    s.fd = -1;
    s.presenter->Lost();
  }
}

void XDisplay::OnDestroy(const xcb_destroy_notify_event_t* e) {
  State& s = *s_;
  win::ForeignWindowGone(e->window);  // a handle standing for it is closed
  if (s.compositor && e->window == s.compositor) {
    s.compositor = 0;
    for (auto& [h, w] : std::map<HWND, Window>(s.windows)) WindowChanged(h);  // made again, opaque
  }
}

void XDisplay::OnProperty(const xcb_generic_event_t* raw) {
  State& s = *s_;
  if (s.clipboard->Continue(raw)) return;  // a step of a large clipboard answer
  auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(raw);
  if (e->window == s.screen->root && e->atom == s.atoms[NET_WORKAREA]) s.readMonitors();
  if (e->window == s.screen->root && e->atom == s.atoms[NET_SUPPORTING_WM_CHECK]) s.followWindowManager();
  if (e->atom == s.atoms[WM_STATE] || e->atom == s.atoms[NET_WM_STATE]) s.followManagerStates(e->window);
}

void XDisplay::OnOtherEvent(const xcb_generic_event_t* raw) {
  State& s = *s_;
  const std::uint8_t type = raw->response_type & 0x7F;
  const std::uint8_t randrNotify = s.randrEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY;
  if (s.keyboard->IsMapChange(raw)) {
    KeyboardMapChanged();
    return;
  }
  if (s.hasRandr && (type == randrNotify || type == randrNotify + XCB_RANDR_NOTIFY)) s.readMonitors();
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
