// Unpackdeck: unpacks the .zip or .rar archive it is given into a folder beside it and ends. One
// instance runs per user; a later start hands its parameters to it and ends.

#include <cstdio>
#include <memory>

#include "base/single_instance.h"
#include "main_form.h"
#include "platform/main_loop.h"
#include "platform/quit_signals.h"
#include "platform/vcl/forms.h"
#include "platform/x11/x_display.h"
#include "unpack_archive.h"

int main() {
  platform::KeepQuitSignals();  // first: a signal while starting ends it in order
  platform::x11::UseDisplayFromEnvironment();  // the windows go to the X server $DISPLAY names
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
