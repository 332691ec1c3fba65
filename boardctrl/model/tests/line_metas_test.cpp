#include "boardctrl/model/line_metas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boardctrl/model/angle_line_meta.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/curve_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/horz_vert_line_meta.h"
#include "boardctrl/model/polygon_meta.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;
using testing::TToolKind;

class LineMetas : public BoardTest {};

bool SameBitmaps(const gp::Bitmap& a, const gp::Bitmap& b) {
  for (int x = 0; x < a.width(); ++x)
    for (int y = 0; y < a.height(); ++y)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

TEST_F(LineMetas, ReleaseRulesAClickFinishesNothing) {
  struct Row {
    const char* className;
    float tolerance;  // a release this far on both axes does not finish; one pixel more does
  } rows[] = {
      {"TRectangleMeta", 8}, {"TRoundRectangleMeta", 8}, {"TEllipseMeta", 8},   {"TParallelogramMeta", 8},
      {"TPolygonMeta", 8},   {"TBeelineMeta", 2},        {"TAngleLineMeta", 15}, {"THorzVertLineMeta", 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    SetCommandType(row.className, TToolKind::Line);
    const gp::PointF p{50, 50};
    EXPECT_EQ(Mouse().Click(p).Container, nullptr);
    const gp::PointF near{p.X + row.tolerance, p.Y + row.tolerance};
    Mouse().Move(near);
    EXPECT_EQ(Mouse().Release(near).Container, nullptr);
    const gp::PointF far{p.X + row.tolerance + 1, p.Y};
    Mouse().Move(far);
    TContainer* made = Mouse().Release(far).Container;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Meta()->MetaClass().ClassName(), row.className);
  }
}

TEST_F(LineMetas, AStraightLineSnapsTo45DegreesWithShiftOrPressShift) {
  SetCommandType("TBeelineMeta", TToolKind::Line);
  struct Row {
    bool shiftKey, pressShift;
    gp::PointF to, end;
  } rows[] = {
      {false, false, {100, 40}, {100, 40}},
      {true, false, {100, 40}, {107.703f, 0}},  // the same distance, sqrt(11600)
      {false, true, {100, 90}, {95.131f, 95.131f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.to.Y) + (row.shiftKey ? " shift" : "") + (row.pressShift ? " press" : ""));
    DesignData().Formats()->PressShift = row.pressShift;
    TContainer* line = Mouse().Shift(row.shiftKey ? ssShift : 0).Drag({0, 0}, row.to).Container;
    ASSERT_NE(line, nullptr);
    ExpectPoints(*line->Meta()->PaintPoints(), {{0, 0}, row.end});
  }
}

TEST_F(LineMetas, AStraightLineIsLabelledOnRequestAndNotDrawnWhileInvalid) {
  TContainer& container = Create("TBeelineMeta", {{20, 60}, {116, 60}});
  auto& line = static_cast<TBeelineMeta&>(*container.Meta());
  EXPECT_TRUE(line.IsBeelineMeta());
  EXPECT_TRUE(line.IsLineMeta());
  EXPECT_FALSE(line.IsConstruction());
  EXPECT_FALSE(line.GetShowScaleValue());
  const gp::Bitmap plain = Render(container, 160, 100);
  line.SetShowScaleValue(true);
  const gp::Bitmap labelled = Render(container, 160, 100);
  SavePicture(labelled, "beeline_label");
  EXPECT_FALSE(SameBitmaps(plain, labelled));
  EXPECT_TRUE(Ink(labelled, 60, 60));
  line.Valid = false;
  const gp::Bitmap invalid = Render(container, 160, 100);
  EXPECT_FALSE(Ink(invalid, 60, 60));
  line.BeelineType = btePointRayLine;
  EXPECT_TRUE(line.IsConstruction());
  EXPECT_FALSE(line.HasScaleValue());
}

TEST_F(LineMetas, AngleMarkSweepAndLabels) {
  SetCommandType("TAngleLineMeta", TToolKind::Line);
  TContainer* container = Mouse().Drag({0, 0}, {60, 40}).Container;
  ASSERT_NE(container, nullptr);
  auto& angle = static_cast<TAngleLineMeta&>(*container->Meta());
  const zorv::TZorvPointFList& p = *angle.PaintPoints();
  ExpectPoints(p, {{30, 0}, {0, 40}, {60, 40}});
  EXPECT_NEAR(TAngleLineMeta::SweepDegrees(p.GetPointAt(2), p.GetPointAt(0), p.GetPointAt(1)), 53.13f, 0.01f);
  struct Row {
    float sweep;
    const char* label;
  } rows[] = {{53.1301f, "53.1度"}, {45.04f, "45度"}, {359.96f, "360度"}, {0.0f, "0度"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(TAngleLineMeta::AngleLabel(row.sweep), row.label);
  }
  // Dragging the vertex across the line P0P2 gives the outer angle.
  ASSERT_TRUE(DragAdjustPoint(*container, {0, 40}, {70, 0}));
  EXPECT_GT(TAngleLineMeta::SweepDegrees(p.GetPointAt(2), p.GetPointAt(0), p.GetPointAt(1)), 180);
}

TEST_F(LineMetas, ARightAngleHasTheSquareMarkAndNoLabel) {
  struct Row {
    const char* name;
    gp::PointF p0, p1, p2;
    bool labelled;
  } rows[] = {
      {"right angle", {40, 20}, {40, 80}, {100, 80}, false},
      {"acute angle", {60, 20}, {40, 80}, {100, 80}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TContainer& container = Create("TAngleLineMeta", {{0, 0}, {1, 1}});
    container.Meta()->PaintPoints()->Clear();
    for (gp::PointF q : {row.p0, row.p1, row.p2}) container.Meta()->PaintPoints()->AddPoint(q);
    container.Meta()->ShapeChanged();
    const gp::Bitmap plain = Render(container, 240, 160);
    // The square corner at (56, 64) for the right angle; an arc does not pass there.
    EXPECT_EQ(Ink(plain, 56, 64), !row.labelled);
    container.Meta()->SetShowScaleValue(true);
    const gp::Bitmap labelled = Render(container, 240, 160);
    SavePicture(labelled, std::string("angle_") + (row.labelled ? "acute" : "right"));
    EXPECT_EQ(!SameBitmaps(plain, labelled), row.labelled);
  }
}

TEST_F(LineMetas, RegularPolygonsStandOnAHorizontalSide) {
  struct Row {
    int sides;
    int cornersAtTop;
  } rows[] = {{4, 2}, {5, 1}, {6, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sides);
    DesignData().Formats()->PolygonSides = row.sides;
    SetCommandType("TPolygonMeta", TToolKind::Shape);
    TContainer* container = Mouse().Drag({0, 0}, {50, 20}).Container;  // dragged as a square
    ASSERT_NE(container, nullptr);
    const zorv::TZorvPointFList& corners = *container->Meta()->PaintPoints();
    ASSERT_EQ(corners.Count(), row.sides);
    float top = 1e9f, bottom = -1e9f;
    for (int i = 0; i < corners.Count(); ++i) {
      const gp::PointF c = corners.GetPointAt(i);
      EXPECT_NEAR(std::hypot(c.X - 25, c.Y - 25), 35.355f, 0.01f);
      top = std::min(top, c.Y);
      bottom = std::max(bottom, c.Y);
    }
    int atTop = 0, atBottom = 0;
    for (int i = 0; i < corners.Count(); ++i) {
      atTop += std::fabs(corners.GetPointAt(i).Y - top) < 0.01f;
      atBottom += std::fabs(corners.GetPointAt(i).Y - bottom) < 0.01f;
    }
    EXPECT_EQ(atTop, row.cornersAtTop);
    EXPECT_EQ(atBottom, 2);
  }
}

TEST_F(LineMetas, ACurveIsClickedPointByPointAndEndsWithARightClick) {
  SetCommandType("TCurveLineMeta", TToolKind::Line);
  // A right click before any point cancels.
  EXPECT_TRUE(Mouse().Button(mbRight).Click({5, 5}).Cancelled);
  Mouse().Button(mbLeft);
  const gp::PointF a{10, 80}, b{50, 20}, c{90, 80}, d{130, 20};
  EXPECT_EQ(Mouse().Click(a).Container, nullptr);
  for (gp::PointF next : {b, c}) {
    Mouse().Move(next);
    EXPECT_EQ(Mouse().Click(next).Container, nullptr);
  }
  Mouse().Move(d);
  TContainer* curve = Mouse().Button(mbRight).Click(d).Container;
  ASSERT_NE(curve, nullptr);
  ExpectPoints(*curve->Meta()->PaintPoints(), {a, b, c, d});
  EXPECT_GT(curve->Meta()->GetPath()->pointCount(), 4);  // a spline, not a polyline
  EXPECT_TRUE(Ink(Render(*curve, 160, 100), 50, 20));
  // Another tool chosen ends a pending curve with the points it has.
  Mouse().Button(mbLeft).Click(a);
  EXPECT_NE(Mouse().Finish().Container, nullptr);
}

TEST_F(LineMetas, BezierHandlesArePulledOutAtEachAnchor) {
  SetCommandType("TBezierLineMeta", TToolKind::Line);
  const gp::PointF a{20, 80}, b{120, 60};
  Mouse().Press(a);
  Mouse().Move({a.X + 30, a.Y});
  EXPECT_EQ(Mouse().Release({a.X + 30, a.Y}).Container, nullptr);
  Mouse().Move(b);
  Mouse().Press(b);
  Mouse().Move({b.X, b.Y + 20});
  Mouse().Release({b.X, b.Y + 20});
  TContainer* line = Mouse().Button(mbRight).Click({b.X, b.Y + 20}).Container;
  ASSERT_NE(line, nullptr);
  ExpectPoints(*line->Meta()->PaintPoints(), {a, {a.X + 30, a.Y}, {b.X, b.Y - 20}, b});
  EXPECT_TRUE(Ink(Render(*line, 160, 120), 20, 80));

  // A click and an immediate right click: the anchor and its handle, drawn as a segment.
  Mouse().Button(mbLeft).Click({30, 30});
  TContainer* single = Mouse().Button(mbRight).Click({30, 30}).Container;
  ASSERT_NE(single, nullptr);
  ExpectPoints(*single->Meta()->PaintPoints(), {{30, 30}, {30, 30}});
  Render(*single, 64, 64);
}

TEST_F(LineMetas, TwoPensCreateBeziersWithoutTouchingEachOthersHandles) {
  SetCommandType("TBezierLineMeta", TToolKind::Line, 0);
  SetCommandType("TBezierLineMeta", TToolKind::Line, 1);
  testing::MouseDriver second(*this);
  second.Pen(1);
  const gp::PointF a{20, 20}, p{200, 200};
  Mouse().Pen(0).Press(a);
  second.Press(p);
  second.Release(p);  // pen 1 lets go without dragging
  Mouse().Move({a.X + 30, a.Y + 10});  // pen 0 is still dragging its handle
  Mouse().Release({a.X + 30, a.Y + 10});
  EXPECT_TRUE(TBezierLineMetaClass::DraggingHandle(PenStates(), 0) == false);
  Mouse().Move({120, 20});
  Mouse().Click({120, 20});
  TContainer* first = Mouse().Button(mbRight).Click({120, 20}).Container;
  ASSERT_NE(first, nullptr);
  const zorv::TZorvPointFList& points = *first->Meta()->PaintPoints();
  ASSERT_EQ(points.Count(), 4);
  ExpectPoints(points, {a, {a.X + 30, a.Y + 10}, {120, 20}, {120, 20}});
  second.Move({260, 200});
  second.Click({260, 200});
  TContainer* other = second.Button(mbRight).Click({260, 200}).Container;
  ASSERT_NE(other, nullptr);
  ExpectPoints(*other->Meta()->PaintPoints(), {p, p, {260, 200}, {260, 200}});
}

TEST_F(LineMetas, ABezierPreviewShowsTheHandleOfTheAskingPen) {
  // Pen 1 has placed an anchor with pulled handles and moves on, up; pen 0 then presses into
  // the same list (as a freed list's storage used again would be) and drags. Each pen's preview
  // follows its own button: pen 1's shows its placed anchor's handles, pen 0's the last anchor's.
  SetCommandType("TBezierLineMeta", TToolKind::Line, 0);
  SetCommandType("TBezierLineMeta", TToolKind::Line, 1);
  const TMetaClass& bezier = *DesignData(0).InsertTemplate()->DesignClass;
  auto record = [&](int penId, gp::PointF at) {
    TMouseRecord mouse;
    mouse.PenId = penId;
    mouse.X = static_cast<std::int32_t>(at.X);
    mouse.Y = static_cast<std::int32_t>(at.Y);
    mouse.Pens = &PenStates();
    return mouse;
  };
  TShapePointList points;
  bool cancelled = false, finished = false;
  bezier.CreatingMouseDown(record(1, {100, 100}), points);
  bezier.CreatingMouseMove(record(1, {130, 100}), points);  // handles to 70 and 130
  bezier.CreatingMouseUp(record(1, {130, 100}), points, cancelled, finished);
  bezier.CreatingMouseMove(record(1, {200, 150}), points);
  bezier.CreatingMouseDown(record(0, {200, 150}), points);
  struct Row {
    int penId;
    bool placedHandlesShown;  // the handle pulled to x = 70 lies in the preview's bounds
  } rows[] = {{1, true}, {0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.penId);
    const std::optional<gp::RectF> bounds =
        bezier.CreatingBounds(points, gp::Pen(0xFF000000, 2), record(row.penId, {200, 150}));
    ASSERT_TRUE(bounds.has_value());
    EXPECT_EQ(bounds->X <= 70, row.placedHandlesShown) << bounds->X;
  }
}

TEST_F(LineMetas, TheConnectorRunsHorizontallyThenVertically) {
  SetCommandType("THorzVertLineMeta", TToolKind::Line);
  TContainer* container = Mouse().Drag({10, 10}, {110, 60}).Container;
  ASSERT_NE(container, nullptr);
  const zorv::TZorvPointFList& points = *container->Meta()->PaintPoints();
  ExpectPoints(points, {{10, 10}, {60, 10}, {110, 10}, {110, 35}, {110, 60}});
  // The corner is hit but not grabbed.
  EXPECT_TRUE(container->Meta()->HitAdjustPoint(110, 10));
  EXPECT_EQ(container->Meta()->DragMode, 0);
  EXPECT_TRUE(DragAdjustPoint(*container, {110, 10}, {150, 90}));
  ExpectPoints(points, {{10, 10}, {60, 10}, {110, 10}, {110, 35}, {110, 60}});
  struct Row {
    const char* name;
    gp::PointF from, to;
    std::initializer_list<gp::PointF> after;
  } rows[] = {
      {"horizontal leg down by 20", {60, 10}, {60, 30}, {{10, 30}, {60, 30}, {110, 30}, {110, 45}, {110, 60}}},
      {"vertical leg right by 10", {110, 45}, {120, 45}, {{10, 30}, {65, 30}, {120, 30}, {120, 45}, {120, 60}}},
      {"end", {120, 60}, {80, 100}, {{10, 30}, {45, 30}, {80, 30}, {80, 65}, {80, 100}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(DragAdjustPoint(*container, row.from, row.to));
    ExpectPoints(points, row.after);
  }
}

TEST_F(LineMetas, FreehandLinesAndDragModesOfLinePoints) {
  SetCommandType("TFreedomLineMeta", TToolKind::Line);
  TContainer* freehand = Mouse().Drag({10, 10}, {70, 40}, 3).Container;
  ASSERT_NE(freehand, nullptr);
  ExpectPoints(*freehand->Meta()->PaintPoints(), {{10, 10}, {10, 10}, {30, 20}, {50, 30}, {70, 40}});

  TContainer& line = Create("TFreedomLineMeta", {{10, 100}, {30, 100}, {110, 100}});
  TBaseMeta& meta = *line.Meta();
  struct Row {
    gp::PointF at;
    bool hit;
    int index, mode;
  } rows[] = {{{110, 100}, true, 2, 3}, {{20, 100}, true, 1, 2}, {{10, 90}, true, 0, 3}, {{70, 100}, false, -1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.at.X));
    EXPECT_EQ(meta.HitAdjustPoint(row.at.X, row.at.Y), row.hit);
    EXPECT_EQ(meta.DragIndex, row.index);
    EXPECT_EQ(meta.DragMode, row.mode);
  }
  ASSERT_TRUE(DragAdjustPoint(line, {30, 100}, {30, 140}));
  ExpectPoints(*meta.PaintPoints(), {{10, 100}, {30, 140}, {110, 100}});
}

// The glyph drawn around a point of a selected line, read just off its centre: 'G' the free
// end (green), 'R' an end on a link point (red), 'Y' an inner point (yellow), '-' none.
char GlyphAt(const gp::Bitmap& bitmap, gp::PointF p) {
  const gp::ARGB c = bitmap.pixel(static_cast<int>(p.X) + 8, static_cast<int>(p.Y) - 6);
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  if (r > 200 && g > 200 && b > 200) return '-';
  if (r > 200 && g > 200) return 'Y';
  if (g > 200) return 'G';
  if (r > 200) return 'R';
  return '?';
}

TEST_F(LineMetas, ASelectedLineShowsTheGlyphsOfItsPoints) {
  struct Row {
    const char* name;
    const char* className;
    std::vector<gp::PointF> points;  // the paint points
    const char* startLink;
    const char* endLink;
    const char* glyphs;  // at each paint point after the recalculation
  } rows[] = {
      {"free ends", "TFreedomLineMeta", {{30, 40}, {90, 40}, {150, 40}}, "", "", "GYG"},
      {"start on a link point", "TFreedomLineMeta", {{30, 40}, {90, 40}, {150, 40}}, "{L}", "", "RYG"},
      {"end on a link point", "TBeelineMeta", {{30, 40}, {150, 40}}, "", "{L}", "GR"},
      {"a single loaded point", "TCurveLineMeta", {{30, 40}}, "", "", "G"},
      {"no glyph at the connector's corner", "THorzVertLineMeta", {{30, 40}, {150, 100}}, "", "", "GY-YG"},
      {"the Bezier's control points", "TBezierLineMeta", {{30, 100}, {60, 40}, {120, 40}, {150, 100}}, "", "{L}",
       "GYYR"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Page().Clear();
    TContainer& container = Create(row.className, {{0, 0}, {1, 1}});
    auto& line = static_cast<TBaseLineMeta&>(*container.Meta());
    line.PaintPoints()->Clear();
    for (gp::PointF p : row.points) line.PaintPoints()->AddPoint(p);
    line.StartLinkPtGUID = row.startLink;  // found nowhere: the end stays, the glyph says linked
    line.EndLinkPtGUID = row.endLink;
    line.ShapeChanged();
    gp::Bitmap bitmap(200, 140);
    {
      gp::Graphics graphics(bitmap);
      graphics.clear(0xFFFFFFFF);
      line.DrawLinePoints(graphics);
    }
    std::string glyphs;
    for (int i = 0; i < line.PaintPoints()->Count(); ++i) glyphs += GlyphAt(bitmap, line.PaintPoints()->GetPointAt(i));
    EXPECT_EQ(glyphs, row.glyphs);
    if (std::string(row.className) == "TBezierLineMeta") {
      SavePicture(bitmap, "bezier_line_points");
      // The tangent lines run from each anchor to its control points, never between two
      // control points.
      auto inkNear = [&](int x0, int y0) {
        for (int x = x0 - 2; x <= x0 + 2; ++x)
          for (int y = y0 - 4; y <= y0 + 4; ++y)
            if (Ink(bitmap, x, y)) return true;
        return false;
      };
      EXPECT_TRUE(inkNear(45, 70));
      EXPECT_TRUE(inkNear(135, 70));
      EXPECT_FALSE(inkNear(90, 40));
    }
  }
}

TEST_F(LineMetas, EveryCreationPreviewCarriesItsRulerWithShowRuler) {
  // Dragged from (40, 60) to (140, 140); the band box is a spot the ruler covers and the
  // outline does not.
  struct Row {
    const char* className;
    int bandX0, bandY0, bandX1, bandY1;
  } rows[] = {
      {"TBeelineMeta", 68, 98, 76, 106},          // along the line, on its lower side in its frame
      {"TAngleLineMeta", 60, 40, 100, 56},        // above the box's top edge (ends right and below)
      {"THorzVertLineMeta", 60, 40, 100, 56},     // likewise
      {"TPolygonMeta", 88, 101, 92, 105},         // the centre dot, where the radius ruler starts
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    SetCommandType(row.className, TToolKind::Line);
    Mouse().Press({40, 60});
    Mouse().Move({140, 140});
    auto preview = [&] {
      gp::Bitmap bitmap(260, 220);
      gp::Graphics graphics(bitmap);
      graphics.clear(0xFFFFFFFF);
      DrawCreationPreview(graphics);
      return bitmap;
    };
    auto inkIn = [](const gp::Bitmap& bitmap, int x0, int y0, int x1, int y1) {
      for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
          if (Ink(bitmap, x, y)) return true;
      return false;
    };
    DesignData().Formats()->ShowRuler = false;
    EXPECT_FALSE(inkIn(preview(), row.bandX0, row.bandY0, row.bandX1, row.bandY1));
    DesignData().Formats()->ShowRuler = true;
    const gp::Bitmap withRuler = preview();
    SavePicture(withRuler, std::string("preview_ruler_") + row.className);
    EXPECT_TRUE(inkIn(withRuler, row.bandX0, row.bandY0, row.bandX1, row.bandY1));
    EXPECT_TRUE(Mouse().Button(mbRight).Release({140, 140}).Cancelled);
    Mouse().Button(mbLeft);
  }
}

TEST_F(LineMetas, TheParentLineIsAPlainSegmentFromTheFirstToTheLastPoint) {
  SetCommandType("TParentLineMeta", TToolKind::Line);
  TContainer* container = Mouse().Drag({10, 10}, {90, 50}).Container;
  ASSERT_NE(container, nullptr);
  ExpectPoints(*container->Meta()->PaintPoints(), {{10, 10}, {90, 50}});
  EXPECT_TRUE(Ink(Render(*container, 100, 64), 50, 30));
  EXPECT_TRUE(static_cast<TParentLineMeta&>(*container->Meta()).Valid);
}

TEST_F(LineMetas, LineEndsFollowTheLinkPointsTheyAreAttachedTo) {
  TContainer& host = Create("TTestPathMeta", {{180, 80}, {240, 120}});
  const int linkIndex = host.LinkPoints()->AddPoint({200, 100});
  TRuvoLinkPoint& link = *host.LinkPoints()->GetPoint(linkIndex);
  for (const char* className : {"TBeelineMeta", "THorzVertLineMeta"}) {
    SCOPED_TRACE(className);
    SetCommandType(className, TToolKind::Line);
    // A new line released on the link point is attached there and left grabbed at that end.
    TContainer* container = Mouse().Drag({20, 20}, {200, 100}).Container;
    ASSERT_NE(container, nullptr);
    auto& line = static_cast<TBaseLineMeta&>(*container->Meta());
    EXPECT_EQ(line.EndLinkPtGUID, link.GUID);
    EXPECT_TRUE(line.StartLinkPtGUID.empty());
    EXPECT_EQ(line.DragMode, 3);
    EXPECT_EQ(line.DragIndex, line.PaintPoints()->Count() - 1);
    EXPECT_GE(link.LineContGUIDs()->IndexOfGUID(container->Prop()->GUID), 0);
  }
  Offset({&host}, 30, 20);
  UpdateLinkedLines();
  auto& beeline = static_cast<TBaseLineMeta&>(*Page().GetCont(1)->Meta());
  ExpectPoints(*beeline.PaintPoints(), {{20, 20}, {230, 120}});
  auto& elbow = static_cast<TBaseLineMeta&>(*Page().GetCont(2)->Meta());
  ExpectPoints(*elbow.PaintPoints(), {{20, 20}, {125, 20}, {230, 20}, {230, 70}, {230, 120}});

  // An end let go away from any link point is detached.
  ASSERT_TRUE(beeline.HitAdjustPoint(230, 120));
  beeline.PaintPoints()->SetLastPoint({150, 150});
  AttachLineEnds(beeline, true);
  EXPECT_TRUE(beeline.EndLinkPtGUID.empty());
  ExpectPoints(*beeline.PaintPoints(), {{20, 20}, {150, 150}});
  // The line base alone follows its start's link at the next recalculation.
  beeline.StartLinkPtGUID = link.GUID;
  beeline.ShapeChanged();
  ExpectPoints(*beeline.PaintPoints(), {{230, 120}, {150, 150}});
}

}  // namespace
}  // namespace boardctrl
