// A board pen drawing with multi-pen mode off, on the test program's Xvfb: its mouse input
// carries the pen's number as extra information (which has no way through the server, so it is
// handed to the canvas's window as the system would), the main loop paints, the root is read
// back. Every lift of the pen ends its stroke: hovering afterwards draws nothing.

#include <string>

#include "boardctrl/canvas/ruvo_image.h"
#include "boardctrl/canvas/tool_tables.h"
#include "canvas_x11_fixture.h"
#include "platform/vcl/types.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/input.h"
#include "platform/x11_testing/display_harness.h"

namespace boardctrl {
// (Named: the suites of this test program are built as one unit.)
namespace board_pen_x11 {
namespace {

using platform::x11::testing::Colour;
using platform::x11::testing::Picture;
using platform::x11::testing::Rect;

constexpr int kLeft = 100, kTop = 100, kWidth = 400, kHeight = 300;
constexpr Rect kCanvas{kLeft, kTop, kLeft + kWidth, kTop + kHeight};
constexpr Colour kWhite = 0xFFFFFF;
constexpr int kPen = 3;

class BoardPenX11 : public testing::CanvasX11Test {
 protected:
  void SetUp() override {
    CanvasX11Test::SetUp();
    canvas_ = ShowCanvas(kCanvas);
    ASSERT_NE(canvas_, nullptr);
    canvas_->SetCommandType(tool::Pen);
    Settled();
  }
  // The pen's input at a client point of the canvas (the page's, at 100 %).
  static void Down(int x, int y, vcl::TMouseButton button = vcl::mbLeft) {
    vcl::SendMouseDown(button, kLeft + x, kTop + y, {}, kPen);
  }
  static void Up(int x, int y, vcl::TMouseButton button = vcl::mbLeft) {
    vcl::SendMouseUp(button, kLeft + x, kTop + y, {}, kPen);
  }
  static void MoveTo(int x, int y) { vcl::SendMouseMove(kLeft + x, kTop + y, {}, kPen); }
  // The double click the system makes of the pen's second tap, in place of its press.
  static void DoubleDown(int x, int y) {
    const platform::win::ScopedMessageExtraInfo pen(kPen);
    vcl::DeliverDoubleClick(vcl::WindowFromScreenPoint(kLeft + x, kTop + y), vcl::mbLeft, kLeft + x, kTop + y, {});
  }
  // The pen hovering from left to right along a row of the canvas.
  static void HoverAlong(int y, int fromX, int toX) {
    for (int x = fromX; x <= toX; x += 10) MoveTo(x, y);
  }
  Picture Settled() { return SettledPixels(*canvas_, kCanvas); }
  // Inked (not white) pixels of the canvas outside the given client rectangles.
  static int InkOutside(const Picture& shown, std::initializer_list<Rect> kept) {
    int ink = 0;
    for (int y = kCanvas.top; y < kCanvas.bottom; ++y)
      for (int x = kCanvas.left; x < kCanvas.right; ++x) {
        bool inKept = false;
        for (const Rect& r : kept) inKept = inKept || r.contains(x - kLeft, y - kTop);
        ink += !inKept && shown.at(x, y) != kWhite;
      }
    return ink;
  }

  TRuvoImage* canvas_ = nullptr;
};

TEST_F(BoardPenX11, ADoubleTapEndsAtItsLiftAndALaterStrokeDrawsOnItsOwn) {
  Down(60, 60);
  Up(60, 60);
  DoubleDown(60, 60);
  Up(60, 60);
  HoverAlong(150, 100, 300);
  const Rect tap{40, 40, 80, 80};
  EXPECT_EQ(InkOutside(Settled(), {tap}), 0) << "the hover drew " << screen_.saveRoot("hover after a double tap");

  Down(100, 250);
  for (int x = 110; x <= 300; x += 10) MoveTo(x, 250);
  Up(300, 250);
  const Rect stroke{90, 235, 310, 265};
  const Picture shown = Settled();
  EXPECT_GT(shown.count({kLeft + 120, kTop + 240, kLeft + 280, kTop + 260}, kWhite), 0);
  EXPECT_LT(shown.count({kLeft + 120, kTop + 240, kLeft + 280, kTop + 260}, kWhite), 160 * 20)
      << "the stroke shows " << screen_.saveRoot("later stroke");
  EXPECT_EQ(InkOutside(shown, {tap, stroke}), 0) << "the stroke is one of its own " << screen_.saveRoot("later stroke");
}

TEST_F(BoardPenX11, ABarrelClickDuringAStrokeLeavesTheTipsLiftEndingIt) {
  Down(100, 100);
  for (int x = 110; x <= 200; x += 10) MoveTo(x, 100);
  Down(200, 100, vcl::mbRight);
  Up(200, 100, vcl::mbRight);
  for (int x = 210; x <= 300; x += 10) MoveTo(x, 100);
  Up(300, 100);
  HoverAlong(200, 100, 300);
  const Rect stroke{90, 85, 310, 115};
  EXPECT_EQ(InkOutside(Settled(), {stroke}), 0) << "the hover drew " << screen_.saveRoot("hover after a barrel click");
}

}  // namespace
}  // namespace board_pen_x11
}  // namespace boardctrl
