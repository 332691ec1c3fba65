// The desktop beyond the program's windows, for the demo: on the named X display it finds
// another program's window by its class, saves a capture of the screen showing it, and clicks
// its middle through the server.
//   desktop_demo DISPLAY CLASS OUT.png

#include <cstdio>
#include <string>

#include "platform/gdiplus/image.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/windows.h"
#include "platform/x11/x_display.h"

int main(int argc, char** argv) {
  namespace win = platform::win;
  if (argc != 4) {
    std::fprintf(stderr, "usage: desktop_demo DISPLAY CLASS OUT.png\n");
    return 2;
  }
  platform::x11::UseDisplay(argv[1]);
  if (!vcl::ConnectDisplay(argv[1])) {
    std::fprintf(stderr, "desktop_demo: no X server at %s\n", argv[1]);
    return 1;
  }
  const win::HWND other = win::FindWindow(std::string(argv[2]));
  if (!other) {
    std::fprintf(stderr, "desktop_demo: no window of class %s\n", argv[2]);
    return 1;
  }
  const win::Rect r = win::GetWindowRect(other);
  std::printf("found \"%s\" of class %s at %d,%d-%d,%d\n", win::GetWindowText(other).c_str(),
              win::GetClassName(other).c_str(), r.left, r.top, r.right, r.bottom);
  const platform::gdiplus::Bitmap shot = vcl::CaptureScreen();
  shot.save(argv[3], platform::gdiplus::ImageFormat::Png);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  std::printf("the screen with it: %s (pixel at its middle #%06X)\n", argv[3], shot.pixel(x, y) & 0xFFFFFF);
  vcl::SendMouseClick(vcl::mbLeft, x, y);
  platform::x11::CurrentXDisplay()->Sync();
  std::printf("clicked %d,%d through the server\n", x, y);
  vcl::DisconnectDisplay();
  return 0;
}
