// The function graph as a board object: made, drawn, edited, saved and read back.
#include "boardctrl/metas/func_curve_meta.h"

#include <gtest/gtest.h>

#include <string>

#include "boardctrl/foundation/pen_data.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/meta_class_list.h"
#include "func_curve_fixture.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

class FuncCurveMeta : public FuncCurveTest {
 protected:
  static bool Red(const gp::Bitmap& bitmap, int x, int y) {
    const gp::ARGB c = bitmap.pixel(x, y);
    return ((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) < 100 && (c & 0xFF) < 100;
  }
  // Whether any pixel of the bitmap outside the rectangle is inked.
  static bool InkOutside(const gp::Bitmap& bitmap, const gp::RectF& r) {
    for (int y = 0; y < bitmap.height(); ++y)
      for (int x = 0; x < bitmap.width(); ++x) {
        const bool inside = x >= r.X && x < r.X + r.Width && y >= r.Y && y < r.Y + r.Height;
        if (!inside && Ink(bitmap, x, y)) return true;
      }
    return false;
  }
};

TEST_F(FuncCurveMeta, IsRegisteredMadeWithItsDefaultsAndAnsweringItsKind) {
  ASSERT_NE(GetMetaClassList().FindClass("TRuvoFuncCurveMeta"), nullptr);
  DesignData().CurrentPenData->GetPen()->Brush()->SetSolidColor(0xFF00A000);
  TRuvoFuncCurveMeta& meta = Graph(300, 200, 10, 20);
  EXPECT_TRUE(meta.IsFuncCurveMeta());
  EXPECT_EQ(meta.AxisPenEx()->Brush()->GetSolidColor(), 0xFF00A000u);
  EXPECT_EQ(meta.AxisType, atRect);
  EXPECT_EQ(meta.GetAlpha(), 255);
  EXPECT_EQ(meta.FuncCurveList()->Count(), 0);
  EXPECT_TRUE(meta.XAxisShow && meta.XBigScaleShow && meta.XSmallScaleShow && meta.YAxisShow);
  EXPECT_FALSE(meta.XBigScaleGrid || meta.XSamllScaleGrid || meta.YBigScaleGrid || meta.YSamllScaleGrid);
  EXPECT_EQ(meta.XSmallScaleCount, 4);
  EXPECT_EQ(meta.YBigAxisScale, 15);
  ASSERT_EQ(meta.AdjustPoints()->Count(), 1);
  EXPECT_EQ(meta.AdjustPoints()->GetPointAt(0), (gp::PointF{160, 120}));
  EXPECT_TRUE(GraphContainer().HitTest({300, 200}, false));
  EXPECT_FALSE(GraphContainer().HitTest({320, 230}, false));
}

TEST_F(FuncCurveMeta, AlphaReachesTheAxisPenButNotTheCurvePens) {
  TRuvoFuncCurveMeta& meta = Graph();
  TFuncCurve& curve = AddCurve(meta, "x");
  meta.SetAlpha(80);
  EXPECT_EQ(meta.GetAlpha(), 80);
  EXPECT_EQ(meta.AxisPenEx()->Brush()->GetAlpha(), 80);
  EXPECT_EQ(curve.CurvePenEx()->Brush()->GetAlpha(), 255);
}

// Arrow heads at the right and the top, the red labels, the curve's pixels; saved as PNG.
TEST_F(FuncCurveMeta, DrawsAxesWithArrowsLabelsAndCurves) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200, 20, 20);
  TFuncCurve& parabola = AddCurve(meta, "x^2/4");
  parabola.CurvePenEx()->Brush()->SetSolidColor(0xFF0000FF);
  parabola.CurvePenEx()->SetWidth(2);
  const gp::Bitmap bitmap = Render(GraphContainer(), 340, 240);
  SavePicture(bitmap, "func_curve_meta");
  // The x axis at y = 120 ends in an arrow at x = 320: its wings reach above and below.
  EXPECT_TRUE(Ink(bitmap, 310, 120));
  EXPECT_TRUE(Ink(bitmap, 314, 117) || Ink(bitmap, 313, 116));
  EXPECT_TRUE(Ink(bitmap, 314, 123) || Ink(bitmap, 313, 124));
  // The y axis at x = 170 ends in an arrow at y = 20.
  EXPECT_TRUE(Ink(bitmap, 167, 26) || Ink(bitmap, 166, 27));
  EXPECT_TRUE(Ink(bitmap, 173, 26) || Ink(bitmap, 174, 27));
  // A plain tick, not an arrow: nothing beside the x axis half way.
  EXPECT_FALSE(Ink(bitmap, 100, 117));
  // y = x^2 / 4 passes (4, 4): at (170 + 60, 120 - 60); and (-4, 4).
  const gp::ARGB curve = bitmap.pixel(230, 60);
  EXPECT_EQ(curve & 0xFF, 0xFFu) << std::hex << curve;
  EXPECT_TRUE(Ink(bitmap, 110, 60));
  // The labels are red: X right of the arrow's end, O below right of the origin.
  bool redX = false, redO = false;
  for (int y = 115; y < 145; ++y)
    for (int x = 305; x < 320; ++x) redX = redX || Red(bitmap, x, y);
  for (int y = 122; y < 150; ++y)
    for (int x = 172; x < 190; ++x) redO = redO || Red(bitmap, x, y);
  EXPECT_TRUE(redX);
  EXPECT_TRUE(redO);
  // Nothing outside the rectangle: the label "Y" above the top edge is cut off.
  EXPECT_FALSE(InkOutside(bitmap, {20, 20, 300, 200}));
}

// Documents with bad values draw without error and without lines outside the rectangle.
TEST_F(FuncCurveMeta, BadDocumentsDrawInsideTheRectangle) {
  struct Bad {
    const char* name;
    int scale;
    std::string formula;
    int format;
    int params;
  };
  const Bad cases[] = {
      {"scale 0", 0, "x", 0, 0},
      {"scale -5", -5, "x", 0, 0},
      {"an ellipse with two parameters", 15, "", 13, 2},
      {"1/x near 0", 15, "1/x", 0, 0},
      {"tan x near its poles", 15, "TAN(x)", 0, 0},
      {"tan x, tiny scale", 1, "TAN(x*1000000)", 0, 0},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    TRuvoFuncCurveMeta& meta = Graph(300, 200, 50, 50);
    meta.XBigAxisScale = c.scale;
    meta.XBigScaleGrid = meta.YSamllScaleGrid = true;
    TFuncCurve& curve = AddCurve(meta, c.formula, c.format);
    curve.CurvePenEx()->SetWidth(3);
    for (int i = 0; i < c.params; ++i) AddParam(curve, "p" + std::to_string(i), 1);
    const gp::Bitmap bitmap = Render(GraphContainer(), 400, 300);
    EXPECT_FALSE(InkOutside(bitmap, {50, 50, 300, 200}));
    EXPECT_TRUE(Ink(bitmap, 100, 150)) << "the x axis";
    EXPECT_EQ(meta.XBigAxisScale, c.scale);
  }
}

// Small ticks are left out when they would lie closer than half a pixel on the device: under
// the board's zoom, ticks 0.4 units apart are 8 pixels apart and drawn.
TEST_F(FuncCurveMeta, SmallTicksFollowTheBoardZoom) {
  TRuvoFuncCurveMeta& meta = Graph(600, 400);
  meta.XBigAxisScale = meta.YBigAxisScale = 2;
  meta.XBigScaleShow = meta.YBigScaleShow = meta.YSmallScaleShow = false;
  gp::Bitmap bitmap(200, 200);
  {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    // 2000 %, the origin (300, 200) at the middle of the bitmap.
    graphics.translateTransform(100, 100);
    graphics.scaleTransform(20, 20);
    graphics.translateTransform(-300, -200);
    GraphContainer().Draw(graphics, false, kPaintDraw);
  }
  SavePicture(bitmap, "func_curve_zoomed_small_ticks");
  // The small tick at 1.6 units right of the origin, half way up its 2 units.
  EXPECT_TRUE(Ink(bitmap, 100 + 32, 100 - 20));
  EXPECT_TRUE(Ink(bitmap, 100 - 96, 100 - 20)) << "one left of the origin, at -4.8";
  EXPECT_FALSE(Ink(bitmap, 100 + 32, 100 - 70)) << "above the small ticks";
}

TEST_F(FuncCurveMeta, OriginHandleIsDrawnOnlyForASingleAdjustPoint) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200);
  gp::Bitmap bitmap(300, 200);
  {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    meta.DrawOriginHandle(graphics);
  }
  EXPECT_TRUE(Ink(bitmap, 150 + 10, 100 + 10));
  EXPECT_FALSE(Ink(bitmap, 150 + 30, 100 + 30));
  meta.AdjustPoints()->AddPoint({20, 20});
  gp::Bitmap second(300, 200);
  {
    gp::Graphics graphics(second);
    graphics.clear(0xFFFFFFFF);
    meta.DrawOriginHandle(graphics);
  }
  EXPECT_FALSE(Ink(second, 150 + 10, 100 + 10));
}

// The graph is drawn within the clip it is given: what an eraser took stays away.
TEST_F(FuncCurveMeta, ErasedPartsStayErased) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200);
  meta.XBigScaleGrid = meta.YBigScaleGrid = true;
  zorv::TZorvPointFList box;
  box.AddPoint({0, 0});
  box.AddPoint({120, 80});
  meta.AddEraseStroke(box, 1, 0);
  const gp::Bitmap bitmap = Render(GraphContainer(), 300, 200);
  EXPECT_FALSE(Ink(bitmap, 105, 40)) << "a grid line in the erased corner";
  EXPECT_TRUE(Ink(bitmap, 105, 150));
}

// A graph with two curves saved, read back and saved again gives the same bytes, with the
// stored names spelt as documents have them.
TEST_F(FuncCurveMeta, DocumentRoundTripIsByteIdentical) {
  TRuvoFuncCurveMeta& meta = Graph(300, 200, 5, 5);
  meta.XSamllScaleGrid = true;
  meta.YBigAxisScale = 30;
  meta.AxisType = atPolar;
  meta.SetAlpha(200);
  TFuncCurve& first = AddCurve(meta, "a*SIN(x)", 0);
  AddParam(first, "a", 2.5L);
  first.LimitX = true;
  first.MinX = -3.5f;
  first.MaxX = 3;
  first.CurvePenEx()->Brush()->SetSolidColor(0xFF123456);
  TFuncCurve& second = AddCurve(meta, "x^2|x^3", 17);
  second.InverseFunc = true;
  ASSERT_TRUE(DragAdjustPoint(GraphContainer(), {155, 105}, {100, 60}));

  const std::string saved = SavePageXml(Page());
  EXPECT_NE(saved.find("XSamllScaleGrid=\"True\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("YSamllScaleGrid=\"False\""), std::string::npos);
  EXPECT_NE(saved.find("AxisType=\"atPolar\""), std::string::npos);
  LoadPageXml(SecondPage(), saved);
  EXPECT_EQ(SavePageXml(SecondPage()), saved);

  auto& back = dynamic_cast<TRuvoFuncCurveMeta&>(*SecondPage().GetCont(0)->Meta());
  EXPECT_EQ(back.GetAlpha(), 200);
  EXPECT_EQ(back.YBigAxisScale, 30);
  ASSERT_EQ(back.FuncCurveList()->Count(), 2);
  EXPECT_EQ(back.FuncCurveList()->GetCurve(1)->CalcExpr, "x^2|x^3");
  EXPECT_EQ(back.AdjustPoints()->GetPointAt(0), (gp::PointF{100, 60}));
  EXPECT_EQ(back.Geometry().Curves.size(), meta.Geometry().Curves.size());
}

}  // namespace
}  // namespace boardctrl
