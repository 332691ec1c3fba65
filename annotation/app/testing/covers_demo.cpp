// Shows Annotation's screen cover and spotlight on the virtual screen: covers_demo <folder>.
// Over a desktop picture of coloured cells, a cover with a chosen picture is pulled back from
// the left and the top by dragging its edges, then a star-shaped spotlight is opened; each is
// saved as PNG in the folder. The demo's settings live in the folder too.

#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "annotation/app/covers/reveal_form.h"
#include "annotation/app/covers/spotlight_form.h"
#include "annotation/common/config_info.h"
#include "boardctrl/model/page_reveal.h"
#include "boardctrl/model/page_spotlight.h"
#include "demo_desktop.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/screen.h"

namespace gp = platform::gdiplus;
namespace fs = std::filesystem;

namespace {


// The cover's picture: a dark blue sky over a green hill.
void MakeCoverPicture(const fs::path& file) {
  gp::Bitmap picture(320, 200);
  gp::Graphics g(picture);
  g.clear(0xFF1E3A6E);
  g.fillEllipse(gp::Brush::solid(0xFF3C8C3C), gp::RectF{-80, 120, 480, 200});
  g.fillEllipse(gp::Brush::solid(0xFFF0D040), gp::RectF{230, 30, 50, 50});
  picture.save(file, gp::ImageFormat::Png);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  try {
    const fs::path folder = fs::absolute(argv[1]);
    fs::create_directories(folder / "settings");
    ::setenv("XDG_DATA_HOME", (folder / "settings").c_str(), 1);
    const gp::Bitmap desktop =
        annotation::demo::Desktop(platform::win::GetScreenWidth(), platform::win::GetScreenHeight());
    vcl::SetDesktopPicture(&desktop);
    vcl::TScriptedDialogService dialogs;
    vcl::TScopedDialogService useDialogs(dialogs);

    const fs::path chosen = folder / "hill.png";
    MakeCoverPicture(chosen);
    annotation::TConfigInfo& config = annotation::ConfigInfo();
    config.SetDefaults();
    config.RevealInfo()->BkGraphicPos = boardctrl::bgpStretch;
    config.SpotlightInfo()->SetShapeClassName("TPentaclePViewRegion");
    config.SpotlightInfo()->Alpha = 200;
    config.Save();

    auto* reveal = zorv::TBaseForm::New<annotation::TRevealForm>(nullptr, platform::win::HWND(0), nullptr);
    reveal->Show();
    dialogs.OpenFileAnswers = {chosen.string()};
    reveal->acAddBkGraphic->Execute();
    // The left edge pulled to the middle, the top edge down by a third.
    const int w = reveal->ClientWidth(), h = reveal->ClientHeight();
    vcl::SendMouseDrag(vcl::mbLeft, {{2, h / 2}, {w / 4, h / 2}, {w / 2, h / 2}});
    vcl::SendMouseDrag(vcl::mbLeft, {{w * 3 / 4, 2}, {w * 3 / 4, h / 6}, {w * 3 / 4, h / 3}});
    reveal->Repaint();
    vcl::CaptureScreen().save(folder / "cover.png", gp::ImageFormat::Png);
    const boardctrl::TFileBkReveal& sheet = reveal->Sheet();
    std::printf("cover: the picture %s copied beside the settings as %s, pulled back to margins %d, %d, %d, %d: %s\n",
                chosen.filename().c_str(), config.RevealInfo()->BkGraphicFileName.c_str(), sheet.RevealL,
                sheet.RevealT, sheet.RevealR, sheet.RevealB, (folder / "cover.png").c_str());
    reveal->Free();

    auto* spotlight = zorv::TBaseForm::New<annotation::TSpotlightForm>(nullptr, platform::win::HWND(0), nullptr);
    spotlight->Show();
    spotlight->View().SetPViewRect({700, 250, 420, 420});
    spotlight->Repaint();
    vcl::CaptureScreen().save(folder / "spotlight.png", gp::ImageFormat::Png);
    std::printf("spotlight: a %s hole at (700, 250), 420 x 420, the surround at alpha %d: %s\n",
                spotlight->View().GetPViewRegionClassName().c_str(), spotlight->AlphaBlendValue(),
                (folder / "spotlight.png").c_str());
    spotlight->Free();
    vcl::SetDesktopPicture(nullptr);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "covers demo: %s\n", e.what());
    return 1;
  }
}
