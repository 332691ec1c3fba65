#include "boardctrl/model/rect_metas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/line_f.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/virtual_screen.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;
using testing::TToolKind;

class RectMetas : public BoardTest {};

// The keyboard's Shift held for a scope.
struct HeldShift {
  HeldShift() { vcl::SendKeyDown(vcl::VK_SHIFT, {vcl::ssShift}); }
  ~HeldShift() { vcl::SendKeyUp(vcl::VK_SHIFT); }
};

bool InkIn(const gp::Bitmap& bitmap, int x0, int y0, int x1, int y1) {
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y)
      if (bitmap.pixel(x, y) != 0xFFFFFFFFu) return true;
  return false;
}

std::vector<gp::PointF> PointsOf(const zorv::TZorvPointFList& list) { return list.GetPointArray(); }

TEST_F(RectMetas, ShiftOrPressShiftDragsASquareBox) {
  struct Row {
    const char* className;
    bool shiftKey, pressShift;
    gp::PointF end;
  } rows[] = {
      {"TRectangleMeta", false, false, {100, 40}},    {"TRectangleMeta", true, false, {100, 100}},
      {"TRoundRectangleMeta", false, true, {100, 100}}, {"TEllipseMeta", true, false, {100, 100}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.className) + (row.shiftKey ? " shift" : "") + (row.pressShift ? " press" : ""));
    DesignData().Formats()->PressShift = row.pressShift;
    SetCommandType(row.className, TToolKind::Shape);
    TContainer* box = Mouse().Shift(row.shiftKey ? ssShift : 0).Drag({0, 0}, {100, 40}).Container;
    ASSERT_NE(box, nullptr);
    ExpectPoints(*box->Meta()->PaintPoints(), {{0, 0}, row.end});
  }
}

TEST_F(RectMetas, TheParallelogramLeansRightOrIsARhombusWhileTheKeyboardsShiftIsHeld) {
  SetCommandType("TParallelogramMeta", TToolKind::Shape);
  // The mouse record's shift does not count: only the keyboard's state.
  TContainer* leaning = Mouse().Shift(ssShift).Drag({0, 0}, {90, 60}).Container;
  ASSERT_NE(leaning, nullptr);
  ExpectPoints(*leaning->Meta()->PaintPoints(), {{30, 0}, {90, 0}, {60, 60}, {0, 60}});
  ExpectPoints(*leaning->Meta()->AdjustPoints(), {{30, 0}, {90, 0}, {60, 60}, {0, 60}});
  TContainer* rhombus = nullptr;
  {
    HeldShift shift;
    rhombus = Mouse().Shift(0).Drag({0, 0}, {90, 60}).Container;
  }
  ASSERT_NE(rhombus, nullptr);
  ExpectPoints(*rhombus->Meta()->PaintPoints(), {{45, 0}, {90, 30}, {45, 60}, {0, 30}});
}

TEST_F(RectMetas, DraggingACornerKeepsTheParallelogramsDiagonalsBisectingEachOther) {
  TContainer& shape = Create("TParallelogramMeta", {{0, 0}, {90, 60}});
  const zorv::TZorvPointFList& corners = *shape.Meta()->PaintPoints();
  for (gp::PointF to : {gp::PointF{10, -20}, gp::PointF{-15, 5}}) {
    SCOPED_TRACE(std::to_string(to.X));
    ASSERT_TRUE(DragAdjustPoint(shape, corners.GetPointAt(0), to));
    EXPECT_NEAR(corners.GetPointAt(0).X, to.X, 0.01f);
    const gp::PointF c0 = corners.GetPointAt(0), c1 = corners.GetPointAt(1), c2 = corners.GetPointAt(2),
                     c3 = corners.GetPointAt(3);
    EXPECT_NEAR((c0.X + c2.X) / 2, (c1.X + c3.X) / 2, 0.01f);
    EXPECT_NEAR((c0.Y + c2.Y) / 2, (c1.Y + c3.Y) / 2, 0.01f);
    EXPECT_EQ(PointsOf(*shape.Meta()->AdjustPoints()), PointsOf(corners));
  }
}

TEST_F(RectMetas, TheRoundedRectanglesHandleSetsItsRadiusWithinHalfTheSmallerSide) {
  TContainer& shape = Create("TRoundRectangleMeta", {{100, 100}, {190, 160}});
  auto& meta = static_cast<TRoundRectangleMeta&>(*shape.Meta());
  EXPECT_FLOAT_EQ(meta.RoundRadius, 20);
  ExpectPoints(*meta.AdjustPoints(), {{170, 100}});
  struct Row {
    gp::PointF to;
    float radius;
  } rows[] = {{{230, 140}, 0}, {{100, 90}, 30}, {{175, 100}, 15}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.radius);
    ASSERT_TRUE(DragAdjustPoint(shape, meta.AdjustPoints()->GetPointAt(0), row.to));
    EXPECT_FLOAT_EQ(meta.RoundRadius, row.radius);
    ExpectPoints(*meta.AdjustPoints(), {{190 - row.radius, 100}});  // it slides along the top edge
  }
  // Zoomed down to 30 x 20 the radius 15 becomes 10, and the handle moves with it.
  const zorv::TZorvLineF left({100, 0}, {100, 1}), top({0, 100}, {1, 100});
  meta.Zoom(&left, &top, 30.0f / 90, 20.0f / 60, false);
  EXPECT_FLOAT_EQ(meta.RoundRadius, 10);
  ExpectPoints(*meta.AdjustPoints(), {{120, 100}});
}

TEST_F(RectMetas, SideLabelsInCentimetresOfTheScreen) {
  struct Row {
    float pixels;
    const char* text;
  } rows[] = {{100, "2.6cm"}, {50, "1.3cm"}, {96, "2.5cm"}, {0, "0.0cm"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(TBeelineMeta::LengthText(row.pixels), row.text);
  }
  // The rectangle from (100, 100) to (200, 150): its top side labelled above it, its right
  // side right of it, only while ShowScaleValue is on.
  TContainer& box = Create("TRectangleMeta", {{100, 100}, {200, 150}});
  EXPECT_TRUE(box.Meta()->HasScaleValue());
  const gp::Bitmap plain = Render(box, 260, 200);
  EXPECT_FALSE(InkIn(plain, 130, 78, 170, 94));
  box.Meta()->SetShowScaleValue(true);
  const gp::Bitmap labelled = Render(box, 260, 200);
  SavePicture(labelled, "rectangle_labels");
  EXPECT_TRUE(InkIn(labelled, 130, 78, 170, 94));
  EXPECT_TRUE(InkIn(labelled, 206, 110, 230, 140));
  EXPECT_FALSE(InkIn(labelled, 130, 156, 170, 190));  // nothing under the bottom side
}

TEST_F(RectMetas, TheRulerFollowsTheCreationPreview) {
  SetCommandType("TRectangleMeta", TToolKind::Shape);
  Mouse().Press({40, 100});
  Mouse().Move({140, 60});
  auto preview = [&] {
    gp::Bitmap bitmap(220, 160);
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    DrawCreationPreview(graphics);
    return bitmap;
  };
  EXPECT_FALSE(InkIn(preview(), 60, 104, 100, 120));
  DesignData().Formats()->ShowRuler = true;
  const gp::Bitmap withRuler = preview();
  SavePicture(withRuler, "rectangle_preview_ruler");
  EXPECT_TRUE(InkIn(withRuler, 60, 104, 100, 120));  // the band below the start's line
}

}  // namespace
}  // namespace boardctrl
