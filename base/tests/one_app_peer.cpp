// A program guarded by the single-instance block, for the tests: reports on stdout.
//   one_app_peer <guid> [params...]
// A later start forwards its parameters and ends (0, or 1 with the reason on stderr). The first
// prints "own <lines>", registers its receiver (after a line on stdin when $ONE_APP_HOLD is
// set), prints "ready" and then "got <lines>" for every forwarded list; lines are joined by
// '|' and followed by their count. With $ONE_APP_VIRTUAL_TIME set the program runs on a virtual
// clock: each of its waits that nothing answers ends at once, as if its whole time had passed.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/single_instance.h"
#include "platform/main_loop.h"
#include "platform/virtual_clock.h"
#include "platform/win_testing/child_process.h"

using namespace platform::win;

namespace {

void say(const std::string& line) { platform::win::testing::writeStdoutLine(line); }

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "|" : "") + lines[i];
  return s + " (" + std::to_string(lines.size()) + ")";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::vector<std::string> params(argv + 2, argv + argc);
  // Kept for the life of the process: threads and exit handlers may still read the clock.
  if (std::getenv("ONE_APP_VIRTUAL_TIME")) platform::setClock(new platform::VirtualClock());
  try {
    if (zorv::TZorvOneApp::CheckOneApp(argv[1], params)) return 0;
  } catch (const zorv::EOneAppForward& e) {
    std::fprintf(stderr, "one_app_peer: %s\n", e.what());
    return 1;
  }
  platform::MainLoop loop;
  loop.quitOnSignals();
  std::vector<std::string> own;
  zorv::TZorvOneApp::ReadForwardedParams(own);
  say("own " + joined(own));
  HWND w = CreateWindow("TPeerForm" + std::string(argv[1]), "", [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == zorv::WM_FORWARDED_PARAMS) {
      std::vector<std::string> lines;
      zorv::TZorvOneApp::ReadForwardedParams(lines);
      say("got " + joined(lines));
    }
    return 0;
  });
  if (std::getenv("ONE_APP_HOLD")) {
    std::string line;
    std::getline(std::cin, line);
  }
  zorv::TZorvOneApp::SetParamsReceiver(w);
  say("ready");
  return loop.run();
}
