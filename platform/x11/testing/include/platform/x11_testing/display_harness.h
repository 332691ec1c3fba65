#pragma once
// Tests through the display: what a person does reaches the program only as the X server's
// input (XTest), and what the person sees is read back from the server (the root window).
//
//   Display& d = Display::shared();          // one Xvfb for the whole test program
//   d.reset();                               // at each case's start: openbox runs and another
//                                            // program (d.focusHolder()) holds the keyboard
//   OtherWindow notes(d, {100, 100, 700, 500}, 0x3060A0);
//   Program annotation(d, ANNOTATION_PATH);  // or an in-process form on d.name()
//   d.drag(200, 200, 500, 350);
//   EXPECT_TRUE(d.waitUntil([&] { return d.regionDiffers({200, 200, 201, 201}, 0x3060A0); }));
//   EXPECT_TRUE(d.regionIs({0, 0, 50, 50}, 0x3060A0));  // a failure saves the root as PNG
//
// Waiting never sleeps a fixed time: `waitUntil` asks its condition again after each round of
// the calling thread's main loop (an in-process program: its posted calls, timers and its X
// connection are served meanwhile) or after a short poll of the screen (a child process).

#include <gtest/gtest.h>
#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core_testing/test_folder.h"
#include "platform/win/windows.h"
#include "platform/x11_testing/x_server.h"

namespace platform::x11::testing {

using Rect = platform::win::Rect;
// 0xRRGGBB
using Colour = std::uint32_t;

// Colours match when no channel differs by more than the tolerance.
bool SameColour(Colour a, Colour b, int tolerance = 0);

// Pixels of the screen as the server showed them, in screen coordinates.
class Picture {
 public:
  Picture() = default;
  Picture(const Rect& bounds, std::vector<Colour> pixels) : bounds_(bounds), pixels_(std::move(pixels)) {}
  bool operator==(const Picture&) const = default;

  const Rect& bounds() const { return bounds_; }
  bool empty() const { return pixels_.empty(); }
  // The pixel at a screen point; 0 outside the picture.
  Colour at(int x, int y) const;
  // Pixels of `region` (clipped to the picture) within `tolerance` of `colour`.
  int count(const Rect& region, Colour colour, int tolerance = 0) const;
  int count(Colour colour, int tolerance = 0) const { return count(bounds_, colour, tolerance); }
  // Saves it as PNG; false when it cannot.
  bool savePng(const std::filesystem::path& file) const;

 private:
  Rect bounds_;
  std::vector<Colour> pixels_;
};

// Whether a window manager runs on the display (openbox, started and ended by the harness).
enum class WindowManager { kNone, kOpenbox };
// Who holds the keyboard as a case starts: another program (the harness's focus holder,
// started before the program under test, as on a person's desktop), or nobody (the root).
enum class Focus { kOtherProgram, kNobody };

class OtherWindow;

// The test program's X server: started at the first use, shared by every case of the program,
// ended at its exit.
class Display {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;
  // Where the pointer rests between cases: a corner no test puts a window under.
  static constexpr int kHomeX = kWidth - 1;
  static constexpr int kHomeY = kHeight - 1;
  static constexpr std::chrono::milliseconds kDefaultLimit{5000};
  // The desktop (the root's background): one colour, so what a window leaves behind is seen.
  static constexpr Colour kDesktop = 0x203040;

  static Display& shared();
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // ":<n>"; empty when Xvfb did not start.
  const std::string& name() const { return server_.name(); }
  XServer& server() { return server_; }
  // The harness's own connection (a client of its own, never the program's).
  xcb_connection_t* connection() const { return server_.connection(); }
  xcb_window_t root() const { return server_.root(); }

  // Where the focus holder is asked to go: one pixel of the desktop's colour in the bottom-left
  // corner (openbox puts it just below), so what a case reads of the screen is the desktop.
  static constexpr Rect kFocusHolder{0, kHeight - 1, 1, kHeight};

  // Gets the display ready for the next case: releases held buttons and keys, closes the
  // windows of every other client still shown (a program or window an earlier case left),
  // moves the pointer home, starts or ends the window manager as asked and gives the keyboard
  // to a new focus holder: by default the desktop as a person has it, openbox running and
  // another program holding the keyboard. A case that needs less says so, with its reason.
  void reset(WindowManager wm = WindowManager::kOpenbox, Focus focus = Focus::kOtherProgram);
  bool windowManagerRunning() const { return wmPid_ > 0; }
  // The other program's window that held the keyboard as the case started: what it got tells
  // whether a key meant for the program under test went astray. A case of Focus::kNobody has
  // none (asking fails the case).
  OtherWindow& focusHolder();
  // Whether the X keyboard focus is on that window now.
  bool focusHolderHasFocus();

  // Input through XTest. Each waits until the server has handled it; on the thread of a main
  // loop that loop then runs what the input brought (as a program answering at once would).
  void moveTo(int x, int y);
  void press(int button = 1);
  void release(int button = 1);
  void click(int x, int y, int button = 1);
  // Press at the start, `steps` moves along the line, release at the end. `betweenSteps`
  // runs after the press and after each move (a test watching the stroke grow).
  void drag(int x0, int y0, int x1, int y1, int steps = 8, int button = 1,
            const std::function<void()>& betweenSteps = {});
  void keyDown(std::uint32_t keysym);
  void keyUp(std::uint32_t keysym);
  // Presses and releases the key, with Shift, Control or Alt held first when named.
  void key(std::uint32_t keysym, bool shift = false, bool control = false, bool alt = false);
  // Types printable ASCII, Shift for the characters that need it on the server's map.
  void type(const std::string& text);

  // The root's pixels, whole or a rectangle (clipped to the screen).
  Picture grab();
  Picture grab(const Rect& region);
  Colour pixel(int x, int y);
  int count(const Rect& region, Colour colour, int tolerance = 0);
  // Whether the screen shows a focus mark as the form layer draws it round `frame`: every other
  // pixel of its edge dark (no channel above 0x30), the dots where x + y is even counted from
  // (originX, originY), the drawing's origin (a control's top-left corner).
  bool showsFocusMark(const Rect& frame, int originX, int originY);

  // Expectations on the screen as it is now. A failure saves the root as PNG under the
  // pictures folder and names the file in its message.
  ::testing::AssertionResult regionIs(const Rect& region, Colour colour, int tolerance = 0);
  ::testing::AssertionResult regionDiffers(const Rect& region, Colour colour, int tolerance = 0);
  ::testing::AssertionResult pixelIs(int x, int y, Colour colour, int tolerance = 0);
  // Saves the root as "<pictures>/display/<program>/<Suite>.<Case>-<label>.png"; its path.
  std::filesystem::path saveRoot(const std::string& label);

  // Waits until `condition` holds, at most `limit`; whether it held. The condition is asked
  // first at once. See the file comment for what runs meanwhile.
  bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kDefaultLimit);
  // Waits, as waitUntil does, until the region is all `colour` (or differs from it); a
  // failure saves the root as PNG like the expectations.
  ::testing::AssertionResult waitForRegion(const Rect& region, Colour colour, int tolerance = 0,
                                           std::chrono::milliseconds limit = kDefaultLimit);
  ::testing::AssertionResult waitForRegionToDiffer(const Rect& region, Colour colour, int tolerance = 0,
                                                   std::chrono::milliseconds limit = kDefaultLimit);
  // The calling thread's main loop runs what is ready now (nothing when it has none).
  void serveLoop();

  // A shown top-level window (a manager's frame looked into) whose WM_CLASS names `className`
  // (either of its two strings); 0 when there is none.
  xcb_window_t windowOfClass(const std::string& className);
  // Where a window lies on the screen (its border left out); empty when it is gone.
  Rect bounds(xcb_window_t window);

 private:
  Display();
  void startWindowManager();
  void stopWindowManager();
  // Whether the window manager answered a question asked now, within `limit`: it has handled
  // every event the server sent it before.
  bool managerAnswers(std::chrono::milliseconds limit);
  // Whether the pointer's state has the button down.
  bool buttonDown(int button);
  void closeOtherClients();
  void holdFocus();
  void releaseHeld();
  void afterInput();
  ::testing::AssertionResult failed(const std::string& what);

  XServer server_{kWidth, kHeight};
  std::string staleToldIn_;  // the case told its screen reads are stale
  pid_t wmPid_ = -1;
  xcb_window_t wmProbe_ = 0;  // asked the frame it would get, to know the manager caught up
  std::unique_ptr<platform::testing::TestFolder> wmHome_;
  std::unique_ptr<OtherWindow> focusHolder_;
  int saved_ = 0;
};

// A stand-in for another program: a plain window of one colour on a connection of its own,
// that counts the buttons and keys it gets. Without a window manager it is override-redirect
// (placed exactly); with one it is managed (framed, placed by the manager; `kUndecorated`
// asks it for no frame, as the focus holder does).
enum class Frame { kDecorated, kUndecorated };
class OtherWindow {
 public:
  OtherWindow(Display& display, const Rect& bounds, Colour colour, const std::string& className = "Notepad",
              const std::string& title = "Notes 1", Frame frame = Frame::kDecorated);
  ~OtherWindow();
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;

  xcb_window_t window() const { return window_; }
  // Reads what came so far.
  int presses();
  int releases();
  int keys();
  // The buttons and keys it got since the last call, as words: "down 1 500,350", "up 1 500,350"
  // (window coordinates), "key 38", "keyup 38" (key codes).
  std::string got();
  // Gives it the keyboard focus (as a click would with a manager); returns once it has it.
  void focus();
  bool hasFocus();
  // Paints it in another colour (where it can be seen).
  void setColour(Colour colour);

 private:
  void read();
  Display& display_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = 0;
  int presses_ = 0, releases_ = 0, keys_ = 0;
  std::string words_;
};

// A person's own folders for a program started by a test: HOME, XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_RUNTIME_DIR and CT_EXE_DIR (the program's folder), all under a scratch
// folder named after the test.
class UserFolders {
 public:
  UserFolders();
  const std::filesystem::path& root() const { return folder_.path(); }
  // Name to value.
  const std::map<std::string, std::string>& variables() const { return variables_; }
  // Names left out of the program's environment (as where a person starts it by hand).
  const std::set<std::string>& unset() const { return unset_; }
  // A variable of the program's own, replacing the test's; or none of that name at all.
  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);

 private:
  platform::testing::TestFolder folder_{"display-user"};
  std::map<std::string, std::string> variables_;
  std::set<std::string> unset_;
};

// A program of ours started as a child process on the display, with the folders' variables and
// DISPLAY set; ended (SIGTERM, then SIGKILL past the limit) with the object at the latest. Its
// output goes to a log in the folders.
class Program {
 public:
  // How long a wait that covers a start may take, up to its first window or its end: its
  // libraries loaded and its settings read, under the sanitizers on a machine running other
  // tests, take longer than the display's usual limit.
  static constexpr std::chrono::milliseconds kStartLimit{30000};

  Program(Display& display, const std::filesystem::path& executable, std::vector<std::string> args = {},
          std::shared_ptr<UserFolders> folders = std::make_shared<UserFolders>());
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return pid_ > 0; }
  bool running();
  pid_t pid() const { return pid_; }
  const UserFolders& folders() const { return *folders_; }
  // Starts the same executable again with `args`, as the person or a sibling program would
  // (a second start hands its parameters to the running one), and waits for it to end: its
  // exit code, -1 when it was still running after `limit` (then it is killed).
  int startAgain(const std::vector<std::string>& args, std::chrono::milliseconds limit = kStartLimit);
  // SIGTERM, then waits: the exit code; -1 when it had to be killed or was not running.
  int end(std::chrono::milliseconds limit = Display::kDefaultLimit);
  // What it wrote to stdout and stderr so far.
  std::string log() const;

 private:
  pid_t spawn(const std::vector<std::string>& args);
  Display& display_;
  std::filesystem::path executable_;
  std::shared_ptr<UserFolders> folders_;
  pid_t pid_ = -1;
};

}  // namespace platform::x11::testing
