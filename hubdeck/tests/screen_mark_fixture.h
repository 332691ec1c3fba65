#pragma once
// A screen-marking test's world: Hubdeck's command hub in the test's folders, a desktop picture
// under every window of the virtual screen, the sibling program's main window (counting the
// overlay's mouse messages) and the end of Hubdeck recorded instead of carried out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/common_fn.h"
#include "command_hub.h"
#include "hub_fixture.h"
#include "mouse_catcher.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/screen.h"
#include "platform/win/windows.h"
#include "screen_mark_command.h"
#include "screen_mark_form.h"
#include "stroke_testing.h"

namespace hubdeck::testing {

namespace gp = platform::gdiplus;

// The desktop: vertical bands of two light colours, none of them black, red or the key colour.
constexpr gp::ARGB kDeskA = 0xFFE8E0B0, kDeskB = 0xFFB0D8A0;
constexpr int kDeskBand = 40;
constexpr gp::ARGB kBlack = 0xFF000000, kRed = 0xFFFF0000;

class ScreenMarkFixture : public HubFixture {
 protected:
  // `screenSize` ("WIDTHxHEIGHT") before any window is made.
  explicit ScreenMarkFixture(const char* screenSize = "1920x1080") {
    env_.set("CT_SCREEN_SIZE", screenSize);
  }
  ~ScreenMarkFixture() override {
    vcl::SetDesktopPicture(nullptr);
    if (sibling_) platform::win::DestroyWindow(sibling_);
  }

  void SetUp() override {
    const int w = platform::win::GetScreenWidth(), h = platform::win::GetScreenHeight();
    gp::Bitmap desk(w, h);
    {
      gp::Graphics g(desk);
      g.clear(kDeskA);
      for (int x = kDeskBand; x < w; x += 2 * kDeskBand)
        g.fillRectangle(gp::Brush::solid(kDeskB), gp::RectF{float(x), 0, float(kDeskBand), float(h)});
    }
    vcl::SetDesktopPicture(&desk);
  }

  // The desktop's colour at a screen point.
  static gp::ARGB Desk(int x, int /*y*/) { return (x / kDeskBand) % 2 ? kDeskB : kDeskA; }
  // The composed pixel shows the desktop: the catcher above it at alpha 1 moves no channel by
  // more than one step.
  static bool ShowsDesk(const gp::Bitmap& shot, int x, int y) {
    const gp::ARGB s = shot.pixel(x, y), d = Desk(x, y);
    for (int shift : {0, 8, 16})
      if (std::abs(int((s >> shift) & 0xFF) - int((d >> shift) & 0xFF)) > 1) return false;
    return true;
  }

  // A tttScreenMark command with the given members (JSON without braces).
  void Mark(const std::string& members) { hub_.ChooseTool(R"({"toolName":"tttScreenMark",)" + members + "}"); }
  void Clean() { hub_.ChooseTool(R"({"toolName":"tttCleanScreenMark"})"); }

  TScreenMarkCommand& Marking() { return hub_.ScreenMark(); }
  TScreenMarkForm& Overlay() {
    EXPECT_NE(Marking().Overlay(), nullptr);
    return *Marking().Overlay();
  }
  int Strokes() {
    TOneStrokeInfoList* list = Marking().Overlay() ? Marking().Overlay()->StrokeList() : nullptr;
    return list ? list->Count() : -1;
  }

  // The sibling program's main window, counting the overlay's mouse messages.
  void OpenSibling() {
    sibling_ = platform::win::CreateWindow(zorv::TCommonfn::SiblingWindowClass(4), "",
                                           [this](platform::win::HWND, platform::win::UINT msg, platform::win::WPARAM w,
                                                  platform::win::LPARAM l) -> platform::win::LRESULT {
                                             if (msg == WM_SCREENMARK_MOUSE && w == 0 && l == 0) ++siblingMessages_;
                                             return 0;
                                           });
    ASSERT_NE(sibling_, 0u);
  }

  std::string PagePath(int activity, int file, int page) const {
    return (DataDir() / std::to_string(activity) / "2026-03-10" / std::to_string(file) / (std::to_string(page) + ".stos"))
        .string();
  }

  int ended_ = 0;
  TCommandHub hub_{Logger(), 0, nullptr, [this] { ++ended_; }};
  platform::win::HWND sibling_ = 0;
  int siblingMessages_ = 0;
};

}  // namespace hubdeck::testing
