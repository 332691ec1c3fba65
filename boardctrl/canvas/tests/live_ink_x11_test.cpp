// Translucent ink while the pen is still down, on a real X server (the test program's Xvfb):
// input through XTest (a second pen's through the pen messages a touch contact becomes), the
// canvas's main loop, the root read back. A highlighter stroke that crosses itself shows one
// even colour while it is held, the colour it keeps once released; two pens drawing at once
// each keep their own ink.

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "boardctrl/canvas/ruvo_image.h"
#include "boardctrl/canvas/tool_tables.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pages.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/zoomer.h"
#include "canvas_x11_fixture.h"
#include "platform/vcl/types.h"
#include "platform/win/windows.h"
#include "platform/x11_testing/display_harness.h"

namespace boardctrl {
// (Named: the suites of this test program are built as one unit.)
namespace live_ink_x11 {
namespace {

using platform::x11::testing::Colour;
using platform::x11::testing::Picture;
using platform::x11::testing::Rect;
namespace gp = platform::gdiplus;

constexpr int kLeft = 100, kTop = 100, kWidth = 400, kHeight = 300;
constexpr Rect kCanvas{kLeft, kTop, kLeft + kWidth, kTop + kHeight};
constexpr Colour kWhite = 0xFFFFFF;
// Highlighter inks (ARGB), half covering.
constexpr gp::ARGB kBlueInk = 0x802050F0, kRedInk = 0x80E03010;
// Opaque inks (ARGB) and the screen's colours of them.
constexpr gp::ARGB kOpaqueBlueInk = 0xFF2050F0, kOpaqueRedInk = 0xFFE03010;
constexpr Colour kOpaqueBlue = 0x2050F0, kOpaqueRed = 0xE03010;
constexpr int kLeftHeld = 1;  // MK_LBUTTON, as a moving pen's message carries it

bool Near(Colour a, Colour b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

class LiveInkX11 : public testing::CanvasX11Test {
 protected:
  void SetUp() override {
    CanvasX11Test::SetUp();
    canvas_ = ShowCanvas(kCanvas);
    ASSERT_NE(canvas_, nullptr);
  }
  // Every pen of the canvas draws highlighter strokes `width` wide in `ink`, keeping the tool.
  void UseHighlighter(gp::ARGB ink, float width) {
    canvas_->SetCommandType(tool::Pen);
    TRuvoDesignDataList& designs = canvas_->PenStates().Designs();
    for (int i = 0; i < designs.Count(); ++i) SetPen(designs.GetItem(i), ink, width);
    canvas_->ChangeCommandType(cmd::Create);
  }
  // The design data's pen draws strokes of the style and class (a highlighter's unless told)
  // `width` wide in `ink`.
  static void SetPen(TRuvoDesignData& design, gp::ARGB ink, float width,
                     TBoardPenStyleEnum style = bpsHighlightPen,
                     const TMetaClass& cls = THighlightPenMeta::MetaClassInfo()) {
    if (!design.CurrentPenData) return;
    design.CurrentPenData->SetStyle(style);
    TBoardPenEx& pen = *design.CurrentPenData->GetPen();
    pen.Brush()->SetSolidColor(ink);
    pen.SetWidth(width);
    design.InsertTemplate()->MetaClass = &cls;
    design.InsertTemplate()->DesignClass = &cls;
    design.KeepCommand = true;
  }
  // The canvas's pixels once it painted what was pending and the server shows it (two reads
  // alike).
  Picture Settled() { return SettledPixels(*canvas_, kCanvas); }
  void PostPen(platform::win::UINT msg, int penId, int x, int y, int keys = 0) {
    CanvasX11Test::PostPen(*canvas_, msg, penId, x, y, keys);
  }
  // The colours of the canvas's pixels other than the page's white, by how many show them.
  static std::map<Colour, int> InkColours(const Picture& shown) {
    std::map<Colour, int> colours;
    for (int y = kCanvas.top; y < kCanvas.bottom; ++y)
      for (int x = kCanvas.left; x < kCanvas.right; ++x)
        if (shown.at(x, y) != kWhite) ++colours[shown.at(x, y)];
    return colours;
  }
  static std::string Describe(const std::map<Colour, int>& colours) {
    std::string text;
    for (const auto& [colour, count] : colours) {
      char item[40];
      std::snprintf(item, sizeof item, " %06X x %d", colour, count);
      text += item;
    }
    return text;
  }

  TRuvoImage* canvas_ = nullptr;
};

// A figure of eight whose end runs over its start again: it crosses itself in the middle and
// lies over its own ink along its first part. Screen points a few pixels apart, as a pen moves.
std::vector<vcl::TPoint> FigureOfEight() {
  std::vector<vcl::TPoint> points;
  const int cx = kLeft + 200, cy = kTop + 150;
  for (double t = 0; t <= 2 * std::numbers::pi + 0.6; t += 0.03)
    points.push_back({static_cast<int>(std::lround(cx + 140 * std::sin(t))),
                      static_cast<int>(std::lround(cy + 80 * std::sin(2 * t)))});
  return points;
}

TEST_F(LiveInkX11, AHeldTranslucentStrokeCrossingItselfShowsOneColourThatItKeepsWhenReleased) {
  const std::vector<vcl::TPoint> path = FigureOfEight();
  const int cx = kLeft + 200, cy = kTop + 150;
  for (int zoom : {100, 75, 200}) {
    SCOPED_TRACE(zoom);
    canvas_->Graphic()->Clear();
    canvas_->Graphic()->CurrentPage()->Zoomer().SetZoomRate(zoom);
    UseHighlighter(kBlueInk, 20.0f * 100 / zoom);  // 20 pixels wide at every zoom
    canvas_->Invalidate();
    Settled();
    screen_.moveTo(path[0].X, path[0].Y);
    screen_.press();
    for (const vcl::TPoint& p : path) screen_.moveTo(p.X, p.Y);
    const Picture held = Settled();
    // The ink once over the page, where the stroke passes once.
    const Colour once = held.at(kLeft + 200 + 140, kTop + 150 - 2);
    ASSERT_NE(once, kWhite) << screen_.saveRoot("held-" + std::to_string(zoom));
    const std::map<Colour, int> colours = InkColours(held);
    EXPECT_EQ(colours.size(), 1u) << "held:" << Describe(colours) << " " << screen_.saveRoot("held-" + std::to_string(zoom));
    EXPECT_GT(colours.begin()->second, 5000);
    EXPECT_EQ(held.at(cx, cy), once) << "the crossing";
    EXPECT_EQ(held.at(path[3].X, path[3].Y), once) << "where the end ran over the start";

    screen_.release();
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 1; }));
    const Picture released = Settled();
    // The finished stroke is smoothed: its rim differs; inside, it is the held ink.
    int inside = 0, differing = 0;
    for (int y = kCanvas.top + 1; y < kCanvas.bottom - 1; ++y)
      for (int x = kCanvas.left + 1; x < kCanvas.right - 1; ++x) {
        bool interior = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) interior = interior && held.at(x + dx, y + dy) == once;
        if (!interior) continue;
        ++inside;
        differing += !Near(released.at(x, y), once, 2);
      }
    EXPECT_GT(inside, 4000);
    EXPECT_EQ(differing, 0) << screen_.saveRoot("released-" + std::to_string(zoom));
    EXPECT_TRUE(Near(released.at(cx, cy), once, 2));
  }
}

// The host clears the page while a highlighter stroke is held (the overlay's clean): the stroke
// is cut short, and its ink goes with it for good, the release reaching the select tool.
TEST_F(LiveInkX11, AHeldStrokeTheHostCutsShortLeavesNoInk) {
  UseHighlighter(kBlueInk, 20);
  Settled();
  screen_.moveTo(kLeft + 60, kTop + 150);
  screen_.press();
  for (int step = 1; step <= 20; ++step) screen_.moveTo(kLeft + 60 + 10 * step, kTop + 150 + 3 * step);
  ASSERT_FALSE(InkColours(Settled()).empty()) << "no ink while held";
  canvas_->DeleteAll();
  const Picture cut = Settled();
  EXPECT_TRUE(InkColours(cut).empty()) << "cut short:" << Describe(InkColours(cut)) << " " << screen_.saveRoot("cut");
  screen_.release();
  const Picture released = Settled();
  EXPECT_EQ(canvas_->Graphic()->CurrentConts()->Count(), 0);
  EXPECT_TRUE(InkColours(released).empty()) << "released:" << Describe(InkColours(released)) << " "
                                            << screen_.saveRoot("released");
}

TEST_F(LiveInkX11, TwoPensDrawingAtOnceEachKeepTheirOwnInk) {
  // Pen 3's design data, made before it first draws.
  TRuvoDesignDataList& designs = canvas_->PenStates().Designs();
  designs.SetCurrent(3);
  designs.SetCurrent(0);
  UseHighlighter(kBlueInk, 16);
  SetPen(*designs.FindByPenId(3), kRedInk, 16);
  GetMultiPenList().SetEnabled(true);
  Settled();
  // Pen 0 (the mouse) across, pen 3 (a touch contact's pen messages) down through it, a step
  // each in turn; each goes on over where the other has been.
  const int y0 = kTop + 150, x3 = 200;
  screen_.moveTo(kLeft + 60, y0);
  screen_.press();
  PostPen(WM_PEN_LBUTTONDOWN, 3, x3, 40);
  for (int step = 1; step <= 30; ++step) {
    screen_.moveTo(kLeft + 60 + 10 * step, y0);
    PostPen(WM_PEN_MOUSEMOVE, 3, x3, 40 + 7 * step, kLeftHeld);
  }
  const Picture held = Settled();
  const Colour blue = held.at(kLeft + 100, y0), red = held.at(kLeft + x3, kTop + 80);
  const Colour crossing = held.at(kLeft + x3, y0);
  EXPECT_NE(blue, kWhite);
  EXPECT_NE(red, kWhite);
  EXPECT_NE(blue, red);
  for (const Colour c : {kWhite, blue, red}) EXPECT_NE(crossing, c) << "both inks cross there";
  // Away from where they cross, the page and each pen's own ink, once, are all that shows.
  int strange = 0;
  for (int y = kCanvas.top; y < kCanvas.bottom; ++y)
    for (int x = kCanvas.left; x < kCanvas.right; ++x) {
      const Colour c = held.at(x, y);
      const bool nearCrossing = std::abs(x - (kLeft + x3)) <= 10 && std::abs(y - y0) <= 10;
      strange += !nearCrossing && c != kWhite && c != blue && c != red;
    }
  EXPECT_EQ(strange, 0) << screen_.saveRoot("two-pens");
  for (int x = kLeft + 70; x < kLeft + 350; x += 5)
    if (std::abs(x - (kLeft + x3)) > 12) {
      EXPECT_EQ(held.at(x, y0), blue) << x;
    }
  for (int y = kTop + 50; y < kTop + 245; y += 5)
    if (std::abs(y - y0) > 12) {
      EXPECT_EQ(held.at(kLeft + x3, y), red) << y;
    }

  screen_.release();
  PostPen(WM_PEN_LBUTTONUP, 3, x3, 250);
  ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
  const Picture released = Settled();
  EXPECT_TRUE(Near(released.at(kLeft + 100, y0), blue, 2));
  EXPECT_TRUE(Near(released.at(kLeft + x3, kTop + 80), red, 2));
}

// Two opaque pens held at once over a paint: the paint draws the page without the strokes in
// progress, and each pen's next move lays its own whole stroke again, so that both show whole
// while held, as the page shows them once they are released.
TEST_F(LiveInkX11, TwoOpaquePensHeldOverAPaintEachShowTheirWholeStroke) {
  TRuvoDesignDataList& designs = canvas_->PenStates().Designs();
  designs.SetCurrent(3);
  designs.SetCurrent(0);
  canvas_->SetCommandType(tool::Pen);
  const TMetaClass& normalPen = TNormalPenMeta::MetaClassInfo();
  SetPen(*designs.FindByPenId(0), kOpaqueBlueInk, 9, bpsNormalPen, normalPen);
  SetPen(*designs.FindByPenId(3), kOpaqueRedInk, 5, bpsNormalPen, normalPen);
  canvas_->ChangeCommandType(cmd::Create);
  GetMultiPenList().SetEnabled(true);
  Settled();
  // Pen 0 (the mouse) across, pen 3 down through it, a step each in turn; the paint comes
  // halfway, before they cross.
  const int y0 = 150, x3 = 200;
  const auto step = [&](int i) {
    screen_.moveTo(kLeft + 60 + 10 * i, kTop + y0);
    PostPen(WM_PEN_MOUSEMOVE, 3, x3, 40 + 7 * i, kLeftHeld);
  };
  screen_.moveTo(kLeft + 60, kTop + y0);
  screen_.press();
  PostPen(WM_PEN_LBUTTONDOWN, 3, x3, 40);
  for (int i = 1; i <= 12; ++i) step(i);
  canvas_->Invalidate();
  Settled();
  for (int i = 13; i <= 30; ++i) step(i);
  const Picture held = Settled();
  // The view painted whole while they are still held, and once both are released, inks the
  // pixels the held ink did (the rims of the caps shade apart a little: smoothed there).
  const auto inkedApart = [](const Picture& a, const Picture& b) {
    const auto inked = [](Colour c) { return !Near(c, kWhite, 48); };
    int differing = 0;
    for (int y = kCanvas.top; y < kCanvas.bottom; ++y)
      for (int x = kCanvas.left; x < kCanvas.right; ++x) differing += inked(a.at(x, y)) != inked(b.at(x, y));
    return differing;
  };
  canvas_->Invalidate();
  EXPECT_EQ(inkedApart(held, Settled()), 0) << screen_.saveRoot("repainted");
  // Along each stroke, away from where they cross, its own ink all the way.
  for (int x = 70; x < 350; x += 5)
    if (std::abs(x - x3) > 8) {
      EXPECT_TRUE(Near(held.at(kLeft + x, kTop + y0), kOpaqueBlue, 2)) << "pen 0 at x " << x;
    }
  for (int y = 50; y < 250; y += 5)
    if (std::abs(y - y0) > 8) {
      EXPECT_TRUE(Near(held.at(kLeft + x3, kTop + y), kOpaqueRed, 2)) << "pen 3 at y " << y;
    }

  screen_.release();
  ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 1; }));
  PostPen(WM_PEN_LBUTTONUP, 3, x3, 40 + 7 * 30);
  ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
  const Picture released = Settled();
  EXPECT_EQ(inkedApart(held, released), 0) << screen_.saveRoot("released");
}

}  // namespace
}  // namespace live_ink_x11
}  // namespace boardctrl
