#pragma once
// The screen cover and the spotlight on the labelled 1920 x 1080 desktop (each pixel names its
// place) with its 40-pixel taskbar, a user of the test's own (Config.ini), scripted dialogs, the
// rectangle selection answered by the test, and the virtual clock.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "annotation/app/covers/reveal_form.h"
#include "annotation/app/covers/spotlight_form.h"
#include "annotation/common/config_info.h"
#include "platform/vcl/dialogs.h"
#include "screen_tools_fixture.h"
#include "user_folders.h"

namespace annotation::testing {

class Covers : public SettingsUser {
 protected:
  Covers() {
    vcl::SetDesktopPicture(&desktop_);
    ConfigInfo().SetDefaults();
  }
  ~Covers() override {
    vcl::Application().ModalDriver = nullptr;
    for (vcl::TCustomForm* form : vcl::Forms())
      if (auto* cover = dynamic_cast<TCoverWindow*>(form)) cover->Free();
    vcl::SetDesktopPicture(nullptr);
  }

  template <class F>
  F* Open() {
    F* form = zorv::TBaseForm::New<F>(nullptr, platform::win::HWND(0), [this] { ++destroyed_; });
    form->Show();
    vcl::Application().ProcessMessages();
    return form;
  }
  // The screen cover or the spotlight, opened, with its menu and its menu panel.
  struct Opened {
    vcl::TCustomForm* Form;
    TCoverMenu* Menu;
    vcl::TPanel* Panel;
  };
  Opened OpenCover(bool spotlight) {
    if (spotlight) {
      auto* f = Open<TSpotlightForm>();
      return {f, &f->Menu, f->pnlMenu};
    }
    auto* f = Open<TRevealForm>();
    return {f, &f->Menu, f->pnlMenu};
  }
  // A window of the sibling program's main window class that notes each WM_COVER_TOOL_EXIT.
  static platform::win::HWND ExitRecorder(std::vector<platform::win::UINT>& received) {
    return platform::win::CreateWindow(
        "TMainForm{6F96F1EE-98D8-48E2-94AC-1E49842F662F}", "",
        [&received](platform::win::HWND, platform::win::UINT msg, platform::win::WPARAM, platform::win::LPARAM) {
          if (msg == WM_COVER_TOOL_EXIT) received.push_back(msg);
          return platform::win::LRESULT(0);
        });
  }
  static bool Alive(const vcl::TCustomForm* form) {
    for (vcl::TCustomForm* f : vcl::Forms())
      if (f == form) return true;
    return false;
  }
  // The settings as another program would read them from the file.
  static std::unique_ptr<TConfigInfo> OnDisk() {
    auto config = std::make_unique<TConfigInfo>();
    config->Load();
    return config;
  }
  // The modal rectangle selection's answer.
  void Drive(std::function<void()> input) {
    vcl::Application().ModalDriver = [input = std::move(input)](vcl::TCustomForm&) { input(); };
  }
  static vcl::TAction* ActionOf(const TCoverMenu& menu, const std::string& caption) {
    for (int i = 0; i < menu.alMain->ActionCount(); ++i)
      if (auto* a = dynamic_cast<vcl::TAction*>(menu.alMain->Actions(i)); a && a->Caption() == caption) return a;
    ADD_FAILURE() << "no action " << caption;
    return nullptr;
  }
  std::string ConfigBytes() const {
    std::ifstream in(configFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void SavePicture(const gp::Image& picture, const std::string& name) {
    const fs::path dir = CT_PICTURES_DIR;
    fs::create_directories(dir);
    picture.save(dir / name, gp::ImageFormat::Png);
  }
  static gp::ARGB Pixel(int x, int y) { return vcl::CaptureScreen(x, y, 1, 1).pixel(0, 0); }

  gp::Bitmap desktop_ = LabelledDesktop();
  WatchedClock clock_;
  platform::ScopedClock useClock_{clock_};
  vcl::TScriptedDialogService dialogs_;
  vcl::TScopedDialogService useDialogs_{dialogs_};
  int destroyed_ = 0;
};

}  // namespace annotation::testing
