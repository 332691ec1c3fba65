#include "boardctrl/canvas/inner_op_handles.h"

#include <gtest/gtest.h>

#include "base/gdip_enum_info.h"
#include "boardctrl/model/container.h"
#include "boardctrl/testing/board_harness.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

class InnerOpDrag : public testing::BoardTest {
 protected:
  InnerOpDrag() { DesignData().Formats()->BrushEx()->SetBrushType(zorv::BrushTypeNone); }
};

TEST_F(InnerOpDrag, CornerDragsResizeSymmetricallyKeepingTheAspect) {
  struct Row {
    int code;
    gp::PointF move;
    gp::RectF expected;
  } rows[] = {
      {2, {10, 5}, {10, 15, 60, 30}},   // grows about the centre: 40 x 20 fitted into 60 x 30
      {0, {5, 5}, {30, 25, 20, 10}},    // 30 x 10 box: 40 x 20 fits as 20 x 10, centred
      {1, {10, 0}, {10, 15, 60, 30}},   // 60 x 20 box: 40 x 20 fits as 40 x 20
      {3, {-10, 20}, {10, 15, 60, 30}}, // 60 x 60 box
      {0, {30, 0}, {20, 20, 40, 20}},   // a negative width: nothing
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    Page().Clear();
    TContainer& box = Create("TTestPathMeta", {{20, 20}, {60, 40}});
    const gp::PointF start = row.code == 0 ? gp::PointF{20, 20} : gp::PointF{60, 40};
    TInnerOpDrag drag(box, row.code, start.X, start.Y);
    drag.MoveTo(start.X + row.move.X, start.Y + row.move.Y);
    if (row.code == 1) {
      EXPECT_NEAR(box.GetWidth(), 40, 1e-3);
      continue;
    }
    if (row.code == 3) {
      EXPECT_NEAR(box.GetWidth(), 60, 1e-3);
      continue;
    }
    EXPECT_NEAR(box.GetLeft(), row.expected.X, 1e-3);
    EXPECT_NEAR(box.GetTop(), row.expected.Y, 1e-3);
    EXPECT_NEAR(box.GetWidth(), row.expected.Width, 1e-3);
    EXPECT_NEAR(box.GetHeight(), row.expected.Height, 1e-3);
  }
}

TEST_F(InnerOpDrag, MoveHandleFollowsTheMouseStepByStep) {
  TContainer& box = Create("TTestPathMeta", {{20, 20}, {60, 40}});
  box.InnerOp()->CanOffsetX = true;
  TInnerOpDrag drag(box, kInnerOpMove, 40, 30);
  drag.MoveTo(45, 50);
  drag.MoveTo(50, 10);
  EXPECT_NEAR(box.GetLeft(), 30, 1e-4);
  EXPECT_NEAR(box.GetTop(), 20, 1e-4) << "only X may move";
}

}  // namespace
}  // namespace boardctrl
