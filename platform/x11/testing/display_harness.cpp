#include "platform/x11_testing/display_harness.h"

#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <utility>

#include "platform/main_loop.h"
#include "platform/x11/x_display.h"
#include "platform/core_testing/child_process.h"

namespace platform::x11::testing {
namespace {

// Between two looks at the screen when no loop of ours runs (a child process draws).
constexpr auto kPollPause = std::chrono::milliseconds(5);
// A round of the loop waits at most this long before the condition is asked again.
constexpr platform::Millis kLoopRoundMs = 10;
constexpr std::uint32_t kShiftL = 0xffe1, kControlL = 0xffe3, kAltL = 0xffe9, kReturn = 0xff0d, kTab = 0xff09;

template <class T>
struct Freed {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Freed<T>>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return r ? r->atom : XCB_NONE;
}

// The window named by a WINDOW property of `w`; 0 without one.
xcb_window_t WindowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
  Reply<xcb_get_property_reply_t> p(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!p || xcb_get_property_value_length(p.get()) < 4) return 0;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(p.get()));
}

std::string Safe(std::string name) {
  std::replace_if(name.begin(), name.end(), [](char ch) { return ch == '/' || ch == ' '; }, '_');
  return name;
}

// Printable ASCII is its own keysym.
std::uint32_t KeysymOf(char ch) {
  if (ch == '\n') return kReturn;
  if (ch == '\t') return kTab;
  return static_cast<unsigned char>(ch);
}

// What a walk over the shown windows does after a window.
enum class Walk { kNext, kLookInside, kStop };

// Visits the viewable children of the root, bottom first, then those of the ones `visit` asked
// to look inside (a window manager's frame holds its client's window there): two levels.
void WalkShownWindows(xcb_connection_t* c, xcb_window_t root, const std::function<Walk(xcb_window_t)>& visit) {
  std::vector<xcb_window_t> look{root};
  for (int depth = 0; depth < 2 && !look.empty(); ++depth) {
    std::vector<xcb_window_t> next;
    for (xcb_window_t parent : look) {
      Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
      if (!tree) continue;
      const xcb_window_t* children = xcb_query_tree_children(tree.get());
      for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t w = children[i];
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        switch (visit(w)) {
          case Walk::kStop: return;
          case Walk::kLookInside: next.push_back(w); break;
          case Walk::kNext: break;
        }
      }
    }
    look = std::move(next);
  }
}

int Area(const Rect& r) {
  return std::max(0, std::min(r.right, Display::kWidth) - std::max(r.left, 0)) *
         std::max(0, std::min(r.bottom, Display::kHeight) - std::max(r.top, 0));
}

}  // namespace

Display& Display::shared() {
  static Display display;
  return display;
}

Display::Display() {
  if (name().empty()) return;
  xcb_connection_t* c = connection();
  const std::uint32_t background = kDesktop;
  xcb_change_window_attributes(c, root(), XCB_CW_BACK_PIXEL, &background);
  xcb_clear_area(c, 0, root(), 0, 0, 0, 0);
  server_.setDesktopPicture(kDesktop);
  server_.sync();
}

Display::~Display() {
  focusHolder_.reset();
  stopWindowManager();
}

void Display::reset(WindowManager wm, Focus focus) {
  if (name().empty()) return;
  xcb_connection_t* c = connection();
  // Grabs an earlier case took on the harness's connection.
  xcb_ungrab_button(c, XCB_BUTTON_INDEX_ANY, root(), XCB_MOD_MASK_ANY);
  xcb_ungrab_key(c, XCB_GRAB_ANY, root(), XCB_MOD_MASK_ANY);
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
  releaseHeld();
  closeOtherClients();
  focusHolder_.reset();  // its client went with the others
  if (wm == WindowManager::kNone) stopWindowManager();
  if (wm == WindowManager::kOpenbox && !windowManagerRunning()) startWindowManager();
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
  server_.moveTo(kHomeX, kHomeY);
  if (focus == Focus::kOtherProgram) holdFocus();
}

void Display::holdFocus() {
  focusHolder_ = std::make_unique<OtherWindow>(*this, kFocusHolder, kDesktop, "FocusHolder", "Another program",
                                               Frame::kUndecorated);
  focusHolder_->focus();
  if (!focusHolder_->hasFocus()) ADD_FAILURE() << "the focus holder did not get the keyboard";
}

OtherWindow& Display::focusHolder() {
  if (!focusHolder_) {
    ADD_FAILURE() << "this case started with Focus::kNobody: there is no focus holder";
    holdFocus();
  }
  return *focusHolder_;
}

bool Display::focusHolderHasFocus() { return focusHolder_ && focusHolder_->hasFocus(); }

void Display::releaseHeld() {
  xcb_connection_t* c = connection();
  Reply<xcb_query_pointer_reply_t> p(xcb_query_pointer_reply(c, xcb_query_pointer(c, root()), nullptr));
  if (p)
    for (int button = 1; button <= 5; ++button)
      if (p->mask & (XCB_BUTTON_MASK_1 << (button - 1))) server_.release(button);
  Reply<xcb_query_keymap_reply_t> k(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
  if (!k) return;
  for (int code = 8; code < 256; ++code)
    if (k->keys[code / 8] & (1 << (code % 8))) {
      xcb_test_fake_input(c, XCB_KEY_RELEASE, static_cast<std::uint8_t>(code), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      server_.sync();
    }
}

void Display::closeOtherClients() {
  xcb_connection_t* c = connection();
  const std::uint32_t mask = xcb_get_setup(c)->resource_id_mask;
  std::set<std::uint32_t> keep{xcb_get_setup(c)->resource_id_base};
  if (windowManagerRunning()) {
    const xcb_window_t check = WindowProperty(c, root(), Atom(c, "_NET_SUPPORTING_WM_CHECK"));
    if (check) keep.insert(check & ~mask);
  }
  // Every client with a window shown: top-level windows and, under a manager, the windows in
  // its frames.
  std::set<std::uint32_t> gone;
  WalkShownWindows(c, root(), [&](xcb_window_t w) {
    const std::uint32_t base = w & ~mask;
    if (keep.count(base)) return Walk::kLookInside;  // a manager's frame holds the client's window
    if (gone.insert(base).second) xcb_kill_client(c, w);
    return Walk::kNext;
  });
  server_.sync();
}

void Display::startWindowManager() {
  wmHome_ = std::make_unique<platform::testing::TestFolder>("display-openbox");
  const std::filesystem::path log = wmHome_->path() / "openbox.log";
  wmPid_ = SpawnDesktopProgram({"openbox", "--sm-disable"}, name(), wmHome_->path(), log);
  if (wmPid_ < 0) {
    ADD_FAILURE() << "openbox did not start (is the Debian package installed?)";
    return;
  }
  // Ready once it answers a request of a client: it announces itself on the root before its
  // start-up is over, and drops what came before its loop runs.
  xcb_connection_t* c = connection();
  wmProbe_ = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, wmProbe_, root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  if (!managerAnswers(std::chrono::seconds(20)))
    ADD_FAILURE() << "openbox did not answer on " << name() << ":\n" << platform::testing::ChildOutput(log);
}

bool Display::managerAnswers(std::chrono::milliseconds limit) {
  // It answers a client's questions in the order the server sent it events: its answer to
  // this one (the frame a window would get) comes after it handled what came before.
  xcb_connection_t* c = connection();
  const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS"), extents = Atom(c, "_NET_FRAME_EXTENTS");
  xcb_delete_property(c, wmProbe_, extents);
  return waitUntil(
      [&] {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = wmProbe_;
        m.type = request;
        xcb_send_event(c, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&m));
        Reply<xcb_get_property_reply_t> p(
            xcb_get_property_reply(c, xcb_get_property(c, 0, wmProbe_, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        return p && xcb_get_property_value_length(p.get()) == 16;
      },
      limit);
}

bool Display::buttonDown(int button) {
  xcb_connection_t* c = connection();
  Reply<xcb_query_pointer_reply_t> p(xcb_query_pointer_reply(c, xcb_query_pointer(c, root()), nullptr));
  return p && button >= 1 && button <= 5 && (p->mask & (XCB_BUTTON_MASK_1 << (button - 1)));
}

void Display::stopWindowManager() {
  if (wmPid_ <= 0) return;
  platform::testing::EndChild(wmPid_, std::chrono::seconds(5));
  wmPid_ = -1;
  wmHome_.reset();
  if (name().empty()) return;
  // The program must not take a manager that is gone for one that runs.
  xcb_connection_t* c = connection();
  if (wmProbe_) xcb_destroy_window(c, std::exchange(wmProbe_, 0));
  xcb_delete_property(c, root(), Atom(c, "_NET_SUPPORTING_WM_CHECK"));
  server_.sync();
}

xcb_window_t Display::windowOfClass(const std::string& className) {
  xcb_connection_t* c = connection();
  xcb_window_t found = 0;
  WalkShownWindows(c, root(), [&](xcb_window_t w) {
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    const std::string cls = p ? std::string(static_cast<const char*>(xcb_get_property_value(p.get())),
                                            xcb_get_property_value_length(p.get()))
                              : std::string();
    const std::string::size_type nul = cls.find('\0');
    if (!cls.empty() && (cls.substr(0, nul) == className ||
                         (nul != std::string::npos && cls.substr(nul + 1, cls.find('\0', nul + 1) - nul - 1) == className))) {
      found = w;
      return Walk::kStop;
    }
    return Walk::kLookInside;
  });
  return found;
}

Rect Display::bounds(xcb_window_t window) {
  xcb_connection_t* c = connection();
  Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  Reply<xcb_translate_coordinates_reply_t> t(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root(), 0, 0), nullptr));
  if (!g || !t) return {};
  return {t->dst_x, t->dst_y, t->dst_x + g->width, t->dst_y + g->height};
}

void Display::serveLoop() {
  platform::MainLoop* loop = platform::MainLoop::main();
  if (!loop || !loop->isLoopThread()) return;
  for (int round = 0; round < 64 && loop->processPending() > 0; ++round) {
  }
}

void Display::afterInput() {
  // The program's grab of the buttons answers on a thread of its own: what it took reaches
  // the loop first, as it would before the person's next move.
  if (auto display = platform::x11::CurrentXDisplay()) display->SyncHookedInput();
  serveLoop();
}

void Display::moveTo(int x, int y) {
  server_.moveTo(x, y);
  afterInput();
}
void Display::press(int button) {
  server_.press(button);
  afterInput();
  // On a window it manages, the manager holds the pointer from the press until it has let the
  // press through (openbox focuses and raises first): the moves a person makes meanwhile reach
  // the window only then, all at where the pointer is by that time. A person's hand is slower
  // than that; the harness waits for it.
  if (windowManagerRunning() && !managerAnswers(kDefaultLimit)) ADD_FAILURE() << "the window manager did not answer";
}
void Display::release(int button) {
  server_.release(button);
  afterInput();
  // A program that takes a press by a synchronous grab (Annotation's overlay judges each press
  // so) holds the pointer frozen until it has judged it: the release waits in the server
  // meanwhile, and input sent after it would come out behind it. A person's hand is slower
  // than that; the harness waits until the release went through.
  if (!waitUntil([&] { return !buttonDown(button); })) ADD_FAILURE() << "the release did not go through";
}
void Display::click(int x, int y, int button) {
  moveTo(x, y);
  press(button);
  release(button);
}

void Display::drag(int x0, int y0, int x1, int y1, int steps, int button, const std::function<void()>& betweenSteps) {
  steps = std::max(steps, 1);
  moveTo(x0, y0);
  press(button);
  if (betweenSteps) betweenSteps();
  for (int i = 1; i <= steps; ++i) {
    moveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    if (betweenSteps) betweenSteps();
  }
  release(button);
}

void Display::keyDown(std::uint32_t keysym) {
  server_.keyDown(keysym);
  afterInput();
}
void Display::keyUp(std::uint32_t keysym) {
  server_.keyUp(keysym);
  afterInput();
}

void Display::key(std::uint32_t keysym, bool shift, bool control, bool alt) {
  if (control) keyDown(kControlL);
  if (alt) keyDown(kAltL);
  if (shift) keyDown(kShiftL);
  keyDown(keysym);
  keyUp(keysym);
  if (shift) keyUp(kShiftL);
  if (alt) keyUp(kAltL);
  if (control) keyUp(kControlL);
}

void Display::type(const std::string& text) {
  xcb_connection_t* c = connection();
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
  if (!map) return;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
  const int per = map->keysyms_per_keycode;
  const int total = xcb_get_keyboard_mapping_keysyms_length(map.get());
  for (char ch : text) {
    const std::uint32_t keysym = KeysymOf(ch);
    // Shift when the symbol is only on a key's second level.
    bool plain = false, shifted = false;
    for (int k = 0; k < count; ++k) {
      if (per > 0 && k * per < total && syms[k * per] == keysym) plain = true;
      if (per > 1 && k * per + 1 < total && syms[k * per + 1] == keysym) shifted = true;
    }
    if (!plain && !shifted) {
      ADD_FAILURE() << "no key types '" << ch << "'";
      continue;
    }
    key(keysym, !plain && shifted);
  }
}

Picture Display::grab() { return grab({0, 0, kWidth, kHeight}); }

Picture Display::grab(const Rect& region) {
  const Rect r{std::max(region.left, 0), std::max(region.top, 0), std::min(region.right, kWidth),
               std::min(region.bottom, kHeight)};
  if (r.width() <= 0 || r.height() <= 0 || name().empty()) return {};
  if (!server_.awaitComposed()) {
    // Told once per case (a case reading in a loop would repeat it thousands of times).
    const auto* running = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string inCase = running ? std::string(running->test_suite_name()) + "." + running->name() : "";
    if (staleToldIn_ != inCase) ADD_FAILURE() << "the compositing manager stopped composing: the screen read is stale";
    staleToldIn_ = inCase;
  }
  xcb_connection_t* c = connection();
  Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root(), static_cast<std::int16_t>(r.left),
                    static_cast<std::int16_t>(r.top), static_cast<std::uint16_t>(r.width()),
                    static_cast<std::uint16_t>(r.height()), ~0u),
      nullptr));
  const std::size_t n = static_cast<std::size_t>(r.width()) * r.height();
  if (!image || static_cast<std::size_t>(xcb_get_image_data_length(image.get())) < n * 4) return {};
  std::vector<Colour> pixels(n);
  std::memcpy(pixels.data(), xcb_get_image_data(image.get()), n * 4);
  for (Colour& p : pixels) p &= 0xFFFFFF;
  return Picture(r, std::move(pixels));
}

Colour Display::pixel(int x, int y) { return grab({x, y, x + 1, y + 1}).at(x, y); }

int Display::count(const Rect& region, Colour colour, int tolerance) {
  return grab(region).count(region, colour, tolerance);
}

bool Display::showsFocusMark(const Rect& frame, int originX, int originY) {
  if (frame.right <= frame.left || frame.bottom <= frame.top) return false;
  const Picture picture = grab(frame);
  auto dark = [&](int x, int y) {
    return (x - originX + y - originY) % 2 != 0 || SameColour(picture.at(x, y) & 0xFFFFFF, 0x000000, 0x30);
  };
  for (int x = frame.left; x < frame.right; ++x)
    if (!dark(x, frame.top) || !dark(x, frame.bottom - 1)) return false;
  for (int y = frame.top; y < frame.bottom; ++y)
    if (!dark(frame.left, y) || !dark(frame.right - 1, y)) return false;
  return true;
}

namespace {
std::string Describe(const Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}
std::string Hex(Colour c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%06X", c & 0xFFFFFF);
  return text;
}
}  // namespace

std::filesystem::path Display::saveRoot(const std::string& label) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test = info ? Safe(std::string(info->test_suite_name()) + "." + info->name()) : "outside-a-test";
  const std::filesystem::path file = std::filesystem::path(CT_DISPLAY_PICTURES_DIR) / "display" /
                                     Safe(program_invocation_short_name) / (test + "-" + Safe(label) + ".png");
  return grab().savePng(file) ? file : std::filesystem::path();
}

::testing::AssertionResult Display::failed(const std::string& what) {
  const std::filesystem::path file = saveRoot(std::to_string(++saved_));
  return ::testing::AssertionFailure() << what << "; the screen: "
                                       << (file.empty() ? std::string("(not saved)") : file.string());
}

::testing::AssertionResult Display::regionIs(const Rect& region, Colour colour, int tolerance) {
  const Picture p = grab(region);
  const int area = p.bounds().width() * p.bounds().height();
  const int same = p.count(colour, tolerance);
  if (area > 0 && same == area) return ::testing::AssertionSuccess();
  std::string what = "region " + Describe(region) + " is " + Hex(colour) + " at " + std::to_string(same) + " of " +
                     std::to_string(area) + " pixels";
  for (int y = p.bounds().top; y < p.bounds().bottom && area > 0; ++y)
    for (int x = p.bounds().left; x < p.bounds().right; ++x)
      if (!SameColour(p.at(x, y), colour, tolerance)) {
        what += " (first other: " + Hex(p.at(x, y)) + " at " + std::to_string(x) + "," + std::to_string(y) + ")";
        y = p.bounds().bottom;
        break;
      }
  return failed(what);
}

::testing::AssertionResult Display::regionDiffers(const Rect& region, Colour colour, int tolerance) {
  const Picture p = grab(region);
  const int area = p.bounds().width() * p.bounds().height();
  if (area > 0 && p.count(colour, tolerance) < area) return ::testing::AssertionSuccess();
  return failed("region " + Describe(region) + " is all " + Hex(colour));
}

::testing::AssertionResult Display::pixelIs(int x, int y, Colour colour, int tolerance) {
  const Colour got = pixel(x, y);
  if (SameColour(got, colour, tolerance)) return ::testing::AssertionSuccess();
  return failed("pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + Hex(got) + ", not " + Hex(colour));
}

bool Display::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  platform::MainLoop* loop = platform::MainLoop::main();
  const bool ownLoop = loop && loop->isLoopThread();
  for (;;) {
    if (condition()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return false;
    if (ownLoop) {
      if (loop->runUntil(condition, kLoopRoundMs)) return true;
    } else {
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPollPause, end - now));
    }
  }
}

::testing::AssertionResult Display::waitForRegion(const Rect& region, Colour colour, int tolerance,
                                                  std::chrono::milliseconds limit) {
  const int area = Area(region);
  if (waitUntil([&] { return area > 0 && count(region, colour, tolerance) == area; }, limit))
    return ::testing::AssertionSuccess();
  return regionIs(region, colour, tolerance) << " (waited " << limit.count() << " ms)";
}

::testing::AssertionResult Display::waitForRegionToDiffer(const Rect& region, Colour colour, int tolerance,
                                                          std::chrono::milliseconds limit) {
  const int area = Area(region);
  if (waitUntil([&] { return area > 0 && count(region, colour, tolerance) < area; }, limit))
    return ::testing::AssertionSuccess();
  return regionDiffers(region, colour, tolerance) << " (waited " << limit.count() << " ms)";
}

}  // namespace platform::x11::testing
