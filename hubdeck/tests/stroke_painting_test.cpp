#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gdiplus_test_support.h"
#include "hub_fixture.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/virtual_clock.h"
#include "platform/win/screen.h"
#include "stroke_testing.h"
#include "screen_mark_info.h"
#include "screen_mark_strokes.h"
#include "stroke_file.h"

namespace hubdeck {
namespace {

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;
using gp::testing::countPixels;
using gp::testing::savePicture;
using testing::HubFixture;

using testing::kKeyColorRef;
constexpr auto Stroke = testing::MakeStroke;
using testing::TPictureOverlay;
constexpr gp::ARGB kKey = testing::kKeyArgb;
constexpr gp::ARGB kRed = 0xFFFF0000;

gp::Bitmap filled(int w, int h, gp::ARGB color) { return testing::FilledPicture(w, h, color); }

// Paints one stroke onto a picture of the key colour, smoothed as stored strokes are.
gp::Bitmap Painted(TOneStrokeInfo& stroke, int w = 60, int h = 40, gp::ARGB background = kKey) {
  gp::Bitmap bmp = filled(w, h, background);
  gp::Graphics graphics(bmp);
  graphics.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
  stroke.Paint(graphics);
  return bmp;
}

int CountOf(const gp::Bitmap& bmp, gp::ARGB color) {
  return countPixels(bmp, {0, 0, bmp.width(), bmp.height()}, [color](gp::ARGB c) { return c == color; });
}

TEST(StrokePaint, APenStrokeHasItsWidthAndItsColourMadeOpaque) {
  struct Case {
    int penColor;  // COLORREF as stored
    gp::ARGB drawn;
  };
  for (auto c : std::vector<Case>{{0x0000FF, kRed},
                                  {0x00FF00, 0xFF00FF00},
                                  {0xFF0000, 0xFF0000FF},
                                  {0x123456, 0xFF563412},
                                  {static_cast<int>(0xFF0000FF), kRed}}) {  // a stray top byte is ignored
    SCOPED_TRACE(c.penColor);
    auto stroke = Stroke(ptPen1, 8, c.penColor, {{10, 20}, {50, 20}});
    gp::Bitmap bmp = Painted(*stroke);
    // 8 pixels wide around y = 20 (the outer rows half covered), flat ends at x = 10 and 50.
    for (int y = 17; y <= 23; ++y) EXPECT_EQ(bmp.pixel(30, y), c.drawn) << y;
    for (int y : {16, 24}) EXPECT_NE(bmp.pixel(30, y), c.drawn) << y;
    for (int y : {16, 24}) EXPECT_NE(bmp.pixel(30, y), kKey) << y;
    EXPECT_EQ(bmp.pixel(30, 15), kKey);
    EXPECT_EQ(bmp.pixel(30, 25), kKey);
    EXPECT_EQ(bmp.pixel(8, 20), kKey);
    EXPECT_EQ(bmp.pixel(52, 20), kKey);
    EXPECT_EQ(stroke->PenEx()->GetWidth(), 8.0f);
  }
}

TEST(StrokePaint, ThePensCapsAndJoinAsStoredAreKept) {
  // A stroke from a file whose pen has round caps: the ends reach half the width further.
  TOneStrokeInfo stroke;
  stroke.LoadFromString(R"(<TOneStrokeInfo PenColor="255" PenType="ptPen2" PenWidth="10">)"
                        R"(<PenEx StartCap="2" EndCap="2" LineJoin="LineJoinRound" Width="1"/></TOneStrokeInfo>)");
  stroke.Points()->AddXY(20, 20);
  stroke.Points()->AddXY(40, 20);
  gp::Bitmap round = Painted(stroke);
  savePicture(round, "hubdeck_round_caps");
  EXPECT_EQ(round.pixel(16, 20), kRed);
  EXPECT_EQ(round.pixel(44, 20), kRed);
  EXPECT_EQ(round.pixel(13, 20), kKey);

  stroke.PenEx()->SetStartCap(0);
  stroke.PenEx()->SetEndCap(0);
  gp::Bitmap flat = Painted(stroke);
  EXPECT_EQ(flat.pixel(16, 20), kKey);
  EXPECT_EQ(flat.pixel(44, 20), kKey);
  EXPECT_EQ(stroke.PenEx()->GetLineJoin(), gp::LineJoinRound);
}

TEST(StrokePaint, ARectangleEraserFillsTheSameRectangleWhicheverCornerComesFirst) {
  auto normalised = Stroke(ptRectEraser, 30, kKeyColorRef, {{10, 5}, {50, 30}});
  auto reversed = Stroke(ptRectEraser, 30, kKeyColorRef, {{50.9f, 30.7f}, {10.2f, 5.9f}});
  gp::Bitmap a = Painted(*normalised, 60, 40, kRed);
  gp::Bitmap b = Painted(*reversed, 60, 40, kRed);
  savePicture(b, "hubdeck_rect_eraser");
  EXPECT_EQ(CountOf(a, kKey), 40 * 25);
  EXPECT_EQ(countPixels(a, {10, 5, 40, 25}, [](gp::ARGB c) { return c == kKey; }), 40 * 25);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
  EXPECT_EQ(reversed->PenEx()->GetDashStyle(), gp::DashStyleDash);
}

TEST(StrokePaint, AFreehandEraserLeavesExactlyTheKeyColourAndLaterStrokesAreSmoothedAgain) {
  TOneStrokeInfoList list;
  list.Add(Stroke(ptPen2, 8, 0x0000FF, {{5, 5}, {55, 35}}));
  list.Add(Stroke(ptEraser, 12, kKeyColorRef, {{5, 35}, {30, 12}, {55, 30}}));
  list.Add(Stroke(ptPen1, 3, 0xFF0000, {{5, 20}, {55, 24}}));
  gp::Bitmap bmp = filled(60, 40, kKey);
  {
    gp::Graphics graphics(bmp);
    graphics.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
    list.Paint(graphics);
    EXPECT_EQ(graphics.smoothingMode(), gp::SmoothingModeAntiAlias8x8);
  }
  savePicture(bmp, "hubdeck_eraser");
  // Where only the eraser went, nothing is left but the key colour: no blend of red and key.
  gp::Bitmap eraserOnly = filled(60, 40, kRed);
  {
    gp::Graphics graphics(eraserOnly);
    graphics.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
    list.GetItems(1)->Paint(graphics);
  }
  EXPECT_GT(CountOf(eraserOnly, kKey), 300);
  EXPECT_EQ(CountOf(eraserOnly, kKey) + CountOf(eraserOnly, kRed), 60 * 40);
  // The blue pen after the eraser is anti-aliased: its edges blend into the key colour.
  const int blended = countPixels(bmp, {0, 0, 60, 40}, [](gp::ARGB c) {
    return c != kKey && c != kRed && c != 0xFF0000FF;
  });
  EXPECT_GT(blended, 0);
}

TEST(StrokePaint, StrokesWithoutEnoughPointsOrWithWildValuesPaintNothingAndDoNotFail) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (auto type : {ptPen1, ptEraser, ptRectEraser, ptCutPic}) {
    SCOPED_TRACE(static_cast<int>(type));
    auto none = Stroke(type, 8, 0x0000FF, {});
    auto one = Stroke(type, 8, 0x0000FF, {{20, 20}});
    EXPECT_EQ(CountOf(Painted(*none), kKey), 60 * 40);
    EXPECT_EQ(CountOf(Painted(*one), kKey), 60 * 40);
    // Damaged files: coordinates and widths no picture can hold.
    for (float v : {kNaN, kInf, -kInf, 1e30f, -3e9f})
      for (int width : {0, 2'000'000'000}) {
        auto wild = Stroke(type, width, 0x0000FF, {{1, 2}, {v, 4}, {30, v}});
        EXPECT_NO_THROW(Painted(*wild)) << v << " " << width;
      }
  }
}

// A stroke that zigzags between the screen's corners: each segment one diagonal of it.
std::unique_ptr<TOneStrokeInfo> CornerToCorner(TPenTypeScreenMark type, int gpColorRef, int segments) {
  auto stroke = Stroke(type, 2, gpColorRef, {});
  const float w = static_cast<float>(platform::win::GetScreenWidth()), h = static_cast<float>(platform::win::GetScreenHeight());
  for (int i = 0; i <= segments; ++i) stroke->Points()->AddXY(i % 2 ? w : 0, i % 2 ? h : 0);
  return stroke;
}

TEST(StrokePaint, AStrokeLongerThanAPenDrawsInALessonIsPassedOverAndTheFileKeepsIt) {
  // A lesson of drawing without lifting the pen is 2,700 diagonals of the screen at most.
  for (const auto& [segments, painted] : std::vector<std::pair<int, bool>>{{2'700, true}, {2'701, false}, {300'000, false}}) {
    SCOPED_TRACE(segments);
    TResourceAppropriateFile file;
    TOneStrokeInfoList& list = *file.OneStrokeInfoList();
    list.Add(Stroke(ptPen1, 4, 0x0000FF, {{2, 35}, {58, 35}}));
    list.Add(CornerToCorner(ptPen1, 0xFF0000, segments));
    list.Add(Stroke(ptPen1, 4, 0x00FF00, {{58, 5}, {40, 5}}));
    gp::Bitmap bmp = filled(60, 40, kKey);
    gp::Graphics graphics(bmp);
    const TStrokePaintResult result = list.Paint(graphics);
    EXPECT_EQ(bmp.pixel(30, 35), kRed) << "the strokes before it are painted";
    EXPECT_EQ(bmp.pixel(45, 5), 0xFF00FF00) << "and the strokes after it";
    EXPECT_EQ(CountOf(bmp, 0xFF0000FF) > 0, painted);
    EXPECT_EQ(result.overlong, painted ? 0 : 1);
    EXPECT_EQ(result.firstOverlong, painted ? -1 : 1);
    EXPECT_EQ(result.unreached, 0);
    // Nothing of it is lost: what was read is saved again.
    TResourceAppropriateFile again;
    again.LoadFromString(file.SaveToString(zorv::TBaseFlavour::Hubdeck));
    ASSERT_EQ(again.OneStrokeInfoList()->Count(), 3);
    EXPECT_EQ(again.OneStrokeInfoList()->GetItems(1)->Points()->Count(), segments + 1);
  }
}

TEST(StrokePaint, PaintingStopsAtItsBudgetAlsoWithinALongStroke) {
  TOneStrokeInfoList list;
  list.Add(Stroke(ptPen1, 4, 0x0000FF, {{2, 35}, {58, 35}}));
  list.Add(Stroke(ptPen1, 4, 0x00FF00, {{2, 5}, {58, 5}}));
  // Time stands: a budget of none paints nothing, any other paints all.
  platform::VirtualClock standing;
  platform::ScopedClock use(standing);
  {
    for (const auto& [budget, unreached] : std::vector<std::pair<platform::Millis, int>>{{0, 2}, {1, 0}}) {
      SCOPED_TRACE(budget);
      gp::Bitmap bmp = filled(60, 40, kKey);
      gp::Graphics graphics(bmp);
      const TStrokePaintResult result = list.Paint(graphics, budget);
      EXPECT_EQ(result.unreached, unreached);
      EXPECT_EQ(result.firstUnreached, unreached ? 0 : -1);
      EXPECT_EQ(CountOf(bmp, kKey) == 60 * 40, unreached > 0);
    }
  }
  // A long stroke is drawn in pieces, the deadline asked before each after the first: one whose
  // deadline passed has its first piece drawn and says it is not whole.
  auto line = Stroke(ptPen1, 4, 0x0000FF, {});
  for (int i = 0; i < 3 * kStrokePaintPiecePoints; ++i) line->Points()->AddXY(i * 0.05f, 20);
  for (const bool passed : {true, false}) {
    SCOPED_TRACE(passed);
    gp::Bitmap bmp = filled(160, 40, kKey);
    gp::Graphics graphics(bmp);
    EXPECT_EQ(line->Paint(graphics, standing.monotonicMs() + (passed ? 0 : 1)), !passed);
    EXPECT_EQ(bmp.pixel(25, 20), kRed) << "its first piece";
    EXPECT_EQ(bmp.pixel(100, 20), passed ? kKey : kRed);
  }
}

TEST(StrokePaint, ALongStrokeDrawnInPiecesCoversWhatTheWholeLineCovers) {
  // The freehand eraser (no anti-aliasing) over red: the pixels are exactly those of the line
  // drawn at once. A staircase of short steps, turning also at the end of the first piece and
  // within the line the pieces share.
  auto stroke = Stroke(ptEraser, 7, kKeyColorRef, {});
  const int firstEnd = kStrokePaintPiecePoints - 1, secondEnd = 2 * kStrokePaintPiecePoints - 3;
  const std::vector<int> turns{300, firstEnd, 1500, secondEnd, 2800};
  float x = 20, y = 20;
  bool right = true;
  for (int i = 0; i < 3 * kStrokePaintPiecePoints + 7; ++i) {
    stroke->Points()->AddXY(x, y);
    if (std::find(turns.begin(), turns.end(), i) != turns.end()) right = !right;
    (right ? x : y) += 0.1f;
  }
  gp::Bitmap pieces = filled(220, 220, kRed);
  {
    gp::Graphics graphics(pieces);
    ASSERT_TRUE(stroke->Paint(graphics));
  }
  gp::Bitmap whole = filled(220, 220, kRed);
  {
    gp::Graphics graphics(whole);
    graphics.setSmoothingMode(gp::SmoothingModeDefault);
    graphics.drawLines(stroke->PenEx()->GetGPPen(), stroke->Points()->GetPointArray());
  }
  savePicture(pieces, "hubdeck_long_stroke_in_pieces");
  int differing = 0;
  for (int y = 0; y < 220; ++y)
    for (int x = 0; x < 220; ++x) differing += pieces.pixel(x, y) != whole.pixel(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(CountOf(pieces, kKey), 1000);
}

TEST(StrokePaint, ALongSmoothedStrokeDrawnInPiecesShowsAsTheLineDrawnAtOnce) {
  // Rows written back and forth in mouse-sized steps, each turn and each join of two pieces
  // within a row, apart enough that no part of the line crosses another.
  auto rows = [](float step, int points) {
    std::vector<gp::PointF> p;
    float x = 10, y = 12;
    bool right = true;
    for (int i = 0; i < points; ++i) {
      p.push_back({x, y + ((i % 3) ? 0.6f : 0.0f)});
      x += right ? step : -step;
      if (x > 290 || x < 10) {
        right = !right;
        y += 14;
      }
    }
    return p;
  };
  struct Case {
    TPenTypeScreenMark type;
    int width;
    int colour;  // COLORREF
    std::vector<gp::PointF> points;
  };
  const std::vector<Case> cases = {
      {ptPen1, 2, 0x0000FF, rows(1.3f, 3 * kStrokePaintPiecePoints + 11)},
      {ptPen1, 7, 0x804020, rows(2.7f, 2 * kStrokePaintPiecePoints + 400)},
      {ptPen2, 4, 0x00FF00, rows(0.4f, 5 * kStrokePaintPiecePoints)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    auto stroke = Stroke(c.type, c.width, c.colour, {});
    for (const gp::PointF& p : c.points) stroke->Points()->AddXY(p.X, p.Y);
    const gp::Bitmap pieces = Painted(*stroke, 300, 300);
    gp::Bitmap whole = filled(300, 300, kKey);
    {
      gp::Graphics graphics(whole);
      graphics.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
      graphics.drawLines(stroke->PenEx()->GetGPPen(), stroke->Points()->GetPointArray());
    }
    int worst = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x)
        for (int shift = 0; shift < 24; shift += 8)
          worst = std::max(worst, std::abs(int((pieces.pixel(x, y) >> shift) & 0xFF) - int((whole.pixel(x, y) >> shift) & 0xFF)));
    // A step or two where the flat ends inside the line meet the other piece's edge.
    EXPECT_LE(worst, 2);
    if (worst > 2) savePicture(pieces, "hubdeck_long_smoothed_stroke_in_pieces");
    EXPECT_GT(CountOf(pieces, kKey), 1000);
    EXPECT_LT(CountOf(pieces, kKey), 300 * 300 - 1000);
  }
}

class StrokePicture : public HubFixture {
 protected:
  std::string PagePath() const { return StrokeFilePath(12, 5, 3); }
  void WritePage(std::initializer_list<TOneStrokeInfo*> strokes) {
    TResourceAppropriateFile file;
    for (auto* s : strokes) file.OneStrokeInfoList()->Add(std::unique_ptr<TOneStrokeInfo>(s));
    ASSERT_TRUE(SaveStrokeFile(&file, PagePath()));
  }
  TScreenMarkStrokes strokes_{Logger()};
};

TEST_F(StrokePicture, TheStoredStrokesArePaintedBackOntoTheOverlay) {
  WritePage({Stroke(ptPen2, 8, 0x0000FF, {{10, 10}, {90, 10}, {90, 50}}).release(),
             Stroke(ptRectEraser, 30, kKeyColorRef, {{80, 20}, {100, 40}}).release(),
             Stroke(ptEraser, 10, kKeyColorRef, {{10, 40}, {30, 10}}).release()});
  TPictureOverlay overlay(120, 60);
  strokes_.InitResourceAppropriateFile(PagePath(), &overlay);
  ASSERT_NE(strokes_.StrokeFile(), nullptr);
  EXPECT_EQ(overlay.list, strokes_.StrokeFile()->OneStrokeInfoList());
  EXPECT_EQ(overlay.list->Count(), 3);
  ASSERT_NE(strokes_.StrokePicture(), nullptr);
  EXPECT_EQ(strokes_.StrokePicture()->width(), 120);
  EXPECT_EQ(overlay.drawing.pixel(50, 10), kKey);  // not on the overlay before it is applied

  strokes_.ApplyStrokeBitmap(&overlay);
  EXPECT_EQ(strokes_.StrokePicture(), nullptr);
  savePicture(overlay.drawing, "hubdeck_page_applied");
  EXPECT_EQ(overlay.drawing.pixel(50, 10), kRed);
  EXPECT_EQ(overlay.drawing.pixel(90, 15), kRed);
  EXPECT_EQ(overlay.drawing.pixel(90, 30), kKey);  // under the rectangle eraser
  EXPECT_EQ(overlay.drawing.pixel(28, 12), kKey);  // under the freehand eraser
  EXPECT_EQ(overlay.drawing.pixel(50, 30), kKey);
  ASSERT_EQ(overlay.surfaceCopies, 1);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(overlay.surface.pixel(x, y), overlay.drawing.pixel(x, y));
  strokes_.ApplyStrokeBitmap(&overlay);  // no picture any more: nothing happens
  EXPECT_EQ(overlay.surfaceCopies, 1);
}

TEST_F(StrokePicture, AHeldPageIsPaintedFromMemoryNotReloaded) {
  WritePage({Stroke(ptPen1, 4, 0x0000FF, {{10, 10}, {50, 10}}).release()});
  TPictureOverlay overlay(60, 40);
  strokes_.InitResourceAppropriateFile(PagePath(), &overlay);
  strokes_.ApplyStrokeBitmap(&overlay);
  // The overlay adds a stroke; the file on disk meanwhile holds something else.
  overlay.list->Add(Stroke(ptPen1, 4, 0x00FF00, {{10, 30}, {50, 30}}));
  WritePage({Stroke(ptPen1, 4, 0xFF0000, {{10, 20}, {50, 20}}).release()});
  TResourceAppropriateFile* held = strokes_.StrokeFile();

  TPictureOverlay second(60, 40);  // an overlay made again for another tool
  strokes_.InitResourceAppropriateFile(PagePath(), &second);
  EXPECT_EQ(strokes_.StrokeFile(), held);
  EXPECT_EQ(second.list, held->OneStrokeInfoList());
  strokes_.ApplyStrokeBitmap(&second);
  EXPECT_EQ(second.drawing.pixel(30, 10), kRed);
  EXPECT_EQ(second.drawing.pixel(30, 30), 0xFF00FF00);
  EXPECT_EQ(second.drawing.pixel(30, 20), kKey);
}

TEST_F(StrokePicture, WithoutAFileOnDiskOrWithoutAnOverlayNothingIsPainted) {
  TPictureOverlay overlay(60, 40);
  strokes_.InitResourceAppropriateFile(PagePath(), &overlay);
  EXPECT_TRUE(fs::is_directory(fs::path(PagePath()).parent_path()));
  ASSERT_NE(overlay.list, nullptr);
  EXPECT_EQ(overlay.list->Count(), 0);
  EXPECT_EQ(strokes_.StrokePicture(), nullptr);
  strokes_.ApplyStrokeBitmap(&overlay);
  EXPECT_EQ(overlay.surfaceCopies, 0);
  EXPECT_EQ(CountOf(overlay.drawing, kKey), 60 * 40);

  TScreenMarkStrokes noOverlay{Logger()};
  WritePage({Stroke(ptPen1, 4, 0x0000FF, {{10, 10}, {50, 10}}).release()});
  noOverlay.InitResourceAppropriateFile(PagePath(), nullptr);
  ASSERT_NE(noOverlay.StrokeFile(), nullptr);
  EXPECT_EQ(noOverlay.StrokeFile()->OneStrokeInfoList()->Count(), 1);
  EXPECT_EQ(noOverlay.StrokePicture(), nullptr);
  noOverlay.ApplyStrokeBitmap(nullptr);
}

TEST_F(StrokePicture, AnUnreadablePageIsSetAsideAndTheOverlayStartsEmpty) {
  WriteFile(PagePath(), "<TResourceAppropriateFile><OneStrokeInfoList");
  TPictureOverlay overlay(60, 40);
  strokes_.InitResourceAppropriateFile(PagePath(), &overlay);
  EXPECT_TRUE(LoggedStartingWith(" (InitResourceAppropriateFile) unreadable file set aside as "));
  ASSERT_NE(overlay.list, nullptr);
  EXPECT_EQ(overlay.list->Count(), 0);
  EXPECT_EQ(strokes_.StrokePicture(), nullptr);
}

TEST_F(StrokePicture, APaintingErrorIsLoggedAndThePictureStaysAsFarAsPainted) {
  WritePage({Stroke(ptPen1, 4, 0x0000FF, {{10, 10}, {50, 10}}).release(),
             Stroke(ptPen1, -4, 0x0000FF, {{10, 20}, {50, 20}}).release(),  // no pen has such a width
             Stroke(ptPen1, 4, 0x00FF00, {{10, 30}, {50, 30}}).release()});
  TPictureOverlay overlay(60, 40);
  strokes_.InitResourceAppropriateFile(PagePath(), &overlay);
  EXPECT_TRUE(Logged(" (InitResourceAppropriateFile) 绘制出现异常"));
  strokes_.ApplyStrokeBitmap(&overlay);
  EXPECT_EQ(overlay.drawing.pixel(30, 10), kRed);
  EXPECT_EQ(overlay.drawing.pixel(30, 30), kKey);
  EXPECT_EQ(overlay.list->Count(), 3);  // nothing is lost: the strokes are all kept
}

TEST_F(StrokePicture, ThePictureTakesTheSizeOfTheDrawingPictureKeepingItsTopLeft) {
  WritePage({Stroke(ptPen1, 4, 0x0000FF, {{0, 10}, {40, 10}}).release()});
  TPictureOverlay overlay(40, 30);
  strokes_.InitResourceAppropriateFile(PagePath(), &overlay);
  overlay.drawing = filled(70, 50, kRed);  // the overlay grew meanwhile
  strokes_.ApplyStrokeBitmap(&overlay);
  EXPECT_EQ(overlay.surface.width(), 70);
  EXPECT_EQ(overlay.surface.height(), 50);
  EXPECT_EQ(overlay.drawing.pixel(20, 10), kRed);
  EXPECT_EQ(overlay.drawing.pixel(20, 20), kKey);
  EXPECT_EQ(overlay.drawing.pixel(60, 10), kKey);  // the new part: key colour
  EXPECT_EQ(overlay.drawing.pixel(20, 45), kKey);

  TPictureOverlay empty(0, 0);
  TScreenMarkStrokes other{Logger()};
  other.InitResourceAppropriateFile(PagePath(), &empty);
  other.ApplyStrokeBitmap(&empty);
  EXPECT_EQ(empty.surfaceCopies, 1);
}

}  // namespace
}  // namespace hubdeck
