#pragma once
// Board canvases on a borderless form on the test program's Xvfb: input goes through XTest and
// what shows is read back from the root.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "boardctrl/canvas/mouse_data.h"
#include "boardctrl/canvas/ruvo_image.h"
#include "boardctrl/testing/scoped_multi_pen_list.h"
#include "boardctrl/testing/scoped_pen_slots.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/win/windows.h"
#include "platform/win_testing/runtime_fixture.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/display_harness.h"

namespace boardctrl::testing {

class CanvasX11Test : public platform::win::testing::FreshRuntime {
 protected:
  using Rect = platform::x11::testing::Rect;

  void SetUp() override {
    ASSERT_FALSE(screen_.name().empty()) << "Xvfb did not start";
    ResetScreen();
    platform::x11::UseDisplay({});
    ASSERT_TRUE(vcl::ConnectDisplay(screen_.name()));
    form_ = std::make_unique<vcl::TForm>();
    form_->SetBorderStyle(vcl::bsNone);
  }
  void TearDown() override {
    form_.reset();
    vcl::DisconnectDisplay();
  }
  // The desktop the case starts on: a person's (a manager, another program holding the keys).
  virtual void ResetScreen() { screen_.reset(); }
  // The form on the screen's rectangle, shown; true once its (white) page shows inside it.
  bool ShowForm(const Rect& bounds) {
    form_->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    form_->Show();
    return screen_.waitForRegion({bounds.left + 5, bounds.top + 5, bounds.left + 6, bounds.top + 6}, 0xFFFFFF);
  }

  // A board canvas filling the form, without the page-number line, the form shown on the
  // screen's rectangle; none when its page did not show.
  TRuvoImage* ShowCanvas(const Rect& bounds) {
    auto* canvas = new TRuvoImage(form_.get());  // owned by the form
    canvas->SetBounds(0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top);
    canvas->ShowPageNumber = false;
    return ShowForm(bounds) ? canvas : nullptr;
  }

  // The region's pixels once the control painted what was pending and the server shows it
  // (two reads alike).
  platform::x11::testing::Picture SettledPixels(const vcl::TControl& control, const Rect& region) {
    platform::x11::testing::Picture shot;
    const bool settled = screen_.waitUntil([&] {
      if (control.NeedsPaint()) return false;
      platform::x11::testing::Picture again = screen_.grab(region);
      const bool same = again == shot;
      shot = std::move(again);
      return same;
    });
    EXPECT_TRUE(settled) << "the canvas never settled";
    return shot;
  }

  // A pen message to the canvas at a client point (the page's, at 100 %), as a touch contact
  // or a board pen sends it, handled by its main loop: the pen is down there, or lifted.
  void PostPen(TRuvoCustomImage& canvas, platform::win::UINT msg, int penId, int x, int y, int keys = 0) {
    platform::win::PostMessage(canvas.Handle(), msg, platform::win::MakeWParam(keys, penId),
                               platform::win::MakeLParam(x, y));
    EXPECT_TRUE(screen_.waitUntil([&] {
      const TMouseData* mouse = canvas.MouseDataList()->FindByPenId(penId);
      if (!mouse) return false;
      if (msg == WM_PEN_LBUTTONUP) return !mouse->Pressed;
      // A press adds a point a pixel past its own, which the first move replaces.
      const TShapePointList& points = *mouse->Points();
      const auto at = [&](int i) { return i >= 0 && points.GetPointAt(i).X == float(x) && points.GetPointAt(i).Y == float(y); };
      return mouse->Pressed && (at(points.Count() - 1) || at(points.Count() - 2));
    })) << msg << " at " << x << "," << y;
  }

  platform::x11::testing::Display& screen_ = platform::x11::testing::Display::shared();
  // What a test changes of the process's board state goes back after its canvases.
  ScopedMultiPenList multiPens_;
  ScopedPenSlots penSlots_;
  std::unique_ptr<vcl::TForm> form_;
};

}  // namespace boardctrl::testing
