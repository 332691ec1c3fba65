// The harness for tests through the display, on the test program's own Xvfb.

#include "platform/x11_testing/display_harness.h"
#include "platform/x11_testing/x_server.h"

#include <signal.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core_testing/test_folder.h"

namespace platform::x11::testing {
namespace {

constexpr Colour kBlue = 0x3060A0;
constexpr Rect kWindow{100, 100, 400, 300};

class DisplayHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(d.name().empty()) << "Xvfb did not start";
    d.reset();
  }
  Display& d = Display::shared();
};

TEST_F(DisplayHarness, AnotherClientsWindowShowsAndCountsWhatItGets) {
  // Bare: the window alone exactly where asked, no manager's frame around it.
  d.reset(WindowManager::kNone, Focus::kNobody);
  OtherWindow notes(d, kWindow, kBlue);
  EXPECT_TRUE(d.regionIs(kWindow, kBlue));
  EXPECT_TRUE(d.regionIs({0, 0, 100, 100}, Display::kDesktop));
  EXPECT_EQ(d.count({90, 90, 110, 110}, kBlue), 100);
  EXPECT_EQ(d.windowOfClass("Notepad"), notes.window());
  EXPECT_EQ(d.windowOfClass("Wordpad"), 0u);
  EXPECT_EQ(d.bounds(notes.window()), kWindow);
  EXPECT_EQ(d.grab(kWindow), d.grab(kWindow));
  EXPECT_FALSE(d.grab(kWindow) == d.grab({0, 0, 300, 200}));
  d.click(150, 160);
  d.click(150, 160, 3);
  EXPECT_EQ(notes.got(), "down 1 50,60 up 1 50,60 down 3 50,60 up 3 50,60");
  EXPECT_EQ(notes.presses(), 2);
  EXPECT_EQ(notes.releases(), 2);
  // A drag is a press, moves and a release; the window has the pointer grabbed meanwhile.
  int steps = 0;
  d.drag(120, 120, 200, 200, 4, 1, [&] { ++steps; });
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(notes.got(), "down 1 20,20 up 1 100,100");
  // Keys go to the focus.
  notes.focus();
  d.type("aB");
  EXPECT_EQ(notes.keys(), 3);  // a, Shift, b
}

TEST_F(DisplayHarness, AFailedExpectationSavesTheScreen) {
  // Bare: the window alone exactly where asked, no manager's frame around it.
  d.reset(WindowManager::kNone, Focus::kNobody);
  OtherWindow notes(d, kWindow, kBlue);
  const ::testing::AssertionResult wrong = d.regionIs(kWindow, 0xFF0000);
  ASSERT_FALSE(wrong);
  const std::string message = wrong.message();
  const std::string::size_type at = message.find("the screen: ");
  ASSERT_NE(at, std::string::npos) << message;
  const std::filesystem::path file = message.substr(at + 12);
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_EQ(file.extension(), ".png");
  EXPECT_FALSE(d.regionDiffers(kWindow, kBlue));
  EXPECT_TRUE(d.regionDiffers({50, 50, 150, 150}, kBlue));
  EXPECT_FALSE(d.pixelIs(150, 150, Display::kDesktop));
}

TEST_F(DisplayHarness, AResetClosesWhatAnEarlierCaseLeftAndReleasesButtons) {
  // A client that never closes its window, and a button held down.
  xcb_connection_t* left = xcb_connect(d.name().c_str(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(left));
  const xcb_window_t w = xcb_generate_id(left);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(left)).data;
  const std::uint32_t values[] = {kBlue, 1};
  xcb_create_window(left, XCB_COPY_FROM_PARENT, w, screen->root, 100, 100, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(left, w);
  std::free(xcb_get_input_focus_reply(left, xcb_get_input_focus(left), nullptr));
  EXPECT_TRUE(d.waitForRegion(kWindow, kBlue));
  d.moveTo(10, 10);
  d.press(1);
  d.reset();
  EXPECT_TRUE(d.regionIs(kWindow, Display::kDesktop));
  xcb_connection_t* c = d.connection();
  std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> p(
      xcb_query_pointer_reply(c, xcb_query_pointer(c, d.root()), nullptr), &std::free);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->mask & XCB_BUTTON_MASK_1, 0);
  EXPECT_EQ(p->root_x, Display::kHomeX);
  EXPECT_EQ(p->root_y, Display::kHomeY);
  std::free(xcb_get_input_focus_reply(left, xcb_get_input_focus(left), nullptr));
  EXPECT_TRUE(xcb_connection_has_error(left));
  xcb_disconnect(left);
}

TEST_F(DisplayHarness, AProgramRunsAsAChildProcessOnTheDisplay) {
  // The tool's client: a window that reports the first press it gets, then ends.
  Program client(d, X11_TOOL_PATH, {"client", d.name(), "Tool", "200", "200", "100", "100"});
  ASSERT_TRUE(client.started());
  EXPECT_TRUE(d.waitForRegion({200, 200, 300, 300}, 0x3070B0, 0, Program::kStartLimit));
  d.click(250, 260);
  EXPECT_TRUE(d.waitUntil([&] { return !client.running(); }));
  EXPECT_NE(client.log().find("Tool got a press of button 1 at 50,60"), std::string::npos) << client.log();
  // Another start with its own parameters, waited for.
  EXPECT_EQ(client.startAgain({"root-png", d.name(), (client.folders().root() / "root.png").string()}), 0);
  EXPECT_TRUE(std::filesystem::exists(client.folders().root() / "root.png"));
  // Ending one that runs.
  Program waiting(d, X11_TOOL_PATH, {"client", d.name(), "Tool", "200", "200", "100", "100"});
  EXPECT_TRUE(d.waitForRegion({200, 200, 300, 300}, 0x3070B0, 0, Program::kStartLimit));
  EXPECT_TRUE(waiting.running());
  waiting.end();
  EXPECT_FALSE(waiting.running());
  EXPECT_TRUE(d.waitForRegion({200, 200, 300, 300}, Display::kDesktop));
}

TEST_F(DisplayHarness, AWindowManagerOnAsk) {
  d.reset(WindowManager::kOpenbox);
  ASSERT_TRUE(d.windowManagerRunning());
  {
    // A managed window: framed by the manager, its client area where the person asked.
    OtherWindow notes(d, kWindow, kBlue);
    EXPECT_TRUE(d.waitForRegion({150, 150, 350, 250}, kBlue));
    xcb_connection_t* c = d.connection();
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, notes.window()), nullptr), &std::free);
    ASSERT_TRUE(tree);
    EXPECT_NE(tree->parent, d.root());
    EXPECT_EQ(d.windowOfClass("Notepad"), notes.window());
    d.click(200, 200);
    EXPECT_TRUE(d.waitUntil([&] { return notes.presses() == 1; }));
  }
  // Kept for the next case that asks for it; ended by one that does not.
  d.reset(WindowManager::kOpenbox);
  EXPECT_TRUE(d.windowManagerRunning());
  d.reset(WindowManager::kNone);
  EXPECT_FALSE(d.windowManagerRunning());
}

// A case that points the person's folders at its own (empty ones here) still gets a working
// manager: it reads the system's settings and theme.
TEST_F(DisplayHarness, AWindowManagerWhateverFoldersTheCaseSet) {
  d.reset(WindowManager::kNone);
  platform::testing::TestFolder empty("display-no-settings");
  platform::testing::ScopedEnv env;
  for (const char* name : {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
    env.set(name, empty.path().string());
  d.reset(WindowManager::kOpenbox);
  ASSERT_TRUE(d.windowManagerRunning());
  OtherWindow notes(d, kWindow, kBlue);
  EXPECT_TRUE(d.waitForRegion({150, 150, 350, 250}, kBlue));
  EXPECT_TRUE(d.waitUntil([&] {
    xcb_connection_t* c = d.connection();
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, notes.window()), nullptr), &std::free);
    return tree && tree->parent != d.root();
  })) << "the manager frames the window";
}

TEST_F(DisplayHarness, AnotherProgramHoldsTheKeyboardUnderTheManager) {
  d.reset(WindowManager::kOpenbox, Focus::kOtherProgram);
  ASSERT_TRUE(d.windowManagerRunning());
  EXPECT_TRUE(d.focusHolderHasFocus());
  // It shows nothing but the desktop.
  EXPECT_TRUE(d.regionIs({0, 0, Display::kWidth, Display::kHeight}, Display::kDesktop));
  d.key('q');
  EXPECT_EQ(d.focusHolder().keys(), 1);
  EXPECT_EQ(d.focusHolder().got(), "key 24 keyup 24");
  // Each case gets a new one: what an earlier case typed is not there.
  d.reset(WindowManager::kOpenbox, Focus::kOtherProgram);
  EXPECT_EQ(d.focusHolder().keys(), 0);
  // A window a person clicks takes the keyboard from it.
  OtherWindow notes(d, kWindow, kBlue);
  d.click(200, 200);
  EXPECT_TRUE(d.waitUntil([&] { return notes.hasFocus(); }));
  EXPECT_FALSE(d.focusHolderHasFocus());
  // Without the holder nobody has it.
  d.reset(WindowManager::kNone, Focus::kNobody);
  EXPECT_FALSE(d.focusHolderHasFocus());
}

TEST_F(DisplayHarness, ACompositingManagerWhenAskedShowsTheDesktopAsItIs) {
  const char* asked = std::getenv("CT_DISPLAY_COMPOSITOR");
  EXPECT_EQ(d.server().composited(), asked && *asked);
  // The desktop's picture is its colour, which a compositing manager paints.
  OtherWindow notes(d, kWindow, kBlue);
  EXPECT_TRUE(d.waitForRegion({150, 150, 350, 250}, kBlue));
  EXPECT_TRUE(d.waitForRegion({0, 0, 60, 60}, Display::kDesktop));
}

// A compositing manager that stops composing (here: stopped) fails the case once, instead of
// holding every later read of the screen for the whole wait.
TEST(DisplayHarnessCompositor, AManagerThatStopsComposingFailsTheReadAtOnceAfterTheFirstWait) {
  const char* asked = std::getenv("CT_DISPLAY_COMPOSITOR");
  if (!asked || !*asked) GTEST_SKIP() << "runs under a compositing manager (UnderACompositor)";
  XServer server(200, 100);
  ASSERT_FALSE(server.name().empty());
  ASSERT_GT(server.compositorPid(), 0);
  EXPECT_TRUE(server.awaitComposed()) << "a running manager composes";
  ::kill(server.compositorPid(), SIGSTOP);
  EXPECT_FALSE(server.awaitComposed(std::chrono::milliseconds(300)));
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(server.awaitComposed()) << "taken as hung";
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "without a second wait";
  ::kill(server.compositorPid(), SIGCONT);
}

// A program that pictured the screen while the harness's mark stood on it (a frozen overlay)
// shows the mark's colour where the mark goes: the manager composing it is still seen.
TEST_F(DisplayHarness, AWindowShowingTheMarksColourWhereItGoesIsReadAsComposed) {
  d.reset(WindowManager::kNone, Focus::kNobody);
  constexpr Colour kEarlierMark = 0x030507;
  OtherWindow corner(d, {Display::kWidth - 40, 0, Display::kWidth, 30}, kEarlierMark);
  EXPECT_TRUE(d.waitForRegion({Display::kWidth - 40, 0, Display::kWidth, 30}, kEarlierMark));
  EXPECT_TRUE(d.server().awaitComposed(std::chrono::seconds(2)));
  corner.setColour(kBlue);
  EXPECT_EQ(d.pixel(Display::kWidth - 1, 0), kBlue);
}

TEST_F(DisplayHarness, AReadOfTheScreenRightAfterAWindowChangedShowsTheChange) {
  // Under a compositing manager too: the read waits for the manager to have composed it.
  d.reset(WindowManager::kNone, Focus::kNobody);
  OtherWindow notes(d, kWindow, kBlue);
  for (int step = 1; step <= 40; ++step) {
    const Colour colour = 0x102030u + static_cast<Colour>(step) * 0x030405u;
    notes.setColour(colour);
    EXPECT_EQ(d.pixel(250, 200), colour) << step;
  }
}

// Another program takes each press by a synchronous grab and lets it go on only once it has
// judged it (as Annotation's overlay does): until then the server holds the pointer frozen, and
// input sent meanwhile waits. A release returns once it went through.
TEST_F(DisplayHarness, AReleaseReturnsOnceAProgramsSynchronousGrabLetsItThrough) {
  d.reset(WindowManager::kNone, Focus::kNobody);
  xcb_connection_t* judge = xcb_connect(d.name().c_str(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(judge));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(judge)).data->root;
  xcb_grab_button(judge, 0, root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE, XCB_GRAB_MODE_SYNC,
                  XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, 1, XCB_MOD_MASK_ANY);
  std::free(xcb_get_input_focus_reply(judge, xcb_get_input_focus(judge), nullptr));
  std::atomic<bool> letGo{false};
  std::atomic<int> releaseX{-1};
  std::thread program([&] {
    while (xcb_generic_event_t* e = xcb_wait_for_event(judge)) {
      const std::uint8_t type = e->response_type & 0x7F;
      if (type == XCB_BUTTON_PRESS) {
        // Its judging takes a while (a real time of its own, not the test's wait).
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        letGo = true;
        xcb_allow_events(judge, XCB_ALLOW_ASYNC_POINTER, reinterpret_cast<xcb_button_press_event_t*>(e)->time);
        xcb_flush(judge);
      } else if (type == XCB_BUTTON_RELEASE) {
        releaseX = reinterpret_cast<xcb_button_release_event_t*>(e)->root_x;
        std::free(e);
        break;
      }
      std::free(e);
    }
  });
  d.moveTo(200, 200);
  d.press();
  d.moveTo(260, 200);
  d.release();
  EXPECT_TRUE(letGo) << "the release returned while the pointer was still frozen";
  program.join();
  EXPECT_EQ(releaseX, 260);
  xcb_disconnect(judge);
}

TEST_F(DisplayHarness, WaitingEndsAtTheLimit) {
  int asked = 0;
  EXPECT_FALSE(d.waitUntil([&] { return ++asked < 0; }, std::chrono::milliseconds(30)));
  EXPECT_GT(asked, 1);
  EXPECT_TRUE(d.waitUntil([&] { return ++asked > 3; }));
}

}  // namespace
}  // namespace platform::x11::testing
