// Presenting our windows' pixels: the damaged parts compared and sent, the shapes following
// them, ink of a stroke drawn on the root, exposed parts sent again.
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "reply.h"
#include "x_display_state.h"
#include "platform/debug_output.h"
#include "platform/premultiplied_pixel.h"
#include "platform/win/dirty_rects.h"
#include "platform/win/screen.h"

namespace platform::x11 {

void XDisplay::State::keepSpare(Window& w) {
  if (w.sent.empty() || w.sent.size() < spare.sent.size()) return;
  releaseSpareShm();
  spare.sent = std::move(w.sent);
  spare.source = std::move(w.source);
  spare.seg = std::exchange(w.seg, 0);
  spare.shm = std::exchange(w.shm, nullptr);
  spare.shmBytes = std::exchange(w.shmBytes, 0);
}

void XDisplay::State::releaseSpareShm() {
  if (!spare.shm) return;
  if (!gone()) xcb_shm_detach(c, spare.seg);
  ::munmap(spare.shm, spare.shmBytes);
  spare.shm = nullptr;
  spare.seg = 0;
  spare.shmBytes = 0;
}

void XDisplay::State::takeFrame(std::vector<std::uint32_t>& mine, std::vector<std::uint32_t>& spareFrame, std::size_t n) {
  if (mine.size() != n && spareFrame.size() == n) mine = std::move(spareFrame);
  mine.resize(n);
}

void XDisplay::State::putKept(const Window& w, int left, int top, int right, int bottom) {
  putKeptOnto(w, left, top, right, bottom, w.x, w.gc, 0, 0);
}

void XDisplay::State::putKeptOnto(const Window& w, int left, int top, int right, int bottom, xcb_drawable_t to, xcb_gcontext_t gc,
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

// A window's damaged parts: each is compared and sent as requests of its own, so a few are kept.
constexpr std::size_t kMaxDamageParts = 4;

void XDisplay::Invalidate(HWND window) { Invalidate(window, Rect{0, 0, 1 << 29, 1 << 29}); }

void XDisplay::Invalidate(HWND window, const Rect& rect) {
  State& s = *s_;
  if (s.gone() || !s.loop->isLoopThread()) return;  // forms paint on the loop thread only
  Window* w = s.find(window);
  if (!w || rect.right <= rect.left || rect.bottom <= rect.top) return;
  win::AddDirtyRect(w->damage, rect, kMaxDamageParts);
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

namespace {

// The form's pixels as the presenter lends them: rows of `stride` bytes, the frame's insets
// left out.
struct FormPixels {
  const std::uint32_t* pixels;
  int stride;
  int insetLeft, insetTop;
  const std::uint32_t* row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                  static_cast<std::ptrdiff_t>(y + insetTop) * stride) +
           insetLeft;
  }
};

// What a flush found changed in the parts it compared.
struct FrameChanges {
  std::vector<Rect> toSend;  // the pixels that differ, a box per part
  Rect sentBox;              // all of them
  Rect shape;                // where the shapes differ (empty: nowhere)
  bool lost = false;         // a pixel shown before is not any more
};

bool hasArea(const Rect& r) { return r.right > r.left && r.bottom > r.top; }

// Only the damaged parts can differ from what was sent (all of it when fresh); each is
// compared and sent alone, so two changes far apart do not send what lies between them.
std::vector<Rect> partsToCompare(const std::vector<Rect>& damage, bool fresh, int width, int height) {
  std::vector<Rect> parts;
  if (fresh) parts.push_back(Rect{0, 0, width, height});
  for (const Rect& r : fresh ? std::vector<Rect>{} : damage) {
    const Rect part{std::clamp(r.left, 0, width), std::clamp(r.top, 0, height), std::clamp(r.right, 0, width),
                    std::clamp(r.bottom, 0, height)};
    if (part.right > part.left && part.bottom > part.top) parts.push_back(part);
  }
  return parts;
}

// The region as a mask (window coordinates of the form, frame included); empty without one.
std::vector<std::uint8_t> regionMask(const Look& look, int width, int height) {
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
  return inRegion;
}

// The first and last pixel of a row that changed and that changed its shape (first past last:
// none), as a row is compared.
struct RowChange {
  int firstPixel, lastPixel, firstShape, lastShape;
};

// A row where every pixel shows, as its straight colour: the changed run is found from both
// ends and copied, and the shape only changes where a pixel was not shown yet (a fresh frame).
void compareOpaqueRow(const std::uint32_t* src, std::uint32_t* out, std::uint8_t* shownRow, int cx0, int cx1,
                      RowChange& row) {
  const auto value = [](std::uint32_t p) { return p >> 24 == 255 ? p : straightPixel(p) | 0xFF000000u; };
  int first = cx0, last = cx1 - 1;
  while (first <= last && value(src[first]) == out[first]) ++first;
  while (last > first && value(src[last]) == out[last]) --last;
  for (int x = first; x <= last; ++x) out[x] = value(src[x]);
  if (first <= last) row.firstPixel = first, row.lastPixel = last;
  const auto notShown = [](std::uint8_t v) { return v != 1; };
  const std::uint8_t* unshown = std::find_if(shownRow + cx0, shownRow + cx1, notShown);
  if (unshown != shownRow + cx1) {
    row.firstShape = static_cast<int>(unshown - shownRow);
    row.lastShape = static_cast<int>(std::find_if(std::make_reverse_iterator(shownRow + cx1),
                                                  std::make_reverse_iterator(shownRow + row.firstShape), notShown)
                                         .base() - shownRow) - 1;
    std::fill(shownRow + row.firstShape, shownRow + row.lastShape + 1, std::uint8_t{1});
  }
}

// A row of a window with a colour key, a region or an alpha channel: pixel by pixel, whether
// it shows and in which value. True when a pixel shown before is not any more.
bool compareRow(const Window& xw, std::uint8_t alpha, const std::uint32_t* src, std::uint32_t* out,
                std::uint8_t* shownRow, const std::uint8_t* regionRow, int cx0, int cx1, RowChange& row) {
  const Look& look = xw.look;
  const std::uint32_t key = look.keyRgb.value_or(0) & 0xFFFFFF;
  const bool keyed = look.keyRgb.has_value();
  bool lost = false;
  for (int x = cx0; x < cx1; ++x) {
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
      row.firstPixel = std::min(row.firstPixel, x);
      row.lastPixel = x;
    }
    if (show != shownRow[x]) {
      lost = lost || !show;
      shownRow[x] = show;
      row.firstShape = std::min(row.firstShape, x);
      row.lastShape = x;
    }
  }
  return lost;
}

// Compares the parts with what was sent, row by row (rows unchanged since the last flush are
// skipped), and takes the form's pixels into what is sent and shown.
FrameChanges compareParts(Window& xw, const FormPixels& form, const std::vector<Rect>& parts, bool fresh,
                          std::uint8_t alpha, int width, int height) {
  const std::vector<std::uint8_t> inRegion = regionMask(xw.look, width, height);
  // A window without a colour key, region or alpha channel shows every pixel it paints.
  const bool opaque = !xw.argb && !xw.look.keyRgb.has_value() && inRegion.empty();
  int sx0 = width, sy0 = height, sx1 = 0, sy1 = 0;  // shape that differs
  FrameChanges changes;
  for (const Rect& part : parts) {
    const int cx0 = part.left, cx1 = part.right, cy0 = part.top, cy1 = part.bottom;
    int dx0 = width, dy0 = height, dx1 = 0, dy1 = 0;  // pixels that differ
    for (int y = cy0; y < cy1 && cx1 > cx0; ++y) {
      const std::uint32_t* src = form.row(y);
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
      RowChange row{cx1, cx0 - 1, cx1, cx0 - 1};
      if (opaque) compareOpaqueRow(src, out, shownRow, cx0, cx1, row);
      else if (compareRow(xw, alpha, src, out, shownRow, regionRow, cx0, cx1, row)) changes.lost = true;
      if (row.lastPixel >= row.firstPixel) {
        dx0 = std::min(dx0, row.firstPixel), dx1 = std::max(dx1, row.lastPixel + 1);
        dy0 = std::min(dy0, y), dy1 = std::max(dy1, y + 1);
      }
      if (row.lastShape >= row.firstShape) {
        sx0 = std::min(sx0, row.firstShape), sx1 = std::max(sx1, row.lastShape + 1);
        sy0 = std::min(sy0, y), sy1 = std::max(sy1, y + 1);
      }
    }
    if (fresh) dx0 = 0, dy0 = 0, dx1 = width, dy1 = height;
    if (dx1 > dx0) {
      changes.sentBox = Unite(changes.sentBox, Rect{dx0, dy0, dx1, dy1});
      changes.toSend.push_back(Rect{dx0, dy0, dx1, dy1});
    }
  }
  if (sx1 > sx0) changes.shape = Rect{sx0, sy0, sx1, sy1};
  return changes;
}

// The bounding shape follows `shown` within `r`, taking in first the ink a stroke drew on
// the root; ink on the root where the window shows nothing now stays until what lies
// below draws itself again.
void reshapeBounding(XDisplay::State& s, Window& xw, const Rect& r, bool lost) {
  const Rect onRoot = xw.inkBehind;
  s.applyInkBehind(xw);
  ReshapePart(s.c, xw.x, XCB_SHAPE_SK_BOUNDING, xw.shown, xw.width, r, !lost, false);
  if (lost && Meets(onRoot, r))
    s.exposeBelow(xw, Rect{std::max(onRoot.left, r.left), std::max(onRoot.top, r.top),
                           std::min(onRoot.right, r.right), std::min(onRoot.bottom, r.bottom)});
}

// The window's pixels go to the server through MIT-SHM, in a memory file shared with it, made
// at the first frame sent. Where the server refuses it (a remote one), the pixels go in requests
// from then on.
void attachSharedMemory(XDisplay::State& s, Window& xw, const std::weak_ptr<XDisplay>& self) {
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
    s.queueDrain(self);
  } else if (fd >= 0) {
    ::close(fd);
  }
}

// Sends the pixels of `box` (window coordinates) from what is sent.
void sendBox(XDisplay::State& s, Window& xw, const Rect& box, const std::weak_ptr<XDisplay>& self) {
  const int width = xw.width, height = xw.height;
  const int dx0 = box.left, dy0 = box.top, dx1 = box.right, dy1 = box.bottom;
  const std::uint8_t depth = xw.argb ? 32 : s.screen->root_depth;
  // MIT-SHM through a memory file; PutImage in bands where the server cannot share memory.
  if (s.hasShm && !xw.shm) {
    attachSharedMemory(s, xw, self);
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

// The shapes, only where they changed (`r`): what is shown, and where the mouse is taken. While
// a press the hooks took holds the pointer, the mouse goes to the grab wherever it is: the
// input shape then follows once, at the release (ApplyInputShapesBehind), instead of at
// every move of a stroke. So does the bounding shape where a stroke only adds ink: each
// change of it makes the server compute the clips of the window and of what lies below
// from the whole shape, which grows with the ink on the page; the new ink is drawn on the
// root over every window instead (the pixels the window shows there once its shape holds
// them), which costs what the ink costs.
void followShapes(XDisplay::State& s, Window& xw, const Rect& r, bool lost, bool fresh, bool shaped, bool shrinking,
                  std::uint8_t alpha) {
  const bool stroke = s.hooked && s.hookedButton;
  if (shaped && !shrinking) {
    const auto now = std::chrono::steady_clock::now();
    const bool inked = xw.inkBehind.right > xw.inkBehind.left;
    if (stroke && !fresh && !(inked && now - xw.inkSince >= kInkOnRootAtMost) && s.mayDrawInkOnRoot(xw, r) &&
        s.drawInkOnRoot(xw, r)) {
      if (!inked) xw.inkSince = now;
      xw.inkBehind = Unite(xw.inkBehind, r);
    } else {
      reshapeBounding(s, xw, r, lost);
    }
  }
  xw.inputEmpty = xw.look.inputTransparent || alpha == 0;
  if (stroke) {
    xw.inputBehind = Unite(xw.inputBehind, r);
  } else {
    ReshapePart(s.c, xw.x, XCB_SHAPE_SK_INPUT, xw.shown, xw.width, r, !lost, xw.inputEmpty);
  }
}

}  // namespace

void XDisplay::State::takeFreshFrame(Window& xw, int width, int height) {
  xw.width = width;
  xw.height = height;
  const std::size_t n = static_cast<std::size_t>(width) * height;
  // Every row of a fresh frame is compared and written (compareParts): no need to clear them.
  takeFrame(xw.sent, spare.sent, n);
  takeFrame(xw.source, spare.source, n);
  xw.shown.assign(n, 2);  // neither shown nor hidden yet
  if (xw.shm && xw.shmBytes != n * 4) {
    ::munmap(xw.shm, xw.shmBytes);
    xw.shm = nullptr;
    xcb_shm_detach(c, xw.seg);
    xw.seg = 0;
  }
  if (!xw.shm && spare.shm && spare.shmBytes == n * 4) {
    xw.seg = std::exchange(spare.seg, 0);
    xw.shm = std::exchange(spare.shm, nullptr);
    xw.shmBytes = std::exchange(spare.shmBytes, 0);
  }
}

void XDisplay::SendPixels(HWND h) {
  State& s = *s_;
  Window* found = s.find(h);
  if (!found) return;
  Window& xw = *found;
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
    if (fresh) s.takeFreshFrame(xw, width, height);
    const FrameChanges changes = compareParts(xw, FormPixels{pixels, stride, look.insetLeft, look.insetTop},
                                              partsToCompare(damage, fresh, width, height), fresh, alpha, width, height);
    // Pixels the window no longer shows leave its bounding shape before any pixel is sent:
    // sent first, their key colour would reach the screen for a while, and stay where what
    // lies below does not draw itself again (a window of no background).
    // A window of 32 bits (under a compositing manager) has no bounding shape at all: what it
    // does not show are transparent pixels. A manager clips the window to the shape it read
    // last, and xcompmgr kept painting an older one than the server's: a stroke that grew the
    // shape was in the window's pixels but not on the screen until the stacking changed.
    const bool shaped = s.hasShape && !xw.inputOnly && !xw.argb;
    const bool shrinking = shaped && hasArea(changes.shape) && changes.lost;
    if (shrinking) reshapeBounding(s, xw, changes.shape, changes.lost);
    for (const Rect& box : xw.inputOnly ? std::vector<Rect>{} : changes.toSend) sendBox(s, xw, box, weak_from_this());
    if (changes.sentBox.right > changes.sentBox.left) xw.lastSent = changes.sentBox;
    if (s.hasShape && hasArea(changes.shape))
      followShapes(s, xw, changes.shape, changes.lost, fresh, shaped, shrinking, alpha);
  });
}

void XDisplay::OnExpose(const xcb_expose_event_t* e) {
  State& s = *s_;
  // The kept pixels, sent again where the server lost them.
  if (Window* w = s.findX(e->window)) s.putKept(*w, e->x, e->y, e->x + e->width, e->y + e->height);
}

}  // namespace platform::x11
