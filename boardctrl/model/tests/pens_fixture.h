#pragma once
// The fixture of the pen, eraser and fill tests: the board harness with those classes
// registered (in the registry's order) and time on a virtual clock, so points carry the tick
// counts a test chooses and timers tick when the test says.

#include <gtest/gtest.h>

#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/image.h"
#include "platform/main_loop.h"
#include "platform/vcl/forms.h"
#include "platform/virtual_clock.h"

namespace boardctrl::testing {

class PensTest : public BoardTest {
 protected:
  PensTest() {
    RegisterEraserMetas();
    RegisterFillMeta();
    RegisterPenMetas();
    // Tick count 0 means "no point yet" to the art pens.
    clock_.advance(1000);
    Loop();  // the program's main loop, which the timers need
  }

  // The main loop of this thread, on which the timers run.
  static platform::MainLoop& Loop() { return vcl::Application().Loop(); }
  // Moves virtual time on by `ms` in steps of `step`, running the timers due after each.
  void Advance(platform::Millis ms, platform::Millis step) {
    for (platform::Millis t = 0; t < ms; t += step) {
      clock_.advance(step);
      Loop().processPending();
    }
  }
  platform::VirtualClock& Clock() { return clock_; }

  // The number of inked pixels in column x.
  static int InkRows(const platform::gdiplus::Bitmap& bitmap, int x) {
    int n = 0;
    for (int y = 0; y < bitmap.height(); ++y) n += Ink(bitmap, x, y);
    return n;
  }
  static bool SameBitmaps(const platform::gdiplus::Bitmap& a, const platform::gdiplus::Bitmap& b) {
    for (int x = 0; x < a.width(); ++x)
      for (int y = 0; y < a.height(); ++y)
        if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
  }
  static bool Blank(const platform::gdiplus::Bitmap& bitmap) {
    for (int x = 0; x < bitmap.width(); ++x)
      for (int y = 0; y < bitmap.height(); ++y)
        if (Ink(bitmap, x, y)) return false;
    return true;
  }

 private:
  platform::VirtualClock clock_;
  platform::ScopedClock useClock_{clock_};
};

}  // namespace boardctrl::testing
