#include "boardctrl/model/eraser_metas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardctrl/model/design_data.h"
#include "pens_fixture.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pen.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::PensTest;

class EraserMetas : public PensTest {
 protected:
  // A thick black pen stroke along y = 30 from x = 10 to 90.
  TContainer& Stroke() {
    TRuvoDesignData& data = DesignData();
    data.CurrentPenData->SetStyle(bpsNormalPen);
    data.CurrentPenData->GetPen()->SetWidth(10);
    data.CurrentPenData->GetPen()->Brush()->SetMainColor(0xFF000000);
    SetCommandType("TNormalPenMeta");
    TContainer* made = Mouse().Drag({10, 30}, {90, 30}).Container;
    EXPECT_NE(made, nullptr);
    return *made;
  }
  gp::Bitmap Preview() {
    gp::Bitmap bitmap(100, 60);
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    const TMetaClass* design = DesignData().InsertTemplate()->DesignClass;
    design->DrawCreating(graphics, *DesignData().CreationPoints(), gp::Pen(0xFF000000),
                         DesignData().Formats()->BrushEx()->GetGPBrush(), DesignData());
    return bitmap;
  }
};

TEST_F(EraserMetas, AnEraserDrawsNothingWhileItsExclusionHidesWhatItTouched) {
  struct Row {
    const char* className;
    TEraserTypeEnum type;
    std::vector<gp::PointF> drag;  // press, moves, release
  } rows[] = {
      {"TSmallPenEraserMeta", eteSmallEraser, {{50, 5}, {50, 30}, {50, 55}}},
      {"TLargePenEraserMeta", eteBigEraser, {{50, 5}, {50, 30}, {50, 55}}},
      {"TRectangleEraserMeta", eteRectangleEraser, {{40, 10}, {60, 50}, {60, 50}}},
      {"TPolygonEraserMeta", etePolygonEraser, {{40, 10}, {60, 10}, {60, 50}, {40, 50}, {40, 10}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    Page().Clear();
    TContainer& stroke = Stroke();
    DesignData().Formats()->SmallEraserSize = 12;
    DesignData().Formats()->SetEraserType(row.type);
    if (row.type == eteSmallEraser) DesignData().Formats()->UseSmallEraser();
    SetCommandType(row.className);
    Mouse().Press(row.drag.front());
    for (std::size_t i = 1; i < row.drag.size(); ++i) Mouse().Move(row.drag[i]);
    TContainer* eraser = Mouse().Release(row.drag.back()).Container;
    ASSERT_NE(eraser, nullptr);
    EXPECT_FALSE(eraser->Prop()->CanSelect);
    EXPECT_TRUE(Blank(Render(*eraser, 100, 60)));
    const gp::Bitmap erased = Render(Page(), 100, 60);
    EXPECT_FALSE(Ink(erased, 50, 30));
    EXPECT_TRUE(Ink(erased, 20, 30));
    EXPECT_TRUE(Ink(erased, 80, 30));
    UndoErase();
    EXPECT_EQ(Page().Count(), 1);
    EXPECT_TRUE(Ink(Render(Page(), 100, 60), 50, 30));
    EXPECT_EQ(Page().GetCont(0), &stroke);
  }
}

TEST_F(EraserMetas, ThePenErasersWidthIsTheEraserSizeWhateverThePen) {
  DesignData().CurrentPenData->GetPen()->SetWidth(3);
  struct Row {
    const char* className;
    TEraserTypeEnum type;
    float width;
  } rows[] = {{"TSmallPenEraserMeta", eteSmallEraser, 30},
              {"TLargePenEraserMeta", eteBigEraser, 70}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    TRuvoFormats& formats = *DesignData().Formats();
    formats.SmallEraserSize = 30;
    formats.BigEraserSize = 70;
    formats.SetEraserType(row.type);
    row.type == eteSmallEraser ? formats.UseSmallEraser() : formats.UseBigEraser();
    SetCommandType(row.className);
    TContainer* eraser = Mouse().Drag({200, 200}, {260, 200}).Container;
    ASSERT_NE(eraser, nullptr);
    auto& meta = static_cast<TBasePenEraserMeta&>(*eraser->Meta());
    EXPECT_EQ(meta.PenEx()->GetWidth(), row.width);
    // Round caps: the bounds reach half the width beyond both ends.
    const gp::RectF bounds = meta.WidenedBounds();
    EXPECT_NEAR(bounds.X, 200 - row.width / 2, 1);
    EXPECT_NEAR(bounds.Width, 60 + row.width, 2);
    EXPECT_NEAR(bounds.Height, row.width, 2);
  }
}

TEST_F(EraserMetas, StrokeBoundsAreThoseOfTheWidenedPolyline) {
  const gp::Pen pen(0xFF000000, 10);  // flat caps, mitred joins
  struct Row {
    const char* name;
    std::vector<gp::PointF> points;
    gp::RectF bounds;
  } rows[] = {
      {"a segment", {{10, 10}, {50, 10}}, {10, 5, 40, 10}},
      {"an L", {{10, 10}, {50, 10}, {50, 40}}, {10, 5, 45, 35}},
      {"a single point", {{10, 10}}, {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    zorv::TZorvPointFList points;
    for (gp::PointF p : row.points) points.AddPoint(p);
    const gp::RectF b = TBasePenEraserMeta::StrokeBounds(points, pen);
    EXPECT_NEAR(b.X, row.bounds.X, 0.5);
    EXPECT_NEAR(b.Y, row.bounds.Y, 0.5);
    EXPECT_NEAR(b.Width, row.bounds.Width, 0.5);
    EXPECT_NEAR(b.Height, row.bounds.Height, 0.5);
  }
}

TEST_F(EraserMetas, PreviewsAreDashedOutlinesAndNothingBeforeTwoPoints) {
  SetCommandType("TRectangleEraserMeta");
  DesignData().CreationPoints()->AddXY(20, 20);
  EXPECT_TRUE(Blank(Preview()));
  DesignData().CreationPoints()->AddXY(60, 40);
  const gp::Bitmap box = Preview();
  EXPECT_TRUE(Ink(box, 20, 20));
  EXPECT_FALSE(Ink(box, 40, 30));
  // White one pixel further, on white: only the black dashes show.
  EXPECT_FALSE(Ink(box, 21, 21 + 10));

  DesignData().CreationPoints()->Clear();
  SetCommandType("TObjectEraserMeta");
  DesignData().CreationPoints()->AddXY(10, 50);
  DesignData().CreationPoints()->AddXY(90, 50);
  const gp::Bitmap line = Preview();
  int dashes = 0;
  for (int x = 10; x < 90; ++x) dashes += Ink(line, x, 50) != Ink(line, x + 1, 50);
  EXPECT_GT(dashes, 4);  // a dashed line, not a solid one
}

TEST_F(EraserMetas, TheObjectEraserDeletesWhatItsLineCrossesAndStaysOffThePage) {
  TContainer& crossed = Stroke();
  SetCommandType("TNormalPenMeta");
  TContainer* apart = Mouse().Drag({10, 55}, {40, 55}).Container;
  ASSERT_NE(apart, nullptr);
  DesignData().Formats()->SetEraserType(eteObjectEraser);
  SetCommandType("TObjectEraserMeta");
  const testing::TCreationResult result = Mouse().Drag({60, 5}, {60, 45});
  EXPECT_EQ(result.Container, nullptr);
  ASSERT_EQ(Page().Count(), 1);
  EXPECT_EQ(Page().GetCont(0), apart);
  EXPECT_EQ(DesignData().CreationPoints()->Count(), 0);
  UndoDelete();
  EXPECT_EQ(Page().GetCont(0), &crossed);
}

}  // namespace
}  // namespace boardctrl
