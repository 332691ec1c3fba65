// Shows Annotation's long-press popups on the virtual screen: popups_demo <folder>. The tool
// box, the pen popup (set to a blue writing brush 12 pixels wide) and the eraser popup open at
// the right edge beside a right-hand hard toolbar and are saved as PNG; the pen popup's OK is
// pressed and the pen it wrote to Config.ini is printed. The web-site popup and the popup of
// function list 1 follow, with the row the pointer is over highlighted, saved as PNG; a click on
// the list's second row is reported.

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>

#include "annotation/app/icons_form.h"
#include "annotation/app/popups/choice_popup_forms.h"
#include "annotation/app/popups/list_popup_forms.h"
#include "annotation/app/popups/pen_form.h"
#include "annotation/app/popups/tool_box_form.h"
#include "annotation/common/config_info.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/screen.h"

namespace gp = platform::gdiplus;

namespace {

// The popup as it shows on the screen, its rounded outline over the desktop.
std::string Save(const annotation::TLongPressForm& popup, const std::filesystem::path& file) {
  vcl::CaptureScreen(popup.Left(), popup.Top(), popup.Width(), popup.Height()).save(file, gp::ImageFormat::Png);
  std::printf("  %s: %d x %d at (%d, %d): %s\n", popup.Name().c_str(), popup.Width(), popup.Height(), popup.Left(),
              popup.Top(), file.c_str());
  return file.string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  try {
    using namespace annotation;
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    gp::Bitmap desktop(platform::win::GetScreenWidth(), platform::win::GetScreenHeight());
    {
      gp::Graphics g(desktop);
      g.clear(0xFF2F4F6F);
    }
    vcl::SetDesktopPicture(&desktop);
    TIconsForm icons;
    ConfigInfo().Load();
    const TPopupPlace rightEdge{1, false, 0, 0};

    std::printf("beside a hard toolbar at the right edge of the %d x %d screen:\n", platform::win::GetScreenWidth(),
                platform::win::GetScreenHeight());
    auto* toolBox = zorv::TBaseForm::New<TToolBoxForm>(nullptr, TPopupNotices{});
    toolBox->ShowAtPoint(rightEdge);
    Save(*toolBox, folder / "toolbox.png");
    toolBox->Close();

    auto* eraser = zorv::TBaseForm::New<TEraserForm>(nullptr, TPopupNotices{});
    eraser->ShowAtPoint(rightEdge);
    Save(*eraser, folder / "eraser.png");
    eraser->Close();

    TPopupNotices penNotices;
    penNotices.OnPenChosen = [](int pen) { std::printf("  the pen popup reported pen %d as chosen\n", pen); };
    auto* pen = zorv::TBaseForm::New<TPenForm>(nullptr, penNotices, 1);
    pen->ShowAtPoint(rightEdge);
    pen->acPenStyles[boardctrl::bpsMaobiPen]->Execute();
    pen->acColors[2]->Execute();
    pen->trbPenWidth->SetPosition(12);
    // Its buttons follow the edited pen on the next update.
    std::this_thread::sleep_for(std::chrono::milliseconds(TPenForm::kUpdateMs + 50));
    vcl::Application().ProcessMessages();
    Save(*pen, folder / "pen.png");
    pen->btnOK->Click();
    vcl::Application().ProcessMessages();

    TConfigInfo written;
    const boardctrl::TRuvoPenData& stored = *written.ScreenMarkInfo()->PenData1();
    std::printf("Config.ini's first screen-marking pen after OK: style %d (writing brush), colour %08X, width %.1f\n",
                static_cast<int>(stored.GetStyle()), stored.GetPen()->Brush()->GetSolidColor(),
                stored.GetPen()->GetWidth());

    TPopupNotices listNotices;
    listNotices.OnItemChosen = [](int index) { std::printf("  the list popup reported row %d as chosen\n", index); };
    auto* web = zorv::TBaseForm::New<TInternetForm>(nullptr, listNotices);
    web->ShowAtPoint(rightEdge);
    const vcl::TRect firstRow = web->lbItems->ItemRect(0);
    int x = 100, y = (firstRow.Top + firstRow.Bottom) / 2;
    web->lbItems->ClientToScreen(x, y);
    vcl::SendMouseMove(x, y);
    vcl::Application().ProcessMessages();
    Save(*web, folder / "websites.png");
    web->Close();
    auto* functions = zorv::TBaseForm::New<TCustomFnForm>(nullptr, listNotices, 1);
    functions->ShowAtPoint(rightEdge);
    Save(*functions, folder / "functions_f1.png");
    const vcl::TRect second = functions->lbItems->ItemRect(1);
    functions->lbItems->MouseUp(vcl::mbLeft, {}, 100, (second.Top + second.Bottom) / 2);
    vcl::Application().ProcessMessages();
    vcl::SetDesktopPicture(nullptr);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "popups demo: %s\n", e.what());
    return 1;
  }
}
