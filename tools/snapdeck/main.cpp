// Snapdeck: the recording front end the teaching client starts. One instance runs per user; a
// later start hands its parameters to it and ends.

#include <cstdio>
#include <memory>

#include "base/common_fn.h"
#include "base/program_options.h"
#include "base/single_instance.h"
#include "main_form.h"
#include "platform/folders.h"
#include "platform/main_loop.h"
#include "platform/quit_signals.h"
#include "platform/vcl/forms.h"
#include "platform/x11/x_display.h"
#include "snapdeck/program_icons.h"
#include "snapdeck_messages.h"

namespace {

constexpr const char* kUsage =
    "Usage: snapdeck startcapture PLATFORM VIDEO.mp4\n"
    "       snapdeck uploadcompleted | exitcs\n"
    "\n"
    "The recording front end of the classroom tools, started by the teaching client. It runs once\n"
    "per user, hidden; a later start hands its words to the running copy and ends.\n"
    "\n"
    "  startcapture PLATFORM VIDEO.mp4   the start badge; a click on it counts down and starts the\n"
    "                                    outside recorder, which records to VIDEO.mp4 (an\n"
    "                                    absolute path)\n"
    "  uploadcompleted                   the completion badge\n"
    "  exitcs                            end the running copy\n"
    "  -h, --help                        this text\n"
    "  -V, --version                     the version\n"
    "\n"
    "Example: snapdeck startcapture class /tmp/video/lesson.mp4\n";

}  // namespace

// A quit signal while the program's libraries initialise is kept for its loop too.
PLATFORM_KEEP_QUIT_SIGNALS_AT_LOAD();

int main() {
  platform::KeepQuitSignals();  // first: a signal while starting ends it in order
  platform::x11::UseDisplayFromEnvironment();  // the windows go to the X server $DISPLAY names
  if (const auto icon = snapdeck::ProgramIcons().Find("snapdeck.png")) platform::x11::SetProgramIcon(*icon);
  // Before the single-instance check: help or the version never starts or reaches a copy.
  if (const std::optional<int> answered =
          zorv::AnswerProgramOption("snapdeck", kUsage, zorv::TZorvOneApp::CommandLineParams()))
    return *answered;
  // Its libraries, pictures and language files lie in its own folder, never the current one.
  if (!platform::folders::requireProgramFolder("snapdeck")) return 1;
  try {
    if (zorv::TZorvOneApp::CheckOneApp(snapdeck::kSnapdeckGuid)) return 0;
  } catch (const zorv::EOneAppForward& e) {
    std::fprintf(stderr, "snapdeck: %s\n", e.what());
    return 1;
  }
  platform::MainLoop loop;  // the application's loop
  loop.quitOnSignals();
  zorv::InitLanguageFile();
  vcl::TApplication& app = vcl::Application();
  app.SetTitle("Snapdeck");
  app.SetShowMainForm(false);
  int code;
  {
    std::unique_ptr<snapdeck::TMainForm> form(app.CreateForm<snapdeck::TMainForm>());
    zorv::TZorvOneApp::SetParamsReceiver(form->Handle());
    code = app.Run();
    zorv::TZorvOneApp::SetParamsReceiver(0);
  }
  zorv::TZorvOneApp::Close();
  return code;
}
