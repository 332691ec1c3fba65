#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/brush_ex.h"
#include "base/pen_ex.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace {

namespace gp = platform::gdiplus;
using zorv::TBaseFlavour;
using zorv::TZorvBrushEx;
using zorv::TZorvPenEx;

constexpr gp::ARGB kWhite = 0xFFFFFFFF;

bool dark(gp::ARGB c) { return (c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80; }

gp::Bitmap whiteBitmap(int w, int h) {
  gp::Bitmap bmp(w, h);
  gp::Graphics(bmp).clear(kWhite);
  return bmp;
}

TEST(Pen, NewPenDrawsOnePixelBlackLineWithFlatCaps) {
  TZorvPenEx pen;
  auto bmp = whiteBitmap(30, 20);
  gp::Graphics(bmp).drawLine(pen.GetGPPen(), {5, 10}, {25, 10});
  int darkRows = 0;
  for (int y = 0; y < 20; ++y)
    if (dark(bmp.pixel(15, y))) {
      ++darkRows;
      EXPECT_EQ(bmp.pixel(15, y), 0xFF000000u);
    }
  EXPECT_EQ(darkRows, 1);
  for (int y = 0; y < 20; ++y) {
    EXPECT_FALSE(dark(bmp.pixel(3, y))) << y;
    EXPECT_FALSE(dark(bmp.pixel(27, y))) << y;
  }
}

TEST(Pen, ArrowCapHasFewerTrianglesForThickerPens) {
  struct Case {
    float width;
    int points;
  };
  for (auto c : std::vector<Case>{{1, 12}, {1.9f, 12}, {2, 8}, {2.5f, 8}, {3, 4}, {6, 4}}) {
    auto cap = TZorvPenEx::BuildArrowCap(c.width);
    ASSERT_TRUE(cap.strokePath().has_value());
    EXPECT_EQ(cap.strokePath()->pointCount(), c.points) << c.width;
    ASSERT_TRUE(cap.fillPath().has_value());
    EXPECT_EQ(cap.fillPath()->pointCount(), 0);
  }
}

TEST(Pen, ArrowCapIsDrawnAtTheEnd) {
  // Width 2: two triangles reaching 8 px back from the tip and 4 px to each side.
  TZorvPenEx pen;
  pen.SetWidth(2);
  auto flat = whiteBitmap(100, 100);
  gp::Graphics(flat).drawLine(pen.GetGPPen(), {10, 50}, {80, 50});
  pen.SetEndCap(20);
  auto arrow = whiteBitmap(100, 100);
  gp::Graphics(arrow).drawLine(pen.GetGPPen(), {10, 50}, {80, 50});
  auto darkNear = [](const gp::Bitmap& b, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dark(b.pixel(x + dx, y + dy))) return true;
    return false;
  };
  EXPECT_FALSE(darkNear(flat, 72, 46));
  EXPECT_FALSE(darkNear(flat, 72, 54));
  EXPECT_TRUE(darkNear(arrow, 72, 46));  // the outer triangle's back corners
  EXPECT_TRUE(darkNear(arrow, 72, 54));
  EXPECT_FALSE(darkNear(arrow, 15, 46));  // the start stays flat
  for (int y = 0; y < 100; ++y) EXPECT_FALSE(dark(arrow.pixel(86, y))) << y;
}

TEST(Pen, WidthWithinSingleToleranceChangesNothing) {
  TZorvPenEx pen;
  int changes = 0;
  pen.OnChange = [&](platform::TObject*) { ++changes; };
  const gp::Pen* first = &pen.GetGPPen();
  pen.SetWidth(1.00001f);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(pen.IsDirty());
  EXPECT_EQ(&pen.GetGPPen(), first);
  EXPECT_EQ(pen.GetWidth(), 1.0f);
  pen.SetWidth(1.5f);
  EXPECT_EQ(changes, 1);
  EXPECT_FLOAT_EQ(pen.GetGPPen().width(), 1.5f);
}

TEST(Pen, ChangingTheBrushRebuildsThePen) {
  TZorvPenEx pen;
  int changes = 0;
  pen.OnChange = [&](platform::TObject*) { ++changes; };
  pen.GetGPPen();
  pen.Brush()->SetSolidColor(0xFFFF0000);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(pen.IsDirty());
  auto bmp = whiteBitmap(20, 20);
  gp::Graphics(bmp).drawLine(pen.GetGPPen(), {2, 10}, {18, 10});
  int red = 0;
  for (int y = 0; y < 20; ++y) red += bmp.pixel(10, y) == 0xFFFF0000u;
  EXPECT_EQ(red, 1);

  TZorvBrushEx blue;
  blue.SetSolidColor(0xFF0000FF);
  pen.SetBrush(&blue);
  EXPECT_EQ(pen.Brush()->GetSolidColor(), 0xFF0000FFu);
  EXPECT_NE(pen.Brush(), &blue);
}

TEST(Pen, UnknownCapAndEnumValuesFromAFileDrawPlainly) {
  std::vector<std::string> log;
  platform::setDebugOutputSink([&](std::string_view t) { log.emplace_back(t); });
  TZorvPenEx pen;
  pen.SetStartCap(77);
  pen.SetDashStyle(static_cast<gp::DashStyle>(40));
  EXPECT_EQ(pen.GetGPPen().startCap(), gp::LineCapFlat);
  EXPECT_EQ(pen.GetGPPen().dashStyle(), gp::DashStyleSolid);
  platform::setDebugOutputSink({});
  EXPECT_FALSE(log.empty());
}

TEST(Brush, SetColorKeepsAlphaAndMainColorFollowsType) {
  TZorvBrushEx brush;
  brush.SetSolidColor(0x80FF0000);
  brush.SetColor(0x0000FF00);
  EXPECT_EQ(brush.GetSolidColor(), 0x8000FF00u);
  EXPECT_EQ(brush.GetHatchFgColor(), 0x8000FF00u);
  brush.SetAlpha(0x40);
  EXPECT_EQ(brush.GetMainColor(), 0x4000FF00u);
  brush.SetBrushType(gp::BrushTypeHatchFill);
  brush.SetHatchFgColor(0xFF123456);
  EXPECT_EQ(brush.GetMainColor(), 0xFF123456u);
  EXPECT_EQ(brush.GetAlpha(), 0xFF);
}

TEST(Brush, StyleCodesRoundTrip) {
  for (int code = 0; code <= 7; ++code) {
    TZorvBrushEx brush;
    brush.SetVclBrushStyle(code);
    EXPECT_EQ(brush.GetVclBrushStyle(), code) << code;
  }
  TZorvBrushEx brush;
  brush.SetVclBrushStyle(6);
  brush.SetVclBrushStyle(8);  // unknown codes change nothing
  EXPECT_EQ(brush.GetHatchStyle(), gp::HatchStyleCross);
  brush.SetHatchStyle(gp::HatchStyleWeave);
  EXPECT_EQ(brush.GetVclBrushStyle(), 0);
  brush.SetBrushType(gp::BrushTypeLinearGradient);
  EXPECT_EQ(brush.GetVclBrushStyle(), 0);
}

// Fills a 32x32 white bitmap with the brush of the code (black on transparent).
gp::Bitmap fillWithCode(int code) {
  TZorvBrushEx brush;
  brush.SetVclBrushStyle(code);
  auto bmp = whiteBitmap(32, 32);
  gp::Graphics(bmp).fillRectangle(brush.GetGPBrush(), {0, 0, 32, 32});
  return bmp;
}

TEST(Brush, StyleCodesFillByPixels) {
  auto count = [](const gp::Bitmap& b) {
    int n = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) n += dark(b.pixel(x, y));
    return n;
  };
  auto rowsUniform = [](const gp::Bitmap& b) {
    for (int y = 0; y < 32; ++y)
      for (int x = 1; x < 32; ++x)
        if (dark(b.pixel(x, y)) != dark(b.pixel(0, y))) return false;
    return true;
  };
  auto colsUniform = [](const gp::Bitmap& b) {
    for (int x = 0; x < 32; ++x)
      for (int y = 1; y < 32; ++y)
        if (dark(b.pixel(x, y)) != dark(b.pixel(x, 0))) return false;
    return true;
  };
  EXPECT_EQ(count(fillWithCode(0)), 0);
  EXPECT_EQ(fillWithCode(0).pixel(5, 5), kWhite);
  EXPECT_EQ(count(fillWithCode(1)), 32 * 32);
  auto horizontal = fillWithCode(2);
  EXPECT_TRUE(rowsUniform(horizontal));
  EXPECT_GT(count(horizontal), 0);
  EXPECT_LT(count(horizontal), 32 * 32);
  auto vertical = fillWithCode(3);
  EXPECT_TRUE(colsUniform(vertical));
  EXPECT_GT(count(vertical), 0);
  EXPECT_LT(count(vertical), 32 * 32);
  for (int code = 4; code <= 7; ++code) {
    auto b = fillWithCode(code);
    EXPECT_FALSE(rowsUniform(b)) << code;
    EXPECT_FALSE(colsUniform(b)) << code;
    EXPECT_GT(count(b), 0) << code;
    EXPECT_LT(count(b), 32 * 32) << code;
  }
  // The cross has whole dark rows and columns; the diagonal cross has neither.
  auto fullLines = [](const gp::Bitmap& b, bool rows) {
    for (int i = 0; i < 32; ++i) {
      bool all = true;
      for (int j = 0; j < 32 && all; ++j) all = dark(rows ? b.pixel(j, i) : b.pixel(i, j));
      if (all) return true;
    }
    return false;
  };
  EXPECT_TRUE(fullLines(fillWithCode(6), true));
  EXPECT_TRUE(fullLines(fillWithCode(6), false));
  EXPECT_FALSE(fullLines(fillWithCode(7), true));
  EXPECT_FALSE(fullLines(fillWithCode(7), false));
}

TEST(Brush, TextureFillTilesTheImageFromTheOrigin) {
  // A 2 x 2 texture: red, green over blue, white.
  TZorvBrushEx brush;
  brush.TextureImage()->SetSize(2, 2);
  auto* tile = brush.TextureImage()->GetBitmap();
  tile->setPixel(0, 0, 0xFFFF0000);
  tile->setPixel(1, 0, 0xFF00FF00);
  tile->setPixel(0, 1, 0xFF0000FF);
  tile->setPixel(1, 1, 0xFFFFFFFF);
  brush.SetBrushType(gp::BrushTypeTextureFill);
  EXPECT_EQ(brush.GetVclBrushStyle(), 1);
  auto bmp = whiteBitmap(8, 8);
  gp::Graphics(bmp).fillRectangle(brush.GetGPBrush(), {0, 0, 8, 8});
  const gp::ARGB expected[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(bmp.pixel(x, y), expected[y % 2][x % 2]) << x << "," << y;

  // A new picture rebuilds the brush.
  zorv::TZorvImageEx other;
  other.SetSize(1, 1);
  other.GetBitmap()->setPixel(0, 0, 0xFF123456);
  brush.SetTextureImage(&other);
  EXPECT_TRUE(brush.IsDirty());
  gp::Graphics(bmp).fillRectangle(brush.GetGPBrush(), {0, 0, 8, 8});
  EXPECT_EQ(bmp.pixel(5, 3), 0xFF123456u);
  EXPECT_NE(brush.TextureImage()->GetGUID(), other.GetGUID());

  // The texture travels in the brush's element and fills the same after loading.
  TZorvBrushEx back;
  back.LoadFromString(brush.SaveToString(TBaseFlavour::Annotation));
  EXPECT_EQ(back.GetBrushType(), gp::BrushTypeTextureFill);
  EXPECT_EQ(back.TextureImage()->GetGUID(), brush.TextureImage()->GetGUID());
  auto again = whiteBitmap(4, 4);
  gp::Graphics(again).fillRectangle(back.GetGPBrush(), {0, 0, 4, 4});
  EXPECT_EQ(again.pixel(2, 2), 0xFF123456u);

  // Without a picture a texture brush fills nothing.
  TZorvBrushEx empty;
  empty.SetBrushType(gp::BrushTypeTextureFill);
  auto blank = whiteBitmap(4, 4);
  gp::Graphics(blank).fillRectangle(empty.GetGPBrush(), {0, 0, 4, 4});
  EXPECT_EQ(blank.pixel(1, 1), kWhite);
}

TEST(Brush, GradientTypeFromAFileFillsNothingAndIsLogged) {
  std::vector<std::string> log;
  platform::setDebugOutputSink([&](std::string_view t) { log.emplace_back(t); });
  for (const char* type : {"BrushTypeLinearGradient", "BrushTypePathGradient"}) {
    TZorvBrushEx brush;
    brush.LoadFromString(std::string("<TZorvBrushEx BrushType=\"") + type + "\" SolidColor=\"-16777216\"/>");
    auto bmp = whiteBitmap(8, 8);
    gp::Graphics(bmp).fillRectangle(brush.GetGPBrush(), {0, 0, 8, 8});
    EXPECT_EQ(bmp.pixel(4, 4), kWhite) << type;
  }
  platform::setDebugOutputSink({});
  EXPECT_EQ(log.size(), 2u);
}

class PenXml : public ::testing::TestWithParam<TBaseFlavour> {};

TEST_P(PenXml, RoundTripsEveryProperty) {
  TZorvPenEx pen;
  pen.SetAlignment(gp::PenAlignmentInset);
  pen.SetDashStyle(gp::DashStyleDashDot);
  pen.SetEndCap(20);
  pen.SetStartCap(gp::LineCapRound);
  pen.SetLineJoin(gp::LineJoinRound);
  pen.SetWidth(2.5f);
  pen.Brush()->SetVclBrushStyle(7);
  pen.Brush()->SetHatchFgColor(0x80FF0000);
  pen.Brush()->SetHatchBgColor(0x11223344);
  pen.Brush()->SetSolidColor(0xFF00FF00);
  const std::string xml = pen.SaveToString(GetParam());
  EXPECT_NE(xml.find("DashStyle=\"DashStyleDashDot\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("HatchStyle=\"HatchStyleDiagonalCross\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Brush "), std::string::npos) << xml;

  TZorvPenEx back;
  int changes = 0;
  back.OnChange = [&](platform::TObject*) { ++changes; };
  back.GetGPPen();
  back.LoadFromString(xml);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(back.IsDirty());
  EXPECT_EQ(back.GetAlignment(), gp::PenAlignmentInset);
  EXPECT_EQ(back.GetDashStyle(), gp::DashStyleDashDot);
  EXPECT_EQ(back.GetEndCap(), 20);
  EXPECT_EQ(back.GetStartCap(), gp::LineCapRound);
  EXPECT_EQ(back.GetLineJoin(), gp::LineJoinRound);
  EXPECT_FLOAT_EQ(back.GetWidth(), 2.5f);
  EXPECT_EQ(back.Brush()->GetBrushType(), gp::BrushTypeHatchFill);
  EXPECT_EQ(back.Brush()->GetHatchStyle(), gp::HatchStyleDiagonalCross);
  EXPECT_EQ(back.Brush()->GetHatchFgColor(), 0x80FF0000u);
  EXPECT_EQ(back.Brush()->GetHatchBgColor(), 0x11223344u);
  EXPECT_EQ(back.Brush()->GetSolidColor(), 0xFF00FF00u);
  EXPECT_EQ(back.SaveToString(GetParam()), xml);
  EXPECT_TRUE(back.GetGPPen().customEndCap() != nullptr);

  auto clone = back.Clone();
  auto* penClone = dynamic_cast<TZorvPenEx*>(clone.get());
  ASSERT_NE(penClone, nullptr);
  EXPECT_NE(penClone->Brush(), back.Brush());
  // A copy's texture image is a new image: only its GUID differs.
  auto withoutGuid = [](std::string text) {
    const std::size_t at = text.find("GUID=\"{");
    if (at != std::string::npos) text.erase(at + 6, 38);
    return text;
  };
  EXPECT_EQ(withoutGuid(penClone->SaveToString(GetParam())), withoutGuid(xml));
}

TEST_P(PenXml, BrushTypeNoneAndLastHatchStyleRoundTrip) {
  TZorvBrushEx brush;
  brush.SetBrushType(zorv::BrushTypeNone);
  brush.SetHatchStyle(gp::HatchStyleSolidDiamond);  // the last of the 53 styles
  const std::string xml = brush.SaveToString(GetParam());
  EXPECT_NE(xml.find("BrushTypeNone"), std::string::npos) << xml;
  TZorvBrushEx back;
  back.LoadFromString(xml);
  EXPECT_EQ(back.GetBrushType(), zorv::BrushTypeNone);
  EXPECT_EQ(back.GetHatchStyle(), gp::HatchStyleSolidDiamond);
}

INSTANTIATE_TEST_SUITE_P(Flavours, PenXml, ::testing::Values(TBaseFlavour::Hubdeck, TBaseFlavour::Annotation));

}  // namespace
