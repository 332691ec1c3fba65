// Hubdeck: a hidden command receiver. One instance runs per user; a later start hands its
// parameters to it and ends.

#include <cstdio>

#include "base/common_fn.h"
#include "base/log_queue.h"
#include "base/single_instance.h"
#include "main_form.h"
#include "platform/main_loop.h"
#include "platform/quit_signals.h"
#include "platform/vcl/forms.h"
#include "platform/x11/x_display.h"

int main() {
  platform::KeepQuitSignals();  // first: a signal while starting ends it in order
  platform::x11::UseDisplayFromEnvironment();  // the windows go to the X server $DISPLAY names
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
  }
  zorv::TZorvOneApp::Close();
  return code;
}
