// Annotation's start: a later start hands its parameters to the running instance from this
// small program, which loads none of the program's libraries (FFmpeg, ICU, the board ...); only
// a start that finds no instance running replaces itself with the program beside it, which
// checks again, so starts racing each other still end in one instance.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <system_error>

#include "annotation/common/app_messages.h"
#include "annotation/common/command_line.h"
#include "base/program_options.h"
#include "base/single_instance.h"
#include "platform/processes.h"
#include "platform/quit_signals.h"

// A quit signal while the program's libraries initialise is kept for its loop too.
PLATFORM_KEEP_QUIT_SIGNALS_AT_LOAD();

int main(int /*argc*/, char** argv) {
  platform::KeepQuitSignals();  // first: a signal while starting ends it in order
  const std::vector<std::string> params = zorv::TZorvOneApp::CommandLineParams();
  // --send is the program's to carry out (it finds the running one's window itself); the
  // other options are answered here, before any running instance is reached.
  const bool send = !params.empty() && params[0] == annotation::kSendOption;
  if (!send) {
    if (const std::optional<int> answered =
            zorv::AnswerProgramOption("annotation", std::string(annotation::kAnnotationUsage), params))
      return *answered;
    try {
      if (zorv::TZorvOneApp::ForwardToRunningInstance(std::string(annotation::kAnnotationGuid), params)) return 0;
    } catch (const zorv::EOneAppForward& e) {
      std::fprintf(stderr, "annotation: %s\n", e.what());
      return 1;
    }
  }
  // The program lies beside this start (in the build tree as where it is installed). Without
  // this start's own path there is no "beside": a bare name would run whatever file of that
  // name lies in the current folder.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !self.is_absolute()) {
    std::fprintf(stderr, "annotation: cannot tell where this program lies (/proc/self/exe: %s), so "
                 "annotation-program beside it cannot be started\n",
                 ec ? ec.message().c_str() : "not an absolute path");
    return 1;
  }
  const std::string program = (self.parent_path() / "annotation-program").string();
  const std::string failure = platform::replaceProcess(program, argv);
  std::fprintf(stderr, "annotation: cannot start %s: %s\n", program.c_str(), failure.c_str());
  return 1;
}
