// Shows Hubdeck's log view as a start paints it: form_demo <picture.png> [parameters...].
// Starts as Hubdeck does (single-instance check with the given parameters, the hidden main
// form running them), presses the log view's hot key, lets the log queue deliver, and saves
// the form's pixels as a PNG. Run it while no Hubdeck runs, or the parameters are forwarded.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/log_queue.h"
#include "base/single_instance.h"
#include "main_form.h"
#include "platform/gdiplus/image.h"
#include "platform/main_loop.h"

using namespace hubdeck;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <picture.png> [parameters...]\n", argv[0]);
    return 2;
  }
  try {
    const std::vector<std::string> params(argv + 2, argv + argc);
    if (zorv::TZorvOneApp::CheckOneApp(kHubdeckGuid, params)) {
      std::fprintf(stderr, "a Hubdeck runs already: the parameters went to it\n");
      return 1;
    }
    platform::MainLoop loop;
    {
      zorv::TShowLogStrWork logQueue(loop);
      TMainForm form(nullptr, logQueue);
      platform::win::PressHotKey(kLogHotKeyModifiers, kLogHotKeyKey);
      // A few passes of the log queue, then the picture.
      loop.setTimer(1, 10 * zorv::TShowLogStrWork::kIntervalMs, [&] { loop.quit(0); });
      loop.run();
      std::printf("log view %s, %d line(s) in its memo, window class %s\n", form.Visible() ? "shown" : "hidden",
                  form.mmoLog->Lines()->Count(), platform::win::GetClassName(form.Handle()).c_str());
      form.Surface()->save(argv[1], platform::gdiplus::ImageFormat::Png);
    }
    zorv::TZorvOneApp::Close();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "form_demo: %s\n", e.what());
    return 1;
  }
}
