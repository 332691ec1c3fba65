// The board canvas step of ./do run: a two-page document at 150 % shown on the virtual screen;
// in multi-pen mode the mouse, board pen 3 and two touch contacts press on it, each press
// printing the pen id it ran as; the screen is saved as PNG.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "annotation/common/multi_pen_list.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/zoomer.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/input.h"
#include "platform/win/touch.h"

namespace {

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;
namespace win = platform::win;
using boardctrl::TRuvoCustomImage;

constexpr int kLeft = 40, kTop = 30;

void addStroke(boardctrl::TRuvoGraphic& doc, float y, float phase) {
  boardctrl::TRuvoDesignData& design = boardctrl::GetDesignDataList().GetItem(0);
  design.CurrentPenData = design.Formats()->PenData1();
  design.CreationPoints()->Clear();
  for (int i = 0; i <= 60; ++i)
    design.CreationPoints()->AddPoint({40.0f + i * 8, y + 30 * std::sin(i * 0.2f + phase)});
  auto container = std::make_unique<boardctrl::TContainer>();
  container->SetMetaClass(boardctrl::TNormalPenMeta::MetaClassInfo());
  container->Meta()->AssignDesignData(design);
  container->EnsureBounds();
  doc.CurrentConts()->Add(std::move(container));
  design.CreationPoints()->Clear();
}

void pump() {
  while (win::PumpMessages() > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("board_canvas");
  fs::create_directories(out);
  boardctrl::RegisterPenMetas();

  vcl::TForm form;
  form.SetBorderStyle(vcl::bsNone);
  form.SetBounds(kLeft, kTop, 960, 640);
  auto* canvas = new TRuvoCustomImage(&form);
  canvas->SetAlign(vcl::alClient);
  form.Show();

  boardctrl::TRuvoGraphic& doc = *canvas->Graphic();
  addStroke(doc, 120, 0);
  addStroke(doc, 220, 1);
  doc.AddPage();
  doc.CurrentPage()->Prop()->PageColor = 0xFFFFF8E0;
  addStroke(doc, 160, 2);
  addStroke(doc, 260, 3);
  addStroke(doc, 360, 4);
  doc.CurrentPage()->Zoomer().SetZoomRate(150);

  canvas->Command(boardctrl::cmd::Select).Press = [](TRuvoCustomImage&, boardctrl::TMouseData& mouse) {
    std::printf("press: pen id %d at page point %d,%d\n", mouse.PenId, mouse.X, mouse.Y);
  };
  annotation::GetMultiPenList().SetEnabled(true);

  std::printf("the mouse:\n");
  vcl::SendMouseClick(vcl::mbLeft, kLeft + 150, kTop + 150);
  std::printf("board pen 3 (extra information 3):\n");
  vcl::SendMouseClick(vcl::mbLeft, kLeft + 450, kTop + 300, {}, 3);
  std::printf("two touch contacts:\n");
  vcl::SendTouch({{11, kLeft + 300, kTop + 450, win::TOUCHEVENTF_DOWN | win::TOUCHEVENTF_PRIMARY},
                  {12, kLeft + 600, kTop + 450, win::TOUCHEVENTF_DOWN}});
  pump();
  vcl::SendTouch({{11, kLeft + 300, kTop + 450, win::TOUCHEVENTF_UP | win::TOUCHEVENTF_PRIMARY},
                  {12, kLeft + 600, kTop + 450, win::TOUCHEVENTF_UP}});
  pump();

  canvas->Invalidate();
  const fs::path shot = out / "board_canvas.png";
  vcl::CaptureScreen(0, 0, 1040, 700).save(shot, gp::ImageFormat::Png);
  std::printf("page %s at 150 %%; screen saved as %s\n", canvas->PageNumberText().c_str(), shot.c_str());
  return 0;
}
