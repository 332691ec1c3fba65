// The demo's small sender: finds the running Annotation by its window class, sends it the
// presence probe and a few hard-toolbar commands (one with a wrong guard) and prints the
// answers; with --icons FILE it also draws the icon lists into a PNG.
//
//   annotation_probe [--icons FILE]   probe, send, print
//   annotation_probe --wait           wait (up to 10 s) until Annotation's window exists
//   annotation_probe --pen-begin      send WM_SCREENMARKPEN_BEGIN (the first pen marks the screen)
// Exit code 0 when Annotation answered the probe with 1 (--wait: when the window appeared).

#include <cstdio>
#include <string>

#include "annotation/app/icons_form.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/hard_toolbar.h"
#include "annotation/common/window_guard.h"
#include "platform/clock.h"

namespace {

namespace win = platform::win;
using annotation::THardToolBarCmd;

void saveIconSheet(const std::string& file) {
  annotation::TIconsForm icons;
  icons.UseIconSet(true);  // the working list at its large size, as WM_POPUP_ICONSIZE 1 makes it
  annotation::DrawIconSheet(icons).save(file, platform::gdiplus::ImageFormat::Png);
  std::printf("annotation_probe: icon sheet (working list at 36 px, small and large sources) in %s\n", file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--wait") {
    for (int i = 0; i < 100; ++i) {
      if (THardToolBarCmd::FindAnnotationWindow(false)) return 0;
      platform::sleepMs(100);
    }
    std::printf("annotation_probe: Annotation's window did not appear\n");
    return 1;
  }
  if (argc == 3 && std::string(argv[1]) == "--icons") saveIconSheet(argv[2]);
  const win::HWND window = THardToolBarCmd::FindAnnotationWindow(false);
  if (!window) {
    std::printf("annotation_probe: no window of class %s\n", std::string(annotation::kAnnotationWindowClass).c_str());
    return 1;
  }
  if (argc == 2 && std::string(argv[1]) == "--pen-begin") {
    win::SendMessage(window, annotation::WM_SCREENMARKPEN_BEGIN, 0, 0);
    std::printf("annotation_probe: WM_SCREENMARKPEN_BEGIN sent: the first pen marks the screen\n");
    return 0;
  }
  const bool ready = THardToolBarCmd::ProbeWindow(window);
  std::printf("annotation_probe: presence probe (hctCheckReady) answered %d\n", ready ? 1 : 0);
  const win::LRESULT wrongGuard = win::SendMessage(window, annotation::WM_HARDTOOLBAR_CMD,
                                                   annotation::WindowGuard(window) + 1, annotation::hctNormalPen);
  std::printf("annotation_probe: hctNormalPen with a wrong guard answered %ld\n", static_cast<long>(wrongGuard));
  std::printf("annotation_probe: hctNormalPen answered %d\n",
              THardToolBarCmd::SendCmd(window, annotation::hctNormalPen) ? 1 : 0);
  std::printf("annotation_probe: hctEsc answered %d (the overlay closed)\n",
              THardToolBarCmd::SendCmd(window, annotation::hctEsc) ? 1 : 0);
  return ready ? 0 : 1;
}
