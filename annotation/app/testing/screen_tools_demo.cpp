// Shows Annotation's screen tools on the virtual screen: screen_tools_demo <folder>. Over a
// desktop picture of coloured cells, the magnifier zooms onto a scripted band and a heart is
// marked and taken as a snapshot with the camera flash (and the shutter where the machine has
// a sound device); both results are saved as PNG in the folder.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "annotation/app/screen_tools/screen_zoom_form.h"
#include "annotation/app/screen_tools/snapshot_full_form.h"
#include "base/image_ex.h"
#include "base/pic_fn.h"
#include "demo_desktop.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/screen.h"

namespace gp = platform::gdiplus;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const gp::Bitmap desktop =
        annotation::demo::Desktop(platform::win::GetScreenWidth(), platform::win::GetScreenHeight());
    vcl::SetDesktopPicture(&desktop);

    vcl::TBitmap capture;
    zorv::TZorvPicfn::CaptureScreen(capture, true);
    vcl::Application().ModalDriver = [](vcl::TCustomForm&) {
      vcl::SendMouseDrag(vcl::mbLeft, {{600, 300}, {840, 430}, {1080, 570}});
    };
    double zoom = 1, offsetX = 0, offsetY = 0;
    if (annotation::TScreenZoomForm::ChooseZoom(capture, zoom, offsetX, offsetY)) {
      capture.Raster().save(folder / "zoom.png", gp::ImageFormat::Png);
      std::printf("magnifier: the band (600, 300)-(1080, 570) zoomed %.0fx in 16 steps, the view's corner at "
                  "(%.0f, %.0f): %s\n",
                  zoom, offsetX, offsetY, (folder / "zoom.png").c_str());
    } else {
      std::printf("magnifier: cancelled\n");
    }

    vcl::Application().ModalDriver = [](vcl::TCustomForm&) {
      vcl::SendMouseDrag(vcl::mbLeft, {{700, 250}, {900, 450}, {1100, 650}});
    };
    zorv::TZorvImageEx heart;
    if (annotation::TSnapshotFullForm::CaptureScreen(annotation::smeHeartShape, heart, true, true)) {
      heart.GetGPImage().save(folder / "heart.png", gp::ImageFormat::Png);
      std::printf("snapshot: a heart marked over (700, 250)-(1100, 650), %d x %d, transparent outside, after the "
                  "camera flash: %s\n",
                  heart.GetWidth(), heart.GetHeight(), (folder / "heart.png").c_str());
    } else {
      std::printf("snapshot: nothing taken\n");
    }
    vcl::Application().ModalDriver = nullptr;
    vcl::SetDesktopPicture(nullptr);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screen tools demo: %s\n", e.what());
    return 1;
  }
}
