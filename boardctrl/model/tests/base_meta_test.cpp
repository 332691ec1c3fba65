#include "boardctrl/model/base_meta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "base/gdip_enum_info.h"
#include "base/line_f.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/path_metas.h"
#include "boardctrl/testing/board_harness.h"
#include "boardctrl/testing/test_metas.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/xml.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;
using testing::TTestPathMeta;

class BaseMeta : public BoardTest {};

std::unique_ptr<zorv::TZorvPointFList> PointList(std::initializer_list<gp::PointF> points) {
  auto list = std::make_unique<zorv::TZorvPointFList>();
  for (gp::PointF p : points) list->AddPoint(p);
  return list;
}
#define Points(...) (*PointList(__VA_ARGS__))

TEST(ShapePointList, TakePointsCarriesTheClosedFlagAndLeavesTheSourceOpen) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    TShapePointList source, taker;
    source.AddXY(1, 2);
    source.AddXY(3, 4);
    source.SetClosedFigure(closed);
    taker.AddXY(7, 7);
    taker.SetClosedFigure(!closed);
    taker.TakePoints(source);
    ASSERT_EQ(taker.Count(), 2);
    EXPECT_EQ(taker.GetPointAt(1), (gp::PointF{3, 4}));
    EXPECT_EQ(taker.ClosedFigure(), closed);
    EXPECT_EQ(source.Count(), 0);
    EXPECT_FALSE(source.ClosedFigure());
  }
}

TEST_F(BaseMeta, ApplyDefaultSizeOnlyForCreationsSmallerThanADrag) {
  struct Row {
    gp::PointF first, last;
    bool wide;
    gp::PointF expected;
  } rows[] = {
      {{10, 10}, {10, 10}, true, {67, 67}},   // a click: 57 x 57
      {{10, 10}, {10, 10}, false, {105, 67}}, // 95 x 57
      {{10, 10}, {12, 12}, true, {67, 67}},   // product 4 still enlarges
      {{10, 10}, {13, 12}, true, {13, 12}},   // product 6 is a drag
      {{10, 10}, {8, 7}, true, {8, 7}},       // negative product 6
  };
  TTestPathMeta meta(nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.last.X);
    TShapePointList points;
    points.AddPoint(row.first);
    points.AddPoint(row.last);
    meta.ApplyDefaultSize(points, row.wide);
    EXPECT_EQ(points.LastPoint().X, row.expected.X);
    EXPECT_EQ(points.LastPoint().Y, row.expected.Y);
    EXPECT_EQ(points.FirstPoint().X, row.first.X);
  }
}

TEST_F(BaseMeta, RightButtonReleaseCancelsAndDropsThePoints) {
  SetCommandType("TTestPathMeta", testing::TToolKind::Shape);
  Mouse().Press({10, 10});
  Mouse().Move({40, 30});
  ASSERT_EQ(DesignData().CreationPoints()->Count(), 2);
  const testing::TCreationResult result = Mouse().Button(mbRight).Release({40, 30});
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.Container, nullptr);
  EXPECT_EQ(DesignData().CreationPoints()->Count(), 0);
  EXPECT_EQ(Page().Count(), 0);
}

TEST_F(BaseMeta, ClickWithoutPointsMakesTwoAndFinishes) {
  SetCommandType("TTestPathMeta", testing::TToolKind::Shape);
  TShapePointList points;
  bool cancelled = false, finished = false;
  TTestPathMeta::MetaClassInfo().CreatingMouseUp({mbLeft, 0, 7, 9, 0, &PenStates()}, points, cancelled, finished);
  EXPECT_FALSE(cancelled);
  EXPECT_TRUE(finished);
  ASSERT_EQ(points.Count(), 2);
  EXPECT_EQ(points.LastPoint().X, 7);
}

TEST_F(BaseMeta, ShiftOrPressShiftSnapsARectCreationToASquare) {
  TBaseRectMetaClass rect(TBaseRectMeta::ClassInfo(), &TBaseMeta::MetaClassInfo());
  struct Row {
    std::uint8_t shift;
    bool pressShift;
    gp::PointF expected;
  } rows[] = {{0, false, {50, 30}}, {ssShift, false, {50, 50}}, {0, true, {50, 50}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shift + 10 * row.pressShift);
    DesignData().Formats()->PressShift = row.pressShift;
    TShapePointList points;
    rect.CreatingMouseDown({mbLeft, row.shift, 10, 10, 0, &PenStates()}, points);
    rect.CreatingMouseMove({mbLeft, row.shift, 50, 30, 0, &PenStates()}, points);
    EXPECT_EQ(points.LastPoint().X, row.expected.X);
    EXPECT_EQ(points.LastPoint().Y, row.expected.Y);
  }
}

TEST_F(BaseMeta, AlphaIsTheLowerOfPenAndBrush) {
  TTestPathMeta meta(nullptr);
  meta.PenEx()->Brush()->SetSolidColor(0xC8FF0000);  // 200
  meta.BrushEx()->SetBrushType(gp::BrushTypeSolidColor);
  meta.BrushEx()->SetSolidColor(0x6400FF00);  // 100
  EXPECT_EQ(meta.GetAlpha(), 100);
  meta.SetAlpha(30);
  EXPECT_EQ(meta.PenEx()->Brush()->GetAlpha(), 30);
  EXPECT_EQ(meta.BrushEx()->GetAlpha(), 30);
  TInsertNoneMeta none(nullptr);
  EXPECT_EQ(none.GetAlpha(), 255);
}

TEST_F(BaseMeta, OldPointElementIsReadOnlyWhenPaintPointsAreEmpty) {
  TContainer& source = Create("TTestPathMeta", {{10, 10}, {30, 20}});
  platform::XmlDocument doc;
  platform::XmlNode node = doc.CreateRoot("Meta");
  source.Meta()->SaveToXmlNode(node);
  // The old form: the same points under "TShapePointList".
  platform::XmlNode old = node.NodeNew("TShapePointList");
  TShapePointList oldPoints;
  oldPoints.AddXY(1, 2);
  oldPoints.AddXY(3, 4);
  oldPoints.SaveToXmlNode(old);

  TTestPathMeta both(nullptr);
  both.LoadFromXmlNode(node);
  EXPECT_EQ(both.PaintPoints()->Count(), 4) << "PaintPoints wins";

  node.RemoveChild(node.NodeByName("PaintPoints"));
  TTestPathMeta onlyOld(nullptr);
  onlyOld.LoadFromXmlNode(node);
  ASSERT_EQ(onlyOld.PaintPoints()->Count(), 2);
  EXPECT_EQ(onlyOld.PaintPoints()->LastPoint().X, 3);
}

TEST_F(BaseMeta, ZoomWithBackupStartsEachStepFromTheOriginal) {
  TContainer& box = Create("TTestPathMeta", {{10, 10}, {30, 20}});
  TBaseMeta& meta = *box.Meta();
  const zorv::TZorvLineF left({10, 0}, {10, 100});
  meta.Zoom(&left, nullptr, 2, 1, true);
  EXPECT_EQ(meta.PaintPoints()->GetBounds(-1).Width, 40);
  meta.Zoom(&left, nullptr, 3, 1, true);
  EXPECT_EQ(meta.PaintPoints()->GetBounds(-1).Width, 60) << "from the original, not from the step before";
  meta.Zoom(&left, nullptr, 5, 1, false);
  EXPECT_EQ(meta.PaintPoints()->GetBounds(-1).Width, 60) << "the end keeps the last step and zooms nothing";
  meta.Zoom(&left, nullptr, 0.5f, 1, true);
  EXPECT_EQ(meta.PaintPoints()->GetBounds(-1).Width, 30) << "a new backup starts from the kept result";
  meta.Zoom(&left, nullptr, 1, 1, false);
  meta.Zoom(&left, nullptr, 2, 1, false);
  EXPECT_EQ(meta.PaintPoints()->GetBounds(-1).Width, 60) << "without backup it zooms straight";
}

TEST_F(BaseMeta, ResizingATurnedMetaKeepsItsErasedPartsAndHandlesInPlace) {
  TContainer& box = Create("TTestPathMeta", {{100, 100}, {200, 160}});
  TBaseMeta& meta = *box.Meta();
  meta.GetBrushEx()->SetBrushType(gp::BrushTypeSolidColor);
  meta.GetBrushEx()->SetSolidColor(0xFF0000FF);
  box.Rotate({150, 130}, std::numbers::pi_v<float> / 4);
  // A page point inside the box, away from its centre: erased, and a handle on it.
  gp::Matrix turn;
  turn.rotateAt(45, {150, 130});
  const gp::PointF erased = turn.transform(gp::PointF{180, 145});
  meta.AddEraseStroke(Points({erased}), emPen, 12);
  meta.AdjustPoints()->AddPoint({180, 145});
  box.UpdateBounds();
  // Where the resize from the left edge takes that page point.
  gp::PointF corner0, corner3;
  box.BoundsQuad().GetCorner(0, corner0);
  box.BoundsQuad().GetCorner(3, corner3);
  const gp::PointF foot = zorv::TZorvLineF(corner0, corner3).PerpendicularFoot(erased);
  const gp::PointF moved{foot.X + (erased.X - foot.X) * 1.6f, foot.Y + (erased.Y - foot.Y) * 1.6f};
  box.SetWidth(160);
  EXPECT_NEAR(box.GetWidth(), 160, 0.01);
  gp::Bitmap picture = Render(Page(), 400, 360);
  SavePicture(picture, "resize_turned_erased");
  EXPECT_FALSE(Ink(picture, static_cast<int>(moved.X), static_cast<int>(moved.Y))) << "the erased spot went along";
  EXPECT_TRUE(Ink(picture, static_cast<int>(moved.X) - 12, static_cast<int>(moved.Y) - 12));
  const gp::PointF stroke = meta.ExcludePoints()->Items(0).Points.FirstPoint();
  const gp::PointF handle = meta.AdjustPoints()->FirstPoint();
  EXPECT_NEAR(stroke.X, handle.X, 0.01);
  EXPECT_NEAR(stroke.Y, handle.Y, 0.01);
}

TEST_F(BaseMeta, EraseStrokeOnATurnedContainerStaysOnTheSamePartOfTheDrawing) {
  TContainer& box = Create("TTestPathMeta", {{20, 20}, {60, 40}});
  box.Meta()->GetBrushEx()->SetBrushType(gp::BrushTypeSolidColor);
  box.Meta()->GetBrushEx()->SetSolidColor(0xFF0000FF);
  box.Rotate({40, 30}, std::numbers::pi_v<float> / 2);
  box.UpdateBounds();
  // Turned a quarter: the box spans x 30..50, y 10..50. Erase its top end (page y 12..18).
  box.Meta()->AddEraseStroke(Points({{32, 12}, {48, 18}}), emRectangle, 0);
  box.UpdateBounds();
  gp::Bitmap turned = Render(Page(), 80, 64);
  SavePicture(turned, "erase_turned");
  EXPECT_FALSE(Ink(turned, 40, 15)) << "erased";
  EXPECT_TRUE(Ink(turned, 40, 30));
  EXPECT_TRUE(Ink(turned, 40, 45));
  // Turned back, the erased part is the box's left end (x 22..28).
  box.Rotate({40, 30}, -std::numbers::pi_v<float> / 2);
  gp::Bitmap back = Render(Page(), 80, 64);
  EXPECT_FALSE(Ink(back, 25, 30));
  EXPECT_TRUE(Ink(back, 50, 30));
}

TEST_F(BaseMeta, AnErasedMetaRepaintedInPartMatchesItsWholePaintThere) {
  TContainer& box = Create("TTestPathMeta", {{10, 10}, {110, 70}});
  box.Meta()->GetBrushEx()->SetBrushType(gp::BrushTypeSolidColor);
  box.Meta()->GetBrushEx()->SetSolidColor(0xFF0000FF);
  box.Meta()->AddEraseStroke(Points({{20.3f, 20.6f}, {60.2f, 50.7f}}), emPen, 9.5f);
  box.UpdateBounds();
  const gp::Bitmap page = Render(Page(), 120, 80);
  ASSERT_FALSE(Ink(page, 40, 35));
  ASSERT_TRUE(Ink(page, 90, 30));
  // Parts (device pixels) away from the erased area, across it, around it, at zooms.
  struct Case {
    float zoom;
    gp::RectF part;
  };
  for (const Case& c : {Case{1, {70, 10, 40, 40}}, Case{1, {15, 15, 20, 20}}, Case{1, {58, 48, 30, 20}},
                        Case{1, {0, 0, 300, 200}}, Case{1.5f, {60, 50, 50, 40}}, Case{1.5f, {120, 20, 60, 40}},
                        Case{2.5f, {90, 90, 80, 60}}, Case{2.5f, {200, 20, 90, 60}}}) {
    SCOPED_TRACE("zoom " + std::to_string(c.zoom) + " part at " + std::to_string(c.part.X) + "," +
                 std::to_string(c.part.Y));
    const auto paint = [&](bool inPart) {
      gp::Bitmap b(300, 200);
      gp::Graphics g(b);
      g.clear(0xFFFFFFFF);
      if (inPart) g.setClip(c.part);
      g.scaleTransform(c.zoom, c.zoom);
      box.Draw(g, false, kPaintDraw);
      return b;
    };
    const gp::Bitmap whole = paint(false), part = paint(true);
    int differing = 0;
    for (int y = int(c.part.Y); y < int(c.part.Y + c.part.Height); ++y)
      for (int x = int(c.part.X); x < int(c.part.X + c.part.Width); ++x) differing += whole.pixel(x, y) != part.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(BaseMeta, AStrokeErasedAlongALongEraserStrokeDrawsAsWithItsWholeErasedArea) {
  // Two equal pen strokes erased alike by an eraser dragged across the page (a segment per
  // move, then the whole stroke at its release): one paints with its erased area near its ink,
  // built as it grew; the other with the whole erased area. Every pixel the same, in parts and
  // at zooms.
  DesignData().CurrentPenData->SetStyle(bpsNormalPen);
  DesignData().CurrentPenData->GetPen()->SetWidth(9);
  DesignData().CurrentPenData->GetPen()->Brush()->SetMainColor(0xFF2040C0);
  TContainer& near = Create("TNormalPenMeta", {{30, 30}, {80, 62}, {120, 35}, {150.5f, 70.2f}});
  TContainer& whole = Create("TNormalPenMeta", {{30, 30}, {80, 62}, {120, 35}, {150.5f, 70.2f}});
  ASSERT_TRUE(near.Meta()->DrawnBounds());
  whole.Meta()->ExcludePoints()->GetRegion();
  std::vector<gp::PointF> path;
  for (int i = 0; i <= 80; ++i) path.push_back({2.5f + i * 3.6f, 50 + 45 * std::sin(i * 0.17f)});
  const auto paint = [](TContainer& container, float zoom, const gp::RectF* part) {
    gp::Bitmap b(300, 200);
    gp::Graphics g(b);
    g.clear(0xFFFFFFFF);
    if (part) g.setClip(*part);
    g.scaleTransform(zoom, zoom);
    container.Draw(g, false, kPaintDraw);
    return b;
  };
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const auto segment = PointList({path[i], path[i + 1]});
    for (TContainer* c : {&near, &whole}) c->Meta()->AddEraseStroke(*segment, emPen, 12);
    if (i % 20 == 0) paint(near, 1, nullptr);  // the moves' paints build the region as it grows
  }
  auto released = std::make_unique<zorv::TZorvPointFList>();
  for (gp::PointF p : path) released->AddPoint(p);
  for (TContainer* c : {&near, &whole}) c->Meta()->AddEraseStroke(*released, emPen, 12);
  whole.Meta()->ExcludePoints()->GetRegion();
  const gp::Bitmap page = paint(near, 1, nullptr);
  int inked = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) inked += page.pixel(x, y) != 0xFFFFFFFF;
  ASSERT_GT(inked, 300);
  struct Case {
    float zoom;
    std::optional<gp::RectF> part;
  };
  for (const Case& c : {Case{1, {}}, Case{1, gp::RectF{60, 40, 50, 40}}, Case{1.5f, {}}, Case{1.5f, gp::RectF{100, 60, 80, 50}},
                        Case{0.5f, {}}, Case{2.5f, gp::RectF{150, 80, 140, 110}}, Case{0.75f, gp::RectF{20, 20, 60, 40}}}) {
    SCOPED_TRACE("zoom " + std::to_string(c.zoom) + (c.part ? " in part" : ""));
    const gp::RectF* part = c.part ? &*c.part : nullptr;
    const gp::Bitmap a = paint(near, c.zoom, part), b = paint(whole, c.zoom, part);
    int differing = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
  // What the eraser took away near the stroke is what the paint clips with, not the whole.
  const gp::RectF held = near.Meta()->ExcludePoints()->GetRegionWithin(*near.Meta()->DrawnBounds()).bounds();
  EXPECT_LT(held.Width, whole.Meta()->ExcludePoints()->GetRegion().bounds().Width - 60);
}

TEST_F(BaseMeta, LastAdjustPointWinsWhereBoxesOverlap) {
  TInsertNoneMeta meta(nullptr);
  meta.AdjustPoints()->AddXY(10, 10);
  meta.AdjustPoints()->AddXY(30, 10);
  struct Row {
    float x, y;
    int index;
  } rows[] = {{20, 10, 1}, {14, 10, 1}, {13, 10, 0}, {-6, 26, 0}, {46, 26, 1}, {47, 10, -1}, {20, 27, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.x);
    EXPECT_EQ(meta.HitAdjustPoint(row.x, row.y), row.index >= 0);
    EXPECT_EQ(meta.DragIndex, row.index);
    EXPECT_EQ(meta.DragMode, row.index >= 0 ? 1 : 0);
  }
}

TEST_F(BaseMeta, AdjustDragMovesTheGrabbedPointByTheMouseDelta) {
  TContainer& box = Create("TTestPathMeta", {{10, 10}, {30, 20}});
  ASSERT_TRUE(DragAdjustPoint(box, {31, 21}, {51, 41}));
  EXPECT_EQ(box.Meta()->PaintPoints()->GetPointAt(2).X, 50);
  EXPECT_EQ(box.Meta()->PaintPoints()->GetPointAt(2).Y, 40);
  EXPECT_EQ(box.Meta()->DragMode, 0);
  EXPECT_FALSE(DragAdjustPoint(box, {100, 100}, {0, 0}));
}

TEST_F(BaseMeta, DragRectOfTwoPointsAndItsAssertion) {
  gp::Bitmap bitmap(8, 8);
  gp::Graphics graphics(bitmap);
  gp::RectF rect{};
  EXPECT_FALSE(DrawDragRect(Points({{1, 1}}), graphics, true, 0, rect));
  EXPECT_TRUE(DrawDragRect(Points({{30, 5}, {10, 25}}), graphics, true, 0, rect));
  EXPECT_EQ(rect.X, 10);
  EXPECT_EQ(rect.Y, 5);
  EXPECT_EQ(rect.Width, 20);
  EXPECT_EQ(rect.Height, 20);
  EXPECT_THROW(DrawDragRect(Points({{1, 1}, {2, 2}}), graphics, true, 1, rect), platform::AssertionFailed);
}

TEST_F(BaseMeta, PaintFlagsDecideWhatIsDrawn) {
  DesignData().Formats()->BrushEx()->SetBrushType(zorv::BrushTypeNone);
  TContainer& box = Create("TTestPathMeta", {{10, 10}, {50, 40}});
  box.Meta()->GetPenEx()->SetWidth(4);
  EXPECT_FALSE(Ink(Render(box, 64, 64, 0), 10, 25)) << "without $0001 nothing is drawn";
  gp::Bitmap drawn = Render(box, 64, 64, kPaintDraw);
  EXPECT_TRUE(Ink(drawn, 10, 25));
  EXPECT_FALSE(Ink(drawn, 30, 25)) << "a brush of kind none fills nothing";
  // Outline only: the bounds with the locus pen, the pen's width not used.
  gp::Bitmap bitmap(64, 64);
  gp::Graphics graphics(bitmap);
  graphics.clear(0xFFFFFFFF);
  box.Draw(graphics, true, kPaintDraw);
  SavePicture(bitmap, "outline_only");
  EXPECT_TRUE(Ink(bitmap, 10, 25));
  EXPECT_FALSE(Ink(bitmap, 12, 25));
  // Smoothing: $0002 anti-aliases a slanted edge, $0200 switches it off again.
  TContainer& line = Create("TTestLineMeta", {{5, 5}, {60, 30}});
  line.Meta()->GetPenEx()->SetWidth(3);
  line.Meta()->AntiAlias = false;
  auto greys = [&](std::uint32_t flags) {
    const gp::Bitmap b = Render(line, 64, 64, flags);
    int n = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const std::uint32_t p = b.pixel(x, y);
        n += p != 0xFFFFFFFF && (p & 0xFF) > 0x20;
      }
    return n;
  };
  EXPECT_GT(greys(kPaintDraw | kPaintAntiAlias), 0);
  EXPECT_EQ(greys(kPaintDraw), 0);
  EXPECT_EQ(greys(kPaintDraw | kPaintAntiAlias | kPaintNoQuality), 0);
}

TEST_F(BaseMeta, APaintWithSolidPensDrawsDashedPensSolidForThatPaintOnly) {
  TContainer& line = Create("TTestLineMeta", {{0, 10}, {63, 10}});
  zorv::TZorvPenEx& pen = *line.Meta()->GetPenEx();
  pen.SetWidth(2);
  pen.SetDashStyle(gp::DashStyleDash);
  auto inked = [&](std::uint32_t flags) {
    const gp::Bitmap b = Render(line, 64, 20, flags);
    int n = 0;
    for (int x = 0; x < 64; ++x) n += Ink(b, x, 10);
    return n;
  };
  const int dashed = inked(kPaintDraw);
  const int solid = inked(kPaintDraw | kPaintSolidPens);
  EXPECT_LE(dashed, 58);
  EXPECT_GE(solid, 62);
  EXPECT_EQ(pen.GetDashStyle(), gp::DashStyleDash) << "restored";
  EXPECT_EQ(inked(kPaintDraw), dashed) << "the next paint has its dashes";
}

TEST_F(BaseMeta, TemporaryEraseTrimsTheStackOnlyWhileActive) {
  TContainer& box = Create("TTestPathMeta", {{10, 10}, {50, 40}});
  TBaseMeta& meta = *box.Meta();
  for (int i = 0; i < 3; ++i) meta.AddEraseStroke(Points({{12, 12}, {14, 14}}), emPen, 4);
  meta.CancelTempErase();
  EXPECT_EQ(meta.ExcludePoints()->Count(), 3) << "not active: nothing";
  meta.TempEraseLevel = 1;
  meta.TempEraseActive = true;
  meta.AddEraseStroke(Points({{12, 12}}), emPen, 4);
  EXPECT_EQ(meta.ExcludePoints()->Count(), 2);
  meta.CancelTempErase();
  EXPECT_EQ(meta.ExcludePoints()->Count(), 1);
  EXPECT_FALSE(meta.TempEraseActive);
  meta.PopEraseStroke();
  EXPECT_EQ(meta.ExcludePoints()->Count(), 0);
}

TEST_F(BaseMeta, OwnedDependantsAreRecalculatedThroughTheDesignData) {
  TContainer& line = Create("TTestLineMeta", {{0, 0}, {40, 0}});
  TContainer& mid = Create("TTestPointMeta", {{20, 0}});
  TOwnedCont* owned = new TOwnedCont;
  owned->GUID = mid.Prop()->GUID;
  owned->Mode = omeLineMidPoint;
  line.Meta()->OwnedConts()->Add(owned);
  auto* other = new TOwnedCont;
  other->GUID = "{missing}";
  other->Mode = omeLineMidPoint;
  line.Meta()->OwnedConts()->Add(other);
  EXPECT_EQ(line.Meta()->OwnedConts()->CountMode(omeLineMidPoint), 2);
  EXPECT_EQ(line.Meta()->OwnedConts()->CountMode(omeLinePlumb), 0);
  EXPECT_FALSE(mid.ConstructionFlag);
  line.Meta()->RecalcOwned();
  EXPECT_TRUE(mid.ConstructionFlag);
  Delete(line);
  EXPECT_TRUE(mid.Prop()->NeedHide);
  EXPECT_FALSE(mid.Prop()->CanSelect);
  UndoDelete();
  EXPECT_FALSE(mid.Prop()->NeedHide);
  EXPECT_TRUE(mid.Prop()->CanSelect);
  EXPECT_EQ(Page().GetCont(0), &line);
}

}  // namespace
}  // namespace boardctrl
