#include "desktop.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xtest.h>
// xcb's XKB header names a field `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "keys.h"
#include "platform/x11/x_display.h"
#include "reply.h"
#include "platform/debug_output.h"
#include "platform/x11/window_props.h"

namespace platform::x11 {
namespace {

// GetImage replies are read in bands of about this many bytes.
constexpr std::size_t kBandBytes = 4u << 20;

// A memory file mapped here and attached to the server as an MIT-SHM segment.
class SharedSegment {
 public:
  SharedSegment(xcb_connection_t* c, std::size_t bytes) : c_(c), bytes_(bytes) {
    const int fd = ::memfd_create("x11-screen", MFD_CLOEXEC);
    if (fd < 0) return;
    void* p = ::ftruncate(fd, static_cast<off_t>(bytes)) == 0
                  ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                  : MAP_FAILED;
    if (p == MAP_FAILED) {
      ::close(fd);
      return;
    }
    seg_ = xcb_generate_id(c);
    if (auto* e = CheckRequest(c, xcb_shm_attach_fd_checked(c, seg_, fd, 0))) {  // takes the descriptor
      std::free(e);
      ::munmap(p, bytes);
      seg_ = 0;
      refused_ = true;
      return;
    }
    data_ = static_cast<std::uint8_t*>(p);
  }
  ~SharedSegment() {
    if (!data_) return;
    xcb_shm_detach(c_, seg_);
    ::munmap(data_, bytes_);
  }
  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;

  const std::uint8_t* data() const { return data_; }
  xcb_shm_seg_t seg() const { return seg_; }
  // The server cannot share memory with this client (a remote server).
  bool refused() const { return refused_; }

 private:
  xcb_connection_t* c_;
  std::size_t bytes_;
  xcb_shm_seg_t seg_ = 0;
  std::uint8_t* data_ = nullptr;
  bool refused_ = false;
};

}  // namespace

Desktop::Desktop(xcb_connection_t* connection, const xcb_screen_t* screen)
    : c_(connection),
      root_(screen->root),
      rootWidth_(screen->width_in_pixels),
      rootHeight_(screen->height_in_pixels),
      screen_(screen) {
  if (const auto* ext = xcb_get_extension_data(c_, &xcb_test_id); ext && ext->present) xtest_ = true;
  if (const auto* ext = xcb_get_extension_data(c_, &xcb_shm_id); ext && ext->present) {
    Reply<xcb_shm_query_version_reply_t> v(WaitReply(xcb_shm_query_version_reply, c_, xcb_shm_query_version(c_)));
    shm_ = v && (v->major_version > 1 || v->minor_version >= 2);  // attaching a descriptor
  }
  // The root's pixels are read as they come: 32 bits a pixel, the low byte first, 0xRRGGBB.
  const xcb_setup_t* setup = xcb_get_setup(c_);
  bool bits32 = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == screen->root_depth) bits32 = f.data->bits_per_pixel == 32;
  bool rgb = false;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen->root_visual)
        rgb = v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
  readable_ = bits32 && rgb && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  wmState_ = atom("WM_STATE");
  wmClass_ = atom("WM_CLASS");
  wmName_ = atom("WM_NAME");
  netWmName_ = atom("_NET_WM_NAME");
  utf8_ = atom("UTF8_STRING");
  clientList_ = atom("_NET_CLIENT_LIST_STACKING");
  activeWindow_ = atom("_NET_ACTIVE_WINDOW");
  ownHandle_ = atom("_CLASSROOM_WINDOW_HANDLE");
  wmPid_ = atom("_NET_WM_PID");
  frameExtents_ = atom("_NET_FRAME_EXTENTS");
  // RENDER's picture format of 32-bit ARGB, for cursors of the program's own pictures.
  if (const auto* ext = xcb_get_extension_data(c_, &xcb_render_id); ext && ext->present) {
    Reply<xcb_render_query_version_reply_t> v(WaitReply(xcb_render_query_version_reply, c_, xcb_render_query_version(c_, 0, 11)));
    Reply<xcb_render_query_pict_formats_reply_t> f(
        WaitReply(xcb_render_query_pict_formats_reply, c_, xcb_render_query_pict_formats(c_)));
    if (v && f && (v->major_version > 0 || v->minor_version >= 5))  // cursors since 0.5
      for (auto it = xcb_render_query_pict_formats_formats_iterator(f.get()); it.rem; xcb_render_pictforminfo_next(&it)) {
        const xcb_render_directformat_t& d = it.data->direct;
        if (it.data->type == XCB_RENDER_PICT_TYPE_DIRECT && it.data->depth == 32 && d.alpha_shift == 24 &&
            d.alpha_mask == 0xFF && d.red_shift == 16 && d.red_mask == 0xFF && d.green_shift == 8 &&
            d.green_mask == 0xFF && d.blue_shift == 0 && d.blue_mask == 0xFF) {
          argbFormat_ = it.data->id;
          break;
        }
      }
  }
  if (!readable_) debugOutput("x11: the screen's pixel format is not 32-bit RGB; captures show the virtual screen");
}

std::optional<std::vector<std::uint32_t>> Desktop::ReadRoot(int x, int y, int width, int height, std::uint32_t outside) {
  if (!readable_ || width <= 0 || height <= 0) return std::nullopt;
  // The root's size now (the screen may have been resized).
  if (Reply<xcb_get_geometry_reply_t> g(WaitReply(xcb_get_geometry_reply, c_, xcb_get_geometry(c_, root_))); g) {
    rootWidth_ = g->width;
    rootHeight_ = g->height;
  }
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height, outside);
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + width, rootWidth_), y1 = std::min(y + height, rootHeight_);
  if (x1 <= x0 || y1 <= y0) return out;
  const int w = x1 - x0;
  // Rows of the root from `top` on, `rows` of them, packed in `data`.
  auto place = [&](const std::uint8_t* data, int top, int rows) {
    for (int r = 0; r < rows; ++r) {
      const auto* src = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(r) * w * 4);
      std::uint32_t* dst = out.data() + static_cast<std::size_t>(top + r - y) * width + (x0 - x);
      for (int i = 0; i < w; ++i) dst[i] = src[i] | 0xFF000000u;
    }
  };
  if (shm_) {
    const std::size_t bytes = static_cast<std::size_t>(w) * (y1 - y0) * 4;
    SharedSegment segment(c_, bytes);
    if (segment.data()) {
      Reply<xcb_shm_get_image_reply_t> r(WaitReply(xcb_shm_get_image_reply, c_,
          xcb_shm_get_image(c_, root_, static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                            static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(y1 - y0), ~0u,
                            XCB_IMAGE_FORMAT_Z_PIXMAP, segment.seg(), 0)));
      if (r && r->size >= bytes) {
        place(segment.data(), y0, y1 - y0);
        return out;
      }
    } else if (segment.refused()) {
      shm_ = false;
      debugOutput("x11: shared memory refused; the screen is read in requests");
    }
  }
  const int bandRows = std::max<int>(1, static_cast<int>(kBandBytes / (static_cast<std::size_t>(w) * 4)));
  for (int top = y0; top < y1; top += bandRows) {
    const int rows = std::min(bandRows, y1 - top);
    Reply<xcb_get_image_reply_t> r(WaitReply(xcb_get_image_reply, c_,
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x0), static_cast<std::int16_t>(top),
                      static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(rows), ~0u)));
    if (!r || xcb_get_image_data_length(r.get()) < w * rows * 4) return std::nullopt;
    place(xcb_get_image_data(r.get()), top, rows);
  }
  return out;
}

void Desktop::fake(std::uint8_t type, std::uint8_t detail, int x, int y) {
  xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root_ : XCB_NONE,
                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
}

bool Desktop::FakeMotion(int rootX, int rootY) {
  if (!xtest_) return false;
  fake(XCB_MOTION_NOTIFY, 0, rootX, rootY);
  return true;
}

bool Desktop::FakeButton(int button, bool down) {
  if (!xtest_ || button < 0 || button > 2) return false;
  fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button == 0 ? 1 : button == 1 ? 3 : 2));
  return true;
}

bool Desktop::FakeWheel(int delta) {
  if (!xtest_) return false;
  int notches = std::abs(delta) / 120;
  if (delta != 0 && notches == 0) notches = 1;
  const std::uint8_t button = delta > 0 ? 4 : 5;  // 4: away from the person
  for (int i = 0; i < notches; ++i) {
    fake(XCB_BUTTON_PRESS, button);
    fake(XCB_BUTTON_RELEASE, button);
  }
  return true;
}

bool Desktop::FakeKey(const Keyboard& keyboard, unsigned virtualKey, bool down) {
  if (!xtest_) return false;
  const std::vector<xcb_keycode_t> codes = keyboard.KeyCodes(virtualKey);
  if (codes.empty()) return false;
  fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes.front());
  return true;
}

bool Desktop::FakeChar(const Keyboard& keyboard, char16_t ch) {
  if (!xtest_) return false;
  const std::uint32_t sym = KeysymOfChar(ch);
  if (!sym) return false;
  if (auto key = keyboard.KeyOfKeysym(sym)) {
    std::optional<Keyboard::KeyOfSym> shift;
    if (key->shift) shift = keyboard.KeyOfKeysym(XKB_KEY_Shift_L);
    if (!key->shift || shift) {
      if (shift) fake(XCB_KEY_PRESS, shift->code);
      fake(XCB_KEY_PRESS, key->code);
      fake(XCB_KEY_RELEASE, key->code);
      if (shift) fake(XCB_KEY_RELEASE, shift->code);
      return true;
    }
  }
  // No key types it: a key without symbols is lent to it. The keys are lent in turn, so a
  // client still reading the key of one character never finds the next one's symbol there;
  // they keep the symbol until the display ends.
  std::lock_guard g(m_);
  if (!spareRead_) {
    spare_ = keyboard.SpareKeyCodes();
    spareRead_ = true;
  }
  if (spare_.empty()) return false;
  const xcb_keycode_t code = spare_[nextSpare_++ % spare_.size()];
  const xcb_keysym_t syms[2] = {sym, sym};
  xcb_change_keyboard_mapping(c_, 1, code, 2, syms);
  if (std::find(lent_.begin(), lent_.end(), code) == lent_.end()) lent_.push_back(code);
  fake(XCB_KEY_PRESS, code);
  fake(XCB_KEY_RELEASE, code);
  return true;
}

void Desktop::Bell() {
  xcb_xkb_bell(c_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_ID_DFLT_XI_CLASS, XCB_XKB_ID_DFLT_XI_ID, 0, 0, 0, 0, 0,
               XCB_NONE, XCB_NONE);
}

xcb_atom_t Desktop::atom(const char* name) {
  Reply<xcb_intern_atom_reply_t> r(
      WaitReply(xcb_intern_atom_reply, c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name)));
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

namespace {

xcb_get_property_cookie_t askProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  return xcb_get_property(c, 0, w, property, type, 0, 1024);
}

// A property's bytes; empty when the window lacks it (or is gone).
std::string propertyBytes(xcb_connection_t* c, xcb_get_property_cookie_t asked) {
  Reply<xcb_get_property_reply_t> p(WaitReply(xcb_get_property_reply, c, asked));
  if (!p || p->type == XCB_ATOM_NONE) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(p.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(p.get())));
}

std::string propertyBytes(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  return propertyBytes(c, askProperty(c, w, property, type));
}

std::vector<xcb_window_t> children(xcb_connection_t* c, xcb_query_tree_cookie_t asked) {
  Reply<xcb_query_tree_reply_t> t(WaitReply(xcb_query_tree_reply, c, asked));
  if (!t) return {};
  const xcb_window_t* k = xcb_query_tree_children(t.get());
  return std::vector<xcb_window_t>(k, k + xcb_query_tree_children_length(t.get()));
}

std::vector<xcb_window_t> children(xcb_connection_t* c, xcb_window_t w) { return children(c, xcb_query_tree(c, w)); }

}  // namespace

// Every request describing a client, sent together: the replies come back in one round trip.
struct Desktop::DescriptionAsked {
  xcb_window_t client;
  xcb_get_window_attributes_cookie_t attributes;
  xcb_get_geometry_cookie_t geometry;
  xcb_translate_coordinates_cookie_t place;
  xcb_get_property_cookie_t frame, state, pid, own, wmClass, netWmName, wmName;
};

std::vector<xcb_window_t> Desktop::clientsOf(const std::vector<xcb_window_t>& tops) {
  // A manager's frame holds the client a level or two down. Every top's search goes down at
  // once, a level per round trip.
  std::vector<xcb_window_t> clients = tops;
  std::vector<bool> found(tops.size(), false);
  std::vector<std::pair<std::size_t, xcb_window_t>> level;  // (the top's index, a window)
  for (std::size_t i = 0; i < tops.size(); ++i) level.emplace_back(i, tops[i]);
  for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_query_tree_cookie_t>> asked;
    for (const auto& [i, w] : level) asked.emplace_back(xcb_get_property(c_, 0, w, wmState_, wmState_, 0, 0), xcb_query_tree(c_, w));
    std::vector<std::pair<std::size_t, xcb_window_t>> next;
    for (std::size_t k = 0; k < level.size(); ++k) {
      const auto [i, w] = level[k];
      Reply<xcb_get_property_reply_t> p(WaitReply(xcb_get_property_reply, c_, asked[k].first));
      const std::vector<xcb_window_t> below = children(c_, asked[k].second);
      if (found[i]) continue;
      if (p && p->type != XCB_ATOM_NONE) {
        clients[i] = w;
        found[i] = true;
        continue;
      }
      for (xcb_window_t b : below) next.emplace_back(i, b);
    }
    level.clear();
    for (const auto& e : next)
      if (!found[e.first]) level.push_back(e);
  }
  return clients;
}

xcb_window_t Desktop::clientOf(xcb_window_t top) { return clientsOf({top}).front(); }

Desktop::DescriptionAsked Desktop::askDescription(xcb_window_t client) {
  return {client,
          xcb_get_window_attributes(c_, client),
          xcb_get_geometry(c_, client),
          xcb_translate_coordinates(c_, client, root_, 0, 0),
          askProperty(c_, client, frameExtents_, XCB_ATOM_CARDINAL),
          askProperty(c_, client, wmState_, wmState_),
          askProperty(c_, client, wmPid_, XCB_ATOM_CARDINAL),
          askProperty(c_, client, ownHandle_, XCB_ATOM_CARDINAL),
          askProperty(c_, client, wmClass_, XCB_ATOM_STRING),
          askProperty(c_, client, netWmName_, utf8_),
          askProperty(c_, client, wmName_, XCB_GET_PROPERTY_TYPE_ANY)};
}

std::optional<Desktop::TopWindow> Desktop::describe(xcb_window_t client) { return describe(askDescription(client)); }

std::optional<Desktop::TopWindow> Desktop::describe(const DescriptionAsked& asked) {
  // Every reply is read, also when the window turns out to be gone.
  Reply<xcb_get_window_attributes_reply_t> a(WaitReply(xcb_get_window_attributes_reply, c_, asked.attributes));
  Reply<xcb_get_geometry_reply_t> g(WaitReply(xcb_get_geometry_reply, c_, asked.geometry));
  Reply<xcb_translate_coordinates_reply_t> t(WaitReply(xcb_translate_coordinates_reply, c_, asked.place));
  const std::optional<FrameExtents> frame = ParseFrameExtents(propertyBytes(c_, asked.frame));
  const std::string state = propertyBytes(c_, asked.state);
  const std::string pid = propertyBytes(c_, asked.pid);
  const std::string own = propertyBytes(c_, asked.own);
  const std::string wmClass = propertyBytes(c_, asked.wmClass);
  const std::string netWmName = propertyBytes(c_, asked.netWmName);
  const std::string wmName = propertyBytes(c_, asked.wmName);
  if (!a || !g || !t || a->_class == XCB_WINDOW_CLASS_INPUT_ONLY) return std::nullopt;
  TopWindow w;
  w.id = asked.client;
  w.x = t->dst_x;
  w.y = t->dst_y;
  w.width = g->width;
  w.height = g->height;
  w.viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
  // Its bounds are the outer ones, the manager's frame included (a click on its caption is on
  // the window).
  if (frame) {
    w.x -= frame->left;
    w.y -= frame->top;
    w.width += frame->left + frame->right;
    w.height += frame->top + frame->bottom;
  }
  w.iconic = state.size() >= 4 && static_cast<std::uint8_t>(state[0]) == 3;  // IconicState
  if (pid.size() >= 4) {
    std::uint32_t v = 0;
    std::memcpy(&v, pid.data(), 4);
    w.pid = v <= 0x7FFFFFFF ? static_cast<int>(v) : 0;
  }
  if (own.size() >= 4) std::memcpy(&w.ourHandle, own.data(), 4);
  // The other client's bytes: read as text whatever they hold.
  WindowProps props = ParseWindowProps(wmClass, netWmName, wmName);
  w.className = std::move(props.className);
  w.title = std::move(props.title);
  // Its end and its changes (moves, title, class) reach this connection. It may have gone
  // meanwhile: no error is worth a line.
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
  if (!w.ourHandle)
    xcb_discard_reply(c_, xcb_change_window_attributes_checked(c_, asked.client, XCB_CW_EVENT_MASK, &mask).sequence);
  return w;
}

std::vector<Desktop::TopWindow> Desktop::TopLevelWindows() {
  std::vector<xcb_window_t> clients;
  const std::string list = propertyBytes(c_, root_, clientList_, XCB_ATOM_WINDOW);
  if (list.size() >= 4) {
    clients.resize(list.size() / 4);
    std::memcpy(clients.data(), list.data(), clients.size() * 4);
  } else {
    const std::vector<xcb_window_t> tops = children(c_, root_);
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    for (xcb_window_t top : tops) asked.push_back(xcb_get_window_attributes(c_, top));
    std::vector<xcb_window_t> shown;
    for (std::size_t i = 0; i < tops.size(); ++i) {
      Reply<xcb_get_window_attributes_reply_t> a(WaitReply(xcb_get_window_attributes_reply, c_, asked[i]));
      if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class != XCB_WINDOW_CLASS_INPUT_ONLY)
        shown.push_back(tops[i]);
    }
    clients = clientsOf(shown);
  }
  // Every window's requests go out before the first reply is read.
  std::vector<DescriptionAsked> asked;
  asked.reserve(clients.size());
  for (xcb_window_t client : clients) asked.push_back(askDescription(client));
  std::vector<TopWindow> out;
  for (const DescriptionAsked& a : asked)
    if (auto w = describe(a)) out.push_back(std::move(*w));
  return out;
}

std::optional<Desktop::TopWindow> Desktop::TopLevelAt(int rootX, int rootY) {
  Reply<xcb_translate_coordinates_reply_t> t(WaitReply(xcb_translate_coordinates_reply, c_, xcb_translate_coordinates(c_, root_, root_, static_cast<std::int16_t>(rootX), static_cast<std::int16_t>(rootY))));
  if (!t || t->child == XCB_NONE) return std::nullopt;
  return describe(clientOf(t->child));
}

std::optional<Desktop::TopWindow> Desktop::FocusedTopLevel() {
  Reply<xcb_get_input_focus_reply_t> f(WaitReply(xcb_get_input_focus_reply, c_, xcb_get_input_focus(c_)));
  if (!f || f->focus == XCB_NONE || f->focus == XCB_INPUT_FOCUS_POINTER_ROOT || f->focus == root_) return std::nullopt;
  // Up to the root's child holding the focus window.
  xcb_window_t w = f->focus;
  for (int depth = 0; depth < 16; ++depth) {
    Reply<xcb_query_tree_reply_t> t(WaitReply(xcb_query_tree_reply, c_, xcb_query_tree(c_, w)));
    if (!t) return std::nullopt;
    if (t->parent == root_ || t->parent == XCB_NONE) break;
    w = t->parent;
  }
  return describe(clientOf(w));
}

void Desktop::Activate(xcb_window_t client, bool windowManager) {
  if (windowManager) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = client;
    e.type = activeWindow_;
    e.data.data32[0] = 2;  // from a pager: the manager does as asked
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    return;
  }
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(c_, client, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, client, XCB_CURRENT_TIME);
}

std::optional<FrameExtents> Desktop::frameOf(xcb_window_t client) {
  return ParseFrameExtents(propertyBytes(c_, client, frameExtents_, XCB_ATOM_CARDINAL));
}

void Desktop::Place(xcb_window_t client, int rootX, int rootY, int width, int height) {
  // The outer bounds: the frame's corner goes there (the default gravity), the client takes the
  // rest of the size.
  const FrameExtents frame = frameOf(client).value_or(FrameExtents{});
  width -= frame.left + frame.right;
  height -= frame.top + frame.bottom;
  const std::uint32_t values[] = {static_cast<std::uint32_t>(rootX), static_cast<std::uint32_t>(rootY),
                                  static_cast<std::uint32_t>(std::clamp(width, 1, 32767)),
                                  static_cast<std::uint32_t>(std::clamp(height, 1, 32767))};
  // A window that went meanwhile is no error worth a line.
  xcb_discard_reply(c_, xcb_configure_window_checked(c_, client,
                                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                                         XCB_CONFIG_WINDOW_HEIGHT,
                                                     values)
                            .sequence);
}

void Desktop::MarkOwn(xcb_window_t window, std::uint32_t handle) {
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, ownHandle_, XCB_ATOM_CARDINAL, 32, 1, &handle);
}

namespace {

// The cursor font's glyph of each standard shape (X11's cursorfont.h numbers).
int glyphOf(Cursor::Standard shape) {
  switch (shape) {
    case Cursor::Cross: return 34;     // crosshair
    case Cursor::IBeam: return 152;    // xterm
    case Cursor::SizeAll: return 52;   // fleur
    case Cursor::SizeNESW: return 12;  // bottom_left_corner
    case Cursor::SizeNWSE: return 14;  // bottom_right_corner
    case Cursor::SizeNS:
    case Cursor::VSplit: return 116;  // sb_v_double_arrow
    case Cursor::SizeWE:
    case Cursor::HSplit: return 108;  // sb_h_double_arrow
    case Cursor::Wait:
    case Cursor::AppStart: return 150;  // watch
    case Cursor::Hand: return 60;       // hand2
    default: return 68;                 // left_ptr
  }
}

// The names cursor themes give each standard shape: the CSS name, then the older X name.
std::vector<const char*> themeNamesOf(Cursor::Standard shape) {
  switch (shape) {
    case Cursor::Cross: return {"crosshair", "cross"};
    case Cursor::IBeam: return {"text", "xterm"};
    case Cursor::SizeAll: return {"move", "all-scroll", "fleur"};
    case Cursor::SizeNESW: return {"nesw-resize", "size_bdiag", "bottom_left_corner"};
    case Cursor::SizeNWSE: return {"nwse-resize", "size_fdiag", "bottom_right_corner"};
    case Cursor::SizeNS: return {"ns-resize", "sb_v_double_arrow"};
    case Cursor::VSplit: return {"row-resize", "sb_v_double_arrow"};
    case Cursor::SizeWE: return {"ew-resize", "sb_h_double_arrow"};
    case Cursor::HSplit: return {"col-resize", "sb_h_double_arrow"};
    case Cursor::Wait: return {"wait", "watch"};
    case Cursor::AppStart: return {"progress", "left_ptr_watch"};
    case Cursor::Hand: return {"pointer", "hand2"};
    default: return {"default", "left_ptr"};
  }
}

constexpr int kMaxCursorSide = 256;

}  // namespace

xcb_cursor_t Desktop::CursorOf(const Cursor& cursor) {
  std::lock_guard g(cursorsM_);
  const bool picture = cursor.picture && argbFormat_ && cursor.width > 0 && cursor.height > 0 &&
                       cursor.width <= kMaxCursorSide && cursor.height <= kMaxCursorSide &&
                       cursor.argb.size() >= static_cast<std::size_t>(cursor.width) * cursor.height;
  if (picture) {
    // Cursors of pictures gone are freed first, so a new picture at a freed one's address is new.
    std::erase_if(pictureCursors_, [this](const auto& entry) {
      if (!entry.second.first.expired()) return false;
      xcb_free_cursor(c_, entry.second.second);
      return true;
    });
    if (auto it = pictureCursors_.find(cursor.picture.get()); it != pictureCursors_.end()) return it->second.second;
    // RENDER takes premultiplied pixels.
    std::vector<std::uint32_t> pixels(cursor.argb.begin(), cursor.argb.begin() + cursor.width * cursor.height);
    for (std::uint32_t& p : pixels) {
      const std::uint32_t a = p >> 24;
      auto mul = [a](std::uint32_t v) { return (v * a + 127) / 255; };
      p = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
    }
    const auto w = static_cast<std::uint16_t>(cursor.width), h = static_cast<std::uint16_t>(cursor.height);
    const xcb_pixmap_t pixmap = xcb_generate_id(c_);
    xcb_create_pixmap(c_, 32, pixmap, root_, w, h);
    const xcb_gcontext_t gc = xcb_generate_id(c_);
    xcb_create_gc(c_, gc, pixmap, 0, nullptr);
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, w, h, 0, 0, 0, 32,
                  static_cast<std::uint32_t>(pixels.size() * 4), reinterpret_cast<const std::uint8_t*>(pixels.data()));
    const xcb_render_picture_t source = xcb_generate_id(c_);
    xcb_render_create_picture(c_, source, pixmap, argbFormat_, 0, nullptr);
    const xcb_cursor_t made = xcb_generate_id(c_);
    xcb_render_create_cursor(c_, made, source, static_cast<std::uint16_t>(std::clamp(cursor.hotX, 0, cursor.width - 1)),
                             static_cast<std::uint16_t>(std::clamp(cursor.hotY, 0, cursor.height - 1)));
    xcb_render_free_picture(c_, source);
    xcb_free_gc(c_, gc);
    xcb_free_pixmap(c_, pixmap);
    pictureCursors_[cursor.picture.get()] = {cursor.picture, made};
    return made;
  }
  const int key = cursor.picture ? Cursor::Arrow : cursor.standard;
  if (auto it = standardCursors_.find(key); it != standardCursors_.end()) return it->second;
  if (key != Cursor::Blank)
    if (const xcb_cursor_t themed = themeCursorOf(static_cast<Cursor::Standard>(key))) {
      standardCursors_[key] = themed;
      return themed;
    }
  const xcb_cursor_t made = xcb_generate_id(c_);
  if (key == Cursor::Blank) {
    // Nothing shows: a one-pixel cursor whose mask is empty.
    const xcb_pixmap_t empty = xcb_generate_id(c_);
    xcb_create_pixmap(c_, 1, empty, root_, 1, 1);
    const xcb_gcontext_t gc = xcb_generate_id(c_);
    const std::uint32_t zero = 0;
    xcb_create_gc(c_, gc, empty, XCB_GC_FOREGROUND, &zero);
    const xcb_rectangle_t all{0, 0, 1, 1};
    xcb_poly_fill_rectangle(c_, empty, gc, 1, &all);
    xcb_create_cursor(c_, made, empty, empty, 0, 0, 0, 0, 0, 0, 0, 0);
    xcb_free_gc(c_, gc);
    xcb_free_pixmap(c_, empty);
  } else {
    if (!cursorFont_) {
      cursorFont_ = xcb_generate_id(c_);
      xcb_open_font(c_, cursorFont_, 6, "cursor");
    }
    const auto glyph = static_cast<std::uint16_t>(glyphOf(static_cast<Cursor::Standard>(key)));
    xcb_create_glyph_cursor(c_, made, cursorFont_, cursorFont_, glyph, static_cast<std::uint16_t>(glyph + 1), 0, 0, 0,
                            0xFFFF, 0xFFFF, 0xFFFF);
  }
  standardCursors_[key] = made;
  return made;
}

xcb_cursor_t Desktop::themeCursorOf(Cursor::Standard shape) {
  if (!themeTried_) {
    themeTried_ = true;
    xcb_cursor_context_t* context = nullptr;
    if (xcb_cursor_context_new(c_, const_cast<xcb_screen_t*>(screen_), &context) >= 0) theme_.reset(context);
  }
  if (!theme_) return XCB_NONE;
  for (const char* name : themeNamesOf(shape))
    if (const xcb_cursor_t cursor = xcb_cursor_load_cursor(theme_.get(), name); cursor != XCB_CURSOR_NONE) return cursor;
  return XCB_NONE;
}

void Desktop::RestoreLentKeys() {
  std::lock_guard g(m_);
  const xcb_keysym_t none = 0;
  if (lent_.empty()) return;
  for (xcb_keycode_t code : lent_) xcb_change_keyboard_mapping(c_, 1, code, 1, &none);
  lent_.clear();
  // A round trip: the server has the map back before the connection ends.
  std::free(WaitReply(xcb_get_input_focus_reply, c_, xcb_get_input_focus(c_)));
}

}  // namespace platform::x11
