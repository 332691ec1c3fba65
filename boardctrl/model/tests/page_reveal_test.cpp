#include "boardctrl/model/page_reveal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <vector>
#include <string>

#include "base/gdip_fn.h"
#include "page_test_support.h"
#include "platform/core_testing/test_folder.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::CountingControl;
using testing::kBlue;
using testing::kRed;

constexpr gp::ARGB kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// A new cover bound to an 800 x 600 control.
class PageReveal : public ::testing::Test {
 protected:
  PageReveal() : control_(800, 600) {
    reveal_.SetSurface(control_.CoverSurface());
    control_.Reset();
  }
  void Drag(int fromX, int fromY, int toX, int toY) {
    reveal_.MouseDown(mbLeft, fromX, fromY);
    reveal_.MouseMove(toX, toY);
    reveal_.MouseUp(mbLeft, toX, toY);
  }
  void Edges(int l, int t, int r, int b) {
    reveal_.RevealL = l;
    reveal_.RevealT = t;
    reveal_.RevealR = r;
    reveal_.RevealB = b;
  }
  gp::Bitmap Drawn(int width = 800, int height = 600) {
    gp::Bitmap bitmap(width, height);
    gp::Graphics graphics(bitmap);
    graphics.clear(kWhite);
    reveal_.Draw(graphics);
    return bitmap;
  }
  CountingControl control_;
  TPicBkReveal reveal_;
};

TEST_F(PageReveal, HandleStripsAndTheInsideMakeTheParts) {
  EXPECT_EQ(reveal_.HandleImage(0).width(), 25);
  EXPECT_EQ(reveal_.HandleImage(0).height(), 66);
  EXPECT_EQ(reveal_.HandleImage(1).width(), 66);
  EXPECT_EQ(reveal_.HandleImage(1).height(), 25);
  struct Row {
    int x, y, part, cursor;
  } rows[] = {
      {10, 300, 1, 301}, {10, 10, 2, 302},   {400, 10, 3, 300},  {790, 10, 4, 303},  {790, 300, 5, 301},
      {790, 590, 6, 302}, {400, 590, 7, 300}, {10, 590, 8, 303},  {400, 300, 9, 310}, {25, 300, 9, 310},
      {24, 300, 1, 301}, {775, 300, 5, 301}, {774, 300, 9, 310}, {800, 300, 0, -3},  {-1, 300, 0, -3},
  };
  control_.SetCursor(vcl::crCross);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y));
    EXPECT_EQ(reveal_.HitTest(row.x, row.y), row.part);
    reveal_.MouseMove(row.x, row.y);
    EXPECT_EQ(control_.Cursor(), row.cursor);  // the saved cursor (the cross) off the cover
  }
  EXPECT_FALSE(reveal_.Contains(0, 0));
  EXPECT_TRUE(reveal_.Contains(1, 1));
  EXPECT_FALSE(reveal_.Contains(800, 300));
  // Pulled back, the strips follow the edges.
  Edges(100, 50, 200, 60);
  EXPECT_EQ(reveal_.HitTest(110, 300), 1);
  EXPECT_EQ(reveal_.HitTest(90, 300), 0);
  EXPECT_EQ(reveal_.HitTest(590, 530), 6);
  EXPECT_EQ(reveal_.HitTest(610, 300), 0);
  EXPECT_FALSE(reveal_.Contains(100, 300));
  EXPECT_TRUE(reveal_.Contains(101, 300));
  TPicBkReveal unbound;
  EXPECT_EQ(unbound.HitTest(10, 300), 0);
  EXPECT_FALSE(unbound.Contains(400, 300));
}

TEST_F(PageReveal, EdgeDragsStopAtTheControlAndBeforeTheOppositeEdge) {
  struct Row {
    const char* name;
    int l, t, r, b;  // before
    int fromX, fromY, toX, toY;
    int L, T, R, B;  // after
  } rows[] = {
      {"left far right", 0, 0, 0, 0, 10, 300, 910, 300, 734, 0, 0, 0},  // 66 before the right edge
      {"left past the control", 0, 0, 0, 0, 10, 300, -50, 300, 0, 0, 0, 0},
      {"left in", 0, 0, 0, 0, 10, 300, 110, 280, 100, 0, 0, 0},
      {"top down", 0, 0, 0, 0, 400, 10, 420, 130, 0, 120, 0, 0},
      {"top far down", 0, 0, 0, 0, 400, 10, 400, 900, 0, 534, 0, 0},
      {"right in", 0, 0, 0, 0, 790, 300, 690, 300, 0, 0, 100, 0},
      {"right out", 0, 0, 50, 0, 740, 300, 900, 300, 0, 0, 0, 0},
      {"bottom far up", 0, 0, 0, 0, 400, 590, 400, -300, 0, 0, 0, 534},
      {"top-left", 0, 0, 0, 0, 10, 10, 60, 40, 50, 30, 0, 0},
      {"bottom-right", 0, 0, 0, 0, 790, 590, 740, 560, 0, 0, 50, 30},
      {"top-right", 0, 0, 0, 0, 790, 10, 740, 40, 0, 30, 50, 0},
      {"bottom-left", 0, 0, 0, 0, 10, 590, 60, 560, 50, 0, 0, 30},
      {"move right by 50", 0, 0, 20, 0, 400, 300, 450, 300, 50, 0, 0, 0},
      {"move left and up", 100, 100, 100, 100, 400, 300, 300, 250, 0, 50, 200, 150},
      // The left edge stops 66 before the right one, which still moves.
      {"move a narrow cover", 600, 0, 134, 0, 630, 300, 680, 300, 600, 0, 84, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Edges(row.l, row.t, row.r, row.b);
    control_.Reset();
    Drag(row.fromX, row.fromY, row.toX, row.toY);
    EXPECT_EQ(reveal_.RevealL, row.L);
    EXPECT_EQ(reveal_.RevealT, row.T);
    EXPECT_EQ(reveal_.RevealR, row.R);
    EXPECT_EQ(reveal_.RevealB, row.B);
    EXPECT_EQ(control_.Painted(), 1);
    EXPECT_FALSE(reveal_.Dragging());
  }
}

// A drag paints again only what the cover covered or covers now (with room for its handles):
// the rest of the control shows what it showed.
TEST_F(PageReveal, ADragPaintsOnlyWhereTheCoverWasOrIs) {
  Edges(0, 0, 400, 0);
  control_.Reset();
  reveal_.MouseDown(mbLeft, 10, 300);
  reveal_.MouseMove(110, 300);
  EXPECT_EQ(control_.Painted(), 1);
  const int reach = 66;  // the handles' longest side
  EXPECT_EQ(control_.LastPainted(), (vcl::TRect{0, 0, 400 + reach, 600}));
}

// A paint of a part of the control (its clip) draws the cover there only: a see-through cover
// drawn past it would darken what the control kept there twice.
TEST_F(PageReveal, ACoverDrawnWithinAClipLeavesTheRest) {
  reveal_.SetRevealAlpha(128);
  gp::Bitmap bitmap(800, 600);
  gp::Graphics graphics(bitmap);
  graphics.clear(kWhite);
  graphics.setClip(gp::RectF{0, 0, 400, 600});
  reveal_.Draw(graphics);
  EXPECT_NE(bitmap.pixel(200, 200), kWhite);
  EXPECT_EQ(bitmap.pixel(600, 200), kWhite);
  EXPECT_EQ(bitmap.pixel(787, 300), kWhite);  // the right handle
}

// A stretched or fitted picture takes a new size at every move of an edge; after the release
// the control shows the picture as a cover drawn afresh with the same edges shows it: what the
// drag drew last, or, when that was not it, what the paint the release asks for draws.
TEST_F(PageReveal, AfterADragThePictureIsShownAsDrawnAfresh) {
  zorv::TZorvImageEx picture;
  picture.SetSize(97, 61);
  for (int y = 0; y < 61; ++y)
    for (int x = 0; x < 97; ++x)
      picture.GetBitmap()->setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 2 % 256) << 16 |
                                              static_cast<std::uint32_t>(y * 4 % 256) << 8 |
                                              static_cast<std::uint32_t>((x ^ y) * 8 % 256));
  reveal_.SetBkGraphic(&picture);
  for (TBkGraphicPosEnum pos : {bgpFill, bgpFit, bgpStretch}) {
    SCOPED_TRACE(::testing::Message() << "layout " << int(pos));
    reveal_.BkGraphicPos = pos;
    Edges(0, 0, 0, 0);
    Drawn();
    reveal_.MouseDown(mbLeft, 5, 300);
    gp::Bitmap shown(1, 1);
    for (int x = 25; x <= 125; x += 20) {
      reveal_.MouseMove(x, 300);
      shown = Drawn();  // what the control's paint draws meanwhile
    }
    control_.Reset();
    reveal_.MouseUp(mbLeft, 125, 300);
    if (control_.Invalidated()) shown = Drawn();
    TPicBkReveal fresh;
    fresh.SetSurface(control_.CoverSurface());
    fresh.SetBkGraphic(&picture);
    fresh.BkGraphicPos = pos;
    fresh.RevealL = reveal_.RevealL;
    gp::Bitmap afresh(800, 600);
    {
      gp::Graphics g(afresh);
      g.clear(kWhite);
      fresh.Draw(g);
    }
    int differing = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (shown.pixel(x, y) != afresh.pixel(x, y) && differing++ < 3)
          ADD_FAILURE() << x << ", " << y << ": " << std::hex << shown.pixel(x, y) << " not " << afresh.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(PageReveal, EdgesFromADocumentAreMovedIn64Bits) {
  const int max = std::numeric_limits<int>::max(), min = std::numeric_limits<int>::min();
  Edges(min, min, max, max);
  EXPECT_EQ(reveal_.HitTest(400, 300), 0);
  EXPECT_TRUE(reveal_.Contains(400, 300) == false);
  EXPECT_EQ(Drawn().pixel(400, 300), kWhite);  // edges crossing cover nothing
  Edges(min, 0, 0, 0);
  reveal_.MouseDown(mbLeft, 400, 300);  // inside
  reveal_.MouseMove(300, 300);
  EXPECT_EQ(reveal_.RevealL, 0);
  Edges(400, 0, 400, 0);  // edges meeting
  EXPECT_EQ(Drawn().pixel(400, 300), kWhite);
}

TEST_F(PageReveal, ARightClickOnTheCoverClosesItAndPutsTheCursorBack) {
  reveal_.SetRevealOn(true);
  control_.SetCursor(vcl::crCross);
  control_.Reset();
  reveal_.MouseMove(400, 300);
  EXPECT_EQ(control_.Cursor(), 310);
  reveal_.MouseMove(10, 300);
  EXPECT_EQ(control_.Cursor(), 301);
  reveal_.MouseUp(mbRight, 810, 300);  // off the cover: nothing
  EXPECT_TRUE(reveal_.GetRevealOn());
  reveal_.MouseUp(mbRight, 400, 300);
  EXPECT_FALSE(reveal_.GetRevealOn());
  EXPECT_EQ(control_.Cursor(), vcl::crCross);
  EXPECT_TRUE(control_.Invalidated());
}

TEST_F(PageReveal, SwitchedOnTwiceTheCoverWaitsForAPress) {
  Drag(10, 300, 110, 300);
  ASSERT_EQ(reveal_.RevealL, 100);
  reveal_.SetRevealOn(false);
  reveal_.SetRevealOn(true);
  reveal_.SetRevealOn(true);
  EXPECT_FALSE(reveal_.Dragging());
  reveal_.MouseMove(300, 300);  // hovering moves nothing
  EXPECT_EQ(reveal_.RevealL, 100);
  Drag(110, 300, 160, 300);  // and the first press grabs
  EXPECT_EQ(reveal_.RevealL, 150);
}

TEST_F(PageReveal, ColourAndAlphaAreSetApart) {
  EXPECT_EQ(reveal_.GetRevealAlpha(), 255);
  EXPECT_EQ(reveal_.GetRevealColor(), 0u);
  reveal_.SetRevealAlpha(128);
  EXPECT_TRUE(control_.Invalidated());
  control_.Reset();
  reveal_.SetRevealColor(0x0000FF);  // red as a COLORREF
  EXPECT_TRUE(control_.Invalidated());
  EXPECT_EQ(reveal_.GetRevealAlpha(), 128);
  EXPECT_EQ(reveal_.GetRevealColor(), 0x0000FFu);
  control_.Reset();
  reveal_.SetRevealColor(0x0000FF);
  reveal_.SetRevealAlpha(128);
  EXPECT_FALSE(control_.Invalidated());
  const gp::ARGB half = Drawn().pixel(400, 300);
  EXPECT_EQ(testing::RedOf(half), 255);
  EXPECT_NEAR(testing::GreenOf(half), 127, 2);
  const std::string saved = reveal_.SaveToString(zorv::TBaseFlavour::Annotation);
  TPicBkReveal loaded;
  loaded.LoadFromString(saved);
  EXPECT_EQ(loaded.GetRevealAlpha(), 128);
  EXPECT_EQ(loaded.GetRevealColor(), 0x0000FFu);
}

TEST_F(PageReveal, ThePictureIsPlacedByItsStyleInsideTheCover) {
  struct Row {
    const char* name;
    TBkGraphicPosEnum pos;
    float dpi;
    std::vector<std::pair<gp::Point, gp::ARGB>> probes;
  } rows[] = {
      // The cover (200 x 160) covered, the picture's middle on the cover's middle.
      {"fill", bgpFill, 96, {{{60, 140}, kRed}, {{140, 140}, kBlue}, {{60, 20}, kRed}, {{140, 20}, kBlue}}},
      // 20 x 10 fitted: 200 x 100 from y = 30.
      {"fit", bgpFit, 96, {{{60, 20}, kBlack}, {{60, 40}, kRed}, {{140, 40}, kBlue}, {{60, 140}, kBlack}}},
      {"stretch", bgpStretch, 96, {{{60, 20}, kRed}, {{140, 140}, kBlue}, {{90, 80}, kRed}, {{110, 80}, kBlue}}},
      // Tiles from the cover's corner.
      {"tile", bgpTile, 96, {{{62, 62}, kBlue}, {{72, 62}, kRed}, {{82, 72}, kBlue}, {{92, 72}, kRed}}},
      // At its size on the screen, centred.
      {"centre", bgpCenter, 96, {{{95, 80}, kRed}, {{105, 80}, kBlue}, {{85, 80}, kBlack}, {{100, 90}, kBlack}}},
      {"centre at 48 dpi", bgpCenter, 48, {{{85, 80}, kRed}, {{115, 80}, kBlue}, {{75, 80}, kBlack}, {{100, 92}, kBlack}}},
      // A picture without a resolution (a bitmap file saying 0 pixels a metre) at its pixel size.
      {"centre without dpi", bgpCenter, 0, {{{95, 80}, kRed}, {{105, 80}, kBlue}, {{85, 80}, kBlack}, {{100, 90}, kBlack}}},
  };
  CountingControl control(200, 160);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TPicBkReveal reveal;
    reveal.SetSurface(control.CoverSurface());
    if (row.dpi > 0) {
      reveal.SetBkGraphic(testing::TwoColourPicture(20, 10).get());
      reveal.BkGraphic()->GetBitmap()->setResolution(row.dpi, row.dpi);
    } else {
      std::vector<std::uint8_t> bmp = testing::TwoColourPicture(20, 10)->GetBitmap()->encode(gp::ImageFormat::Bmp);
      std::fill(bmp.begin() + 38, bmp.begin() + 46, 0);  // biXPelsPerMeter, biYPelsPerMeter
      platform::testing::TestFolder folder("page-reveal");
      std::ofstream(folder / "nodpi.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                                  static_cast<std::streamsize>(bmp.size()));
      reveal.BkGraphic()->LoadFromFile((folder / "nodpi.bmp").string());
      ASSERT_EQ(reveal.BkGraphic()->GetWidth(), 20);
    }
    reveal.BkGraphicPos = row.pos;
    if (row.pos == bgpTile) {
      reveal.RevealL = 30;
      reveal.RevealT = 30;
    }
    gp::Bitmap b(200, 160);
    gp::Graphics g(b);
    g.clear(kWhite);
    reveal.Draw(g);
    for (const auto& [at, colour] : row.probes) EXPECT_EQ(b.pixel(at.X, at.Y), colour) << at.X << ", " << at.Y;
  }
}

// A drag keeps the picture scaled once per size and places it again: what shows is the picture
// scaled straight onto the control at every step (within two levels of a channel: the scaling's
// sample positions are rounded by where it draws, and a see-through pixel is rounded once more
// as it is kept), and exactly what a cover drawn afresh with the same edges shows.
TEST_F(PageReveal, ADraggedCoverShowsItsPictureAsScaledStraightOntoTheControl) {
  // Detail everywhere, some of it see-through, so any other scaling or placing shows.
  zorv::TZorvImageEx picture;
  picture.SetSize(97, 61);
  for (int y = 0; y < 61; ++y)
    for (int x = 0; x < 97; ++x)
      picture.GetBitmap()->setPixel(x, y, ((x * 7 + y * 3) % 5 == 0 ? 0x80000000u : 0xFF000000u) |
                                               static_cast<std::uint32_t>(x * 2 % 256) << 16 |
                                               static_cast<std::uint32_t>(y * 4 % 256) << 8 |
                                               static_cast<std::uint32_t>((x ^ y) * 8 % 256));
  reveal_.SetBkGraphic(&picture);
  reveal_.SetRevealColor(0x00C08040);
  // Left edge right (a filling picture keeps its size), back, the top edge down, the right edge in.
  const struct Step {
    int fromX, fromY, toX, toY;
  } steps[] = {{5, 300, 120, 300}, {125, 300, 200, 300}, {205, 300, 60, 300}, {400, 5, 400, 90}, {795, 300, 640, 300}};
  for (TBkGraphicPosEnum pos : {bgpFill, bgpFit, bgpStretch}) {
    reveal_.BkGraphicPos = pos;
    Edges(0, 0, 0, 0);
    for (const Step& step : steps) {
      SCOPED_TRACE(::testing::Message() << "layout " << int(pos) << " to " << step.toX << ", " << step.toY);
      Drag(step.fromX, step.fromY, step.toX, step.toY);
      const gp::Bitmap drawn = Drawn();
      // The cover's rectangle, and where the old drawing put the picture in it.
      const int l = reveal_.RevealL, t = reveal_.RevealT, w = 800 - l - reveal_.RevealR, h = 600 - t - reveal_.RevealB;
      gp::RectF place{float(l), float(t), float(w), float(h)};
      if (pos == bgpFill) {
        const gp::Rect part = zorv::TZorvGDIPfn::CenterFitRect({0, 0, w, h}, {0, 0, 97, 61});
        const double scale = static_cast<double>(w) / part.Width;
        const std::int64_t dw = std::llround(97 * scale), dh = std::llround(61 * scale);
        place = {float(l + w / 2 - dw / 2), float(t + h / 2 - dh / 2), float(dw), float(dh)};
      } else if (pos == bgpFit) {
        const gp::Rect fit = zorv::TZorvGDIPfn::CenterFitRect({0, 0, 97, 61}, {l, t, w, h});
        place = {float(fit.X), float(fit.Y), float(fit.Width), float(fit.Height)};
      }
      gp::Bitmap expected(800, 600);
      {
        gp::Graphics g(expected);
        g.clear(kWhite);
        const gp::RectF cover{float(l), float(t), float(w), float(h)};
        g.fillRectangle(gp::Brush::solid(0xFF4080C0), cover);
        g.setInterpolationMode(gp::InterpolationModeHighQualityBicubic);
        g.setClip(cover);
        g.drawImage(picture.GetGPImage(), place);
      }
      // Every pixel but the handles'.
      const auto onHandle = [&](int x, int y) {
        const bool midX = std::abs(x - (l + w / 2)) <= 40, midY = std::abs(y - (t + h / 2)) <= 40;
        return (midY && (x < l + 30 || x >= l + w - 30)) || (midX && (y < t + 30 || y >= t + h - 30));
      };
      const auto near = [](gp::ARGB a, gp::ARGB b) {
        for (int shift = 0; shift < 32; shift += 8)
          if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 2) return false;
        return true;
      };
      TPicBkReveal fresh;
      fresh.SetSurface(control_.CoverSurface());
      fresh.SetBkGraphic(&picture);
      fresh.SetRevealColor(0x00C08040);
      fresh.BkGraphicPos = pos;
      fresh.RevealL = reveal_.RevealL, fresh.RevealT = reveal_.RevealT;
      fresh.RevealR = reveal_.RevealR, fresh.RevealB = reveal_.RevealB;
      gp::Bitmap afresh(800, 600);
      {
        gp::Graphics g(afresh);
        g.clear(kWhite);
        fresh.Draw(g);
      }
      int differing = 0, notAsAfresh = 0;
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
          if (drawn.pixel(x, y) != afresh.pixel(x, y) && notAsAfresh++ < 2)
            ADD_FAILURE() << "afresh " << x << ", " << y << ": " << std::hex << drawn.pixel(x, y) << " not " << afresh.pixel(x, y);
          if (!onHandle(x, y) && !near(drawn.pixel(x, y), expected.pixel(x, y)) && differing++ < 3)
            ADD_FAILURE() << x << ", " << y << ": " << std::hex << drawn.pixel(x, y) << " not " << expected.pixel(x, y);
        }
      EXPECT_EQ(differing, 0);
      EXPECT_EQ(notAsAfresh, 0);
    }
  }
}

TEST_F(PageReveal, TheHandlesSitInTheMiddleOfTheEdges) {
  Edges(100, 50, 100, 50);
  const gp::Bitmap b = Drawn();
  EXPECT_EQ(b.pixel(99, 300), kWhite);  // uncovered
  EXPECT_EQ(b.pixel(200, 100), kBlack);  // covered, no handle
  const auto handle = [&](int x, int y) { return b.pixel(x, y) != kBlack && b.pixel(x, y) != kWhite; };
  EXPECT_TRUE(handle(112, 300));  // left: 25 wide, centred on 300
  EXPECT_TRUE(handle(400, 62));   // top: 25 high from 50
  EXPECT_TRUE(handle(687, 300));  // right
  EXPECT_TRUE(handle(400, 537));  // bottom
}

TEST_F(PageReveal, AFileCoverReadsItsPictureOnceAndKeepsNoneOnFailure) {
  platform::testing::TestFolder folder("page-reveal");
  const std::string file = (folder / "cover.png").string();
  testing::TwoColourPicture(12, 6)->GetBitmap()->save(file, gp::ImageFormat::Png);
  TFileBkReveal cover;
  cover.SetBkGraphicFile(file);
  EXPECT_EQ(cover.Picture()->GetWidth(), 12);
  cover.Picture()->Clear();
  cover.SetBkGraphicFile((folder / "COVER.PNG").string());  // the same name
  EXPECT_TRUE(cover.Picture()->IsEmpty());
  cover.SetBkGraphicFile((folder / "missing.png").string());
  EXPECT_TRUE(cover.Picture()->IsEmpty());
  EXPECT_EQ(cover.GetBkGraphicFile(), (folder / "missing.png").string());
}

TEST_F(PageReveal, AFileCoverReadsAPictureReplacedUnderItsNameAgain) {
  platform::testing::TestFolder folder("page-reveal");
  const std::string file = (folder / "cover.png").string();
  testing::TwoColourPicture(12, 6)->GetBitmap()->save(file, gp::ImageFormat::Png);
  TFileBkReveal cover;
  cover.SetBkGraphicFile(file);
  EXPECT_EQ(cover.Picture()->GetWidth(), 12);
  testing::TwoColourPicture(20, 10)->GetBitmap()->save(file, gp::ImageFormat::Png);
  cover.SetBkGraphicFile(file);
  EXPECT_EQ(cover.Picture()->GetWidth(), 20);
}

}  // namespace
}  // namespace boardctrl
