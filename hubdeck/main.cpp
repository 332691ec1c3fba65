// Hubdeck: a hidden command receiver. One instance runs per user; a later start hands its
// parameters to it and ends.

#include <cstdio>

#include "base/common_fn.h"
#include "base/log_queue.h"
#include "base/program_options.h"
#include "base/single_instance.h"
#include "main_form.h"
#include "platform/folders.h"
#include "platform/main_loop.h"
#include "platform/quit_signals.h"
#include "platform/vcl/forms.h"
#include "platform/x11/x_display.h"
#include "hubdeck/program_icons.h"
#include "screen_mark_command.h"

namespace {

constexpr const char* kUsage =
    "Usage: hubdeck 'JSON-COMMAND' [prepare|class]\n"
    "       hubdeck\n"
    "\n"
    "The hidden command hub of the classroom tools, started by the teaching client. It runs once\n"
    "per user: the first start runs its command and stays; a later start hands its command to the\n"
    "running copy, and a later start with no command (or four or more words) ends it.\n"
    "\n"
    "  JSON-COMMAND   {\"toolName\":\"...\",\"platform\":\"class\", ...}; only the platform words\n"
    "                 \"class\" and \"prepare\" run a command\n"
    "  -h, --help     this text\n"
    "  -V, --version  the version\n"
    "\n"
    "Example: hubdeck '{\"toolName\":\"tttScreenMark\",\"platform\":\"class\",\"workTypeID\":1}'\n"
    "Log lines go to standard error; SIGTERM, SIGINT or SIGHUP end it, keeping the page's strokes.\n";

}  // namespace

// A quit signal while the program's libraries initialise is kept for its loop too.
PLATFORM_KEEP_QUIT_SIGNALS_AT_LOAD();

int main() {
  platform::KeepQuitSignals();  // first: a signal while starting ends it in order
  platform::x11::UseDisplayFromEnvironment();  // the windows go to the X server $DISPLAY names
  if (const auto icon = hubdeck::ProgramIcons().Find("hubdeck.png")) platform::x11::SetProgramIcon(*icon);
  // Before the single-instance check: help or the version never starts or reaches a copy.
  if (const std::optional<int> answered =
          zorv::AnswerProgramOption("hubdeck", kUsage, zorv::TZorvOneApp::CommandLineParams()))
    return *answered;
  // Its libraries, pictures and language files lie in its own folder, never the current one.
  if (!platform::folders::requireProgramFolder("hubdeck")) return 1;
  try {
    if (zorv::TZorvOneApp::CheckOneApp(hubdeck::kHubdeckGuid)) return 0;
  } catch (const zorv::EOneAppForward& e) {
    std::fprintf(stderr, "hubdeck: %s\n", e.what());
    return 1;
  }
  // Before any form exists, so each form meets its texts (and harvests them for translators).
  zorv::InitLanguageFile();
  platform::MainLoop loop;  // the application's loop
  loop.quitOnSignals();
  vcl::TApplication& app = vcl::Application();
  app.SetTitle("Hubdeck");
  app.SetShowMainForm(false);  // the main form is the log view, shown by its hot key only
  int code;
  {
    zorv::TShowLogStrWork logQueue(loop);
    // Freed before the log queue, so its last lines still reach the log.
    std::unique_ptr<hubdeck::TMainForm> form(app.CreateForm<hubdeck::TMainForm>(logQueue));
    zorv::TZorvOneApp::SetParamsReceiver(form->Handle());
    code = app.Run();
    zorv::TZorvOneApp::SetParamsReceiver(0);
    // Ended by the session (logout) or a person's signal: the page being marked is kept.
    if (loop.quitBySignal()) form->Hub().ScreenMark().SaveHeldPage();
  }
  zorv::TZorvOneApp::Close();
  return code;
}
