// A second program for the window layer's tests: owns a window or a named object in a process
// of its own and reports on stdout.
//
//   win_peer serve <class>   window answering WM_USER (w * 2 + l), WM_USER + 1 (sends WM_USER
//                            with l to the window in w, answers its result + 1), WM_USER + 2
//                            (prints "posted w l"), WM_USER + 3 (prints "waiting", waits for a stdin line),
//                            WM_USER + 5 (prints "sending", sends WM_USER with l to the window in w,
//                            prints "sent <result>"), WM_USER + 6 (prints "waiting", waits for a
//                            stdin line, sends WM_USER with l to the window in w and posts it
//                            WM_USER + 2 with l, prints "sent <result>")
//   win_peer map <name>      creates the 16-byte mapping and fills it with 0xAB
//   win_peer mutex <name>    owns the named mutex
// Each prints "ready <hwnd or 0>" once set up and runs until killed or sent WM_CLOSE.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/main_loop.h"
#include "platform/win_testing/child_process.h"
#include "platform/win/named_objects.h"
#include "platform/win/windows.h"

using namespace platform::win;

namespace {

void say(const std::string& line) { platform::win::testing::writeStdoutLine(line); }

void waitForStdinLine() {
  std::string line;
  std::getline(std::cin, line);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string verb = argv[1];
  platform::MainLoop loop;
  loop.quitOnSignals();
  if (verb == "serve") {
    HWND w = CreateWindow(argv[2], "peer", [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      switch (msg) {
        case WM_USER:
          return static_cast<LRESULT>(wp) * 2 + lp;
        case WM_USER + 1:
          return SendMessage(static_cast<HWND>(wp), WM_USER, static_cast<WPARAM>(lp), 0) + 1;
        case WM_USER + 2:
          say("posted " + std::to_string(wp) + " " + std::to_string(lp));
          return 0;
        case WM_USER + 3:
          say("waiting");
          waitForStdinLine();
          return 3;
        case WM_USER + 5: {
          say("sending");
          const LRESULT r = SendMessage(static_cast<HWND>(wp), WM_USER, static_cast<WPARAM>(lp), 0);
          say("sent " + std::to_string(r));
          return r;
        }
        case WM_USER + 6: {
          say("waiting");
          waitForStdinLine();
          const LRESULT r = SendMessage(static_cast<HWND>(wp), WM_USER, static_cast<WPARAM>(lp), 0);
          PostMessage(static_cast<HWND>(wp), WM_USER + 2, static_cast<WPARAM>(lp), 0);
          say("sent " + std::to_string(r));
          return r;
        }
        case WM_USER + 4:  // moves the window named by wParam to (lParam, lParam)
          return MoveWindow(static_cast<HWND>(wp), static_cast<int>(lp), static_cast<int>(lp), 50, 40) ? 1 : 0;
        case WM_CLOSE:
          loop.quit();
          return 0;
      }
      return 0;
    });
    say("ready " + std::to_string(w));
    return loop.run();
  }
  if (verb == "map") {
    auto m = NamedMapping::createOrOpen(argv[2], 16);
    if (!m) return 3;
    std::memset(m->data(), 0xAB, 16);
    say("ready 0");
    return loop.run();
  }
  if (verb == "mutex") {
    NamedMutex mutex(argv[2]);
    if (!mutex.lock(0)) return 3;
    say("ready 0");
    return loop.run();
  }
  return 2;
}
