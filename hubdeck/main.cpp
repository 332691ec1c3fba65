// Hubdeck: a hidden command receiver. One instance runs per user; a later start hands its
// parameters to it and ends.

#include <cstdio>

#include "base/log_queue.h"
#include "base/single_instance.h"
#include "main_form.h"
#include "platform/main_loop.h"

int main() {
  try {
    if (zorv::TZorvOneApp::CheckOneApp(hubdeck::kHubdeckGuid)) return 0;
  } catch (const zorv::EOneAppForward& e) {
    std::fprintf(stderr, "hubdeck: %s\n", e.what());
    return 1;
  }
  platform::MainLoop loop;
  loop.quitOnSignals();
  int code;
  {
    zorv::TShowLogStrWork logQueue(loop);
    hubdeck::TMainForm form(loop, logQueue);
    zorv::TZorvOneApp::SetParamsReceiver(form.Handle());
    code = loop.run();
    zorv::TZorvOneApp::SetParamsReceiver(0);
  }
  zorv::TZorvOneApp::Close();
  return code;
}
