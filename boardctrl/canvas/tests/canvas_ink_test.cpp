// The pixels of creating between paints: freehand ink drawn segment by segment, translucent
// ink that never darkens its own stroke, the pen eraser's inverted ring, and the colour the
// fill tool takes under the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "boardctrl/document/reundo_chain.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/angle_line_meta.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/circle_meta.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/curve_metas.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/link_points.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/polygon_meta.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/triangle_metas.h"
#include "boardctrl/model/zoomer.h"
#include "create_test_support.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/windows.h"

namespace boardctrl::testing {
namespace {

namespace gp = platform::gdiplus;

class InkTest : public CreateTest {
 protected:
  // The pen of pen 0's current style: colour and width.
  TBoardPenEx& PenOfStyle(TBoardPenStyleEnum style, gp::ARGB colour, float width) {
    TRuvoDesignData& design = Designs().GetItem(0);
    design.CurrentPenData->SetStyle(style);
    TBoardPenEx& pen = *design.CurrentPenData->GetPen();
    pen.Brush()->SetSolidColor(colour);
    pen.SetWidth(width);
    return pen;
  }
  gp::Bitmap Surface() { return *Canvas().SurfaceBitmap(); }
  void Wipe() {
    gp::Graphics g(*Canvas().SurfaceBitmap());
    g.clear(0xFFFFFFFF);
  }
  // The pixels where what the pending paint shows differs from what painting everything shows
  // by more than `tolerance` in a channel.
  int PendingPaintDiffers(int tolerance);
};

bool Near(gp::ARGB a, gp::ARGB b, int tolerance) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

int InkTest::PendingPaintDiffers(int tolerance) {
  const gp::Bitmap part = *Canvas().Surface();
  const gp::Bitmap whole = Paint();
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) differing += !Near(part.pixel(x, y), whole.pixel(x, y), tolerance);
  return differing;
}

TEST_F(InkTest, AnOpaqueStrokeDrawnMoveByMoveIsTheRepaintedStroke) {
  PenOfStyle(bpsNormalPen, 0xFFD02020, 7);
  UseTool(TNormalPenMeta::MetaClassInfo(), true);
  const gp::Bitmap blank = Paint();
  const std::vector<vcl::TPoint> points{{30, 40}, {90, 120}, {150, 60}, {210, 200}, {300, 90}, {360, 250}};
  Press(points[0].X, points[0].Y);
  for (std::size_t i = 1; i < points.size(); ++i) Move(points[i].X, points[i].Y);
  const gp::Bitmap drawn = Surface();
  SavePicture(drawn, "stroke_by_moves");
  Release(points.back().X, points.back().Y);
  const gp::Bitmap painted = Paint();
  SavePicture(painted, "stroke_repainted");
  // Ink in one and bare page in the other happens only on anti-aliased edges: never where
  // either is solid ink.
  int inked = 0;
  for (int y = 0; y < kHeight - 64; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool solidDrawn = Near(drawn.pixel(x, y), 0xFFD02020, 8), solidPainted = Near(painted.pixel(x, y), 0xFFD02020, 8);
      inked += solidDrawn;
      if (solidDrawn) {
        ASSERT_NE(painted.pixel(x, y), blank.pixel(x, y)) << x << "," << y;
      }
      if (solidPainted) {
        ASSERT_NE(drawn.pixel(x, y), blank.pixel(x, y)) << x << "," << y;
      }
    }
  EXPECT_GT(inked, 1500);
}

TEST_F(InkTest, TheFirstMoveAfterAPaintDrawsTheWholeStroke) {
  PenOfStyle(bpsNormalPen, 0xFF2020D0, 5);
  UseTool(TNormalPenMeta::MetaClassInfo(), true);
  Press(40, 150);
  Move(120, 150);
  Move(200, 150);
  Paint();  // the page again, the stroke in progress as its preview
  Wipe();
  Move(280, 150);
  EXPECT_FALSE(Near(Surface().pixel(80, 150), 0xFFFFFFFF, 0));   // from the press on
  EXPECT_FALSE(Near(Surface().pixel(240, 150), 0xFFFFFFFF, 0));  // the newest segment
  Wipe();
  Move(360, 150);
  EXPECT_TRUE(Near(Surface().pixel(80, 150), 0xFFFFFFFF, 0));  // now only the newest segment
  EXPECT_TRUE(Near(Surface().pixel(240, 150), 0xFFFFFFFF, 0));
  EXPECT_FALSE(Near(Surface().pixel(320, 150), 0xFFFFFFFF, 0));
}

TEST_F(InkTest, ANewStrokeEndingWhereTheLastOneEndedDrawsItsOwnSegment) {
  // Two strokes of two points that share only their last point: the second draws from its own
  // press point, not from the first stroke's.
  PenOfStyle(bpsNormalPen, 0xFF2020D0, 5);
  UseTool(TNormalPenMeta::MetaClassInfo(), true);
  Paint();
  Press(40, 60);
  Move(200, 150);
  Release(200, 150);
  Wipe();
  Press(40, 240);
  Move(200, 150);
  EXPECT_FALSE(Near(Surface().pixel(120, 195), 0xFFFFFFFF, 0));  // the new stroke's segment
  Release(200, 150);
}

TEST_F(InkTest, TranslucentInkIsNotLaidAgainOverWhatAPaintShowed) {
  PenOfStyle(bpsHighlightPen, 0x802050F0, 14);
  UseTool(THighlightPenMeta::MetaClassInfo(), true);
  Paint();
  Press(40, 150);
  Move(60, 150);  // the first move after the paint before the press: the whole stroke
  const gp::ARGB once = Surface().pixel(50, 150);
  EXPECT_FALSE(Near(once, 0xFFFFFFFF, 10));
  for (int x = 80; x <= 200; x += 20) Move(x, 150);
  Paint();  // the stroke in progress is on the page
  EXPECT_TRUE(Near(Surface().pixel(100, 150), once, 2));
  Move(220, 150);
  Move(240, 150);
  for (int x : {50, 100, 190, 210, 230})
    EXPECT_TRUE(Near(Surface().pixel(x, 150), once, 2)) << x << " " << std::hex << Surface().pixel(x, 150) << " vs " << once;
  Release(240, 150);
}

TEST_F(InkTest, ATranslucentStrokeCrossingItselfIsNotDarkerWhereItCrosses) {
  PenOfStyle(bpsHighlightPen, 0x802050F0, 14);
  UseTool(THighlightPenMeta::MetaClassInfo(), true);
  Paint();
  Wipe();
  // Across, then back over the middle from above to below, in small steps as a pen moves.
  const std::vector<vcl::TPoint> points{{40, 150},  {100, 150}, {160, 150}, {220, 150}, {280, 150}, {340, 150},
                                        {340, 60},  {200, 60},  {200, 100}, {200, 140}, {200, 160}, {200, 200},
                                        {200, 240}, {120, 240}, {60, 200},  {100, 150}, {140, 100}};
  Press(points[0].X, points[0].Y);
  for (std::size_t i = 1; i < points.size(); ++i) Move(points[i].X, points[i].Y);
  const gp::Bitmap drawn = Surface();
  SavePicture(drawn, "highlighter_crossing");
  const gp::ARGB once = drawn.pixel(260, 150);
  EXPECT_FALSE(Near(once, 0xFFFFFFFF, 10));
  for (vcl::TPoint crossing : {vcl::TPoint{200, 150}, vcl::TPoint{200, 147}, vcl::TPoint{100, 150}, vcl::TPoint{120, 126}})
    EXPECT_TRUE(Near(drawn.pixel(crossing.X, crossing.Y), once, 2))
        << crossing.X << "," << crossing.Y << " " << std::hex << drawn.pixel(crossing.X, crossing.Y) << " vs " << once;
  // Joints of consecutive segments are not darker either.
  EXPECT_TRUE(Near(drawn.pixel(200, 100), once, 2));
  EXPECT_TRUE(Near(drawn.pixel(340, 150), once, 2));
  Release(points.back().X, points.back().Y);
}

TEST_F(InkTest, ADenseTranslucentStrokeLaysItsInkOnceAtEveryZoom) {
  // Pen samples a few pixels apart, a curve crossing itself: segment after segment meets the
  // round end of the one before. The stroke as drawn between paints against the same points
  // drawn as one polyline (aliased, round caps and joins) over the same page.
  for (int zoom : {100, 200, 75}) {
    SCOPED_TRACE(zoom);
    StartOver();
    Document().CurrentPage()->Zoomer().SetZoomRate(zoom);
    TBoardPenEx& pen = PenOfStyle(bpsHighlightPen, 0x802050F0, 20 * 100 / zoom);
    UseTool(THighlightPenMeta::MetaClassInfo(), true);
    const gp::Bitmap blank = Paint();
    std::vector<vcl::TPoint> points;
    for (int s = 0; s <= 700; s += 3)
      points.push_back({static_cast<int>(200 + 150 * std::sin(s / 110.0)), static_cast<int>(130 + 100 * std::sin(s / 55.0))});
    Press(points[0].X, points[0].Y);
    for (std::size_t i = 1; i < points.size(); ++i) Move(points[i].X, points[i].Y);
    const gp::Bitmap drawn = Surface();
    SavePicture(drawn, "dense_highlighter_" + std::to_string(zoom));
    gp::Bitmap once = blank;
    {
      gp::Graphics g(once);
      Canvas().ApplyViewTransform(g);
      gp::Pen polyline(pen.GetGPPen().brush(), pen.GetWidth());
      polyline.setLineCap(gp::LineCapRound, gp::LineCapRound, gp::DashCapRound);
      polyline.setLineJoin(gp::LineJoinRound);
      g.drawLines(polyline, Canvas().CurrentPen().mouse.Points()->GetPointArray());
    }
    Release(points.back().X, points.back().Y);
    int inked = 0, twice = 0, missing = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool ink = once.pixel(x, y) != blank.pixel(x, y);
        inked += ink;
        twice += ink && (drawn.pixel(x, y) >> 16 & 0xFF) + 16 < (once.pixel(x, y) >> 16 & 0xFF);  // red: 143 once, 87 twice
        missing += ink && drawn.pixel(x, y) == blank.pixel(x, y);
      }
    EXPECT_GT(inked, 15000);
    // No pixel takes the ink twice. The segments' round ends united and the polyline's round
    // joins may differ in single pixels on the rim, whose centres lie on an outline.
    EXPECT_EQ(twice, 0) << "of " << inked;
    EXPECT_LT(missing, inked / 1000) << "of " << inked;
  }
}

TEST_F(InkTest, TheEraserRingIsTheBigEraserTimesTheZoomAndASecondDrawTakesItAway) {
  for (int zoom : {100, 200}) {
    SCOPED_TRACE(zoom);
    StartOver();
    Document().CurrentPage()->Zoomer().SetZoomRate(zoom);
    UseTool(TLargePenEraserMeta::MetaClassInfo(), true);
    const gp::Bitmap before = Paint();
    Press(200, 150);
    ASSERT_TRUE(Canvas().EraserRingShown());
    const gp::Bitmap ring = Surface();
    SavePicture(ring, "eraser_ring_" + std::to_string(zoom));
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (ring.pixel(x, y) == before.pixel(x, y)) continue;
        // Inverted, not painted over.
        ASSERT_EQ(ring.pixel(x, y), before.pixel(x, y) ^ 0x00FFFFFFu) << x << "," << y;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    const int diameter = 100 * zoom / 100;  // BigEraserSize
    EXPECT_EQ(right - left + 1, diameter);
    EXPECT_EQ(bottom - top + 1, diameter);
    EXPECT_EQ(left, 200 - diameter / 2);
    Canvas().HideEraserRing();
    const gp::Bitmap after = Surface();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
    Release(200, 150);
  }
}

TEST_F(InkTest, AMoveRepaintsOnlyWhereItChangesThePixelsAWholeRepaintWould) {
  struct Case {
    const char* name;
    const TMetaClass* tool;  // null: the select tool's band
    int shrink = 1;          // the drag moves this many times less far from its start
    bool picture = false;    // the tool inserts a picture (the template holds one)
    gp::PointF offset{0, 0};  // the view is panned this far
    bool translucent = false;  // the strokes under the drag are translucent ink
  };
  const Case cases[] = {
      {"stroke eraser over strokes", &TSmallPenEraserMeta::MetaClassInfo()},
      {"big stroke eraser", &TLargePenEraserMeta::MetaClassInfo()},
      {"rectangle dragged out", &TRectangleMeta::MetaClassInfo()},
      {"rectangle dragged out at 150 %", &TRectangleMeta::MetaClassInfo()},
      {"circle dragged out (the drag is its radius)", &TCircleMeta::MetaClassInfo(), 3},
      {"polygon dragged out", &TPolygonMeta::MetaClassInfo()},
      {"triangle dragged out", &TTriangleMeta::MetaClassInfo()},
      {"right triangle dragged out at 150 %", &TRightTriangleMeta::MetaClassInfo()},
      {"straight line dragged out, its link points shown", &TBeelineMeta::MetaClassInfo()},
      {"angle line dragged out, its mark shown", &TAngleLineMeta::MetaClassInfo()},
      {"Bezier line's first handles dragged out", &TBezierLineMeta::MetaClassInfo()},
      {"media frame dragged out", &TMovieMeta::MetaClassInfo()},
      {"picture frame dragged out", &TImageMeta::MetaClassInfo(), 1, true},
      {"compasses standing on the centre and the mouse", &TArcMeta::MetaClassInfo()},
      {"selection band", nullptr},
      {"rectangle dragged out in a panned view", &TRectangleMeta::MetaClassInfo(), 1, false, {-40, -25}},
      {"straight line dragged out in a panned view at 150 %", &TBeelineMeta::MetaClassInfo(), 1, false, {-30, -50}},
      {"stroke eraser in a panned view", &TSmallPenEraserMeta::MetaClassInfo(), 1, false, {-40, -25}},
      {"stroke eraser over translucent ink", &TSmallPenEraserMeta::MetaClassInfo(), 1, false, {0, 0}, true},
      {"stroke eraser at 150 %", &TSmallPenEraserMeta::MetaClassInfo()},
  };
  const std::vector<vcl::TPoint> drag{{60, 60}, {80, 75}, {110, 95}, {150, 120}, {190, 150}, {230, 170}, {200, 190}, {150, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<vcl::TPoint> path;
    for (const vcl::TPoint& p : drag) path.push_back({drag[0].X + (p.X - drag[0].X) / c.shrink, drag[0].Y + (p.Y - drag[0].Y) / c.shrink});
    StartOver();
    if (std::string(c.name).find("150") != std::string::npos) Document().CurrentPage()->Zoomer().SetZoomRate(150);
    if (c.offset.X != 0 || c.offset.Y != 0) Canvas().SetOffset(c.offset.X, c.offset.Y);
    zorv::TZorvBrushEx& ink = *Designs().GetItem(0).CurrentPenData->GetPen()->Brush();
    const gp::ARGB colour = ink.GetSolidColor();
    if (c.translucent) ink.SetSolidColor(0x8020A040);
    for (int i = 0; i < 6; ++i)
      AddStroke({{20.0f + 40 * i, 30}, {60.0f + 30 * i, 200}, {30.0f + 50 * i, 120}, {250, 40.0f + 30 * i}});
    ink.SetSolidColor(colour);
    if (c.picture) {
      zorv::TZorvImageEx& picture = *Designs().GetItem(0).InsertTemplate()->Picture();
      picture.SetSize(40, 30);
      gp::Graphics g(*picture.GetBitmap());
      g.fillRectangle(gp::Brush::solid(0xFF0000FF), {0, 0, 20, 30});
      g.fillRectangle(gp::Brush::solid(0xFFFF8000), {20, 0, 20, 30});
    }
    if (c.tool)
      UseTool(*c.tool, true);
    else
      Canvas().ChangeCommandType(cmd::Select);
    Paint();
    Press(path[0].X, path[0].Y);
    for (std::size_t i = 1; i < path.size(); ++i) {
      SCOPED_TRACE(i);
      Move(path[i].X, path[i].Y);
      const vcl::TRect dirty = Canvas().InvalidRect();
      if (i >= 2) {
        EXPECT_FALSE(dirty.IsEmpty());
        EXPECT_LT(dirty.Width() * dirty.Height(), kWidth * kHeight / 2) << dirty.Left << "," << dirty.Top << " "
                                                                           << dirty.Right << "," << dirty.Bottom;
      }
      // What the pending paint shows is what painting everything shows. (An erased stroke is
      // clipped by its erased area; libgdiplus anti-aliases the edges of a clip that also holds
      // the paint's rectangle a few levels apart, so edge pixels may differ that little.)
      ASSERT_EQ(PendingPaintDiffers(16), 0);
    }
    Release(path.back().X, path.back().Y);
  }
}

TEST_F(InkTest, AReleaseRepaintsOnlyWhereTheStrokeLiesAsAWholeRepaintWould) {
  struct Case {
    const char* name;
    const TMetaClass* tool;
    int zoom = 100;
    gp::PointF offset{0, 0};  // the view is panned this far
    bool paintMidway = false;  // a paint during the stroke shows it as the page's preview
  };
  const Case cases[] = {
      {"pen", &TNormalPenMeta::MetaClassInfo()},
      {"highlighter", &THighlightPenMeta::MetaClassInfo()},
      {"pen painted midway", &TNormalPenMeta::MetaClassInfo(), 100, {0, 0}, true},
      {"highlighter painted midway", &THighlightPenMeta::MetaClassInfo(), 100, {0, 0}, true},
      {"pen at 150 % in a panned view", &TNormalPenMeta::MetaClassInfo(), 150, {-40, -25}},
      {"highlighter at 75 %", &THighlightPenMeta::MetaClassInfo(), 75},
      {"stroke eraser over strokes", &TSmallPenEraserMeta::MetaClassInfo()},
      {"big stroke eraser at 150 % in a panned view", &TLargePenEraserMeta::MetaClassInfo(), 150, {-40, -25}},
  };
  const std::vector<vcl::TPoint> path{{60, 60}, {80, 75}, {110, 95}, {150, 120}, {190, 150}, {230, 170}, {200, 190}, {150, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    Document().CurrentPage()->Zoomer().SetZoomRate(c.zoom);
    if (c.offset.X != 0 || c.offset.Y != 0) Canvas().SetOffset(c.offset.X, c.offset.Y);
    for (int i = 0; i < 6; ++i)
      AddStroke({{20.0f + 40 * i, 30}, {60.0f + 30 * i, 200}, {30.0f + 50 * i, 120}, {250, 40.0f + 30 * i}});
    if (c.tool == &THighlightPenMeta::MetaClassInfo())
      PenOfStyle(bpsHighlightPen, 0x802050F0, 14);
    else
      PenOfStyle(bpsNormalPen, 0xFFD02020, 7);
    UseTool(*c.tool, true);
    Paint();
    Press(path[0].X, path[0].Y);
    for (std::size_t i = 1; i < path.size(); ++i) {
      Move(path[i].X, path[i].Y);
      if (c.paintMidway && i == path.size() / 2) Paint();
    }
    // An eraser's moves repaint where they erased: that is painted first. Pens leave their
    // ink on the bitmap for the release to replace.
    if (c.tool->CreationDraw() == TCreationDraw::PenEraser) Paint();
    ASSERT_TRUE(Canvas().InvalidRect().IsEmpty());
    Release(path.back().X, path.back().Y);
    const vcl::TRect dirty = Canvas().InvalidRect();
    EXPECT_FALSE(dirty.IsEmpty());
    if (c.tool->CreationDraw() == TCreationDraw::PenEraser) {
      // Where its (wide) eraser may have taken ink away: its path and half its width.
      const float reach = (Designs().GetItem(0).Formats()->EraserPen()->GetWidth() / 2 + 2) * c.zoom / 100 + 3;
      const vcl::TRect within{static_cast<int>(60 - reach), static_cast<int>(60 - reach), static_cast<int>(230 + reach),
                              static_cast<int>(190 + reach)};
      EXPECT_EQ(vcl::IntersectRect(dirty, within), dirty)
          << dirty.Left << "," << dirty.Top << " " << dirty.Right << "," << dirty.Bottom << " within " << reach;
    } else {
      EXPECT_LT(dirty.Width() * dirty.Height(), kWidth * kHeight / 2)
          << dirty.Left << "," << dirty.Top << " " << dirty.Right << "," << dirty.Bottom;
    }
    // What the pending paint shows is what painting everything shows (an erased stroke's clip
    // edges may differ a few levels, as for the moves).
    EXPECT_EQ(PendingPaintDiffers(16), 0);
  }
}

// Four upright strokes for a stroke eraser to cross, and the drag across them.
class EraserUndoTest : public InkTest {
 protected:
  static constexpr int kStrokes = 4;
  EraserUndoTest() {
    StartOver();
    for (int i = 0; i < kStrokes; ++i) AddStroke({{60.0f + 80 * i, 30}, {90.0f + 80 * i, 260}});
    UseTool(TSmallPenEraserMeta::MetaClassInfo(), true);
  }
  const std::vector<vcl::TPoint> drag{{20, 140}, {80, 130}, {140, 150}, {200, 140}, {260, 135}, {330, 145}, {390, 140}};
  static int Differing(const gp::Bitmap& a, const gp::Bitmap& b) {
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
  }
  // How many erase strokes each of the strokes holds.
  static std::vector<int> EraseStrokes(TRuvoGraphic& document) {
    std::vector<int> counts;
    const TContainerList& page = *document.CurrentConts();
    for (int i = 0; i < std::min(kStrokes, page.Count()); ++i)
      counts.push_back(page.GetCont(i)->Meta()->ExcludePoints()->Count());
    return counts;
  }
};

TEST_F(EraserUndoTest, UndoOfAStrokeEraserDragBringsTheInkBackAndRedoErasesItAgain) {
  const gp::Bitmap before = Paint();
  Stroke(TInput::Mouse, drag);
  const gp::Bitmap erased = Paint();
  ASSERT_GT(Differing(before, erased), 0) << "the drag erased ink";
  // The moves' pieces gave way to the one erase stroke the release added.
  EXPECT_EQ(EraseStrokes(Document()), std::vector<int>(kStrokes, 1));
  Document().ReUndoChain()->Undo();
  EXPECT_EQ(EraseStrokes(Document()), std::vector<int>(kStrokes, 0));
  EXPECT_EQ(Differing(before, Paint()), 0) << "the ink is back";
  Document().ReUndoChain()->Redo();
  EXPECT_EQ(EraseStrokes(Document()), std::vector<int>(kStrokes, 1));
  EXPECT_EQ(Differing(erased, Paint()), 0) << "erased again";
  // A saved board holds one erase stroke per eraser stroke.
  std::stringstream file;
  Document().SaveToStream(file);
  TRuvoGraphic back;
  back.LoadFromStream(file);
  EXPECT_EQ(EraseStrokes(back), std::vector<int>(kStrokes, 1));
}

TEST_F(EraserUndoTest, AStrokeEraserDragCutShortLeavesTheInkAsItWas) {
  const gp::Bitmap before = Paint();
  Press(drag[0].X, drag[0].Y);
  for (std::size_t i = 1; i < drag.size(); ++i) Move(drag[i].X, drag[i].Y);
  ASSERT_GT(Differing(before, Paint()), 0) << "the moves erase as they go";
  Canvas().CancelCreating();
  EXPECT_EQ(EraseStrokes(Document()), std::vector<int>(kStrokes, 0));
  EXPECT_EQ(Differing(before, Paint()), 0);
  Release(drag.back().X, drag.back().Y);
}

// An undo while a second pass is held down ends that pass as its release would, then takes it
// back: the first pass's erasure stays, and undo and redo walk every pass back and forth.
TEST_F(EraserUndoTest, AnUndoWhileAPassIsHeldEndsThatPassFirst) {
  const gp::Bitmap whole = Paint();
  Stroke(TInput::Mouse, drag);
  const gp::Bitmap firstPass = Paint();
  ASSERT_GT(Differing(whole, firstPass), 0);
  Press(drag[0].X, drag[0].Y + 70);
  for (std::size_t i = 1; i < drag.size(); ++i) Move(drag[i].X, drag[i].Y + 70);
  // What the pass erased, without the ring that shows where the pointer rests.
  Canvas().HideEraserRing();
  const gp::Bitmap held = Paint();
  ASSERT_GT(Differing(firstPass, held), 0) << "the second pass erases as it goes";
  platform::win::SendMessage(Canvas().Handle(), 0x0304 /* WM_UNDO */, 0, 0);
  Move(drag.back().X + 5, drag.back().Y + 70);
  Release(drag.back().X + 5, drag.back().Y + 70);
  EXPECT_EQ(EraseStrokes(Document()), std::vector<int>(kStrokes, 1));
  EXPECT_EQ(Differing(firstPass, Paint()), 0) << "the first pass's erasure stays, the second's went";
  TReUndoChain& chain = *Document().ReUndoChain();
  chain.Undo();
  EXPECT_EQ(EraseStrokes(Document()), std::vector<int>(kStrokes, 0));
  EXPECT_EQ(Differing(whole, Paint()), 0) << "the ink is whole again";
  chain.Redo();
  EXPECT_EQ(Differing(firstPass, Paint()), 0);
  chain.Redo();
  EXPECT_EQ(EraseStrokes(Document()), std::vector<int>(kStrokes, 2));
  EXPECT_EQ(Differing(held, Paint()), 0) << "the second pass is back";
}

// A paint while the canvas is busy draws nothing, so the ring it would have covered stays as it
// was, and taking the ring off afterwards gives back the page exactly.
TEST_F(InkTest, APaintWhileBusyLeavesTheEraserRingAsItWas) {
  UseTool(TLargePenEraserMeta::MetaClassInfo(), true);
  const gp::Bitmap before = Paint();
  Press(200, 150);
  ASSERT_TRUE(Canvas().EraserRingShown());
  const gp::Bitmap ring = Surface();
  Canvas().IsBuzy = true;
  const gp::Bitmap busy = Paint();
  Canvas().IsBuzy = false;
  int changed = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) changed += busy.pixel(x, y) != ring.pixel(x, y);
  EXPECT_EQ(changed, 0) << "the busy paint changed the ring";
  Canvas().HideEraserRing();
  const gp::Bitmap after = Surface();
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) differing += after.pixel(x, y) != before.pixel(x, y);
  EXPECT_EQ(differing, 0) << "the page came back";
  Release(200, 150);
}

TEST_F(InkTest, CompassesSweepingAnArcRepaintOnlyWhereTheirPreviewChanges) {
  // The centre, the radius point, then the pencil round the circle (the arc, its labels and
  // the picture standing on the pencil): the pending paint shows what painting everything shows.
  const vcl::TPoint centre{150, 220};
  for (const TMetaClass* tool : {&TArcMeta::MetaClassInfo(), &TPieMeta::MetaClassInfo()}) {
    SCOPED_TRACE(tool->ClassName());
    StartOver();
    UseTool(*tool, true);
    Paint();
    Press(centre.X, centre.Y);
    Release(centre.X, centre.Y);
    Move(centre.X + 50, centre.Y + 10);
    Press(centre.X + 60, centre.Y);
    ASSERT_EQ(PendingPaintDiffers(16), 0);
    for (int degrees = 15; degrees <= 150; degrees += 15) {
      SCOPED_TRACE(degrees);
      const double radians = degrees * 3.14159265 / 180;
      Move(centre.X + static_cast<int>(std::lround(60 * std::cos(radians))),
           centre.Y - static_cast<int>(std::lround(60 * std::sin(radians))));
      const vcl::TRect dirty = Canvas().InvalidRect();
      EXPECT_FALSE(dirty.IsEmpty());
      EXPECT_LT(dirty.Width() * dirty.Height(), kWidth * kHeight / 2);
      ASSERT_EQ(PendingPaintDiffers(16), 0);
    }
    ASSERT_GE(Canvas().CurrentPen().mouse.Points()->Count(), 3) << "an arc was swept";
    Release(centre.X - 30, centre.Y - 52);
  }
}

TEST_F(InkTest, ALineEndMovingOverLinkPointsRepaintsWhereTheirPicturesChange) {
  // The line's end goes onto one link point (it turns hot), onto the next (the first turns
  // plain again) and away: what the pending paint shows is what painting everything shows.
  TCountingMeta& box = AddCountingBox({200, 100, 60, 60});
  box.Owner()->LinkPoints()->AddPoint({200, 130});
  box.Owner()->LinkPoints()->AddPoint({260, 130});
  UseTool(TBeelineMeta::MetaClassInfo(), true);
  Canvas().ShowLinkPoints = true;  // as choosing a line tool from the board does
  Paint();
  Press(40, 40);
  const TRuvoLinkPoint* first = box.Owner()->LinkPoints()->GetPoint(0);
  const TRuvoLinkPoint* second = box.Owner()->LinkPoints()->GetPoint(1);
  const struct {
    vcl::TPoint to;
    const TRuvoLinkPoint* hot;
  } moves[] = {{{120, 90}, nullptr}, {{200, 130}, first}, {{260, 130}, second}, {{330, 60}, nullptr}};
  for (const auto& move : moves) {
    SCOPED_TRACE(std::to_string(move.to.X) + "," + std::to_string(move.to.Y));
    Move(move.to.X, move.to.Y);
    ASSERT_EQ(Canvas().HotLinkPoint(), move.hot);
    EXPECT_EQ(PendingPaintDiffers(16), 0);
  }
  Release(330, 60);
}

// A creation cut short (Esc, or the system taking the pointer away) repaints where its
// preview and hot link point lay, not the whole view, and the pending paint shows what
// painting everything shows: nothing of the preview stays.
TEST_F(InkTest, ACreationCutShortRepaintsOnlyWhereItsPreviewLay) {
  constexpr platform::win::UINT kWmCancelMode = 0x001F;
  struct Case {
    const char* name;
    const TMetaClass* tool;
    std::vector<vcl::TPoint> path;  // press, then moves
    vcl::TPoint offset;
    int zoom;
  };
  const Case cases[] = {
      {"rectangle", &TRectangleMeta::MetaClassInfo(), {{60, 60}, {110, 95}, {150, 120}}, {0, 0}, 100},
      {"rectangle in a panned view at 150 %", &TRectangleMeta::MetaClassInfo(), {{60, 60}, {110, 95}, {150, 120}}, {-30, -20}, 150},
      {"straight line ending on a link point", &TBeelineMeta::MetaClassInfo(), {{40, 40}, {120, 90}, {200, 130}}, {0, 0}, 100},
      {"compasses sweeping", &TArcMeta::MetaClassInfo(), {{150, 220}, {210, 220}, {200, 190}, {180, 170}}, {0, 0}, 100},
  };
  for (const Case& c : cases)
    for (const bool escape : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (escape ? ", Esc" : ", the pointer taken away"));
      StartOver();
      TCountingMeta& box = AddCountingBox({200, 100, 60, 60});
      box.Owner()->LinkPoints()->AddPoint({200, 130});
      if (c.zoom != 100) Document().CurrentPage()->Zoomer().SetZoomRate(c.zoom);
      if (c.offset.X != 0 || c.offset.Y != 0) Canvas().SetOffset(c.offset.X, c.offset.Y);
      UseTool(*c.tool, true);
      Canvas().ShowLinkPoints = c.tool->IsLineClass();
      Paint();
      // The compasses take their centre with a click first; the pencil sweeps from the radius
      // point pressed next.
      const std::size_t pressed = c.tool == &TArcMeta::MetaClassInfo() ? 1 : 0;
      if (pressed == 1) {
        Press(c.path[0].X, c.path[0].Y);
        Release(c.path[0].X, c.path[0].Y);
      }
      Press(c.path[pressed].X, c.path[pressed].Y);
      for (std::size_t i = pressed + 1; i < c.path.size(); ++i) Move(c.path[i].X, c.path[i].Y);
      Paint();
      if (c.tool->IsLineClass()) {
        ASSERT_NE(Canvas().HotLinkPoint(), nullptr);
      }
      if (escape)
        vcl::SendKey(vcl::VK_ESCAPE);
      else
        platform::win::SendMessage(Canvas().Handle(), kWmCancelMode, 0, 0);
      ASSERT_EQ(Canvas().CommandType(), cmd::Create);
      const vcl::TRect dirty = Canvas().InvalidRect();
      EXPECT_FALSE(dirty.IsEmpty());
      EXPECT_LT(dirty.Width() * dirty.Height(), kWidth * kHeight / 2)
          << dirty.Left << "," << dirty.Top << " " << dirty.Right << "," << dirty.Bottom;
      ASSERT_EQ(PendingPaintDiffers(16), 0);
    }
}

TEST_F(InkTest, CuttingShortWithNothingPressedRepaintsNothing) {
  constexpr platform::win::UINT kWmCancelMode = 0x001F;
  for (const TMetaClass* tool : {&TRectangleMeta::MetaClassInfo(), &TNormalPenMeta::MetaClassInfo()}) {
    SCOPED_TRACE(tool->ClassName());
    StartOver();
    UseTool(*tool, true);
    Press(60, 60);
    Move(120, 100);
    Release(120, 100);
    Move(150, 130);  // hovering
    Paint();
    platform::win::SendMessage(Canvas().Handle(), kWmCancelMode, 0, 0);
    EXPECT_FALSE(Canvas().NeedsPaint());
    EXPECT_EQ(Document().CurrentConts()->Count(), 1);
    EXPECT_EQ(Canvas().CommandType(), cmd::Create);
  }
}

// The preview's bounds are kept in page units: after the view moved or zoomed under a shape
// being dragged out, the next move still repaints where the preview was painted.
TEST_F(InkTest, APreviewRepaintsWhereItLayAfterTheViewMovedUnderIt) {
  struct Change {
    const char* name;
    vcl::TPoint offset;
    int zoom;
  } changes[] = {{"panned", {-60, -40}, 100}, {"zoomed", {0, 0}, 200}, {"panned and zoomed", {40, 30}, 50}};
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    StartOver();
    UseTool(TRectangleMeta::MetaClassInfo(), true);
    Paint();
    Press(60, 60);
    Move(140, 120);
    Paint();
    if (change.zoom != 100) Document().CurrentPage()->Zoomer().SetZoomRate(change.zoom);
    Canvas().SetOffset(change.offset.X, change.offset.Y);
    Paint();
    Move(90, 80);
    ASSERT_EQ(PendingPaintDiffers(16), 0);
    Release(90, 80);
  }
}

TEST_F(InkTest, AFreehandMoveSendsOnlyItsNewSegmentOnward) {
  PenOfStyle(bpsNormalPen, 0xFF2020D0, 6);
  UseTool(TNormalPenMeta::MetaClassInfo(), true);
  Paint();
  Form().Surface();
  Press(50, 50);
  Move(60, 55);
  Form().Surface();
  Move(75, 62);
  // The canvas keeps its pixels (the segment is drawn on them); the form composes that part.
  EXPECT_TRUE(Canvas().InvalidRect().IsEmpty());
  const vcl::TRect dirty = Form().InvalidRect();
  EXPECT_FALSE(dirty.IsEmpty());
  EXPECT_LE(dirty.Left, Canvas().Left() + 60 - 3);
  EXPECT_GE(dirty.Right, Canvas().Left() + 75 + 3);
  EXPECT_LT(dirty.Width() * dirty.Height(), 40 * 40);
  Release(75, 62);
}

TEST_F(InkTest, TheFillTakesThePixelsColourOrTheHatchColourOfAHatchedFill) {
  struct Row {
    const char* name;
    bool hatched;
    gp::ARGB expected;  // the design brush blue added to the colour under the pointer
  } rows[] = {
      {"a solid red fill: red from the pixel", false, 0xFFFF00FF},
      {"a hatched fill of green lines: green, whatever the pixel", true, 0xFF00FFFF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StartOver();
    TRuvoDesignData& design = Designs().GetItem(0);
    design.Formats()->FloodFillMode = ffmAlphaBlend;
    gp::Path box;
    box.addRectangle({100, 80, 160, 120});
    const gp::PathData outline = box.data();
    design.InsertTemplate()->MetaClass = &TRuvoFillMeta::MetaClassInfo();
    for (std::size_t i = 0; i < outline.points.size(); ++i)
      design.CreationPoints()->GetItems(design.CreationPoints()->AddPoint(outline.points[i]))->SetTime(outline.types[i]);
    TContainer* made = Document().AddMeta(design);
    design.CreationPoints()->Clear();
    ASSERT_NE(made, nullptr);
    zorv::TZorvBrushEx& fillBrush = *static_cast<TRuvoFillMeta*>(made->Meta())->BrushEx();
    if (row.hatched) {
      fillBrush.SetBrushType(gp::BrushTypeHatchFill);
      fillBrush.SetHatchStyle(gp::HatchStyleHorizontal);
      fillBrush.SetHatchFgColor(0xFF00FF00);
      fillBrush.SetHatchBgColor(0xFFFFFFFF);
    } else {
      fillBrush.SetBrushType(gp::BrushTypeSolidColor);
      fillBrush.SetSolidColor(0xFFFF0000);
    }
    design.Formats()->BrushEx()->SetBrushType(gp::BrushTypeSolidColor);
    design.Formats()->BrushEx()->SetSolidColor(0xFF0000FF);
    Canvas().ChangeCommandType(cmd::Fill);
    Paint();
    Press(180, 141);  // a white pixel between the hatch's lines, or red
    Release(180, 141);
    EXPECT_EQ(fillBrush.GetMainColor(), row.expected) << std::hex << fillBrush.GetMainColor();
    EXPECT_EQ(design.Formats()->BrushEx()->GetMainColor(), 0xFF0000FFu);  // the design brush is kept
  }
}

}  // namespace
}  // namespace boardctrl::testing
