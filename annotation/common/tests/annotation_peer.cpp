// A second program for Annotation's common tests, reporting on stdout:
//
//   annotation_peer window <class> <answer>   a window answering hard-toolbar commands with the
//                                             number (or, for "hang", never: it waits for a
//                                             stdin line); prints "ready <hwnd>", then
//                                             "cmd <code> <page> <extra>" per guarded command,
//                                             "refused" for a wrong guard and
//                                             "point <code> <extra> <x> <y>" per point command
//   annotation_peer provision <rounds>        after a stdin line, provisions the per-user
//                                             settings <rounds> times (deleting the shadow
//                                             first, so each round copies) and checks after each
//                                             that Settings.ini is the installed default, whole;
//                                             prints "ok" or "bad <round>"
//   annotation_peer provision-limited <bytes> provisions once with files limited to <bytes>
//                                             (writes beyond fail); prints the path returned
// The folders and the runtime folder come from the environment the test sets.

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "annotation/common/common_fn.h"
#include "annotation/common/hard_toolbar.h"
#include "annotation/common/window_guard.h"
#include "platform/core_testing/test_folder.h"
#include "platform/main_loop.h"
#include "platform/win_testing/child_process.h"

using namespace platform::win;
using annotation::THardToolBarCmd;

namespace {

void say(const std::string& line) { platform::win::testing::writeStdoutLine(line); }

int serveWindow(const std::string& className, const std::string& answer) {
  platform::MainLoop loop;
  loop.quitOnSignals();
  const HWND w = CreateWindow(className, "", [&](HWND self, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == annotation::WM_HARDTOOLBAR_CMD) {
      if (!annotation::IsWindowGuard(self, wp)) {
        say("refused");
        return 0;
      }
      const auto args = THardToolBarCmd::DecodeCmd(lp);
      say("cmd " + std::to_string(args.Code) + " " + std::to_string(args.Page) + " " + std::to_string(args.Extra));
    } else if (msg == annotation::WM_HARDTOOLBAR_POINTCMD) {
      const auto args = THardToolBarCmd::DecodePointCmd(wp, lp);
      say("point " + std::to_string(args.Code) + " " + std::to_string(args.Extra) + " " + std::to_string(args.X) + " " +
          std::to_string(args.Y));
    } else if (msg == WM_CLOSE) {
      loop.quit();
      return 0;
    } else {
      return 0;
    }
    if (answer == "hang") {
      std::string line;
      std::getline(std::cin, line);
      return 1;
    }
    return std::stoi(answer);
  });
  say("ready " + std::to_string(w));
  return loop.run();
}

int provision(int rounds) {
  std::string line;
  std::getline(std::cin, line);
  const std::string installed = platform::testing::ReadFileBytes(annotation::TCommonfn::GetDefaultSettingsFile());
  for (int i = 0; i < rounds; ++i) {
    std::error_code ec;
    std::filesystem::remove(annotation::TCommonfn::GetUserDataDir() + "Settings.dat", ec);
    const std::string file = annotation::TCommonfn::GetUserSettingsFile();
    if (file.empty() || platform::testing::ReadFileBytes(file) != installed) {
      say("bad " + std::to_string(i));
      return 0;
    }
  }
  say("ok");
  return 0;
}

int provisionLimited(long bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
  say(annotation::TCommonfn::GetUserSettingsFile());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string verb = argv[1];
  if (verb == "window" && argc == 4) return serveWindow(argv[2], argv[3]);
  if (verb == "provision") return provision(std::stoi(argv[2]));
  if (verb == "provision-limited") return provisionLimited(std::stol(argv[2]));
  return 2;
}
