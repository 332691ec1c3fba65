#pragma once
// The screen tools on a synthetic 1920 x 1080 desktop whose every pixel names its place, so an
// offset shows at once: red the low byte of x, green the low byte of y, blue their high bits.
// Modal windows are answered by the test's driver with injected input; every wait runs on a
// virtual clock that records it and lets the test look at the screen while it waits.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdiplus/image.h"
#include "platform/virtual_clock.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win_testing/runtime_fixture.h"

namespace annotation::testing {

namespace gp = platform::gdiplus;

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// The desktop's colour at a screen point.
constexpr gp::ARGB Labelled(int x, int y) {
  return 0xFF000000u | (gp::ARGB(x & 0xFF) << 16) | (gp::ARGB(y & 0xFF) << 8) |
         gp::ARGB(((x >> 8) & 0xF) << 4 | ((y >> 8) & 0xF));
}

inline gp::Bitmap LabelledDesktop() {
  gp::Bitmap picture(kScreenWidth, kScreenHeight);
  auto pixels = picture.lockBits(gp::Bitmap::LockWrite);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) pixels.at(x, y) = Labelled(x, y);
  return picture;
}

// A virtual clock whose sleeps are recorded, each shown first to the test's hook.
class WatchedClock : public platform::VirtualClock {
 public:
  void sleepMs(platform::Millis ms) override {
    Sleeps.push_back(ms);
    if (OnSleep) OnSleep(ms);
    platform::VirtualClock::sleepMs(ms);
  }
  std::vector<platform::Millis> Sleeps;
  std::function<void(platform::Millis)> OnSleep;
};

class ScreenTools : public platform::win::testing::FreshRuntime {
 protected:
  ScreenTools() { vcl::SetDesktopPicture(&desktop_); }
  ~ScreenTools() override {
    vcl::Application().ModalDriver = nullptr;
    vcl::SetDesktopPicture(nullptr);
  }

  // The modal window's answer: run once with the window when it shows.
  void Drive(std::function<void()> input) {
    vcl::Application().ModalDriver = [this, input = std::move(input)](vcl::TCustomForm& form) {
      ++modalRuns_;
      input();
    };
  }

  // The picture saved where the tests' pictures go.
  static void SavePicture(const gp::Image& picture, const std::string& name) {
    const std::filesystem::path dir = CT_PICTURES_DIR;
    std::filesystem::create_directories(dir);
    picture.save(dir / name, gp::ImageFormat::Png);
  }

  gp::Bitmap desktop_ = LabelledDesktop();
  WatchedClock clock_;
  platform::ScopedClock useClock_{clock_};
  int modalRuns_ = 0;
};

}  // namespace annotation::testing
