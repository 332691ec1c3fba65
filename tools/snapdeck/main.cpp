// Snapdeck: the recording front end the teaching client starts. One instance runs per user; a
// later start hands its parameters to it and ends.

#include <cstdio>
#include <memory>

#include "base/common_fn.h"
#include "base/single_instance.h"
#include "main_form.h"
#include "platform/main_loop.h"
#include "platform/quit_signals.h"
#include "platform/vcl/forms.h"
#include "platform/x11/x_display.h"
#include "snapdeck_messages.h"

int main() {
  platform::KeepQuitSignals();  // first: a signal while starting ends it in order
  platform::x11::UseDisplayFromEnvironment();  // the windows go to the X server $DISPLAY names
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
