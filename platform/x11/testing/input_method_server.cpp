#include "platform/x11_testing/input_method_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imdkit.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace platform::x11::testing {

struct InputMethodServer::State {
  xcb_connection_t* c = nullptr;
  xcb_im_t* im = nullptr;
  xcb_window_t window = 0;
  std::map<std::uint32_t, std::string> compositions;
  // The first keysym of each key code.
  std::map<xcb_keycode_t, std::uint32_t> keysyms;
  InputMethodServer* owner = nullptr;

  static void onMessage(xcb_im_t* im, xcb_im_client_t*, xcb_im_input_context_t* ic, const xcb_im_packet_header_fr_t* hdr,
                        void*, void* arg, void* data);
};

void InputMethodServer::State::onMessage(xcb_im_t* im, xcb_im_client_t*, xcb_im_input_context_t* ic,
                                         const xcb_im_packet_header_fr_t* hdr, void*, void* arg, void* data) {
  auto* s = static_cast<InputMethodServer::State*>(data);
  if (!ic) return;
  switch (hdr->major_opcode) {
    case XCB_XIM_CREATE_IC:
      ++s->owner->contextsMade_;
      [[fallthrough]];
    case XCB_XIM_SET_IC_VALUES:
      if (xcb_im_input_context_get_preedit_attr_mask(ic) & XCB_XIM_XNSpotLocation_MASK) {
        const xcb_point_t spot = xcb_im_input_context_get_preedit_attr(ic)->spot_location;
        s->owner->spotX_ = spot.x;
        s->owner->spotY_ = spot.y;
      }
      return;
    case XCB_XIM_SET_IC_FOCUS:
      s->owner->focused_ = true;
      return;
    case XCB_XIM_UNSET_IC_FOCUS:
      s->owner->focused_ = false;
      return;
    case XCB_XIM_FORWARD_EVENT:
      break;
    default:
      return;
  }
  if (!arg) return;
  auto* key = static_cast<xcb_key_press_event_t*>(arg);
  if ((key->response_type & 0x7F) == XCB_KEY_RELEASE) ++s->owner->releasesSeen_;
  if ((key->response_type & 0x7F) == XCB_KEY_PRESS) {
    ++s->owner->keysSeen_;
    auto sym = s->keysyms.find(key->detail);
    auto composed = sym == s->keysyms.end() ? s->compositions.end() : s->compositions.find(sym->second);
    if (composed != s->compositions.end()) {
      // The table's text, in the compound text XIM clients read.
      std::size_t length = 0;
      char* text = xcb_utf8_to_compound_text(composed->second.data(), composed->second.size(), &length);
      if (text) {
        xcb_im_commit_string(im, ic, XCB_XIM_LOOKUP_CHARS, text, static_cast<std::uint32_t>(length), 0);
        std::free(text);
      }
      return;
    }
  }
  xcb_im_forward_event(im, ic, key);
}

InputMethodServer::InputMethodServer(const std::string& display, const std::string& name,
                                     std::map<std::uint32_t, std::string> compositions)
    : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.compositions = std::move(compositions);
  s.owner = this;
  int screenNumber = 0;
  s.c = xcb_connect(display.c_str(), &screenNumber);
  if (xcb_connection_has_error(s.c)) return;
  const xcb_setup_t* setup = xcb_get_setup(s.c);
  xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  // The keysyms of the keys, read once.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  if (auto* map = xcb_get_keyboard_mapping_reply(
          s.c, xcb_get_keyboard_mapping(s.c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr)) {
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    for (int i = 0; i < count; ++i)
      if (map->keysyms_per_keycode > 0)
        s.keysyms[static_cast<xcb_keycode_t>(setup->min_keycode + i)] = syms[i * map->keysyms_per_keycode];
    std::free(map);
  }
  s.window = xcb_generate_id(s.c);
  xcb_create_window(s.c, XCB_COPY_FROM_PARENT, s.window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  static std::uint32_t styleList[] = {XCB_IM_PreeditNothing | XCB_IM_StatusNothing,
                                      XCB_IM_PreeditPosition | XCB_IM_StatusNothing};
  static xcb_im_styles_t styles = {2, styleList};
  static char compoundText[] = "COMPOUND_TEXT";
  static xcb_im_encoding_t encodingList[] = {compoundText};
  static xcb_im_encodings_t encodings = {1, encodingList};
  static xcb_im_trigger_keys_t noKeys = {0, nullptr};
  xcb_compound_text_init();
  s.im = xcb_im_create(s.c, screenNumber, s.window, name.c_str(), XCB_IM_ALL_LOCALES, &styles, &noKeys, &noKeys,
                       &encodings, 0, &State::onMessage, &s);
  if (!s.im) return;
  // As fcitx5 answers: key events asynchronously, without holding the client until a reply.
  xcb_im_set_use_sync_mode(s.im, false);
  xcb_im_set_use_sync_event(s.im, false);
  if (!xcb_im_open_im(s.im)) return;
  xcb_flush(s.c);
  stopFd_ = eventfd(0, EFD_CLOEXEC);
  running_ = true;
  thread_ = std::thread([this] { run(); });
}

void InputMethodServer::run() {
  State& s = *s_;
  const int fd = xcb_get_file_descriptor(s.c);
  auto handle = [&s](xcb_generic_event_t* e) {
    xcb_im_filter_event(s.im, e);
    std::free(e);
  };
  for (;;) {
    {
      // Paused: nothing is read until resumed, so what clients send waits.
      std::unique_lock lock(pauseMutex_);
      if (pauseAsked_ && !stopping_) {
        paused_ = true;
        pauseChanged_.notify_all();
        pauseChanged_.wait(lock, [&] { return !pauseAsked_ || stopping_; });
        paused_ = false;
      }
      if (stopping_) return;
    }
    while (xcb_generic_event_t* e = xcb_poll_for_event(s.c)) handle(e);
    xcb_flush(s.c);
    if (xcb_connection_has_error(s.c)) return;
    // Writing may have read events into xcb's queue, where poll() does not see them.
    if (xcb_generic_event_t* e = xcb_poll_for_queued_event(s.c)) {
      handle(e);
      continue;
    }
    pollfd fds[] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) {
      std::uint64_t n = 0;
      (void)!::read(stopFd_, &n, sizeof n);
    }
  }
}

bool InputMethodServer::pause() {
  if (!thread_.joinable()) return false;
  std::unique_lock lock(pauseMutex_);
  pauseAsked_ = true;
  const std::uint64_t one = 1;
  (void)!::write(stopFd_, &one, sizeof one);
  return pauseChanged_.wait_for(lock, std::chrono::seconds(5), [&] { return paused_; });
}

void InputMethodServer::resume() {
  std::lock_guard lock(pauseMutex_);
  pauseAsked_ = false;
  pauseChanged_.notify_all();
}

InputMethodServer::~InputMethodServer() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(pauseMutex_);
      stopping_ = true;
      pauseChanged_.notify_all();
    }
    const std::uint64_t one = 1;
    (void)!::write(stopFd_, &one, sizeof one);
    thread_.join();
  }
  if (stopFd_ >= 0) ::close(stopFd_);
  if (s_->im) {
    xcb_im_close_im(s_->im);
    xcb_im_destroy(s_->im);
  }
  if (s_->c) xcb_disconnect(s_->c);
}

}  // namespace platform::x11::testing
