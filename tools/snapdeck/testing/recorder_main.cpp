// The stand-in recorder as a program (installed as "vscap.exe" beside Snapdeck in the demo): it
// writes what it is given and gets to standard output and ends a moment after it was stopped.

#include <cstdio>

#include "platform/main_loop.h"
#include "stand_in_recorder.h"

int main(int argc, char** argv) {
  platform::MainLoop loop;
  loop.quitOnSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  snapdeck::testing::TStandInRecorder recorder(args, [&loop](const std::string& line) {
    std::printf("recorder: %s\n", line.c_str());
    std::fflush(stdout);
    if (line.rfind("saved sent", 0) == 0) loop.post([&loop] { loop.quit(0); });
  });
  return loop.run();
}
