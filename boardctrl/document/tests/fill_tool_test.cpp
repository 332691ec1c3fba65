#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "base/pen_ex.h"
#include "boardctrl/fill/page_flood_filler.h"
#include "boardctrl/model/fill_meta.h"
#include "document_fixture.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/matrix.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::DocumentTest;

constexpr gp::ARGB kBlue = 0xFF2060E0;

class FillTool : public DocumentTest {
 protected:
  FillTool() { Brush().SetSolidColor(kBlue); }

  zorv::TZorvBrushEx& Brush() { return *DesignData().Formats()->BrushEx(); }
  TReUndoChain& Chain() { return *Doc().ReUndoChain(); }

  // An outline of the class with a pen of the width and dash style and no fill.
  TContainer& Outline(const char* className, std::initializer_list<gp::PointF> points,
                      gp::DashStyle dash = gp::DashStyleSolid) {
    TContainer& made = Add(className, points);
    zorv::TZorvPenEx& pen = *made.Meta()->GetPenEx();
    pen.SetWidth(2);
    pen.SetDashStyle(dash);
    pen.Brush()->SetSolidColor(0xFF000000);
    if (zorv::TZorvBrushEx* fill = made.Meta()->GetBrushEx()) fill->SetBrushType(zorv::BrushTypeNone);
    made.UpdateBounds();
    return made;
  }
  TRuvoFillMeta* FillMetaOf(TContainer* container) {
    return container ? dynamic_cast<TRuvoFillMeta*>(container->Meta()) : nullptr;
  }
  std::string BrushXml(const zorv::TZorvBrushEx& brush) {
    return const_cast<zorv::TZorvBrushEx&>(brush).SaveToString(zorv::TBaseFlavour::Annotation);
  }
};

TEST_F(FillTool, AddColorsAddsRedGreenAndBlueUnlessOneIsWhite) {
  struct Row {
    std::uint32_t a, b, sum;
  } rows[] = {
      {0xFFFFFF, 0x123456, 0x123456},  // white gives the other colour
      {0x123456, 0xFFFFFF, 0x123456},
      {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
      {0x000000, 0x000000, 0x000000},
      {0x102030, 0x010203, 0x112233},
      {0x0000C0, 0x0000C0, 0x0000FF},  // each channel held at 255
      {0x80FF01, 0x80FF01, 0xFFFF02},
      {0xFEFFFF, 0x000001, 0xFEFFFF},  // almost white adds
      {0xFF000001, 0x00000002, 0x000003},  // the high byte is no colour
      {0x01FFFFFF, 0x00102030, 0x102030},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(TRuvoGraphic::AddColors(row.a, row.b), row.sum) << std::hex << row.a << " + " << row.b;
  }
}

TEST_F(FillTool, AFillInsideAClosedOutlineBecomesAFillObjectInItsCells) {
  Outline("TRectangleMeta", {{20, 20}, {120, 80}});
  SetCommandType("TNormalPenMeta");
  const TMetaClass* tool = DesignData().InsertTemplate()->MetaClass;
  const std::string brushBefore = BrushXml(Brush());
  // The outline the flood fill finds, in its mask's cells.
  TQueueLinearFloodFiller filler(*Doc().CurrentPage());
  const std::optional<gp::Path> cells = filler.FloodFill(70, 50);
  ASSERT_TRUE(cells);
  const gp::PathData expected = cells->data();

  Doc().FillAt(70, 50, 0xFFFFFF);
  ASSERT_EQ(Conts().Count(), 2);
  TRuvoFillMeta* fill = FillMetaOf(Conts().Last());
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->BrushEx()->GetSolidColor(), kBlue);
  ASSERT_EQ(Chain().Count(), 1);
  EXPECT_NE(dynamic_cast<TContReUndoAdd*>(Chain().Current()), nullptr);
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfContent, -1}}));

  // Every point moved by the mask's origin, its path type in Time.
  const zorv::TZorvPointFList& points = *fill->PaintPoints();
  ASSERT_EQ(points.Count(), static_cast<int>(expected.points.size()));
  for (int i = 0; i < points.Count(); ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    EXPECT_FLOAT_EQ(points.GetItems(i)->GetX(), expected.points[at].X + filler.OriginX());
    EXPECT_FLOAT_EQ(points.GetItems(i)->GetY(), expected.points[at].Y + filler.OriginY());
    EXPECT_EQ(points.GetItems(i)->GetTime(), expected.types[at]);
  }
  // The canvas's design data is as it was.
  EXPECT_EQ(DesignData().InsertTemplate()->MetaClass, tool);
  EXPECT_EQ(DesignData().CreationPoints()->Count(), 0);
  EXPECT_EQ(BrushXml(Brush()), brushBefore);
}

TEST_F(FillTool, FillingAFillObjectAgainRecoloursItInOneAllRecord) {
  Outline("TRectangleMeta", {{20, 20}, {120, 80}});
  Doc().FillAt(70, 50, 0xFFFFFF);
  TContainer* filled = Conts().Last();
  ASSERT_NE(FillMetaOf(filled), nullptr);
  // Locked, it is ink the fill cannot start on: nothing happens.
  filled->Prop()->Locked = true;
  Doc().FillAt(40, 40, 0xFFFFFF);
  EXPECT_EQ(Conts().Count(), 2);
  EXPECT_EQ(Chain().Count(), 1);
  filled->Prop()->Locked = false;
  const Snapshot before = Snap();
  TakeChanges();

  Brush().SetBrushType(gp::BrushTypeHatchFill);
  Brush().SetHatchStyle(gp::HatchStyleDiagonalCross);
  Brush().SetHatchFgColor(0xFF00A000);
  Doc().FillAt(40, 40, 0xFFFFFF);
  EXPECT_EQ(Conts().Count(), 2) << "no new object";
  const zorv::TZorvBrushEx& recoloured = *FillMetaOf(filled)->BrushEx();
  EXPECT_EQ(recoloured.GetBrushType(), gp::BrushTypeHatchFill);
  EXPECT_EQ(recoloured.GetHatchStyle(), gp::HatchStyleDiagonalCross);
  EXPECT_EQ(recoloured.GetHatchFgColor(), 0xFF00A000u);
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfContent, -1}}));
  ASSERT_EQ(Chain().Count(), 2);
  auto* record = dynamic_cast<TContReUndoAll*>(Chain().Current());
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->OldContList()->Count(), 1);
  ASSERT_EQ(record->NewContList()->Count(), 1);
  EXPECT_EQ(record->OldContList()->GetCont(0)->Prop()->GUID, filled->Prop()->GUID);
  const Snapshot after = Snap();
  Chain().Undo();
  EXPECT_EQ(Snap(), before);
  EXPECT_EQ(FillMetaOf(filled)->BrushEx()->GetSolidColor(), kBlue);
  record->Redo();
  EXPECT_EQ(Snap(), after);
}

TEST_F(FillTool, AFilledShapeTakesTheFillColour) {
  // Shapes made with the default formats are filled: the click lands on their fill.
  TContainer& shape = Add("TEllipseMeta", {{20, 20}, {120, 80}});
  ASSERT_EQ(shape.Meta()->GetBrushEx()->GetBrushType(), gp::BrushTypeSolidColor);
  shape.Meta()->GetBrushEx()->SetSolidColor(0xFFFF0000);
  Doc().FillAt(70, 50, 0x000000);
  EXPECT_EQ(Conts().Count(), 1);
  EXPECT_EQ(shape.Meta()->GetBrushEx()->GetSolidColor(), kBlue);
  EXPECT_NE(dynamic_cast<TContReUndoAll*>(Chain().Current()), nullptr);
}

TEST_F(FillTool, MixingAddsTheColourUnderThePointerToTheBrushOnAnObject) {
  DesignData().Formats()->FloodFillMode = ffmAlphaBlend;
  Brush().SetSolidColor(0x800000FF);  // translucent blue
  Outline("TRectangleMeta", {{20, 20}, {120, 80}});
  Doc().FillAt(70, 50, 0x0000FF);  // on empty page: the brush as it is
  TContainer* filled = Conts().Last();
  ASSERT_NE(FillMetaOf(filled), nullptr);
  EXPECT_EQ(FillMetaOf(filled)->BrushEx()->GetSolidColor(), 0x800000FFu);

  Doc().FillAt(70, 50, 0x0000FF);  // red under the pointer and a blue brush
  EXPECT_EQ(FillMetaOf(filled)->BrushEx()->GetSolidColor(), 0xFFFF00FFu);
  EXPECT_EQ(FillMetaOf(filled)->BrushEx()->GetHatchFgColor(), 0xFFFF00FFu);
  EXPECT_EQ(Brush().GetSolidColor(), 0x800000FFu) << "the design brush is put back";
}

TEST_F(FillTool, NoAreaMeansNothingHappens) {
  Outline("TFreedomLineMeta", {{20, 20}, {120, 20}, {120, 80}, {20, 80}});  // open on the left
  const Snapshot before = Snap();
  for (gp::PointF at : {gp::PointF{70, 50}, gp::PointF{300, 300}, gp::PointF{std::nanf(""), 50}, gp::PointF{1e30f, 5}}) {
    Doc().FillAt(at.X, at.Y, 0xFFFFFF);
    EXPECT_EQ(Snap(), before);
  }
  EXPECT_EQ(Chain().Count(), 0);
  EXPECT_TRUE(TakeChanges().empty());
}

TEST_F(FillTool, TheDesignDataIsPutBackAlsoWhenTheFillFails) {
  DesignData().Formats()->FloodFillMode = ffmAlphaBlend;
  Outline("TRectangleMeta", {{20, 20}, {120, 80}});
  Doc().FillAt(70, 50, 0xFFFFFF);
  SetCommandType("TNormalPenMeta");
  const TMetaClass* tool = DesignData().InsertTemplate()->MetaClass;
  const std::string brushBefore = BrushXml(Brush());
  Doc().OnChange = [](platform::TObject*, std::uint16_t, int) { throw std::runtime_error("host failed"); };
  EXPECT_THROW(Doc().FillAt(70, 50, 0x00FF00), std::runtime_error);  // a mixed recolour
  EXPECT_EQ(BrushXml(Brush()), brushBefore);
  Conts().Last()->Prop()->Locked = true;
  TContainer& second = Outline("TRectangleMeta", {{200, 20}, {260, 80}});
  EXPECT_THROW(Doc().FillAt(230, 50, 0xFFFFFF), std::runtime_error);  // a new fill
  EXPECT_NE(FillMetaOf(Conts().Last()), nullptr);
  EXPECT_NE(Conts().Last(), &second);
  EXPECT_EQ(BrushXml(Brush()), brushBefore);
  EXPECT_EQ(DesignData().InsertTemplate()->MetaClass, tool);
  EXPECT_EQ(DesignData().CreationPoints()->Count(), 0);
  Doc().OnChange = nullptr;
}

TEST_F(FillTool, ADashedEllipseIsFilledAsIfSolid) {
  Outline("TEllipseMeta", {{20, 20}, {140, 100}}, gp::DashStyleDash);
  Brush().SetSolidColor(0xFF9CC8F0);
  Doc().FillAt(80, 60, 0xFFFFFF);
  TContainer* fill = Conts().Last();
  ASSERT_NE(FillMetaOf(fill), nullptr);
  // The fill lies under the ellipse, as the user would arrange it to see the dashes.
  Conts().Move(1, 0);
  const gp::Bitmap picture = Render(Conts(), 160, 120);
  SavePicture(picture, "document_fill_dashed_ellipse");
  const auto isFill = [&](int x, int y) { return picture.pixel(x, y) == 0xFF9CC8F0; };
  // Inside up to the outline on every side, through the gaps between the dashes too.
  for (auto [x, y] : {std::pair{80, 60}, {80, 23}, {80, 97}, {23, 60}, {137, 60}, {40, 40}, {120, 80}})
    EXPECT_TRUE(isFill(x, y)) << x << "," << y;
  // Nothing outside it.
  for (auto [x, y] : {std::pair{80, 17}, {80, 103}, {17, 60}, {143, 60}, {26, 26}, {134, 94}, {5, 5}})
    EXPECT_EQ(picture.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
}

// The fill starts at the pixel under the pointer: a point just inside a thin outline's right
// or bottom edge lies on a free pixel, though its nearest whole coordinate is the ink's.
TEST_F(FillTool, TheFillStartsAtThePixelUnderThePointer) {
  TContainer& outline = Outline("TRectangleMeta", {{40, 30}, {120, 90}});
  outline.Meta()->GetPenEx()->SetWidth(1);
  outline.UpdateBounds();
  ASSERT_TRUE(Ink(Render(Conts(), 160, 140), 120, 60)) << "the right edge is pixel column 120";
  for (gp::PointF at : {gp::PointF{119.6f, 60}, gp::PointF{80, 89.6f}}) {
    SCOPED_TRACE(std::to_string(at.X) + "," + std::to_string(at.Y));
    Doc().FillAt(at.X, at.Y, 0xFFFFFF);
    ASSERT_EQ(Conts().Count(), 2);
    EXPECT_NE(FillMetaOf(Conts().Last()), nullptr);
    Chain().Undo();
  }
}

// A fill on top of its outline leaves the outline's ink as it was: the fill object paints its
// cells and not a pixel more. Ink is dark in the red channel, which the yellow fill keeps at
// 255 like the white ground, so a lighter red after the fill is ink the fill covered.
TEST_F(FillTool, AFillLeavesTheInkOfItsOutlineShowing) {
  constexpr gp::ARGB kYellow = 0xFFFFFF00;
  const auto red = [](const gp::Bitmap& picture, int x, int y) { return (picture.pixel(x, y) >> 16) & 0xFF; };
  struct Row {
    const char* name;
    float penWidth;
    float turn;
  } rows[] = {
      {"crisp: a pen of 3 on whole pixels", 3, 0},
      {"smoothed: a pen of 4 turned", 4, 0.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Conts().Clear();
    TContainer& outline = Outline("TRectangleMeta", {{40, 30}, {120, 90}});
    outline.Meta()->GetPenEx()->SetWidth(row.penWidth);
    if (row.turn != 0) outline.Rotate({80, 60}, row.turn);
    outline.UpdateBounds();
    const gp::Bitmap before = Render(Conts(), 160, 140);
    Brush().SetSolidColor(kYellow);
    Doc().FillAt(80, 60, 0xFFFFFF);
    ASSERT_NE(FillMetaOf(Conts().Last()), nullptr);
    const gp::Bitmap after = Render(Conts(), 160, 140);
    if (row.turn != 0) SavePicture(after, "document_fill_turned_rectangle");
    int covered = 0;
    for (int y = 0; y < 140; ++y)
      for (int x = 0; x < 160; ++x) {
        const unsigned inkBefore = 255 - red(before, x, y), inkAfter = 255 - red(after, x, y);
        if (row.turn == 0) {
          covered += inkAfter != inkBefore;
        } else if (inkBefore >= 192 && inkAfter < 128) {
          // Smoothed edges are partly covered by the pixels of the fill; solid ink never.
          ++covered;
        }
      }
    EXPECT_EQ(covered, 0);
    EXPECT_EQ(after.pixel(80, 60), kYellow);
    if (row.turn == 0) {
      for (auto [x, y] : {std::pair{42, 60}, {118, 60}, {80, 32}, {80, 88}})
        EXPECT_EQ(after.pixel(x, y), kYellow) << x << "," << y << ": the fill reaches the ink";
    }
  }
}

}  // namespace
}  // namespace boardctrl
