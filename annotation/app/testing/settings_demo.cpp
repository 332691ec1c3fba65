// Shows Annotation's settings dialog on the virtual screen: settings_demo <folder>. The dialog
// opens on its pen page, makes the first pen a highlighter 10 pixels wide, applies, prints the
// lines of Config.ini that changed and saves the dialog (pen page and eraser page) as PNG, then
// the screen-cover page and the F1 function list with its second entry selected.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "annotation/app/settings/config_form.h"
#include "annotation/app/settings/config_list_pages.h"
#include "annotation/app/settings/config_pen_pages.h"
#include "annotation/common/config_info.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/screen.h"

namespace gp = platform::gdiplus;

namespace {

std::vector<std::string> Lines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void Save(const vcl::TCustomForm& form, const std::filesystem::path& file) {
  vcl::CaptureScreen(form.Left(), form.Top(), form.Width(), form.Height()).save(file, gp::ImageFormat::Png);
  std::printf("  %s: %d x %d: %s\n", form.Caption().c_str(), form.Width(), form.Height(), file.c_str());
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
    ConfigInfo().Load();
    ConfigInfo().Save();
    const std::vector<std::string> before = Lines(TConfigInfo::GetFileName());

    auto* form = zorv::TBaseForm::New<TConfigForm>(nullptr);
    form->ShowPage(TConfigForm::kPageScreenMark);
    TScreenMarkPage* pens = nullptr;
    for (const auto& page : form->ConfigPages())
      if (auto* found = dynamic_cast<TScreenMarkPage*>(page.get())) pens = found;
    if (!pens) throw std::runtime_error("no pen page");
    pens->Pen(1).cbxPenStyle->SelectItem(boardctrl::bpsHighlightPen);
    pens->Pen(1).trbPenWidth->SetPosition(10);
    vcl::Application().ProcessMessages();
    Save(*form, folder / "settings_pens.png");
    form->btnApply->Click();
    vcl::Application().ProcessMessages();
    form->ShowPage(TConfigForm::kPageEraser);
    Save(*form, folder / "settings_eraser.png");
    form->ShowPage(TConfigForm::kPageReveal);
    Save(*form, folder / "settings_reveal.png");
    form->ShowPage(TConfigForm::kPageF1);
    for (const auto& page : form->ConfigPages())
      if (auto* list = dynamic_cast<TBtnListPage*>(page.get()); list && list->Sheet() == form->tsF1)
        list->lvList->SetItemIndex(1);
    vcl::Application().ProcessMessages();
    Save(*form, folder / "settings_f1.png");

    const std::vector<std::string> after = Lines(TConfigInfo::GetFileName());
    const std::multiset<std::string> old(before.begin(), before.end());
    std::printf("Config.ini lines changed by Apply:\n");
    for (const std::string& line : after)
      if (!old.count(line)) std::printf("  %s\n", line.c_str());
    form->Free();
    vcl::Application().ProcessMessages();
    vcl::SetDesktopPicture(nullptr);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "settings demo: %s\n", e.what());
    return 1;
  }
}
