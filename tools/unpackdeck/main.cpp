// Unpackdeck: unpacks the .zip or .rar archive it is given into a folder beside it and ends. One
// instance runs per user; a later start hands its parameters to it and ends.

#include <csignal>
#include <cstdio>
#include <memory>

#include "base/program_options.h"
#include "base/single_instance.h"
#include "main_form.h"
#include "platform/main_loop.h"
#include "platform/quit_signals.h"
#include "platform/vcl/forms.h"
#include "platform/x11/x_display.h"
#include "unpackdeck/program_icons.h"
#include "unpack_archive.h"

namespace {

constexpr const char* kUsage =
    "Usage: unpackdeck ARCHIVE.zip|ARCHIVE.rar\n"
    "\n"
    "Unpacks the archive into a folder beside it named after it (\"Unit 3.zip\" into \"Unit 3/\") and\n"
    "ends: 0 when every entry was written, 1 when anything was refused, damaged or could not be\n"
    "written (each reason on standard error). Nothing is written outside that folder; a file is\n"
    "written whole or not at all.\n"
    "\n"
    "  -h, --help     this text\n"
    "  -V, --version  the version\n"
    "\n"
    "Example: unpackdeck \"$HOME/Downloads/Unit 3.zip\"\n";

}  // namespace

// A quit signal while the program's libraries initialise is kept for its loop too.
PLATFORM_KEEP_QUIT_SIGNALS_AT_LOAD();

int main() {
  platform::KeepQuitSignals();  // first: a signal while starting ends it in order
  // A file past the size limit fails its write, which is reported and the file removed, rather
  // than ending the program with the file half written.
  std::signal(SIGXFSZ, SIG_IGN);
  platform::x11::UseDisplayFromEnvironment();  // the windows go to the X server $DISPLAY names
  if (const auto icon = unpackdeck::ProgramIcons().Find("unpackdeck.png")) platform::x11::SetProgramIcon(*icon);
  // Before the single-instance check: help or the version never starts or reaches a copy.
  if (const std::optional<int> answered =
          zorv::AnswerProgramOption("unpackdeck", kUsage, zorv::TZorvOneApp::CommandLineParams()))
    return *answered;
  try {
    if (zorv::TZorvOneApp::CheckOneApp(unpackdeck::kUnpackdeckGuid)) return 0;
  } catch (const zorv::EOneAppForward& e) {
    std::fprintf(stderr, "unpackdeck: %s\n", e.what());
    return 1;
  }
  platform::MainLoop loop;  // the application's loop
  loop.quitOnSignals();
  vcl::TApplication& app = vcl::Application();
  app.SetTitle("Unpackdeck");
  app.SetShowMainForm(false);
  int code;
  {
    std::unique_ptr<unpackdeck::TMainForm> form(app.CreateForm<unpackdeck::TMainForm>());
    if (std::optional<int> end = form->EndCode()) {
      code = *end;  // the start's own parameters did all there was to do
    } else {
      zorv::TZorvOneApp::SetParamsReceiver(form->Handle());
      code = app.Run();
      zorv::TZorvOneApp::SetParamsReceiver(0);
    }
  }
  zorv::TZorvOneApp::Close();
  return code;
}
