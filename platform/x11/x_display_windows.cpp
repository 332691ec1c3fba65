// The mirror of our windows on the server: made, shown, stacked, activated, their states and
// cursors.
#include <sys/mman.h>

#include <algorithm>

#include "reply.h"
#include "program_icon.h"
#include "x_display_state.h"
#include "platform/win/screen.h"

namespace platform::x11 {
namespace {

// Below this window alpha a window without a compositor shows nothing but takes the mouse.
constexpr std::uint8_t kInputOnlyAlpha = 16;

}  // namespace

void XDisplay::State::raiseTopMost() {
  std::vector<HWND> topMost;
  bool dialogs = false;
  for (const auto& [h, w] : windows) {
    if (w.mapped && w.look.stayOnTop && !w.look.framed) topMost.push_back(h);
    dialogs = dialogs || (w.viewable && isDialog(w.look));
  }
  if (topMost.empty()) return;
  const xcb_window_t under = dialogs ? lowestDialogFrame() : 0;
  // Placed from the top down, each right below the one placed before it: raised from the
  // bottom up, each in turn would lie above the others of the band for a moment (a compositor
  // could paint it, another client could read it), and where they already lie nothing moves.
  const std::vector<HWND> bottomFirst = win::StackedBottomFirst(topMost);
  xcb_window_t lastAbove = 0, lastUnder = 0;
  for (auto it = bottomFirst.rbegin(); it != bottomFirst.rend(); ++it) {
    const Window* w = find(*it);
    if (!w) continue;
    const bool belowDialogs = under && !w->look.popup;
    xcb_window_t& last = belowDialogs ? lastUnder : lastAbove;
    const xcb_window_t sibling = last ? last : belowDialogs ? under : 0;
    if (sibling) {
      const std::uint32_t below[] = {sibling, XCB_STACK_MODE_BELOW};
      xcb_configure_window(c, w->x, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, below);
    } else {
      const std::uint32_t above = XCB_STACK_MODE_ABOVE;
      xcb_configure_window(c, w->x, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    last = w->x;
  }
}

xcb_window_t XDisplay::State::lowestDialogFrame() {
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

void XDisplay::State::focusIfActivated(Window& w) {
  if (!std::exchange(w.pendingFocus, false) || w.inputOnly) return;
  if (w.handle != win::LastActivatedWindow()) return;
  if (w.look.framed && windowManager && !ownWindowHasFocus()) return;
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, w.x, XCB_CURRENT_TIME);
}

bool XDisplay::State::ownWindowHasFocus() {
  Reply<xcb_get_input_focus_reply_t> f(WaitReply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c)));
  return f && findX(f->focus) != nullptr;
}

bool XDisplay::State::hasFocus(xcb_window_t x) {
  Reply<xcb_get_input_focus_reply_t> f(WaitReply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c)));
  return f && f->focus == x;
}

void XDisplay::State::setHints(xcb_window_t x, const Look& look, std::uint32_t initialState) {
  const std::uint32_t hints[9] = {1 | 2, look.noActivate ? 0u : 1u, initialState};  // InputHint, StateHint
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, x, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
}

void XDisplay::State::askManager(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = window;
  e.type = type;
  for (std::size_t i = 0; i < data.size(); ++i) e.data.data32[i] = data[i];
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&e));
}

std::pair<bool, bool> XDisplay::State::managerStates(const Window& w) {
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
  // The windows shown belong to the loop thread; changes from elsewhere go there.
  if (!s.onLoopThread(*this, [window](XDisplay& d) { d.WindowChanged(window); })) return;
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
  if (!s.onLoopThread(*this, [window, where, sibling](XDisplay& d) { d.Restack(window, where, sibling); })) return;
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
  if (!s.loopEnded && !s.onLoopThread(*this, [window](XDisplay& d) { d.WindowDestroyed(window); })) return;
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

void XDisplay::Activate(HWND window) {
  State& s = *s_;
  if (s.gone()) return;
  if (!s.onLoopThread(*this, [window](XDisplay& d) { d.Activate(window); })) return;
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
  if (!s.onLoopThread(*this, [](XDisplay& d) { d.CursorsChanged(); })) return;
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

void XDisplay::OnConfigure(const xcb_configure_notify_event_t* e) {
  State& s = *s_;
  if (Window* w = s.findX(e->window)) {
    // Where the window is now, in root coordinates (a manager's frame moves it in its own).
    Reply<xcb_translate_coordinates_reply_t> t(WaitReply(xcb_translate_coordinates_reply, s.c, xcb_translate_coordinates(s.c, w->x, s.screen->root, 0, 0)));
    if (!t) return;
    const xcb_rectangle_t g{t->dst_x, t->dst_y, e->width, e->height};
    if (sameRect(g, w->geometry)) return;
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
}

void XDisplay::OnMap(const xcb_map_notify_event_t* e) {
  State& s = *s_;
  Window* own = s.findX(e->window);
  // A window a manager framed tells only itself that it is mapped; the root tells of the
  // others (and of other clients' windows).
  if (e->event != s.screen->root && !(own && e->event == e->window)) return;
  if (!own) {
    s.raiseTopMost();
    return;
  }
  // The foreground window of ours that a manager mapped, shown (or made again, as a change
  // of style does) after it was activated, takes the keyboard now.
  if (s.inputMethod) s.inputMethod->Prepare(own->x);
  if (std::exchange(own->viewable, true)) return;
  s.focusIfActivated(*own);
  // A dialog of ours shown: our top-most windows go below it.
  if (isDialog(own->look)) s.raiseTopMost();
}

void XDisplay::OnUnmap(const xcb_unmap_notify_event_t* e) {
  State& s = *s_;
  // A window of ours the server unmapped (a manager iconified it, or we did) is not
  // viewable until it is mapped again.
  if (Window* own = s.findX(e->window); own && e->event == e->window) own->viewable = false;
}

void XDisplay::OnClientMessage(const xcb_client_message_event_t* e) {
  State& s = *s_;
  if (e->type == s.atoms[WM_PROTOCOLS] && e->data.data32[0] == s.atoms[WM_DELETE_WINDOW]) {
    if (Window* w = s.findX(e->window)) win::PostMessage(w->handle, win::WM_CLOSE, 0, 0);
  } else if (e->type == s.atoms[MANAGER] && e->data.data32[1] == s.atoms[NET_WM_CM]) {
    s.followCompositor();
    for (auto& [h, w] : std::map<HWND, Window>(s.windows)) WindowChanged(h);  // made again, with alpha
  }
}

void XDisplay::State::followManagerStates(xcb_window_t x) {
  Window* w = findX(x);
  if (!w || !managesStates(w->look)) return;
  const auto [iconic, maximized] = managerStates(*w);
  w->iconic = iconic;
  w->maximized = maximized;
  const HWND h = w->handle;
  if (iconic != win::IsIconic(h) || maximized != win::IsZoomed(h))
    win::WindowChangedOnDisplay(h, {win::GetWindowRect(h), win::IsWindowVisible(h), iconic, maximized});
}

}  // namespace platform::x11
