// Hubdeck itself on a desktop as a teacher has it (the display harness: openbox running and
// another program holding the keyboard), or on a bare server of the test's own where a test
// plays the window manager or takes the server away: the program is started by its JSON
// commands, driven through XTest and looked at through a second connection, as a person and
// the screen would. Each wait on the program is bounded; a program that hangs fails the case.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/core_testing/test_folder.h"
#include "platform/win_testing/child_process.h"
#include "platform/win_testing/runtime_fixture.h"
#include "platform/win/named_objects.h"
#include "platform/x11_testing/display_harness.h"
#include "platform/x11_testing/x_server.h"
#include "main_form.h"
#include "screen_mark_form.h"
#include "stroke_file.h"

namespace hubdeck {
namespace {

using platform::win::testing::ChildProcess;
using platform::x11::testing::Display;
using platform::x11::testing::OtherWindow;
using platform::x11::testing::Program;
using platform::x11::testing::Rect;
using platform::x11::testing::WindowManager;
using platform::x11::testing::XServer;

const std::string kHubdeck = HUBDECK_PATH;
// Bounds for a broken program, not measurements.
constexpr platform::Millis kShowLimitMs = 20'000;
constexpr platform::Millis kExitLimitMs = 20'000;
constexpr int kScreenWidth = 800, kScreenHeight = 600;
// A 4-line start ends the running Hubdeck.
const std::vector<std::string> kEndingStart{kHubdeck, "a", "b", "c", "d"};

template <class T>
struct Freed {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Freed<T>>;

struct ShownWindow {
  xcb_window_t id = 0;
  std::string wmClass;  // its first part
  int x = 0, y = 0, width = 0, height = 0;
  bool overrideRedirect = false;
};

class X11HubdeckBase : public platform::win::testing::FreshRuntime {
 protected:
  // The server the program runs on, its input and the test's own connection to it; the
  // program's folders are the test's own.
  void UseServer(XServer& server) {
    env_.set("XDG_DATA_HOME", (tmp_ / "data").string())
        .set("XDG_CONFIG_HOME", (tmp_ / "config").string())
        .set("XDG_DATA_DIRS", (tmp_ / "share").string())
        .set("XDG_CONFIG_DIRS", (tmp_ / "etc").string());
    env_.set("DISPLAY", server.name());
    x_ = &server;
    c_ = server.connection();
    root_ = server.root();
  }

  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{kHubdeck};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<ChildProcess>(argv, ChildProcess::StdoutAndStderr);
  }
  static std::string Mark(const std::string& members) {
    return R"({"toolName":"tttScreenMark","platform":"class",)" + members + "}";
  }

  // The shown (viewable) top-level windows, top of the stack last.
  std::vector<ShownWindow> Shown() {
    std::vector<ShownWindow> shown;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
    if (!tree) return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      const xcb_window_t w = children[i];
      Reply<xcb_get_window_attributes_reply_t> a(
          xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
      if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
      Reply<xcb_get_property_reply_t> p(xcb_get_property_reply(
          c_, xcb_get_property(c_, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
      ShownWindow s;
      s.id = w;
      if (p) {
        const std::string value(static_cast<const char*>(xcb_get_property_value(p.get())),
                                static_cast<std::size_t>(xcb_get_property_value_length(p.get())));
        s.wmClass = value.substr(0, value.find('\0'));
      }
      if (g) s.x = g->x, s.y = g->y, s.width = g->width, s.height = g->height;
      s.overrideRedirect = a->override_redirect;
      shown.push_back(s);
    }
    return shown;
  }
  std::optional<ShownWindow> ShownOf(const std::function<bool(const ShownWindow&)>& which) {
    for (const ShownWindow& s : Shown())
      if (which(s)) return s;
    return std::nullopt;
  }
  std::optional<ShownWindow> ShownClass(const std::string& wmClass) {
    return ShownOf([&](const ShownWindow& s) { return s.wmClass == wmClass; });
  }

  // Asks `ready` until it answers true or the limit passes (the program runs on its own).
  static bool Await(const std::function<bool()>& ready, platform::Millis limitMs = kShowLimitMs) {
    const platform::Millis end = platform::nowMs() + limitMs;
    while (!ready()) {
      if (platform::nowMs() >= end) return false;
      platform::sleepMs(20);  // the real clock: the program runs beside the test
    }
    return true;
  }

  // The screen's pixels (0xRRGGBB) in a rectangle.
  std::vector<std::uint32_t> Shot(int x, int y, int width, int height) {
    Reply<xcb_get_image_reply_t> r(xcb_get_image_reply(
        c_,
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                      ~0u),
        nullptr));
    std::vector<std::uint32_t> px(static_cast<std::size_t>(width) * height, 0);
    if (r && xcb_get_image_data_length(r.get()) >= width * height * 4)
      std::memcpy(px.data(), xcb_get_image_data(r.get()), px.size() * 4);
    for (auto& p : px) p &= 0xFFFFFF;
    return px;
  }
  // How many pixels of the rectangle have that colour, and how many are dark (text).
  static int Count(const std::vector<std::uint32_t>& shot, std::uint32_t rgb) {
    return static_cast<int>(std::count(shot.begin(), shot.end(), rgb));
  }
  static int Dark(const std::vector<std::uint32_t>& shot) {
    return static_cast<int>(std::count_if(shot.begin(), shot.end(), [](std::uint32_t p) {
      return p != 0 && ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
    }));
  }

  // Everything the program wrote until it ended.
  static std::string Output(ChildProcess& p) {
    std::string all;
    while (auto line = p.readLine(2'000)) all += *line + "\n";
    return all;
  }

  platform::testing::TestFolder tmp_{"x11_hubdeck"};
  platform::testing::ScopedEnv env_;
  XServer* x_ = nullptr;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
};

// The desktop as a teacher has it (the display harness): openbox runs and another program
// holds the keyboard when Hubdeck starts.
class X11Hubdeck : public X11HubdeckBase {
 protected:
  void SetUp() override {
    ASSERT_FALSE(d_.name().empty()) << "Xvfb did not start";
    d_.reset(WindowManager::kOpenbox);
    UseServer(d_.server());
    notes_ = std::make_unique<OtherWindow>(d_, Rect{500, 420, 900, 700}, 0x3060A0);
    notes_->focus();
  }
  // The message box (a framed window under the manager: its client's place), once shown.
  std::optional<ShownWindow> BoxShown() {
    const xcb_window_t box = d_.windowOfClass("TForm");
    if (!box) return std::nullopt;
    const Rect r = d_.bounds(box);
    return ShownWindow{box, "TForm", r.left, r.top, r.width(), r.height(), false};
  }
  bool BoxGone() { return d_.windowOfClass("TForm") == 0; }

  Display& d_ = Display::shared();
  std::unique_ptr<OtherWindow> notes_;
};

// A bare server of the test's own, for a test that plays the window manager itself or takes
// the server away.
class X11HubdeckOwnServer : public X11HubdeckBase {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server->name().empty()) << "Xvfb did not start";
    UseServer(*server);
  }
  std::optional<XServer> server{std::in_place, kScreenWidth, kScreenHeight};
};

const char* const kOverlayClass = TScreenMarkForm::kWindowClassName;

// A presentation no program opens here: Hubdeck shows its error box.
std::string Unopenable(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path doc = folder / "lesson.pptx";
  std::ofstream(doc) << "slides";
  return R"({"toolName":"tttWatchOfficePPT","platform":"class","fileName":")" + doc.string() + R"("})";
}

TEST_F(X11Hubdeck, AfterAnAnsweredMessageBoxAForwardedEndingStartEndsTheProgram) {
  auto hub = Start({Unopenable(tmp_ / "docs")});
  // The error box: the one framed window; its one button is centred under the text.
  std::optional<ShownWindow> box;
  ASSERT_TRUE(Await([&] { return (box = BoxShown()).has_value(); })) << "the box shows";
  const std::vector<std::uint32_t> shot = Shot(box->x, box->y, box->width, box->height);
  EXPECT_LT(Count(shot, 0), box->width * box->height / 4) << "the box is drawn, not black";
  x_->click(1, box->x + box->width / 2, box->y + box->height - 16 - 11);
  ASSERT_TRUE(Await([&] { return BoxGone(); })) << "the box closes";

  ChildProcess ending(kEndingStart);
  EXPECT_EQ(ending.waitFor(kExitLimitMs), std::optional<int>(0));
  EXPECT_EQ(hub->waitFor(kExitLimitMs), std::optional<int>(0)) << "the running Hubdeck ends, not hangs";
  // The next start is the first one again, not a second running copy beside a hung one.
  auto next = Start({R"({"toolName":"tttNone","platform":"class"})"});
  ASSERT_TRUE(next->readLine());
  ChildProcess endNext(kEndingStart);
  EXPECT_EQ(endNext.waitFor(kExitLimitMs), std::optional<int>(0));
  EXPECT_EQ(next->waitFor(kExitLimitMs), std::optional<int>(0));
}

TEST_F(X11Hubdeck, AnErrorBoxShownBeforeTheMarkingStaysAboveItAndItsButtonAnswersIt) {
  auto hub = Start({R"({"toolName":"tttNone","platform":"class"})"});
  // Once the running copy ran its start, it shows the box of a later command, then the
  // marking of the next.
  bool ran = false;
  while (auto line = hub->readLine(kShowLimitMs))
    if ((ran = line->find("(ChooseTool)") != std::string::npos)) break;
  ASSERT_TRUE(ran);
  ChildProcess watch({kHubdeck, Unopenable(tmp_ / "docs")});
  EXPECT_EQ(watch.waitFor(kExitLimitMs), std::optional<int>(0));
  std::optional<ShownWindow> box;
  ASSERT_TRUE(Await([&] { return (box = BoxShown()).has_value(); })) << "the box shows";
  notes_->focus();
  ChildProcess mark({kHubdeck, Mark(R"("workTypeID":1,"penSize":8,"penColor":255,"localTreatment":0)")});
  EXPECT_EQ(mark.waitFor(kExitLimitMs), std::optional<int>(0));
  ASSERT_TRUE(Await([&] { return ShownClass(kOverlayClass).has_value() && Count(Shot(0, 0, 100, 30), 0xFF0000) > 0; }))
      << "the marking shows";
  // A click on its one button (centred under its text) moving a little, as a person's does.
  const int x = box->x + box->width / 2, y = box->y + box->height - 16 - 11;
  x_->moveTo(x - 3, y);
  x_->press(1);
  x_->moveTo(x + 3, y);
  x_->release(1);
  EXPECT_TRUE(Await([&] { return BoxGone(); })) << "the box is answered";
  EXPECT_EQ(Count(Shot(x - 20, y - 20, 40, 40), 0xFF0000), 0) << "no stroke where the button was";
  ChildProcess ending(kEndingStart);
  EXPECT_EQ(hub->waitFor(kExitLimitMs), std::optional<int>(0));
}

// Whether the process holds a file whose name ends with `suffix` open.
bool holdsOpen(int pid, const std::string& suffix) {
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (!error && target.size() >= suffix.size() && target.compare(target.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

TEST_F(X11HubdeckOwnServer, ASignalWhileTheProgramStartsEndsItInOrder) {
  // Another start holds the hand-over, so this one is caught early in its start.
  platform::win::NamedMutex other(hubdeck::kHubdeckGuid);
  ASSERT_TRUE(other.lock(0));
  auto hub = Start({R"({"toolName":"tttNone","platform":"class"})"});
  ASSERT_TRUE(Await([&] { return holdsOpen(hub->pid(), ".mutex"); })) << "the start waits for the other one";
  ::kill(hub->pid(), SIGTERM);
  other.unlock();
  EXPECT_EQ(hub->waitFor(kExitLimitMs), std::optional<int>(0)) << "the orderly exit, not killed (143)";
}

TEST_F(X11Hubdeck, InjectedKeysAndClicksReachAnotherProgramsWindow) {
  // The other program holding the keyboard records what it gets (as xev would): its words
  // until the one awaited.
  auto gotUntil = [&](const std::string& last) {
    std::string words;
    d_.waitUntil([&] {
      const std::string more = notes_->got();
      words += (words.empty() || more.empty() ? "" : " ") + more;
      return words.size() >= last.size() && words.compare(words.size() - last.size(), last.size(), last) == 0;
    }, Program::kStartLimit);
    return words;
  };
  // Ctrl+F5 by the key command, then a click by the mouse command forwarded to the running copy.
  auto hub = Start({R"({"toolName":"tttSendKeys","platform":"class","infoType":"ShortCut","infoValue":"F5","assistKey":"^"})"});
  const std::string control = std::to_string(x_->keyCode(0xffe3)), f5 = std::to_string(x_->keyCode(0xffc2));
  EXPECT_EQ(gotUntil("keyup " + control), "key " + control + " key " + f5 + " keyup " + f5 + " keyup " + control)
      << "the keys arrive";
  const Rect notes = d_.bounds(notes_->window());
  ChildProcess click({kHubdeck, R"({"toolName":"tttScreenPositionConversion","platform":"class","mouseType":"LeftClick","x":)" +
                                    std::to_string(notes.left + 150) + R"(,"y":)" + std::to_string(notes.top + 100) + "}"});
  EXPECT_EQ(click.waitFor(kExitLimitMs), std::optional<int>(0));
  EXPECT_EQ(gotUntil("up 1 150,100"), "down 1 150,100 up 1 150,100") << "the click arrives";

  ChildProcess ending(kEndingStart);
  EXPECT_EQ(ending.waitFor(kExitLimitMs), std::optional<int>(0));
  EXPECT_EQ(hub->waitFor(kExitLimitMs), std::optional<int>(0));
}

// Word and Excel cannot be driven here: the window another program shows for the document,
// found by its title, is maximised through the window manager (the test plays it) and
// activated; a window showing another document is left alone.
TEST_F(X11HubdeckOwnServer, OfficeWindowMaxMaximisesTheWindowShowingTheDocumentThroughItsManager) {
  auto atom = [&](const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  };
  auto window = [&](const std::string& title, std::int16_t x) {
    const xcb_window_t w = xcb_generate_id(c_);
    const std::uint32_t background = 0x208040;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, x, 80, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &background);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    xcb_map_window(c_, w);
    return w;
  };
  const std::filesystem::path docs = tmp_ / "docs";
  std::filesystem::create_directories(docs);
  std::ofstream(docs / "notes.docx") << "document";
  const xcb_window_t shown = window("notes.docx - Writer", 40), other = window("other.docx - Writer", 420);
  // The manager announces itself and takes the requests (it maps what Hubdeck maps).
  const xcb_window_t check = root_;
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 32, 1,
                      &check);
  const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &redirect);
  x_->sync();

  std::vector<std::string> asked;  // "<window> <what>" for the two test windows
  auto askedFor = [&](const std::string& what) {
    return Await([&] {
      x_->sync();
      while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        const std::uint8_t type = e->response_type & 0x7F;
        if (type == XCB_MAP_REQUEST) {
          xcb_map_window(c_, reinterpret_cast<xcb_map_request_event_t*>(e)->window);
        } else if (type == XCB_CLIENT_MESSAGE) {
          const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
          const std::string who = m->window == shown ? "shown" : m->window == other ? "other" : "";
          if (!who.empty() && m->type == atom("_NET_WM_STATE"))
            asked.push_back(who + " state " + std::to_string(m->data.data32[0]) +
                            (m->data.data32[1] == atom("_NET_WM_STATE_MAXIMIZED_VERT") ? " vert" : " ?") +
                            (m->data.data32[2] == atom("_NET_WM_STATE_MAXIMIZED_HORZ") ? " horz" : " ?"));
          if (!who.empty() && m->type == atom("_NET_ACTIVE_WINDOW")) asked.push_back(who + " active");
        }
        std::free(e);
      }
      return std::find(asked.begin(), asked.end(), what) != asked.end();
    });
  };
  auto hub = Start({R"({"toolName":"tttOfficeWindowMax","platform":"class","fileName":")" + (docs / "notes.docx").string() +
                    R"("})"});
  EXPECT_TRUE(askedFor("shown active")) << "the document's window is activated";
  EXPECT_EQ(asked, (std::vector<std::string>{"shown state 1 vert horz", "shown active"}));

  ChildProcess ending(kEndingStart);
  EXPECT_EQ(ending.waitFor(kExitLimitMs), std::optional<int>(0));
  EXPECT_EQ(hub->waitFor(kExitLimitMs), std::optional<int>(0));
}

// Hubdeck waits up to 10 s for the window of a document it was asked to maximise; a signal, or
// the server going away, ends that wait and the program at once.
class X11HubdeckOfficeWait : public X11HubdeckOwnServer {
 protected:
  // A running Hubdeck that was handed, by a later start, a document no window shows.
  std::unique_ptr<ChildProcess> WaitingForAnOfficeWindow() {
    const std::filesystem::path docs = tmp_ / "docs";
    std::filesystem::create_directories(docs);
    std::ofstream(docs / "unshown.docx") << "document";
    auto hub = Start({R"({"toolName":"tttNone","platform":"class"})"});
    EXPECT_TRUE(Await([] { return platform::win::FindWindow(std::string("TMainForm") + kHubdeckGuid) != 0; }));
    ChildProcess later({kHubdeck, R"({"toolName":"tttOfficeWindowMax","platform":"class","fileName":")" +
                                      (docs / "unshown.docx").string() + R"("})"});
    EXPECT_EQ(later.waitFor(kExitLimitMs), std::optional<int>(0)) << "handed over";
    return hub;
  }
  // Bounds below the wait's own 10 s, not measurements.
  static constexpr platform::Millis kPromptlyMs = 5'000;
};

TEST_F(X11HubdeckOfficeWait, AStartCommandThatWaitsStillTakesALaterStart) {
  // The start's own command runs from the loop, once the program takes later starts.
  const std::filesystem::path docs = tmp_ / "docs";
  std::filesystem::create_directories(docs);
  std::ofstream(docs / "unshown.docx") << "document";
  auto hub = Start({R"({"toolName":"tttOfficeWindowMax","platform":"class","fileName":")" + (docs / "unshown.docx").string() +
                    R"("})"});
  EXPECT_TRUE(Await([] { return platform::win::FindWindow(std::string("TMainForm") + kHubdeckGuid) != 0; }));
  ChildProcess later({kHubdeck, R"({"toolName":"tttNone","platform":"class"})"});
  EXPECT_EQ(later.waitFor(kPromptlyMs), std::optional<int>(0)) << "taken during the wait";
  ::kill(hub->pid(), SIGTERM);
  EXPECT_EQ(hub->waitFor(kPromptlyMs), std::optional<int>(0));
}

TEST_F(X11HubdeckOfficeWait, ASignalEndsTheWaitAndTheProgramInOrder) {
  auto hub = WaitingForAnOfficeWindow();
  ::kill(hub->pid(), SIGTERM);
  EXPECT_EQ(hub->waitFor(kPromptlyMs), std::optional<int>(0));
}

TEST_F(X11HubdeckOfficeWait, AServerThatGoesAwayEndsTheWaitAndTheProgram) {
  auto hub = WaitingForAnOfficeWindow();
  server.reset();
  EXPECT_EQ(hub->waitFor(kPromptlyMs), std::optional<int>(0));
}

TEST_F(X11HubdeckOwnServer, AServerThatGoesAwayWhileABoxIsOpenIsLoggedAndTheProgramEndsCleanly) {
  auto hub = Start({Unopenable(tmp_ / "docs")});
  ASSERT_TRUE(Await([&] { return ShownOf([](const ShownWindow& s) { return !s.overrideRedirect; }).has_value(); }));
  server.reset();
  const std::optional<int> code = hub->waitFor(kExitLimitMs);
  EXPECT_EQ(code, std::optional<int>(0)) << "no hang, no abort (134)";
  EXPECT_NE(Output(*hub).find("x11: the connection to the X server is lost"), std::string::npos);
}

// A frozen server (stopped, as a hung one) answers nothing: the program's waits for its replies
// give up at a quit signal or past their limit, so SIGTERM still ends it in order, in the states
// that show something on that server.
TEST_F(X11HubdeckOwnServer, ASignalEndsTheProgramInOrderWhileItsServerIsFrozen) {
  struct State {
    const char* what;
    std::string command;
    std::function<bool()> shown;
  };
  const State states[] = {
      {"marking the screen", Mark(R"("workTypeID":1,"localTreatment":0)"),
       [&] { return ShownClass(kOverlayClass).has_value(); }},
      {"with a box open", Unopenable(tmp_ / "docs"),
       [&] { return ShownOf([](const ShownWindow& s) { return !s.overrideRedirect; }).has_value(); }},
  };
  for (const State& state : states) {
    SCOPED_TRACE(state.what);
    auto hub = Start({state.command});
    ASSERT_TRUE(Await(state.shown)) << "the program shows";
    ::kill(server->pid(), SIGSTOP);
    ::kill(hub->pid(), SIGTERM);
    const std::optional<int> code = hub->waitFor(kExitLimitMs);
    ::kill(server->pid(), SIGCONT);
    EXPECT_EQ(code, std::optional<int>(0)) << "ended in order, not hung: " << Output(*hub);
    if (!code) {
      ::kill(hub->pid(), SIGKILL);
      hub->waitFor(kExitLimitMs);
    }
  }
}

// A damaged page (one stroke of 300,000 points thrown across the screen) took cairo minutes to
// paint, while the program neither took a later start nor heard a quit signal. A third of that
// still takes it far longer than a later start waits, and loads in a second.
class X11HubdeckDamagedPage : public X11Hubdeck {
 protected:
  static constexpr int kPoints = 100'000;
  // Blue and magenta, colours nothing else on the screen has.
  static constexpr int kAbsurdColorRef = 0xFF0000;
  static constexpr int kDrawnColorRef = 0xFF00FF;
  const std::string page_ = R"("localTreatment":0,"activityID":7,"viewFileId":8,"viewFilePageIndex":9)";

  std::string PagePath() const { return StrokeFilePath(7, 8, 9); }
  // A stroke a pen drew, then the damaged one.
  void WriteDamagedPage() {
    TResourceAppropriateFile file;
    auto drawn = std::make_unique<TOneStrokeInfo>();
    drawn->PenType = ptPen1;
    drawn->PenWidth = 8;
    drawn->PenColor = kDrawnColorRef;
    drawn->Points()->AddXY(100, 300);
    drawn->Points()->AddXY(400, 300);
    file.OneStrokeInfoList()->Add(std::move(drawn));
    auto stroke = std::make_unique<TOneStrokeInfo>();
    stroke->PenType = ptPen2;
    stroke->PenWidth = 8;
    stroke->PenColor = kAbsurdColorRef;
    std::uint32_t random = 1;
    const auto next = [&](int range) {
      random = random * 1'103'515'245u + 12'345u;
      return static_cast<float>((random >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < kPoints; ++i) stroke->Points()->AddXY(next(Display::kWidth), next(Display::kHeight));
    file.OneStrokeInfoList()->Add(std::move(stroke));
    ASSERT_TRUE(SaveStrokeFile(&file, PagePath()));
  }
  // The points of each stroke the page's file holds.
  std::vector<int> PointsOnFile() {
    std::vector<int> points;
    const auto file = LoadStrokeFile(PagePath(), [](const std::string&) {});
    for (int i = 0; i < file->OneStrokeInfoList()->Count(); ++i)
      points.push_back(file->OneStrokeInfoList()->GetItems(i)->Points()->Count());
    return points;
  }
  static bool Receiving() { return platform::win::FindWindow(TMainForm::WindowClassName()) != 0; }
};

TEST_F(X11HubdeckDamagedPage, ALaterStartIsTakenAndThePageIsPaintedWithoutItsDamagedStroke) {
  WriteDamagedPage();
  auto hub = Start({Mark(R"("workTypeID":1,"penColor":255,)" + page_)});
  ASSERT_TRUE(Await(Receiving));
  // Handed over while the page loads (the start gives up after 10 s of no answer, with 1).
  ChildProcess later({kHubdeck, Mark(R"("workTypeID":1,"penColor":65280,)" + page_)});
  EXPECT_EQ(later.waitFor(kExitLimitMs), std::optional<int>(0)) << "the later start is taken";
  ASSERT_TRUE(Await([&] { return Count(Shot(100, 290, 300, 20), 0xFF00FF) > 1'000; }))
      << "the stroke a pen drew is painted back: " << d_.saveRoot("damaged-page");
  EXPECT_EQ(d_.grab().count(0x0000FF), 0) << "the damaged one is not: " << d_.saveRoot("damaged-page");
  // Tool none saves the page as it was read.
  ChildProcess none({kHubdeck, Mark(R"("workTypeID":0,)" + page_)});
  EXPECT_EQ(none.waitFor(kExitLimitMs), std::optional<int>(0));
  ASSERT_TRUE(Await([&] { return !ShownClass(kOverlayClass).has_value(); }));
  ChildProcess ending(kEndingStart);
  EXPECT_EQ(hub->waitFor(kExitLimitMs), std::optional<int>(0));
  EXPECT_NE(Output(*hub).find(" stroke(s) longer than a pen draws in a lesson, the first the stroke 1 of 100000 points, "
                              "are not painted; the file keeps them"),
            std::string::npos);
  EXPECT_EQ(PointsOnFile(), (std::vector<int>{2, kPoints}));
}

TEST_F(X11HubdeckDamagedPage, ASignalWhileThePageLoadsEndsTheProgramPromptlyAndThePageIsKept) {
  WriteDamagedPage();
  auto hub = Start({Mark(R"("workTypeID":1,"penColor":255,)" + page_)});
  ASSERT_TRUE(Await(Receiving));
  ::kill(hub->pid(), SIGTERM);
  // The page's read and its save on the way out are whole (together about 2 s with sanitizers
  // on an idle machine, beyond 10 s beside other tests under TSan); only the painting is
  // bounded. So the bound is every exit's, for a program that hangs, far below the minutes
  // the painting took.
  EXPECT_EQ(hub->waitFor(kExitLimitMs), std::optional<int>(0)) << "ended in order";
  EXPECT_EQ(PointsOnFile(), (std::vector<int>{2, kPoints})) << "the page is saved as it was read, or left as it was";
}

TEST_F(X11Hubdeck, TheOverlaysPopupMenuIsDrawnWithItsTextWithoutThePointerMoving) {
  auto hub = Start({Mark(R"("workTypeID":1,"localTreatment":0)")});
  ASSERT_TRUE(Await([&] { return ShownClass(kOverlayClass).has_value(); }));
  x_->click(3, 600, 200);
  std::optional<ShownWindow> menu;
  ASSERT_TRUE(Await([&] {
    return (menu = ShownOf([](const ShownWindow& s) { return s.x == 600 && s.y == 200; })).has_value();
  })) << "the popup opens at the point";
  // Drawn without any further event: its face, not black, and its item's dark text.
  auto drawn = [&](const ShownWindow& menu) {
    std::vector<std::uint32_t> shot;
    const bool ok = Await([&] {
      shot = Shot(menu.x, menu.y, menu.width, menu.height);
      return Count(shot, 0) < menu.width * menu.height / 20 && Dark(shot) > 20;
    }, 5'000);
    EXPECT_TRUE(ok) << "black pixels: " << Count(shot, 0) << " of " << shot.size() << ", dark ones: " << Dark(shot);
  };
  drawn(*menu);
  // Closed by a press elsewhere, and opened again where it was.
  x_->click(1, 100, 100);
  ASSERT_TRUE(Await([&] { return !ShownOf([&](const ShownWindow& s) { return s.id == menu->id; }); }));
  x_->click(3, 600, 200);
  ASSERT_TRUE(Await([&] { return ShownOf([&](const ShownWindow& s) { return s.id == menu->id; }).has_value(); }));
  drawn(*menu);
  ChildProcess ending(kEndingStart);
  EXPECT_EQ(hub->waitFor(kExitLimitMs), std::optional<int>(0));
}

TEST_F(X11Hubdeck, EveryOneOfManyQuickDragsEndsAsAStroke) {
  const std::string page = R"("localTreatment":0,"activityID":5,"viewFileId":6,"viewFilePageIndex":1)";
  auto hub = Start({Mark(R"("workTypeID":1,"penSize":4,)" + page)});
  ASSERT_TRUE(Await([&] { return ShownClass(kOverlayClass).has_value(); }));
  constexpr int kDrags = 29;
  for (int i = 0; i < kDrags; ++i) {
    const int y = 60 + i * 15;
    x_->moveTo(100, y);
    x_->press(1);
    x_->moveTo(160, y + 5);
    x_->moveTo(220, y);
    x_->release(1);
  }
  // Tool none saves the page's strokes: each drag's release ended one.
  ChildProcess none({kHubdeck, Mark(R"("workTypeID":0,)" + page)});
  EXPECT_EQ(none.waitFor(kExitLimitMs), std::optional<int>(0));
  std::filesystem::path saved;
  ASSERT_TRUE(Await([&] {
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(tmp_ / "data", ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".stos") saved = it->path();
    return !saved.empty();
  })) << "the strokes are saved";
  std::ifstream in(saved);
  const std::string xml((std::istreambuf_iterator<char>(in)), {});
  int strokes = 0;
  for (auto at = xml.find("<TOneStrokeInfo "); at != std::string::npos; at = xml.find("<TOneStrokeInfo ", at + 1)) ++strokes;
  EXPECT_EQ(strokes, kDrags);
  ChildProcess ending(kEndingStart);
  EXPECT_EQ(hub->waitFor(kExitLimitMs), std::optional<int>(0));
}

TEST_F(X11Hubdeck, TheEndOfTheSessionKeepsThePageBeingMarked) {
  // Logout sends SIGHUP or SIGTERM; a person may press Ctrl+C: the page's finished strokes are
  // saved as tool none saves them, and Hubdeck ends in order.
  const std::string page = R"("localTreatment":0,"activityID":5,"viewFileId":6,"viewFilePageIndex":2)";
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove_all(tmp_ / "data");
    auto hub = Start({Mark(R"("workTypeID":1,"penSize":6,"penColor":255,)" + page)});
    ASSERT_TRUE(Await([&] { return ShownClass(kOverlayClass).has_value(); }));
    for (const int y : {100, 160}) {
      x_->moveTo(100, y);
      x_->press(1);
      x_->moveTo(160, y + 5);
      x_->moveTo(220, y);
      x_->release(1);
    }
    // A third stroke under way shows once the program took the two releases before it.
    x_->moveTo(100, 300);
    x_->press(1);
    x_->moveTo(160, 305);
    x_->moveTo(220, 300);
    ASSERT_TRUE(Await([&] { return Count(Shot(90, 290, 140, 20), 0xFF0000) > 20; })) << "the third stroke shows: " << d_.saveRoot("third-stroke");
    ::kill(hub->pid(), signal);
    EXPECT_EQ(hub->waitFor(kExitLimitMs), std::optional<int>(0));
    x_->release(1);
    std::filesystem::path saved;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(tmp_ / "data", ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".stos") saved = it->path();
    ASSERT_FALSE(saved.empty()) << "the strokes are saved";
    std::ifstream in(saved);
    const std::string xml((std::istreambuf_iterator<char>(in)), {});
    int strokes = 0;
    for (auto at = xml.find("<TOneStrokeInfo "); at != std::string::npos; at = xml.find("<TOneStrokeInfo ", at + 1)) ++strokes;
    EXPECT_EQ(strokes, 2) << "the finished strokes, not the one under way";
  }
}

TEST_F(X11Hubdeck, ItsWindowsCarryTheProgramsIconForTheDesktop) {
  // The picture a task bar or window switcher shows (the one the package installs as
  // hicolor/48x48/apps/hubdeck.png), read from the server as any desktop reads it.
  auto hub = Start({Mark(R"("workTypeID":1,"localTreatment":0,"activityID":5,"viewFileId":6,"viewFilePageIndex":3)")});
  std::optional<ShownWindow> overlay;
  ASSERT_TRUE(Await([&] { return (overlay = ShownClass(kOverlayClass)).has_value(); })) << Output(*hub);
  const char kName[] = "_NET_WM_ICON";
  Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 1, sizeof kName - 1, kName), nullptr));
  ASSERT_TRUE(atom && atom->atom != XCB_ATOM_NONE) << "no window has an icon";
  Reply<xcb_get_property_reply_t> icon(xcb_get_property_reply(
      c_, xcb_get_property(c_, 0, overlay->id, atom->atom, XCB_ATOM_CARDINAL, 0, 2 + 48 * 48), nullptr));
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->format, 32);
  ASSERT_EQ(xcb_get_property_value_length(icon.get()), (2 + 48 * 48) * 4);
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(icon.get()));
  EXPECT_EQ(v[0], 48u);
  EXPECT_EQ(v[1], 48u);
  const auto at = [&](int x, int y) { return v[2 + y * 48 + x]; };
  EXPECT_EQ(at(0, 0) >> 24, 0u) << "the rounded corner is transparent";
  EXPECT_EQ(at(6, 24), 0xFF1F6FEBu) << "Hubdeck's blue";
  EXPECT_EQ(at(15, 20), 0xFFFFFFFFu) << "its white H";
  ChildProcess ending(kEndingStart);
  EXPECT_EQ(hub->waitFor(kExitLimitMs), std::optional<int>(0));
}

TEST_F(X11Hubdeck, WithoutTheDefaultFaceThePopupAndTheBoxStillOpenWithTheirText) {
  // Fonts as a program run from its build tree finds them: no Tahoma.
  const std::filesystem::path conf = tmp_ / "fonts.conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                         "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                         "  <cachedir>" << (tmp_ / "fontcache").string() << "</cachedir>\n</fontconfig>\n";
  env_.set("FONTCONFIG_FILE", conf.string());
  auto hub = Start({Mark(R"("workTypeID":1,"localTreatment":0)")});
  ASSERT_TRUE(Await([&] { return ShownClass(kOverlayClass).has_value(); }));
  x_->click(3, 500, 300);
  std::optional<ShownWindow> menu;
  ASSERT_TRUE(Await([&] { return (menu = ShownOf([](const ShownWindow& s) { return s.x == 500 && s.y == 300; })).has_value(); }))
      << "the popup opens";
  std::vector<std::uint32_t> shot;
  EXPECT_TRUE(Await([&] {
    shot = Shot(menu->x, menu->y, menu->width, menu->height);
    return Dark(shot) > 20 && Count(shot, 0) < menu->width * menu->height / 4;
  }, 5'000)) << "its item's text shows";
  ChildProcess ending(kEndingStart);
  EXPECT_EQ(hub->waitFor(kExitLimitMs), std::optional<int>(0));

  // The error box of a second run opens too.
  auto again = Start({Unopenable(tmp_ / "docs")});
  std::optional<ShownWindow> box;
  EXPECT_TRUE(Await([&] { return (box = BoxShown()).has_value(); })) << "the box shows";
  again.reset();  // killed
}

}  // namespace
}  // namespace hubdeck
