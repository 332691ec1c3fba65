#include "desktop.h"

#include <sys/mman.h>
#include <unistd.h>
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
#include "reply.h"
#include "platform/debug_output.h"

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
    if (auto* e = xcb_request_check(c, xcb_shm_attach_fd_checked(c, seg_, fd, 0))) {  // takes the descriptor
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
    : c_(connection), root_(screen->root), rootWidth_(screen->width_in_pixels), rootHeight_(screen->height_in_pixels) {
  if (const auto* ext = xcb_get_extension_data(c_, &xcb_test_id); ext && ext->present) xtest_ = true;
  if (const auto* ext = xcb_get_extension_data(c_, &xcb_shm_id); ext && ext->present) {
    Reply<xcb_shm_query_version_reply_t> v(xcb_shm_query_version_reply(c_, xcb_shm_query_version(c_), nullptr));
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
  if (!readable_) debugOutput("x11: the screen's pixel format is not 32-bit RGB; captures show the virtual screen");
}

std::optional<std::vector<std::uint32_t>> Desktop::ReadRoot(int x, int y, int width, int height, std::uint32_t outside) {
  if (!readable_ || width <= 0 || height <= 0) return std::nullopt;
  // The root's size now (the screen may have been resized).
  if (Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, root_), nullptr)); g) {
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
      Reply<xcb_shm_get_image_reply_t> r(xcb_shm_get_image_reply(
          c_,
          xcb_shm_get_image(c_, root_, static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                            static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(y1 - y0), ~0u,
                            XCB_IMAGE_FORMAT_Z_PIXMAP, segment.seg(), 0),
          nullptr));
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
    Reply<xcb_get_image_reply_t> r(xcb_get_image_reply(
        c_,
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x0), static_cast<std::int16_t>(top),
                      static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(rows), ~0u),
        nullptr));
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

void Desktop::RestoreLentKeys() {
  std::lock_guard g(m_);
  const xcb_keysym_t none = 0;
  for (xcb_keycode_t code : lent_) xcb_change_keyboard_mapping(c_, 1, code, 1, &none);
  lent_.clear();
}

}  // namespace platform::x11
