// Hubdeck on a desktop as a teacher has it: a window manager (openbox) running and another
// program holding the keyboard. Hubdeck runs as its own process, started by its JSON commands;
// input goes through XTest and what shows is read back from the root.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core_testing/test_folder.h"
#include "platform/x11_testing/display_harness.h"
#include "screen_mark_form.h"

namespace hubdeck::on_desktop {
namespace {

using platform::x11::testing::Colour;
using platform::x11::testing::Display;
using platform::x11::testing::OtherWindow;
using platform::x11::testing::Program;
using platform::x11::testing::Rect;
using platform::x11::testing::WindowManager;

const std::string kHubdeck = HUBDECK_PATH;
const char* const kOverlayClass = TScreenMarkForm::kWindowClassName;
constexpr Colour kNotes = 0x3060A0;
// The overlay's key colour (clSkyBlue): where it shows, the screen lets the desktop through.
constexpr Colour kKey = 0xA6CAF0;
constexpr Colour kInk = 0xFF0000;  // penColor 255
// Anti-aliased edges of the ink and the label differ a little.
constexpr int kInkTolerance = 40;
// Under a compositing manager the catcher (silver at alpha 1) tints what lies below by a step.
constexpr int kCatcherTint = 1;
constexpr Rect kScreen{0, 0, Display::kWidth, Display::kHeight};

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

std::string Command(const std::string& tool, const std::string& members) {
  return R"({"toolName":")" + tool + R"(","platform":"class")" + (members.empty() ? "" : "," + members) + "}";
}
std::string Mark(const std::string& members) { return Command("tttScreenMark", members); }

std::string WmClass(xcb_connection_t* c, xcb_window_t w) {
  Reply<xcb_get_property_reply_t> p(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr), &std::free);
  if (!p) return {};
  const std::string value(static_cast<const char*>(xcb_get_property_value(p.get())),
                          static_cast<std::size_t>(xcb_get_property_value_length(p.get())));
  return value.substr(0, value.find('\0'));
}

// A window of another client that paints itself once and never again (a busy slide show): its
// background is none, so what another window leaves on it stays on the screen.
class PaintedOnce {
 public:
  PaintedOnce(Display& d, const Rect& r, Colour colour) : c_(xcb_connect(d.name().c_str(), nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    w_ = xcb_generate_id(c_);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w_, screen->root, static_cast<std::int16_t>(r.left),
                      static_cast<std::int16_t>(r.top), static_cast<std::uint16_t>(r.width()),
                      static_cast<std::uint16_t>(r.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c_, w_);
    const xcb_gcontext_t gc = xcb_generate_id(c_);
    xcb_create_gc(c_, gc, w_, XCB_GC_FOREGROUND, &colour);
    const xcb_rectangle_t all{0, 0, static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())};
    // Painted once it is viewable (before, the drawing goes nowhere).
    shown_ = d.waitUntil([&] {
      Reply<xcb_get_window_attributes_reply_t> a(
          xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w_), nullptr), &std::free);
      return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    });
    xcb_poly_fill_rectangle(c_, w_, gc, 1, &all);
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }
  ~PaintedOnce() { xcb_disconnect(c_); }
  PaintedOnce(const PaintedOnce&) = delete;
  PaintedOnce& operator=(const PaintedOnce&) = delete;
  bool shown() const { return shown_; }

 private:
  xcb_connection_t* c_;
  xcb_window_t w_ = 0;
  bool shown_ = false;
};

class X11HubdeckDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(d.name().empty()) << "Xvfb did not start";
    d.reset(WindowManager::kOpenbox);
    notes = std::make_unique<OtherWindow>(d, Rect{40, 60, 440, 360}, kNotes);
    notes->focus();
  }

  // Hubdeck started with a marking command, once its overlay shows (its red label drawn).
  std::unique_ptr<Program> StartMarking(const std::string& members) {
    auto hub = std::make_unique<Program>(d, kHubdeck, std::vector<std::string>{Mark(members)});
    EXPECT_TRUE(OverlayShown()) << hub->log();
    return hub;
  }
  bool OverlayShown() {
    return d.waitUntil([&] { return d.windowOfClass(kOverlayClass) != 0 && d.count({0, 0, 100, 30}, kInk, kInkTolerance) > 0; },
                       Program::kStartLimit);
  }
  // A later start of Hubdeck with another command, handed to the running one.
  void Again(Program& hub, const std::string& command) { EXPECT_EQ(hub.startAgain({command}), 0) << command << "\n" << hub.log(); }

  // The top-level windows the server shows, bottom first.
  std::vector<xcb_window_t> Stacked() {
    xcb_connection_t* c = d.connection();
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, d.root()), nullptr), &std::free);
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    std::vector<xcb_window_t> shown;
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
      if (auto a = Attributes(children[i]); a && a->map_state == XCB_MAP_STATE_VIEWABLE) shown.push_back(children[i]);
    return shown;
  }
  Reply<xcb_get_window_attributes_reply_t> Attributes(xcb_window_t w) {
    xcb_connection_t* c = d.connection();
    return {xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free};
  }
  bool OverrideRedirect(xcb_window_t w) {
    auto a = Attributes(w);
    return a && a->override_redirect;
  }

  // What another client pastes from the clipboard in `target`; empty when the owner offers none.
  std::string Paste(const std::string& target) {
    xcb_connection_t* c = xcb_connect(d.name().c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto atom = [&](const std::string& name) {
      Reply<xcb_intern_atom_reply_t> r(
          xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr),
          &std::free);
      return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = atom("CLIPBOARD"), property = atom("PASTED");
    xcb_convert_selection(c, w, clipboard, atom(target), property, XCB_CURRENT_TIME);
    xcb_flush(c);
    bool answered = false, given = false;
    d.waitUntil([&] {
      while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        if ((e->response_type & 0x7F) == XCB_SELECTION_NOTIFY) {
          answered = true;
          given = reinterpret_cast<xcb_selection_notify_event_t*>(e)->property == property;
        }
        std::free(e);
      }
      return answered;
    });
    std::string got;
    if (given) {
      Reply<xcb_get_property_reply_t> p(
          xcb_get_property_reply(c, xcb_get_property(c, 1, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr),
          &std::free);
      if (p) got.assign(static_cast<const char*>(xcb_get_property_value(p.get())),
                        static_cast<std::size_t>(xcb_get_property_value_length(p.get())));
    }
    xcb_disconnect(c);
    return got;
  }

  Display& d = Display::shared();
  std::unique_ptr<OtherWindow> notes;
  platform::testing::TestFolder tmp{"x11_hubdeck_desktop"};
};

TEST_F(X11HubdeckDesktop, AWindowBelowTheMarkingIsSeenChangingAndTheCatcherLiesRightBelowTheOverlay) {
  auto hub = StartMarking(R"("workTypeID":1,"penColor":255,"localTreatment":0)");
  // A clock below the marking goes on showing its time.
  notes->setColour(0x40A040);
  EXPECT_TRUE(d.waitForRegion({60, 100, 420, 340}, 0x40A040, kCatcherTint));
  // The catcher bypasses the manager, directly below the overlay.
  const std::vector<xcb_window_t> stacked = Stacked();
  const auto overlay = std::find_if(stacked.begin(), stacked.end(),
                                    [&](xcb_window_t w) { return WmClass(d.connection(), w) == kOverlayClass; });
  ASSERT_NE(overlay, stacked.end());
  ASSERT_NE(overlay, stacked.begin());
  EXPECT_EQ(WmClass(d.connection(), *(overlay - 1)), "TBK");
  EXPECT_TRUE(OverrideRedirect(*(overlay - 1)));
  // Another program's window coming up above them sends the marking's windows to the top again,
  // never for a moment the catcher above the overlay (a compositor paints each step; other
  // clients read it).
  {
    const xcb_window_t overlayWindow = *overlay, catcher = *(overlay - 1);
    xcb_connection_t* c = xcb_connect(d.name().c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t watch = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &watch);
    const xcb_window_t other = xcb_generate_id(c);
    const std::uint32_t values[] = {1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, other, screen->root, 600, 500, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, other);
    // The server's order of the root's children, bottom first, followed through its events.
    std::vector<xcb_window_t> order;
    {
      Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr), &std::free);
      ASSERT_TRUE(tree);
      const xcb_window_t* children = xcb_query_tree_children(tree.get());
      order.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    auto place = [&](xcb_window_t w, xcb_window_t above) {
      std::erase(order, w);
      const auto sibling = std::find(order.begin(), order.end(), above);
      order.insert(above == XCB_NONE || sibling == order.end() ? order.begin() : sibling + 1, w);
    };
    int catcherAboveOverlay = 0, overlayPlaced = 0;
    auto follow = [&] {
      while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        switch (e->response_type & 0x7F) {
          case XCB_CONFIGURE_NOTIFY: {
            const auto* n = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
            if (n->event != screen->root) break;
            place(n->window, n->above_sibling);
            overlayPlaced += n->window == overlayWindow;
            const auto at = [&](xcb_window_t w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
            catcherAboveOverlay += at(catcher) > at(overlayWindow);
            break;
          }
          case XCB_CREATE_NOTIFY:  // made on top (also one the snapshot already held)
            std::erase(order, reinterpret_cast<const xcb_create_notify_event_t*>(e)->window);
            order.push_back(reinterpret_cast<const xcb_create_notify_event_t*>(e)->window);
            break;
          case XCB_DESTROY_NOTIFY:
            std::erase(order, reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window);
            break;
        }
        std::free(e);
      }
    };
    follow();
    // Each time the other window comes up above them, Hubdeck places its windows above it again.
    constexpr int kMoves = 5;
    for (int i = 0; i < kMoves; ++i) {
      const int placedBefore = (follow(), overlayPlaced);
      const std::uint32_t up[] = {static_cast<std::uint32_t>(600 + 10 * i), 500, XCB_STACK_MODE_ABOVE};
      xcb_configure_window(c, other, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_STACK_MODE, up);
      xcb_flush(c);
      EXPECT_TRUE(d.waitUntil([&] { return follow(), overlayPlaced > placedBefore; })) << "placed above it again: " << i;
    }
    xcb_disconnect(c);
    EXPECT_EQ(catcherAboveOverlay, 0);
    const std::vector<xcb_window_t> after = Stacked();
    const auto placed = std::find(after.begin(), after.end(), overlayWindow);
    ASSERT_NE(placed, after.end());
    ASSERT_NE(placed, after.begin());
    EXPECT_EQ(*(placed - 1), catcher);
  }
  // And still a stroke starts where the overlay shows the screen.
  d.drag(150, 200, 350, 200);
  EXPECT_TRUE(d.waitUntil([&] { return d.count({140, 190, 360, 210}, kInk, kInkTolerance) > 100; }))
      << "the stroke shows: " << d.saveRoot("stroke");
}

TEST_F(X11HubdeckDesktop, TheStripScreenModeOneLeavesUncoveredTakesThePanelsClicks) {
  // A panel along the bottom that the manager keeps above the other windows.
  OtherWindow panel(d, {0, Display::kHeight - 40, Display::kWidth, Display::kHeight}, 0x808080, "Panel", "Panel");
  xcb_connection_t* c = d.connection();
  auto atom = [&](const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  };
  xcb_client_message_event_t above{};
  above.response_type = XCB_CLIENT_MESSAGE;
  above.format = 32;
  above.window = panel.window();
  above.type = atom("_NET_WM_STATE");
  above.data.data32[0] = 1;  // add
  above.data.data32[1] = atom("_NET_WM_STATE_ABOVE");
  xcb_send_event(c, 0, d.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&above));
  notes->focus();
  auto hub = StartMarking(R"("workTypeID":1,"penColor":255,"localTreatment":1,"screenMode":1)");

  // Where the panel shows within the strip (the manager may have moved it for its frame).
  const Rect b = d.bounds(panel.window());
  const int y = (std::max(b.top, Display::kHeight - 55) + std::min(b.bottom, Display::kHeight)) / 2;
  ASSERT_GT(std::min(b.bottom, Display::kHeight), std::max(b.top, Display::kHeight - 55)) << "the panel shows in the strip";
  panel.got();
  d.click(300, y);
  EXPECT_TRUE(d.waitUntil([&] { return panel.presses() >= 1; })) << "the click in the strip reaches the panel";
  // Above the strip the marking takes the mouse.
  d.drag(500, Display::kHeight - 120, 700, Display::kHeight - 120);
  EXPECT_TRUE(d.waitUntil([&] { return d.count({490, Display::kHeight - 130, 710, Display::kHeight - 110}, kInk, kInkTolerance) > 100; }));
  EXPECT_EQ(panel.presses(), 1);
}

TEST_F(X11HubdeckDesktop, ErasedAndClearedInkNeverShowsTheKeyColourEvenOverAWindowThatPaintedItselfOnce) {
  PaintedOnce slide(d, {500, 100, 900, 500}, 0xE0E0E0);
  ASSERT_TRUE(slide.shown());
  ASSERT_TRUE(d.waitForRegion({500, 100, 900, 500}, 0xE0E0E0));
  auto hub = StartMarking(R"("workTypeID":1,"penSize":6,"penColor":255,"localTreatment":0)");
  // Strokes across the notes, the bare desktop and the slide.
  const Rect desktop{445, 270, 495, 330};
  auto stroke = [&](int y) {
    d.drag(300, y, 800, y, 16);
    EXPECT_TRUE(d.waitUntil([&] {
      return d.count({450, y - 5, 490, y + 5}, kInk, kInkTolerance) > 40 && d.count({600, y - 5, 700, y + 5}, kInk, kInkTolerance) > 100;
    })) << "the stroke shows: " << d.saveRoot("stroke");
  };
  stroke(290);
  stroke(310);

  // One pass of the eraser, wide enough for both strokes.
  Again(*hub, Mark(R"("workTypeID":3,"penSize":60,"localTreatment":0)"));
  d.drag(250, 300, 850, 300, 24);
  EXPECT_TRUE(d.waitForRegion(desktop, Display::kDesktop, kCatcherTint)) << "erased where the desktop shows";
  EXPECT_EQ(d.count(kScreen, kKey), 0) << d.saveRoot("erased");

  // New ink, then the page cleared.
  Again(*hub, Mark(R"("workTypeID":1,"penSize":6,"penColor":255,"localTreatment":0)"));
  stroke(300);
  Again(*hub, Command("tttCleanScreenMark", ""));
  EXPECT_TRUE(d.waitForRegion(desktop, Display::kDesktop, kCatcherTint)) << "cleared where the desktop shows";
  EXPECT_EQ(d.count(kScreen, kKey), 0) << d.saveRoot("cleared");
}

TEST_F(X11HubdeckDesktop, EachOfManyStrokesShowsWholeOnceDrawn) {
  // Each stroke adds to what the overlay shows, over the notes and the bare desktop; under a
  // compositing manager too every one of them reaches the screen.
  auto hub = StartMarking(R"("workTypeID":1,"penSize":6,"penColor":255,"localTreatment":0)");
  for (int y = 120; y <= 700; y += 29) {
    d.drag(100, y, 900, y, 6);
    EXPECT_TRUE(d.waitUntil([&] {
      return d.count({150, y - 5, 250, y + 5}, kInk, kInkTolerance) > 300 &&
             d.count({750, y - 5, 850, y + 5}, kInk, kInkTolerance) > 300;
    })) << "the stroke at " << y << " shows: " << d.saveRoot("stroke-" + std::to_string(y));
  }
}

TEST_F(X11HubdeckDesktop, AFileExportedToTheSlideShowIsPastedByAnotherProgramAsItsUri) {
  const std::filesystem::path folder = tmp.path() / "课件 folder";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "第一 课.png";
  std::ofstream(file) << "picture";
  // The presentation it goes into is named after it.
  std::ofstream(folder / "第一 课.png.pptx") << "slides";
  OtherWindow show(d, {100, 100, 700, 500}, 0x202020, "screenClass", "第一 课.png.pptx - PowerPoint Slide Show");
  show.focus();
  Program hub(d, kHubdeck, {Command("tttExportToPPT", R"("fileName":")" + file.string() + R"(")")});
  // Ctrl+M, then Ctrl+V once the file is on the clipboard.
  ASSERT_TRUE(d.waitUntil([&] { return show.keys() >= 4; }, Program::kStartLimit)) << hub.log();

  std::string uri = "file://";
  for (unsigned char ch : file.string()) {
    static const char kHex[] = "0123456789ABCDEF";
    if (std::isalnum(ch) || std::strchr("/-._~", ch)) uri += static_cast<char>(ch);
    else uri += std::string("%") + kHex[ch >> 4] + kHex[ch & 15];
  }
  EXPECT_NE(uri.find("%E7%AC%AC%E4%B8%80%20%E8%AF%BE.png"), std::string::npos) << uri;
  EXPECT_EQ(Paste("text/uri-list"), uri + "\r\n");
  EXPECT_EQ(Paste("x-special/gnome-copied-files"), "copy\n" + uri);
}

}  // namespace
}  // namespace hubdeck::on_desktop
