// Where a container tells it draws (TContainer::DrawnBounds) holds every pixel it inks: the
// canvas repaints only there when the container joins, leaves or moves on the page, and skips
// it in paints of parts elsewhere.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "boardctrl/metas/func_curve_meta.h"
#include "boardctrl/model/angle_line_meta.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/text_metas.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/graphics.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;

constexpr int kWidth = 420, kHeight = 320;
constexpr gp::ARGB kWhite = 0xFFFFFFFF;

class DrawnBounds : public BoardTest {
 protected:
  DrawnBounds() {
    RegisterBasicMetas();
    RegisterCompassesMetas();
    RegisterFrameMetas();
    RegisterTextMetas();
    RegisterImageMetas();
    DesignData().CurrentPenData->GetPen()->Brush()->SetMainColor(0xFF203040);
  }
  // The container painted on white at the zoom, as the canvas's view scales it.
  static gp::Bitmap Painted(TContainer& container, float zoom) {
    gp::Bitmap bitmap(kWidth, kHeight);
    gp::Graphics g(bitmap);
    g.clear(kWhite);
    g.scaleTransform(zoom, zoom);
    container.Draw(g, false, kPaintDraw);
    return bitmap;
  }
  // The picture of the insert template: two colour bands.
  void UsePicture() {
    zorv::TZorvImageEx& picture = *DesignData().InsertTemplate()->Picture();
    picture.SetSize(40, 30);
    gp::Graphics g(*picture.GetBitmap());
    g.clear(0xFF2060C0);
    g.fillRectangle(gp::Brush::solid(0xFFE0A020), gp::RectF{0, 0, 40, 12});
  }
};

struct Case {
  const char* name;
  const char* cls;
  float penWidth;
  std::initializer_list<gp::PointF> points;
  // What the object needs beyond its points (arrow ends, a formula, an owner), once made.
  std::function<void(TContainer&)> prepare = nullptr;
};

// A line's pen with arrows at both ends.
void ArrowEnds(TContainer& container) {
  zorv::TZorvPenEx& pen = *container.Meta()->GetPenEx();
  pen.SetStartCap(zorv::TZorvPenEx::ArrowCapCode);
  pen.SetEndCap(zorv::TZorvPenEx::ArrowCapCode);
}

// The meta shows its scale value (a line its length).
void ShowScaleValue(TContainer& container) { container.Meta()->SetShowScaleValue(true); }

// A function graph with its grid, a thick line across it and a thick circle taller than it: ink
// up to each of its edges.
void CurvesToTheEdges(TContainer& container) {
  auto& graph = static_cast<TRuvoFuncCurveMeta&>(*container.Meta());
  graph.XBigScaleGrid = graph.YBigScaleGrid = true;
  // (A circle's parameters: its centre and semi-axes, in units.)
  for (const auto& [formula, format, params] :
       {std::tuple{"x", 0, std::vector<long double>{}}, std::tuple{"", 13, std::vector<long double>{0, 0, 5, 5}}}) {
    auto curve = std::make_unique<TFuncCurve>();
    curve->CalcExpr = formula;
    curve->FormatID = format;
    curve->CurvePenEx()->SetWidth(9);
    for (const long double value : params) {
      auto param = std::make_unique<TParamValue>();
      param->ParamName = "p";
      param->ParamValue = value;
      curve->ParamValueList()->Add(std::move(param));
    }
    graph.FuncCurveList()->Add(std::move(curve));
  }
}

// A media frame's last snapshot: two colour bands, drawn while its frame does not show.
void WithSnapshot(TContainer& container) {
  gp::Bitmap pixels(60, 40);
  {
    gp::Graphics g(pixels);
    g.clear(0xFF2060C0);
    g.fillRectangle(gp::Brush::solid(0xFFE0A020), gp::RectF{0, 0, 60, 15});
  }
  static_cast<TBaseFrameMeta&>(*container.Meta()).SetSnapshot(pixels);
}

// The meta's paint points set anew, its shape and the container's bounds following.
void SetPaintPoints(TContainer& container, std::initializer_list<gp::PointF> points) {
  TShapePointList& paint = *container.Meta()->PaintPoints();
  paint.Clear();
  for (const gp::PointF p : points) paint.AddPoint(p);
  container.Meta()->ShapeChanged();
  container.EnsureBounds();
}

// Each object, unturned and turned, at zoom 1 and 1.5: nothing it inks lies outside its bounds.
TEST_F(DrawnBounds, HoldEveryPixelAContainerInks) {
  const Case cases[] = {
      {"straight line", "TBeelineMeta", 7, {{40, 50}, {230, 170}}},
      {"elbow line", "THorzVertLineMeta", 5, {{40, 50}, {230, 170}}},
      {"freehand line", "TFreedomLineMeta", 9, {{40, 50}, {90, 160}, {150, 60}, {230, 170}}},
      {"text", "TTextMeta", 1, {{40, 50}, {230, 50}, {230, 130}, {40, 130}}},
      {"picture", "TImageMeta", 1, {{40, 50}, {230, 170}}},
      {"function graph", "TRuvoFuncCurveMeta", 3, {{40, 50}, {230, 170}}, CurvesToTheEdges},
      // Arrow heads grow with thin pens: three widths long on a pen under 2 wide.
      {"thin line with arrow ends", "TBeelineMeta", 1, {{60, 60}, {230, 170}}, ArrowEnds},
      {"thick line with arrow ends", "TBeelineMeta", 8, {{60, 60}, {230, 170}}, ArrowEnds},
      {"elbow line with arrow ends", "THorzVertLineMeta", 2.5f, {{60, 60}, {230, 170}}, ArrowEnds},
      {"freehand line with arrow ends", "TFreedomLineMeta", 2, {{60, 60}, {90, 160}, {150, 70}, {230, 170}}, ArrowEnds},
      {"parent line", "TParentLineMeta", 4, {{40, 170}, {230, 50}}},
      // The length label stands above the line in its direction: drawn from the right end
      // leftwards and upwards it is upside down, below; upright it stands beside it.
      {"line showing its length", "TBeelineMeta", 3, {{40, 150}, {230, 135}}, ShowScaleValue},
      {"line showing its length, drawn leftwards", "TBeelineMeta", 3, {{230, 60}, {40, 72}}, ShowScaleValue},
      {"upright line showing its length", "TBeelineMeta", 3, {{200, 40}, {200, 200}}, ShowScaleValue},
      {"short line showing its length", "TBeelineMeta", 2, {{150, 120}, {162, 126}}, ShowScaleValue},
      // A box labels its top side above it and its right side beside it; dragged up and left,
      // the labels turn over and stand below and left of those sides.
      {"rectangle showing its sides", "TRectangleMeta", 5, {{60, 60}, {230, 170}}, ShowScaleValue},
      {"rectangle dragged up and left showing its sides", "TRectangleMeta", 5, {{230, 170}, {60, 60}}, ShowScaleValue},
      {"flat rectangle showing its sides", "TRectangleMeta", 3, {{60, 150}, {230, 156}}, ShowScaleValue},
      {"ellipse showing its box's sides", "TEllipseMeta", 4, {{60, 60}, {230, 170}}, ShowScaleValue},
      {"parallelogram showing two sides", "TParallelogramMeta", 4, {{60, 60}, {230, 170}}, ShowScaleValue},
      // Each corner's degrees and a side's length run from the vertex along a side, beyond
      // the outline of a narrow triangle; its vertices either way round.
      {"triangle showing its angles and sides", "TTriangleMeta", 3, {{60, 60}, {230, 170}}, ShowScaleValue},
      {"triangle the other way round showing its angles", "TTriangleMeta", 3, {{60, 60}, {230, 170}},
       [](TContainer& c) {
         SetPaintPoints(c, {{70, 160}, {220, 170}, {140, 50}});
         ShowScaleValue(c);
       }},
      {"narrow triangle showing its angles", "TTriangleMeta", 2, {{60, 60}, {230, 170}},
       [](TContainer& c) {
         SetPaintPoints(c, {{150, 60}, {160, 60}, {155, 200}});
         ShowScaleValue(c);
       }},
      {"small triangle showing its angles and sides", "TTriangleMeta", 2, {{60, 60}, {230, 170}},
       [](TContainer& c) {
         SetPaintPoints(c, {{140, 100}, {120, 130}, {160, 130}});
         ShowScaleValue(c);
       }},
      {"right triangle showing its angles", "TRightTriangleMeta", 3, {{60, 60}, {230, 170}}, ShowScaleValue},
      {"angle line showing its degrees", "TAngleLineMeta", 3, {{60, 60}, {230, 170}}, ShowScaleValue},
      // The radius along the last pencil point's direction, the swept degrees beside the mark
      // round the centre.
      {"pie showing its radius and sweep", "TPieMeta", 3, {{150, 150}, {230, 150}, {215, 100}, {170, 75}},
       ShowScaleValue},
      {"pie swept across 0 degrees showing its labels", "TPieMeta", 3,
       {{120, 130}, {160, 160}, {170, 130}, {160, 100}, {130, 90}}, ShowScaleValue},
      // A frame that does not show draws its last snapshot within its box, inset.
      {"movie frame", "TMovieMeta", 1, {{60, 60}, {230, 170}}, WithSnapshot},
      {"flash frame", "TFlashMeta", 1, {{60, 60}, {230, 170}}, WithSnapshot},
      {"GIF frame", "TGifMeta", 1, {{60, 60}, {230, 170}}, WithSnapshot},
      {"lab frame", "TLabMeta", 1, {{60, 60}, {230, 170}}, WithSnapshot},
      {"booth frame", "TCamorin", 1, {{60, 60}, {230, 170}}, WithSnapshot},
      {"curve", "TCurveLineMeta", 9, {{40, 50}, {90, 160}, {150, 60}, {230, 170}}},
      {"curve with arrow ends", "TCurveLineMeta", 1.5f, {{60, 60}, {90, 160}, {150, 70}, {230, 170}}, ArrowEnds},
      {"bezier line", "TBezierLineMeta", 6, {{40, 50}, {230, 170}},
       [](TContainer& c) { SetPaintPoints(c, {{40, 50}, {40, 200}, {230, 0}, {230, 170}}); }},
      {"angle line", "TAngleLineMeta", 5, {{40, 50}, {230, 170}}},
      // Short rays, a wide mark: the arc reaches far past the rays.
      {"angle line with a wide mark", "TAngleLineMeta", 3, {{40, 50}, {230, 170}},
       [](TContainer& c) {
         static_cast<TAngleLineMeta&>(*c.Meta()).MarkRadius = 110;
         SetPaintPoints(c, {{150, 110}, {110, 170}, {170, 170}});
       }},
      {"right angle with a wide mark", "TAngleLineMeta", 3, {{40, 50}, {230, 170}},
       [](TContainer& c) {
         static_cast<TAngleLineMeta&>(*c.Meta()).MarkRadius = 90;
         SetPaintPoints(c, {{120, 120}, {120, 170}, {170, 170}});
       }},
      // Its foot beyond the owner line's end: the owner's side is extended, dashed, past it.
      {"perpendicular", "TBeelineMeta", 6, {{220, 100}, {220, 180}},
       [this](TContainer& c) {
         TContainer& owner = Create("TBeelineMeta", {{100, 180}, {170, 180}});
         auto& perpendicular = static_cast<TBeelineMeta&>(*c.Meta());
         perpendicular.BeelineType = bteLinePlumbLine;
         perpendicular.PlumbOwnerLineContGUID = owner.Prop()->GUID;
         c.Meta()->ShapeChanged();
       }},
      {"altitude", "TBeelineMeta", 4, {{200, 100}, {200, 180}},
       [this](TContainer& c) {
         TContainer& triangle = Create("TTriangleMeta", {{20, 150}, {260, 190}});
         auto& altitude = static_cast<TBeelineMeta&>(*c.Meta());
         altitude.BeelineType = bteTriangleHeightLine;
         altitude.TriangleContGUID = triangle.Prop()->GUID;
         altitude.TriangleLineNum = 1;
         c.Meta()->ShapeChanged();
         c.EnsureBounds();
       }},
      // A formula runs past its box: its bracket's rows stand above and below it.
      {"formula", "TSubjectSymbolMeta", 1, {{40, 60}, {80, 60}, {80, 80}, {40, 80}},
       [](TContainer& c) { static_cast<TSubjectSymbolMeta&>(*c.Meta()).ValueStr = "2H2 + [O2 a b] = 2H2O"; }},
      {"handwriting result", "THandRecogShowMeta", 1, {{40, 60}, {230, 60}, {230, 90}, {40, 90}},
       [](TContainer& c) { static_cast<THandRecogShowMeta&>(*c.Meta()).ValueStr = "Wq 写字 WW"; }},
      // The vessel reaches past the picture: the liquid fills it below its level.
      {"picture with liquids", "TImageMeta", 1, {{60, 60}, {230, 170}},
       [](TContainer& c) {
         auto& picture = static_cast<TImageMeta&>(*c.Meta());
         for (const float x : {30.0f, 200.0f}) {
           auto liquid = std::make_unique<TLiquid>();
           for (gp::PointF p : {gp::PointF{x, 100}, gp::PointF{x + 60, 100}, gp::PointF{x + 60, 230}, gp::PointF{x, 230}})
             liquid->Points()->AddPoint(p);
           liquid->Level = 150;
           picture.LiquidList()->Add(std::move(liquid));
         }
         picture.GetBrushEx()->SetSolidColor(0xFF10A040);
       }},
  };
  UsePicture();
  for (const Case& c : cases) {
    for (const float turn : {0.0f, 0.5f}) {
      for (const float zoom : {1.0f, 1.5f}) {
        SCOPED_TRACE(std::string(c.name) + " turned " + std::to_string(turn) + " at zoom " + std::to_string(zoom));
        DesignData().CurrentPenData->GetPen()->SetWidth(c.penWidth);
        TContainer& container = Create(c.cls, c.points);
        if (auto* text = dynamic_cast<TTextMeta*>(container.Meta()))
          text->RTFGraphic()->LoadRTF(
              R"({\rtf1\ansi{\fonttbl{\f0 DejaVu Sans;}}{\colortbl;\red0\green0\blue200;}\f0\cf1\fs48 Board text\par})");
        if (c.prepare) c.prepare(container);
        if (turn != 0) container.Rotate(container.BoundsQuad().GetBounds().GetCenter(), turn);
        const std::optional<gp::RectF> bounds = container.DrawnBounds();
        ASSERT_TRUE(bounds);
        const int left = int(std::floor(bounds->X * zoom)), top = int(std::floor(bounds->Y * zoom));
        const int right = int(std::ceil((bounds->X + bounds->Width) * zoom));
        const int bottom = int(std::ceil((bounds->Y + bounds->Height) * zoom));
        const gp::Bitmap painted = Painted(container, zoom);
        int inked = 0, outside = 0;
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) {
            if (painted.pixel(x, y) == kWhite) continue;
            ++inked;
            if (x < left || x >= right || y < top || y >= bottom) ++outside;
          }
        EXPECT_GT(inked, 100);
        EXPECT_EQ(outside, 0);
        Page().Clear();
      }
    }
  }
}

// Where a line of several segments says it cannot draw within a part of the page (MayDrawIn), a
// paint of the whole has no ink: a paint of that part, which leaves the line out, shows the
// same there.
TEST_F(DrawnBounds, APartALineLeavesOutHoldsNoInkOfIt) {
  const Case cases[] = {
      // Their ink crosses from the tiles their segments lie in into the next.
      {"curled freehand line", "TFreedomLineMeta", 9, {{58, 58}, {362, 58}, {362, 262}, {58, 262}, {58, 98}, {322, 98}}},
      {"elbow line", "THorzVertLineMeta", 5, {{58, 58}, {362, 262}}},
      {"elbow line with arrow ends", "THorzVertLineMeta", 1.5f, {{59, 59}, {361, 261}}, ArrowEnds},
      {"curve with arrow ends", "TCurveLineMeta", 6, {{40, 50}, {120, 280}, {250, 40}, {380, 280}}, ArrowEnds},
      {"bezier line", "TBezierLineMeta", 6, {{40, 50}, {380, 280}},
       [](TContainer& c) { SetPaintPoints(c, {{40, 50}, {40, 300}, {380, 0}, {380, 280}}); }},
      // A document may set ShowScaleValue on a freehand line, which has no labels to show.
      {"curled freehand line told to show its scale value", "TFreedomLineMeta", 9,
       {{58, 58}, {362, 58}, {362, 262}, {58, 262}, {58, 98}, {322, 98}}, ShowScaleValue},
  };
  constexpr int kTile = 20;  // tiles the bitmap
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignData().CurrentPenData->GetPen()->SetWidth(c.penWidth);
    TContainer& container = Create(c.cls, c.points);
    if (c.prepare) c.prepare(container);
    const gp::Bitmap painted = Painted(container, 1);
    const std::optional<gp::RectF> bounds = container.DrawnBounds();
    ASSERT_TRUE(bounds);
    int inked = 0, leftOutWithin = 0;
    for (int top = 0; top < kHeight; top += kTile)
      for (int left = 0; left < kWidth; left += kTile) {
        const gp::RectF part{float(left), float(top), float(kTile), float(kTile)};
        if (container.Meta()->MayDrawIn(part)) continue;
        const gp::RectF& b = *bounds;
        if (part.X < b.X + b.Width && b.X < part.X + part.Width && part.Y < b.Y + b.Height && b.Y < part.Y + part.Height)
          ++leftOutWithin;
        for (int y = top; y < top + kTile; ++y)
          for (int x = left; x < left + kTile; ++x) inked += painted.pixel(x, y) != kWhite;
      }
    EXPECT_GT(leftOutWithin, 10) << "the line leaves out parts within its bounds";
    EXPECT_EQ(inked, 0);
    Page().Clear();
  }
}

}  // namespace
}  // namespace boardctrl
