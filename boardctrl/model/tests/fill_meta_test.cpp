#include "boardctrl/model/fill_meta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "boardctrl/model/design_data.h"
#include "pens_fixture.h"
#include "platform/gdiplus/path.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::PensTest;

class FillMeta : public PensTest {
 protected:
  FillMeta() {
    DesignData().Formats()->BrushEx()->SetBrushType(gp::BrushTypeSolidColor);
    DesignData().Formats()->BrushEx()->SetSolidColor(0xFF008000);
  }
  // A fill whose paint points carry these times, as a document may hold it.
  TContainer& FillWith(const std::vector<gp::PointF>& points, const std::vector<std::uint32_t>& times) {
    TContainer& fill = Create("TRuvoFillMeta", {});
    TShapePointList& paint = *fill.Meta()->PaintPoints();
    for (std::size_t i = 0; i < points.size(); ++i) paint.GetItems(paint.AddPoint(points[i]))->SetTime(times[i]);
    fill.Meta()->ShapeChanged();
    fill.UpdateBounds();
    return fill;
  }
};

TEST_F(FillMeta, AFillKeepsItsHoleAfterSavingAndLoading) {
  gp::Path outline;
  outline.addRectangle({10, 10, 60, 60});
  outline.addRectangle({30, 30, 20, 20});
  TContainer& fill = AddFill(outline);
  EXPECT_EQ(fill.Meta()->MetaClass().ClassName(), "TRuvoFillMeta");
  LoadPageXml(SecondPage(), SavePageXml(Page()));
  ASSERT_EQ(SecondPage().Count(), 1);
  for (TContainerList* page : {&Page(), &SecondPage()}) {
    const gp::Bitmap bitmap = Render(*page, 80, 80);
    EXPECT_TRUE(Ink(bitmap, 20, 20));
    EXPECT_FALSE(Ink(bitmap, 40, 40));  // the hole
    EXPECT_FALSE(Ink(bitmap, 75, 75));
  }
}

TEST_F(FillMeta, OnlyTheLowByteOfATimeIsItsPointType) {
  const std::vector<gp::PointF> square = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  TContainer& plain = FillWith(square, {0, 1, 1, 0x81});
  TContainer& high = FillWith(square, {0x1200, 0x7701, 0xFFFF01, 0x100081});
  const gp::PathData a = plain.Meta()->GetPath()->data(), b = high.Meta()->GetPath()->data();
  EXPECT_EQ(a.types, b.types);
  EXPECT_EQ(a.types, (std::vector<std::uint8_t>{0, 1, 1, 0x81}));
  EXPECT_TRUE(Ink(Render(high, 60, 60), 30, 30));
}

TEST_F(FillMeta, PointTypesGdiplusWouldRefuseLoadAndDrawNothing) {
  const std::vector<gp::PointF> four = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  struct Row {
    const char* name;
    std::vector<std::uint32_t> types;
  } rows[] = {
      {"a leading Bezier", {3, 1, 1, 1}},
      {"a trailing start", {0, 1, 1, 0}},
      {"Beziers not in threes", {0, 3, 3, 1}},
      {"an unknown kind", {0, 2, 1, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Page().Clear();
    FillWith(four, row.types);
    LoadPageXml(SecondPage(), SavePageXml(Page()));
    ASSERT_EQ(SecondPage().Count(), 1);
    EXPECT_EQ(SecondPage().GetCont(0)->Meta()->GetPath()->pointCount(), 0);
    EXPECT_TRUE(Blank(Render(SecondPage(), 60, 60)));
  }
}

// A fill made of whole pixels paints exactly those pixels, smoothed or not and turned by a
// right angle: a flood fill lies next to the ink around it and must not cover a pixel more.
TEST_F(FillMeta, AFillPaintsExactlyThePixelsOfItsOutline) {
  gp::Path outline;
  outline.addRectangle({10, 10, 10, 5});
  outline.addRectangle({30, 30, 1, 1});
  TContainer& fill = AddFill(outline);
  const auto paintedCells = [](const gp::Bitmap& bitmap) {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < bitmap.height(); ++y)
      for (int x = 0; x < bitmap.width(); ++x)
        if (bitmap.pixel(x, y) != 0xFFFFFFFF) cells.push_back({x, y});
    return cells;
  };
  const auto cellsOf = [](gp::RectF rect, std::vector<std::pair<int, int>> more = {}) {
    for (int y = static_cast<int>(rect.Y); y < rect.Y + rect.Height; ++y)
      for (int x = static_cast<int>(rect.X); x < rect.X + rect.Width; ++x) more.push_back({x, y});
    std::sort(more.begin(), more.end(), [](auto a, auto b) { return std::pair{a.second, a.first} < std::pair{b.second, b.first}; });
    return more;
  };
  const auto expected = cellsOf({10, 10, 10, 5}, {{30, 30}});
  EXPECT_EQ(paintedCells(Render(fill, 40, 40)), expected) << "smoothed" << fill.GetDegree();
  EXPECT_EQ(paintedCells(Render(fill, 40, 40, kPaintDraw | kPaintNoQuality)), expected) << "as for a flood fill";

  // Larger than the regions libgdiplus can rasterise (about 1448 pixels square).
  gp::Path large;
  large.addRectangle({10, 10, 1600, 1600});
  TContainer& wide = AddFill(large);
  const gp::Bitmap widePicture = Render(wide, 1700, 1700);
  for (auto [x, y] : {std::pair{10, 10}, {800, 800}, {1609, 1609}}) EXPECT_TRUE(Ink(widePicture, x, y)) << x << "," << y;
  for (auto [x, y] : {std::pair{9, 9}, {1610, 800}, {800, 1610}}) EXPECT_FALSE(Ink(widePicture, x, y)) << x << "," << y;
  Page().Extract(&wide);
  delete &wide;

  fill.Rotate({20, 20}, std::numbers::pi_v<float> / 2);
  fill.UpdateBounds();
  EXPECT_EQ(paintedCells(Render(fill, 40, 40)), cellsOf({25, 10, 5, 10}, {{9, 30}})) << "turned";
}

}  // namespace
}  // namespace boardctrl
