#pragma once
// The long-press popups on a 1920 x 1080 virtual screen with its 40-pixel taskbar, a plain
// desktop colour, a user of the test's own (Config.ini, recording launcher), scripted dialogs
// and the virtual clock, which the tests move a self-close tick at a time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "annotation/app/popups/long_press_form.h"
#include "annotation/common/config_info.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/virtual_clock.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"
#include "user_folders.h"

namespace annotation::testing {

namespace gp = platform::gdiplus;
namespace win = platform::win;

constexpr gp::ARGB kDesktop = 0xFF336699;

class Popups : public SettingsUser {
 protected:
  Popups() {
    desktop_ = std::make_unique<gp::Bitmap>(1920, 1080);
    {
      gp::Graphics g(*desktop_);
      g.clear(kDesktop);
    }
    vcl::SetDesktopPicture(desktop_.get());
    ConfigInfo().SetDefaults();
  }
  ~Popups() override {
    // Whatever is still open goes with the test's runtime, its notices (which may name the
    // test's members, gone by now) let go first.
    for (vcl::TCustomForm* form : vcl::Forms())
      if (auto* popup = dynamic_cast<TLongPressForm*>(form)) {
        popup->Drop();
        delete popup;
      }
    vcl::SetDesktopPicture(nullptr);
  }

  // One self-close period with the pointer at (x, y), then what fell due.
  void Tick(int x, int y, int ms = TLongPressForm::kSelfCloseMs) {
    win::SetCursorPos(x, y);
    clock_.advance(ms);
    // The timer's close, then the release it posted.
    vcl::Application().ProcessMessages();
    vcl::Application().ProcessMessages();
  }
  static bool Alive(const TLongPressForm* form) {
    for (vcl::TCustomForm* f : vcl::Forms())
      if (f == form) return true;
    return false;
  }
  // The screen point of a control's client point.
  static std::pair<int, int> OnScreen(const vcl::TControl& control, int x, int y) {
    control.ClientToScreen(x, y);
    return {x, y};
  }
  // A picture file of one colour in the program folder.
  std::string MakePicture(const std::string& name, gp::ARGB colour) {
    gp::Bitmap picture(8, 8);
    {
      gp::Graphics g(picture);
      g.clear(colour);
    }
    const std::string path = (program() / name).string();
    picture.save(path, gp::ImageFormat::Png);
    return path;
  }
  std::string ConfigBytes() const {
    std::ifstream in(configFile(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  std::unique_ptr<gp::Bitmap> desktop_;
  platform::VirtualClock clock_;
  platform::ScopedClock useClock_{clock_};
  vcl::TScriptedDialogService dialogs_;
  vcl::TScopedDialogService useDialogs_{dialogs_};
};

}  // namespace annotation::testing
